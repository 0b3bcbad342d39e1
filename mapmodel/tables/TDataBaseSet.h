#pragma once
// One attribute table linked to map layers: the table file (the system's own
// ".qz&" format through TDataFile, or a Paradox ".db" or dBASE ".dbf" table
// through the table interface of platform/db), its description in the
// settings file beside it (fields, input forms, record-number label), the
// current record and the layers registered as linked to it. A map object is
// linked to a record by its object code: the code is the 1-based record
// number.
//
// The settings file (DataFileName with the extension ".set") is the set's
// own older-family list form, the fields (TDBPole) being its items:
//
//   list code     uint16 0xF101; an earlier version wrote another value
//   DisplayName   61 bytes (capacity 60)
//   reserved      int32
//   CurrentFormName 61 bytes (capacity 60)
//   Forms         TFormList as a whole list
//   ShowRecordNumbers  byte
//   NumberFont    TFontDesc, 148 bytes
//   NumberOffsetX, NumberOffsetY  two doubles, only when the list code read
//                 is 0xF101 (the earlier version has none; they keep their
//                 values and the next save writes the current version)
//   count         int16, then the fields, 384 bytes each
//
// The file holds no secret. The set does not save it on its own: callers
// that change the description call SaveSetFile.
//
// Split by topic: description, forms and the settings file here in
// TDataBaseSet.cpp; the table, records and linked objects in
// TDataBaseSet_Table.cpp.

#include "foundation/persistence/TObjList.h"
#include "mapmodel/draw/DataBaseSetDrawing.h"
#include "mapmodel/layers/StoredFontDesc.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/EditObjPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Table;
class TDataFile;
class TDBDataForm;
class TDBPole;
class TDBPoleMap;
class TFormList;
class TMapLayer;
class TStringList;

constexpr uint16_t LC_DATABASE_SET = 0xF101;
constexpr int SET_DISPLAY_NAME_CAPACITY = 60;
constexpr int SET_FILE_NAME_CAPACITY = 128;

enum : uint8_t {
    TABLE_KIND_NONE = 0,
    TABLE_KIND_OWN = 1,
    TABLE_KIND_PARADOX = 2,
    TABLE_KIND_DBASE = 3,
};

// ".QZ&" 1, ".DB" 2, ".DBF" 3 by the extension upper-cased and cut to 4
// characters; anything else 0.
uint8_t TableKindOf(const std::string& fileName);

// The texts a field shows when it has no value to show.
inline constexpr const char* FIELD_NOT_SET = "поле не задано";
inline constexpr const char* FIELD_NO_OBJECT = "*****";

class TDataBaseSet : public TObjList, public LinkedTableSet, public DataBaseSetDrawing {
public:
    TDataBaseSet();
    ~TDataBaseSet() override;

    // --- older-family list form (the settings file) ----------------------
    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    std::unique_ptr<TObject> NewItem() override;
    // Afterwards the list code is 0xF101 whatever was read.
    void LoadFromStream(Stream& stream, bool checkCode) override;

    // --- LinkedTableSet ----------------------------------------------------
    // Final, as are HasField and GetFieldTextByName: the record conditions
    // ask a set of this class through DisplayNameText and FieldTextOf.
    std::string DisplayName() const final { return FDisplayName; }
    const std::string& DisplayNameText() const { return FDisplayName; }
    // Cut to 60 characters.
    void SetDisplayName(const std::string& name) override;
    void SetModified(bool modified) override { TObjList::SetModified(modified); }
    bool IsActive() const override { return GetActive(); }
    void SetActive(bool active) override;
    void AttachDataFile(const std::string& fileName) override;
    void GotoRecord(int32_t recordNumber) override;
    bool HasField(const std::string& fieldName) const final;
    // "поле не задано" for a field the set does not have.
    std::string GetFieldTextByName(const std::string& fieldName) final;
    // HasField and GetFieldTextByName in one lookup: false (text untouched)
    // when the set has no such field.
    bool FieldTextOf(const std::string& fieldName, std::string& text);

    // --- what the map drawing asks ---------------------------------------------
    int32_t GetRecNo() override { return std::as_const(*this).GetRecNo(); }
    // The map labels of GetCurrentForm(); none without a form.
    std::vector<const TDBPoleMap*> CurrentFormMapLabels() override;
    // Within a draw an own-format table is read a run of records at a time
    // and the texts of the current record are kept until the set moves or
    // writes (the thematic rules read one field many times per object).
    void BeginDrawReads() override;
    void EndDrawReads() noexcept override;
    // A walk over many records (a query run) reads the open table a run of
    // records at a time, as a draw does; turning it off forgets what was
    // read, unless a draw under way still holds the reads.
    void HoldTableReads(bool on) noexcept;

    // --- description and files ---------------------------------------------
    // The settings file is read when it exists (its list code not checked),
    // else the fields are built from the table; then the default form is
    // made when there is no form.
    void Load();
    void SaveSetFile();
    void BuildFromTable();
    // Own format only: replaces the table file with an empty table of the
    // stored fields (every one a character field "Pole<i>", i counting all
    // fields of the set from 0). Nothing for Paradox and dBASE.
    void CreateTable();
    void ChangeDataFile(const std::string& fileName);
    void CopyFrom(TDataBaseSet& other);
    void Clear();
    std::string GetTableFileName() const;
    // The settings file of the current table file.
    std::string SetFileName() const;

    const std::string& DataFileName() const { return FDataFileName; }
    uint8_t TableKind() const { return FTableKind; }
    TDataFile* DataFile() const { return FDataFile.get(); }
    Table* GetTable() const { return FTable.get(); }
    TFormList& Forms() const { return *FForms; }

    // --- fields -------------------------------------------------------------
    int GetFieldCount() const { return Count(); }
    TDBPole* GetField(int index) const;
    std::string GetFieldName(int index) const;
    // First exact (case-sensitive) match; none when there is none.
    TDBPole* FindField(const std::string& name) const;
    TDBPole* FindFieldByColumnName(const std::string& name) const;
    // Renames the field in every input form too; marks the field modified.
    void SetFieldName(int index, const std::string& name);
    void SetFieldColumnName(int index, const std::string& name);
    // Own format only: links each field to its column descriptor, names the
    // fields and their columns "Pole<n>" (n from 1) and rewrites the table's
    // structure.
    void ResetFieldNames();
    void LinkDescriptors();

    // --- input forms ----------------------------------------------------------
    TDBDataForm* GetForm(int index) const;
    TDBDataForm* FindForm(const std::string& name) const;
    // With no CurrentFormName the first form, whose name becomes the current
    // one; otherwise the form of that name; none when there is none.
    TDBDataForm* GetCurrentForm();
    // Replaces the form "Обычная форма" by one placing every field in a
    // column, keeping the old form's map labels.
    void CreateDefaultForm();
    void ReadFormControls();
    void FillFormControls();
    // Every placed field of the current form with a kept text: the field's
    // current value contains the text (letter case ignored). True without a
    // form.
    bool MatchesForm();

    // --- table state and navigation -------------------------------------------
    bool GetActive() const;
    void First();
    void Next();
    void Last();
    void ClampRecNo();
    bool GetBof() const;
    bool GetEof() const;
    int32_t GetRecNo() const;
    int32_t GetRecordCount();

    // --- record values --------------------------------------------------------
    std::string GetFieldText(TDBPole* field);
    // Nothing for a missing field or a system field.
    void SetFieldText(TDBPole* field, const std::string& text);
    void SetFieldTextByName(const std::string& name, const std::string& text);
    void Edit();
    void Post();
    void Append();
    void FillAutoInput();
    void CopyRecordFrom(TDataBaseSet& other);
    bool IsRecordEmpty();
    // Own format only: the picture fields' names and their current texts
    // (the picture files).
    void GetPictureFields(TStringList& names, TStringList& values);

    // --- linked layers and objects --------------------------------------------
    // The layers are not owned; a layer may stand more than once.
    void AddLayer(TMapLayer* layer);
    void RemoveLayer(TMapLayer* layer);
    bool HasLayer(TMapLayer* layer) const;
    int LayerCount() const { return int(FLayers.size()); }
    const std::vector<TMapLayer*>& Layers() const { return FLayers; }
    // Over the linked layers that are visible and open to the user's
    // level, in order: the first object found.
    TEditObjPtr FindObjectByCode(int32_t code);
    TEditObjPtr FindObjectAt(double x, double y);
    void ClearObjectCache();

    // --- description fields -----------------------------------------------------
    std::string CurrentFormName;
    uint8_t ShowRecordNumbers = 0;
    StoredFontDesc NumberFont;
    double NumberOffsetX = 0;
    double NumberOffsetY = 0;
    int32_t Reserved = 0;

    int32_t KeptRecNo = -1;
    int32_t RecCounter = -1;
    int32_t RefCount = 0;

protected:
    TFontDesc RecordNumberFont() const override { return NumberFont.Font; }
    double RecordNumberOffsetX() const override { return NumberOffsetX; }
    double RecordNumberOffsetY() const override { return NumberOffsetY; }

private:
    bool OpenForMove();
    void AfterMove();
    void BuildFromDataFile();
    void BuildFromEngineTable();
    // The data file or table object goes; fields linked to the data file's
    // descriptors are unlinked first.
    void FreeDataFile();
    void UnlinkFields();
    void FreeTable();
    std::string SystemFieldText(TDBPole& field);
    // The field's value in the current record, read from the table.
    std::string StoredFieldText(TDBPole& field);
    // The stored value of the field's column, as a search by form reads it.
    std::string ColumnText(const TDBPole& field);

    std::string FDataFileName;
    uint8_t FTableKind = TABLE_KIND_NONE;
    std::unique_ptr<TDataFile> FDataFile;
    std::unique_ptr<Table> FTable;
    std::string FDisplayName;
    std::string FDisplayNameRaw;
    std::string FCurrentFormNameRaw;
    std::unique_ptr<TFormList> FForms;
    std::vector<TMapLayer*> FLayers;
    TEditObjPtr FCachedObject;
    int32_t FCachedRecNo = -1;
    // Draws under way (BeginDrawReads less EndDrawReads), and the texts read
    // from the current record meanwhile, by column name and by field name.
    struct RecordText {
        std::string Key;
        std::string Text;
    };
    static const std::string* KeptText(const std::vector<RecordText>& texts, const std::string& key);
    void ForgetRecordTexts();
    // Within a draw: the text of the named field in the current record,
    // kept; none when the set has no such field.
    const std::string* KeptNameText(const std::string& fieldName);
    int FDrawReads = 0;
    std::vector<RecordText> FColumnTexts;
    std::vector<RecordText> FNameTexts;
    // Within a draw: the column of the table file each column name was
    // found at, looked up once per draw instead of once per read; forgotten
    // when the draw ends and whenever the table is opened, closed or freed.
    struct ColumnIndex {
        std::string Name;
        int Index = -1;
    };
    int DrawColumnIndex(const std::string& columnName);
    std::vector<ColumnIndex> FColumnIndexes;
};

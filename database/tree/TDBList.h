#pragma once
// The older database list: one binary file describing BDE tables, read at
// start-up when BDE use is on, kept in one global list for the run and
// written back at its end. Nothing else reads its content; the classes keep
// every stored field so that a file the program wrote reads and writes back
// byte for byte.
//
// File = the TDBList stream: uint16 0x1200, int32 header size 0, int32 N,
// then N TAdvDBase lists (code 0, no item class codes). A database is its
// header (layout chosen by HeaderKind; the program makes kind 3: Number
// alone), its string list, then its TDBListItem objects. An item is a field
// block (TableFile, HasSet) followed, when HasSet is 1, by a whole TDBSet
// (code 0x1100: header, string list, TMDBPole fields, each a field block
// and a string list).
//
// Ownership: the global list owns its databases, a database its items, an
// item its set, a set its field descriptions.

#include "foundation/persistence/TObjectListF.h"
#include "foundation/persistence/TStrList.h"
#include "foundation/persistence/TStreamObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TableDataSet;
class TAdvDBase;

// A file-bound list whose string list follows its header block.
class ListWithLines : public TObjectListF {
public:
    using TObjectListF::TObjectListF;

    TStrList& Lines() { return FLines; }
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;

private:
    TStrList FLines;
};

// One field description of a table description.
class TMDBPole : public TStreamObject {
public:
    explicit TMDBPole(TObjectList* owner = nullptr) : TStreamObject(owner) {}

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& value);
    uint8_t Kind() const { return FKind; }
    void SetKind(uint8_t value);
    int16_t Width() const { return FWidth; }
    void SetWidth(int16_t value);
    int16_t Decimals() const { return FDecimals; }
    void SetDecimals(int16_t value);
    const std::string& Text() const { return FText; }
    void SetText(const std::string& value);
    double Value(int index) const { return FValues.at(size_t(index)); }
    void SetValue(int index, double value);
    int32_t PoleFlags() const { return FPoleFlags; }
    void SetPoleFlags(int32_t value);
    // Texts 1 to 4.
    const std::string& Texts(int index) const { return FTexts.at(size_t(index - 1)); }
    void SetTexts(int index, const std::string& value);
    TStrList& Lines() { return FLines; }

    int32_t FieldsSize() const override;
    void PackFields() override;
    void UnpackFields() override;
    void SaveExtra(Stream& stream) override;
    void LoadExtra(Stream& stream) override;

private:
    std::string FCaption = "Поле";
    std::string FFieldName = "Field";
    uint8_t FKind = 2;
    uint8_t FSecondByte = 0;
    int16_t FWidth = 20;
    int16_t FDecimals = 0;
    std::string FText;
    std::array<double, 4> FValues{};
    int32_t FPoleFlags = 1;
    std::array<std::string, 4> FTexts;
    int16_t FLastWord = 0;
    TStrList FLines;
};

// A table description with a BDE table of its own: the table of
// DatabaseName (an alias or a folder) named TableName.
class TDBSet : public ListWithLines {
public:
    static constexpr uint16_t LIST_CODE = 0x1100;

    explicit TDBSet(TObject* owner = nullptr);
    ~TDBSet() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& value);
    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& value);
    uint8_t Kind() const { return FKind; }
    void SetKind(uint8_t value);
    int32_t SetFlags() const { return FSetFlags; }
    void SetSetFlags(int32_t value);
    TMDBPole* Poles(int index) const { return ItemAs<TMDBPole>(index); }

    // The table is open.
    bool GetActive() const;
    // True opens the table (ETableError when the database or the table is
    // not found, the table's own errors otherwise) and moves to its first
    // record; false closes it. Nothing when already so.
    void SetActive(bool value);
    // The table; made on first use, closed until SetActive(true).
    TableDataSet& Table();

    int32_t HeaderSize() const override;
    void PackHeader() override;
    void UnpackHeader() override;
    std::unique_ptr<TObject> NewItem() override;

private:
    std::string FCaption = "База данных";
    std::string FDatabaseName;
    std::string FTableName = "Table";
    uint8_t FKind = 0;
    int32_t FSetFlags = 0;
    std::unique_ptr<TableDataSet> FTable;
};

// One entry of a database: a table file, with its table description when
// HasSet is 1.
class TDBListItem : public TStreamObject {
public:
    // The database is the one that made the item (its owner list).
    explicit TDBListItem(TAdvDBase* database);
    // Closes the set's table before the set goes.
    ~TDBListItem() override;

    const std::string& TableFile() const { return FTableFile; }
    void SetTableFile(const std::string& value);
    uint8_t HasSet() const { return FHasSet; }
    void SetHasSet(uint8_t value);
    // Made when the item is loaded, whether or not the stream holds one;
    // null for an item never loaded.
    TDBSet* Set() const { return FSet.get(); }
    TAdvDBase* Database() const { return FDatabase; }

    int32_t FieldsSize() const override;
    void PackFields() override;
    void UnpackFields() override;
    void SaveExtra(Stream& stream) override;
    void LoadExtra(Stream& stream) override;
    bool GetModified() const override;

private:
    TAdvDBase* FDatabase;
    std::string FTableFile;
    uint8_t FHasSet = 0;
    std::unique_ptr<TDBSet> FSet;
};

// One database of the list, with its table entries.
class TAdvDBase : public ListWithLines {
public:
    static constexpr uint16_t LIST_CODE = 0;

    explicit TAdvDBase(TObject* owner = nullptr);

    // Selects the header layout, not stored: 0 caption, flag, name;
    // 1 Number, caption, flag, name; 2 path; 3 Number (the kind made).
    uint8_t HeaderKind() const { return FHeaderKind; }
    void SetHeaderKind(uint8_t value);
    int32_t Number() const { return FNumber; }
    void SetNumber(int32_t value);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    uint8_t Flag() const { return FFlag; }
    void SetFlag(uint8_t value);
    const std::string& Name() const { return FName; }
    void SetName(const std::string& value);
    const std::string& Path() const { return FPath; }
    void SetPath(const std::string& value);
    TDBListItem* Entries(int index) const { return ItemAs<TDBListItem>(index); }

    int32_t HeaderSize() const override;
    void PackHeader() override;
    void UnpackHeader() override;
    std::unique_ptr<TObject> NewItem() override;

private:
    uint8_t FHeaderKind = 3;
    int32_t FNumber = 0;
    std::string FCaption = "База данных";
    uint8_t FFlag = 1;
    std::string FName;
    std::string FPath;
};

// The list of databases: the content of the older list file.
class TDBList : public TObjectListF {
public:
    static constexpr uint16_t LIST_CODE = 0x1200;

    TDBList();

    TAdvDBase* Databases(int index) const { return ItemAs<TAdvDBase>(index); }
    std::unique_ptr<TObject> NewItem() override;
};

// The global older list of the run; null before LoadDBList, after a failed
// one and after SaveDBListAtExit.
TDBList* DBList();

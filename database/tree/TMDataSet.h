#pragma once
// Datasets of a database (its tables and queries) as stored objects, and the
// database's table and query lists. A dataset's owner is its database; it
// owns its field list (sub-item 1), its view form list (sub-item 2) and its
// map link, which is stored after the sub-items:
//
//   TmADOTable (4112): TableName wide string, TableDirect u8
//   TMBDETable (4117): TableName string, Exclusive u8
//   TmADOQuery (4124), TMBDEQuery (4118): SQL string
//   each after the TMDBObject part (int32 flags, name, note); then int32 2,
//   the field list, the view form list; then the map link (TMapLinkInfo).
//
// The table list (4107) and the query list (4109) are made by the database,
// which names the one class their items have (SetItemClass): ADO tables and
// queries in an ADO database, BDE ones in a BDE database.
//
// Data access. Each kind makes its data-access dataset (CreateDataSet),
// lazily at the first need: a BDE table a TableDataSet over the table file
// of its database's folder, an ADO table an SqlTableDataSet on the
// database's SQL connection, a BDE query a Local SQL query over the folder,
// an ADO query an SqlQueryDataSet. A data source (owned) sits on it; its
// data-change notices go to DoFieldChange.
//
// Record codes (link type 2): the dataset keeps a map from record code to
// position, built at the first GotoRecordCode after opening and dropped on
// post, insert, delete, refresh and close; the first record in table order
// wins for repeated codes.
//
// The map draw and the record conditions never move the dataset the record
// view shows and edits: they read a draw cursor of their own (CardData), a
// second data-access dataset over the same table (for a query, the same
// result rows), opened while the dataset is open, with its own record-code
// map; it sees a change posted through the dataset at once. While a draw
// holds the dataset (DataSetDrawing's DisableControls .. EnableControls) the
// field objects read the draw cursor's record, so cards and thematic rules
// show the record drawn.

#include "database/tree/TMDBObject.h"

#include "mapmodel/draw/DBCardDrawing.h"
#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/map/MapSwitches.h"
#include "platform/db/DataSet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DataSource;
class RecordCodeIndex;
class TMDataSetDrawCursor;
class TMField;
class TMFieldList;
class TMapLinkInfo;
class TMapLayer;
class TStringList;
class TViewFormList;

// The options of a search-and-replace in one field.
struct TReplaceInfo {
    std::string FindText;
    std::string ReplaceText;
    bool FindOnStart = false; // "искать с начала строки"
    bool FindFull = false;    // "полное совпадение строк"
    bool CaseIgnore = false;  // "не различать большие/маленькие буквы"
};

// Progress of a search-and-replace: used only when all four are given;
// Abort is never called by it.
struct TReplaceProgress {
    std::function<void(int32_t total, const std::string& caption)> Start;
    std::function<void(int32_t done)> Step;
    std::function<void()> Finish;
    std::function<void()> Abort;
    bool Usable() const { return Start && Step && Finish && Abort; }
};

// MapDataSet and DataSetDrawing both name DisableControls/EnableControls:
// the walk of the linked export only switches the controls off, the draw
// also holds the field objects on the draw cursor. These give each pair a
// name of its own.
class MapDataSetControls : public MapDataSet {
public:
    void DisableControls() final { DisableDataControls(); }
    void EnableControls() final { EnableDataControls(); }

protected:
    virtual void DisableDataControls() = 0;
    virtual void EnableDataControls() = 0;
};

class DataSetDrawingControls : public DataSetDrawing {
public:
    void DisableControls() final { BeginDrawHold(); }
    void EnableControls() final { EndDrawHold(); }

protected:
    virtual void BeginDrawHold() = 0;
    virtual void EndDrawHold() = 0;
};

class TMDataSet : public TMDBObject, public MapDataSetControls, public DataSetDrawingControls {
public:
    explicit TMDataSet(TMObject* owner) : TMDataSet(owner, static_cast<const MetaClass&>(StaticClass())) {}
    ~TMDataSet() override;

    // The field class of a kind is a class function, so the base
    // constructor can fill the field list's allowed classes.
    class MetaClass : public TMDBObject::MetaClass {
    public:
        using TMDBObject::MetaClass::MetaClass;
        virtual const TMObjectClass& FieldClass() const;
    };
    static const TMObjectClass& StaticClass();

    // Flag word bits.
    static constexpr int32_t BIT_READ_ONLY = 1;
    static constexpr int32_t BIT_NO_INSERT = 4;
    static constexpr int32_t BIT_NO_DELETE = 8;

    bool GetReadOnly() const { return (FFlags & BIT_READ_ONLY) != 0; }
    // When the value differs: an open dataset is closed, then the bit is
    // set or cleared (and the data-access dataset's read-only flag).
    virtual void SetReadOnly(bool value);
    bool GetNoInsert() const { return (FFlags & BIT_NO_INSERT) != 0; }
    void SetNoInsert(bool value);
    bool GetNoDelete() const { return (FFlags & BIT_NO_DELETE) != 0; }
    void SetNoDelete(bool value);

    // Owned by the dataset.
    TMFieldList& Fields() const { return *FFields; }
    TViewFormList& ViewForms() const { return *FViewForms; }
    TMapLinkInfo& MapLink() const { return *FMapLink; }
    // The class of the kind's field objects (TMField here).
    const TMObjectClass& GetFieldClass() const;
    // The class of its view forms (TMapForm).
    virtual const TMObjectClass& GetViewFormClass() const;
    // The field object of that name (caption); null when none.
    TMField* FieldByName(const std::string& name) const;
    // The link type of the map link (0: not linked to the map).
    uint8_t GetLinkType() const;

    // The owner's name + "." + the dataset's name; the name alone without
    // an owner.
    std::string GetFullName() const override;
    // Also the map link.
    bool GetModified() const override;
    void SetModified(bool value) override;
    void ReadSubItems(Stream& stream) override;
    void WriteSubItems(Stream& stream) override;
    void Assign(TMObject* source) override;

    // The map layers bound to the dataset (not owned).
    const std::vector<TMapLayer*>& Layers() const { return FLayers; }
    std::string FullName() const override { return GetFullName(); }
    void AddLayer(TMapLayer* layer) override;
    void RemoveLayer(TMapLayer* layer) override;
    int ViewFormCount() const override;

protected:
    TMDataSet(TMObject* owner, const MetaClass& cls);

    void SetBit(int32_t bit, bool value);

    // --- what the kinds give ---------------------------------------------
    // A new data-access dataset of the kind; null here.
    virtual std::unique_ptr<DataSet> CreateDataSet();
    // Points a dataset of the kind at its table or query before it opens
    // (the database connected where the folder is needed).
    virtual void PrepareDataSet(DataSet& data);
    // The draw cursor's rows: a second dataset of the kind, prepared.
    virtual std::unique_ptr<DataSet> CreateCursorData();
    // Brings the draw cursor's rows up to date with the dataset's.
    virtual void ReloadCursorData(DataSet& cursor);
    // The data-access dataset when made; null otherwise.
    DataSet* MadeDataSet() const { return FData.get(); }
    // Whether the dataset's rows can be changed at all (queries: never).
    virtual bool KindCanModify() const { return true; }
    // The column names of the table or query: the open dataset's, else
    // those of a dataset of the kind opened on its own for the question.
    std::vector<std::string> ColumnNames();
    void AddColumnNames(TStringList& strings);
    // An open data-access dataset closed and opened again.
    void Reopen();

public:
    // --- data access -----------------------------------------------------
    // Made at the first call; null for a kind without one.
    DataSet* GetDataSet();
    // On the data-access dataset; never null.
    DataSource* GetDataSource();

    // The hooks, empty here: before opening; after opening (the fields
    // bound); before closing (the fields still bound); after closing.
    virtual void DoBeforeOpen() {}
    virtual void DoBeforeClose() {}
    virtual void DoAfterOpen() {}
    virtual void DoAfterClose() {}

    // The data-access dataset is open.
    bool GetActive() const override;
    // Opens and closes as the M-object does.
    void SetActive(bool value) override;
    void DoOpen() override;
    void DoClose() override;
    int GetPageCount() const override { return 3; }
    std::string GetPageCaption(int pageId) const override;
    int GetPageImageIndex(int pageId) const override;
    int GetPageId(int pageIndex) const override;

    // Open, a kind whose rows can change, not read-only and the data-access
    // dataset writable (a table file opened read-only is not); false for
    // query results. A closed table answers by its flag.
    bool CanModify();

    // Ties every field object to the data-access field of its column (none
    // when the column is missing); while a draw holds the dataset, to the
    // draw cursor's.
    void BindFields();
    void UnbindFields();
    // The field object whose column name equals the name; null when none.
    TMField* FindFieldByDataName(const std::string& dataName) const;
    // Clears the strings, then the names of the field objects.
    void GetFieldNames(TStringList& strings) const;
    // The column names of the table or query (see the kinds).
    virtual void GetPhysicalFieldNames(TStringList& strings);

    // Raises OnFieldChange when set.
    virtual void DoFieldChange(TMField* field);
    std::function<void(TMDataSet& sender, TMField* field)> OnFieldChange;

    // --- records (nothing, or the answers given, without a data-access
    // dataset) --------------------------------------------------------------
    void First() override;
    void Next() override;
    void Prior();
    void Last();
    // True without a data-access dataset or when closed.
    bool GetEof() override;
    // -1 without a data-access dataset or when closed.
    int32_t GetRecordCount() override;
    void Edit();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    // See the kinds; nothing without a data-access dataset.
    virtual void Refresh();

    // -1 unless open with link type 2; then the integer value of the column
    // of the field named by Field1 (-1 when that field or column is missing,
    // or the value is null or no integer).
    int32_t GetRecordCode() override;
    // Opens the dataset when closed; then, with link type 2 and the field
    // of Field1, goes to the first record holding the code (the current
    // record stays when none does).
    virtual void GotoRecordCode(int32_t code);

    bool Locate(const std::string& keyFields, const QVariant& keyValues, LocateOptions options = 0);
    QVariant Lookup(const std::string& keyFields, const QVariant& keyValues, const std::string& resultFields);
    // Goes to the first record whose field (by name) holds the typed value;
    // false on no match or a value that does not convert.
    bool LocateByText(const std::string& fieldName, const std::string& text);
    // Does the current record pass the search filters of the fields?
    bool MatchFilter();
    // From the current record on, the first that passes MatchFilter.
    bool FindNext();
    // Replaces the first match in the field's value of every record; the
    // number of records changed.
    int32_t SearchAndReplace(TMField* field, const TReplaceInfo& info, const TReplaceProgress* progress = nullptr);
    // Sets the fields marked "связь с картой" of the current record.
    void SetRecordLink(bool value);
    // The link fields with a value: names and value texts.
    void GetLinkFiles(TStringList& names, TStringList& values);

    // --- the map ------------------------------------------------------------
    // The field's text in the draw cursor's record.
    bool FieldText(const std::string& fieldName, std::string& text) override;
    // The draw cursor (made at the first call).
    DBCardDataSet& CardData() override;
    // Form 0 drawing on the request's device; none without forms. The
    // adapter lives until the next call (one layer draw at a time).
    DBCardForm* FirstViewForm(const TMapDrawParams& cardRequest) override;
    // The data-aware controls of the data-access dataset (the linked
    // export's walk).
    void DisableDataControls() override;
    void EnableDataControls() override;

    // What the draw cursor asks of its dataset.
    // The record code of a record of `data` (GetRecordCode's rules).
    int32_t RecordCodeOf(DataSet* data) const;
    // The column of the record code: null without link type 2 or the field.
    DataField* RecordCodeField(DataSet* data) const;

protected:
    void BeginDrawHold() override;
    void EndDrawHold() override;

private:
    void MakeDataSet();
    void DataNotice(const DataChangeNotice& notice);
    void SourceNotice(const DataChangeNotice& notice);
    void BindFieldsTo(DataSet* data);
    void DropRecordCodes();
    DataSet* DrawFieldSource();

    std::unique_ptr<TMFieldList> FFields;
    std::unique_ptr<TViewFormList> FViewForms;
    std::vector<TMapLayer*> FLayers;
    std::unique_ptr<TMapLinkInfo> FMapLink;

    bool FDataMade = false;
    std::unique_ptr<DataSet> FData;
    std::unique_ptr<DataSource> FSource;
    std::unique_ptr<RecordCodeIndex> FCodes;
    std::unique_ptr<TMDataSetDrawCursor> FCursor;
    std::unique_ptr<DBCardForm> FFormCard;
    int FDrawHolds = 0;

    friend class TMDataSetDrawCursor;
};

class TMTable : public TMDataSet {
public:
    explicit TMTable(TMObject* owner) : TMTable(owner, static_cast<const MetaClass&>(StaticClass())) {}
    class MetaClass : public TMDataSet::MetaClass {
    public:
        using TMDataSet::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4102; }
        int ClassImageIndex() const override { return 4; }
    };
    static const TMObjectClass& StaticClass();

    const std::string& GetTableName() const { return FTableName; }
    // Marks the table modified when the name changes.
    virtual void SetTableName(const std::string& value);

    // 4 open, 5 closed.
    int GetImageIndex() const override { return GetActive() ? 4 : 5; }
    // "DROP TABLE " + the quoted table name.
    std::string GetDropSQL() const override;
    bool SupportsCreate() const override { return true; }
    bool SupportsAlter() const override { return true; }
    bool SupportsDrop() const override { return true; }
    void Assign(TMObject* source) override;

protected:
    TMTable(TMObject* owner, const MetaClass& cls) : TMDataSet(owner, cls) {}

    std::string FTableName;
};

class TmADOTable : public TMTable {
public:
    explicit TmADOTable(TMObject* owner) : TmADOTable(owner, static_cast<const MetaClass&>(StaticClass())) {}
    class MetaClass : public TMTable::MetaClass {
    public:
        using TMTable::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4112; }
        const TMObjectClass& FieldClass() const override;
    };
    static const TMObjectClass& StaticClass();

    bool TableDirect() const { return FTableDirect != 0; }
    void SetTableDirect(bool value);

    // When open: closed and opened again.
    void Refresh() override;
    // The columns' names (the list replaced).
    void GetPhysicalFieldNames(TStringList& strings) override;
    std::unique_ptr<DataSet> CreateDataSet() override;
    void PrepareDataSet(DataSet& data) override;

    std::string QuoteName(const std::string& name) const override;
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void Assign(TMObject* source) override;

protected:
    TmADOTable(TMObject* owner, const MetaClass& cls) : TMTable(owner, cls) {}

private:
    // Kept as stored.
    uint8_t FTableDirect = 0;
};

class TMBDETable : public TMTable {
public:
    explicit TMBDETable(TMObject* owner) : TMBDETable(owner, static_cast<const MetaClass&>(StaticClass())) {}
    class MetaClass : public TMTable::MetaClass {
    public:
        using TMTable::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4117; }
        const TMObjectClass& FieldClass() const override;
    };
    static const TMObjectClass& StaticClass();

    bool Exclusive() const { return FExclusive != 0; }
    void SetExclusive(bool value);

    // Adds the columns' names.
    void GetPhysicalFieldNames(TStringList& strings) override;
    std::unique_ptr<DataSet> CreateDataSet() override;
    // The table file in the database's folder (the database connected).
    void PrepareDataSet(DataSet& data) override;

    std::string QuoteName(const std::string& name) const override;
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void Assign(TMObject* source) override;

protected:
    TMBDETable(TMObject* owner, const MetaClass& cls) : TMTable(owner, cls) {}

private:
    uint8_t FExclusive = 0;
};

class TMQuery : public TMDataSet {
public:
    explicit TMQuery(TMObject* owner) : TMQuery(owner, static_cast<const MetaClass&>(StaticClass())) {}
    class MetaClass : public TMDataSet::MetaClass {
    public:
        using TMDataSet::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4108; }
        int ClassImageIndex() const override { return 18; }
    };
    static const TMObjectClass& StaticClass();

    const std::string& GetSQL() const { return FSQL; }
    // When the text changes: an open query is closed, the text kept (the
    // query marked modified) and handed to the data-access query.
    virtual void SetSQL(const std::string& value);
    // Hands the text to the data-access query (taking effect at its next
    // open).
    virtual void ApplySQL(const std::string& text);
    // A text that is blank refuses opening ("Текст запроса не задан!").
    bool CheckOpen(bool showMessages) override;
    void AfterLoad() override;

    // 18 open, 19 closed.
    int GetImageIndex() const override { return GetActive() ? 18 : 19; }
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void Assign(TMObject* source) override;

protected:
    TMQuery(TMObject* owner, const MetaClass& cls) : TMDataSet(owner, cls) {}
    bool KindCanModify() const override { return false; }
    // The draw cursor takes the same result rows.
    std::unique_ptr<DataSet> CreateCursorData() override;
    void ReloadCursorData(DataSet& cursor) override;

private:
    std::string FSQL;
};

class TmADOQuery : public TMQuery {
public:
    explicit TmADOQuery(TMObject* owner) : TmADOQuery(owner, static_cast<const MetaClass&>(StaticClass())) {}
    class MetaClass : public TMQuery::MetaClass {
    public:
        using TMQuery::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4124; }
        const TMObjectClass& FieldClass() const override;
    };
    static const TMObjectClass& StaticClass();
    std::string QuoteName(const std::string& name) const override;
    // Refreshed, then, when open, closed and opened again.
    void Refresh() override;
    // The result's column names (the list replaced).
    void GetPhysicalFieldNames(TStringList& strings) override;
    std::unique_ptr<DataSet> CreateDataSet() override;
    void PrepareDataSet(DataSet& data) override;

protected:
    TmADOQuery(TMObject* owner, const MetaClass& cls) : TMQuery(owner, cls) {}
};

class TMBDEQuery : public TMQuery {
public:
    explicit TMBDEQuery(TMObject* owner) : TMBDEQuery(owner, static_cast<const MetaClass&>(StaticClass())) {}
    class MetaClass : public TMQuery::MetaClass {
    public:
        using TMQuery::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4118; }
        const TMObjectClass& FieldClass() const override;
    };
    static const TMObjectClass& StaticClass();
    std::string QuoteName(const std::string& name) const override;
    // Opens the query when closed; adds the result's column names.
    void GetPhysicalFieldNames(TStringList& strings) override;
    std::unique_ptr<DataSet> CreateDataSet() override;
    // A Local SQL query over the database's folder (the database connected).
    void PrepareDataSet(DataSet& data) override;

protected:
    TMBDEQuery(TMObject* owner, const MetaClass& cls) : TMQuery(owner, cls) {}
};

// What the table and the query lists share: every item is of the one class
// the database names (its stored code is checked against it).
class TMDataSetList : public TMDBList {
public:
    void SetItemClass(const TMObjectClass& cls);
    // Throws EStringListError out of range.
    TMDataSet* GetDataSet(int index) const;

protected:
    TMDataSetList(TMObject* owner, const TMObjectClass& cls) : TMDBList(owner, cls) {}
};

// The database's tables ("таблицы").
class TMTableList : public TMDataSetList {
public:
    explicit TMTableList(TMObject* owner) : TMTableList(owner, StaticClass()) {}
    class MetaClass : public TMDBList::MetaClass {
    public:
        using TMDBList::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4107; }
        int ClassImageIndex() const override { return 16; }
    };
    static const TMObjectClass& StaticClass();
    std::string GetDisplayText(int kind) const override { return "таблицы"; }

protected:
    TMTableList(TMObject* owner, const TMObjectClass& cls) : TMDataSetList(owner, cls) {}
};

// The database's queries ("запросы").
class TMQueryList : public TMDataSetList {
public:
    explicit TMQueryList(TMObject* owner) : TMQueryList(owner, StaticClass()) {}
    class MetaClass : public TMDBList::MetaClass {
    public:
        using TMDBList::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4109; }
        int ClassImageIndex() const override { return 20; }
    };
    static const TMObjectClass& StaticClass();
    std::string GetDisplayText(int kind) const override { return "запросы"; }

protected:
    TMQueryList(TMObject* owner, const TMObjectClass& cls) : TMDataSetList(owner, cls) {}
};

// "[" + name + "]" (double quotes for the BDE form), each side added only
// where it is missing; an empty name stays empty.
std::string QuoteSqlName(const std::string& name, char open, char close);

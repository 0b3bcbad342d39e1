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
// Here the datasets keep and store what they hold; their data access comes
// on top of this.

#include "database/tree/TMDBObject.h"

#include "mapmodel/map/MapSwitches.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMField;
class TMFieldList;
class TMapLinkInfo;
class TMapLayer;
class TViewFormList;

class TMDataSet : public TMDBObject, public MapDataSet {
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

private:
    std::unique_ptr<TMFieldList> FFields;
    std::unique_ptr<TViewFormList> FViewForms;
    std::vector<TMapLayer*> FLayers;
    std::unique_ptr<TMapLinkInfo> FMapLink;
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
    // Marks the query modified when the text changes.
    virtual void SetSQL(const std::string& value);

    // 18 open, 19 closed.
    int GetImageIndex() const override { return GetActive() ? 18 : 19; }
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void Assign(TMObject* source) override;

protected:
    TMQuery(TMObject* owner, const MetaClass& cls) : TMDataSet(owner, cls) {}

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

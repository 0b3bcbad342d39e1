#pragma once
// Field objects of a dataset: how one column is shown and edited. The field
// is owned by its dataset's field list and its owner is the dataset; its
// name (the M-object name) is its caption, which links and view fields find
// it by.
//
// Stored form of a field (4104, and the kinds TmADOField 4110, TmBDEField
// 4115, TMapField 4113): int32 flags, name, note, DataName string,
// FieldType u8, Precision i32, Size i32, Alignment u8; int32 0 sub-items;
// then its TFieldProperty as a whole object (4114): int32 flags, name, note,
// DisplayField, KeyField, LinkedDataSet, ValueList strings; int32 0
// sub-items.
//
// While its dataset is open a field is bound to the data-access field of
// its column and reads and writes values through it.
//
// Also here: the field list (4105) and the index object (4106), which the
// model knows but no table kind ever makes or stores.

#include "database/tree/DataControl.h"
#include "database/tree/TMDBObject.h"

#include <cstdint>
#include <memory>
#include <string>

class DataField;
class DataSource;
class TStringList;

class TFieldProperty : public TMObject {
public:
    explicit TFieldProperty(TMObject* owner) : TFieldProperty(owner, StaticClass()) {}

    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        int32_t ClassCode() const override { return 4114; }
        bool ClassHasSubItems() const override { return false; }
    };
    static const TMObjectClass& StaticClass();

    // Flag word bits.
    static constexpr int32_t BIT_VALUE_LIST = 2;
    static constexpr int32_t BIT_TABLE_LINK = 4;
    static constexpr int32_t BIT_ONLY_FROM_LIST = 8;
    static constexpr int32_t BIT_IS_LINK = 16;
    static constexpr int32_t BIT_IS_OLE = 32;
    static constexpr int32_t BIT_IS_MAP_LINK = 64;

    // Field names of the linked dataset (in the same database) and its name.
    const std::string& DisplayField() const { return FDisplayField; }
    const std::string& KeyField() const { return FKeyField; }
    const std::string& LinkedDataSet() const { return FLinkedDataSet; }
    // The values to choose from, one per line.
    const std::string& ValueListText() const { return FValueList; }
    // Each marks the property modified only when the value changes.
    void SetDisplayField(const std::string& value);
    void SetKeyField(const std::string& value);
    void SetLinkedDataSet(const std::string& value);
    void SetValueListText(const std::string& value);

    // The value list and the table link exclude each other: setting one
    // clears the other. Plain is neither.
    bool GetValueList() const { return (FFlags & BIT_VALUE_LIST) != 0; }
    void SetValueList(bool value);
    bool GetTableLink() const { return (FFlags & BIT_TABLE_LINK) != 0; }
    void SetTableLink(bool value);
    bool IsPlain() const { return (FFlags & (BIT_VALUE_LIST | BIT_TABLE_LINK)) == 0; }
    // True clears both; false does nothing.
    void SetPlain(bool value);
    bool GetOnlyFromList() const { return (FFlags & BIT_ONLY_FROM_LIST) != 0; }
    void SetOnlyFromList(bool value) { SetBit(BIT_ONLY_FROM_LIST, value); }
    bool GetIsLink() const { return (FFlags & BIT_IS_LINK) != 0; }
    void SetIsLink(bool value) { SetBit(BIT_IS_LINK, value); }
    bool GetIsOLE() const { return (FFlags & BIT_IS_OLE) != 0; }
    void SetIsOLE(bool value) { SetBit(BIT_IS_OLE, value); }
    bool GetIsMapLink() const { return (FFlags & BIT_IS_MAP_LINK) != 0; }
    void SetIsMapLink(bool value) { SetBit(BIT_IS_MAP_LINK, value); }

    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void Assign(TMObject* source) override;

protected:
    TFieldProperty(TMObject* owner, const TMObjectClass& cls);

private:
    void SetBit(int32_t bit, bool value);

    std::string FDisplayField;
    std::string FKeyField;
    std::string FLinkedDataSet;
    std::string FValueList;
};

class TMField : public TMDBObject {
public:
    explicit TMField(TMObject* owner) : TMField(owner, StaticClass()) {}
    ~TMField() override;

    class MetaClass : public TMDBObject::MetaClass {
    public:
        using TMDBObject::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4104; }
        int ClassImageIndex() const override { return 9; }
        bool ClassHasSubItems() const override { return false; }
    };
    static const TMObjectClass& StaticClass();

    // Flag word bits; a new field has 6 (on the form and in the table).
    static constexpr int32_t BIT_READ_ONLY = 1;
    static constexpr int32_t BIT_VIEW_ON_FORM = 2;
    static constexpr int32_t BIT_VIEW_ON_TABLE = 4;
    static constexpr int32_t BIT_VIEW_ON_FIND = 8;

    // Column name in the table or query.
    const std::string& DataName() const { return FDataName; }
    // Type number 0..37 (the data-access field-type order).
    uint8_t FieldType() const { return FFieldType; }
    // Digits after the point; -1 none.
    int32_t Precision() const { return FPrecision; }
    // Characters, bytes or digits, by type.
    int32_t Size() const { return FSize; }
    // 0 left, 1 right, 2 centre.
    uint8_t Alignment() const { return FAlignment; }
    // Each marks the field modified only when the value changes.
    void SetDataName(const std::string& value);
    void SetFieldType(uint8_t value);
    void SetPrecision(int32_t value);
    void SetSize(int32_t value);
    // Also the bound field's alignment.
    void SetAlignment(uint8_t value);

    bool GetReadOnly() const { return (FFlags & BIT_READ_ONLY) != 0; }
    void SetReadOnly(bool value) { SetBit(BIT_READ_ONLY, value); }
    bool GetViewOnForm() const { return (FFlags & BIT_VIEW_ON_FORM) != 0; }
    void SetViewOnForm(bool value) { SetBit(BIT_VIEW_ON_FORM, value); }
    bool GetViewOnTable() const { return (FFlags & BIT_VIEW_ON_TABLE) != 0; }
    void SetViewOnTable(bool value) { SetBit(BIT_VIEW_ON_TABLE, value); }
    bool GetViewOnFind() const { return (FFlags & BIT_VIEW_ON_FIND) != 0; }
    void SetViewOnFind(bool value) { SetBit(BIT_VIEW_ON_FIND, value); }

    // The search filter of the field; not stored.
    std::string FilterText;

    // Owned by the field, made with it.
    TFieldProperty& Property() const { return *FProperty; }
    TFieldProperty& GetProperty() const { return *FProperty; }
    // The class of the property object made at construction.
    virtual const TMObjectClass& GetPropertyClass() const;
    // A reference to a record of another dataset (the property's table link).
    bool IsLookup() const { return FProperty->GetTableLink(); }

    // --- binding -------------------------------------------------------
    // The dataset binds every field when it opens and passes null to each
    // when it closes. Binding takes the column's type, size and (for floats)
    // precision, marking the field modified where they change.
    void BindField(DataField* field);
    // Null while unbound. Valid only while the dataset stays open.
    DataField* BoundField() const { return FBoundField; }
    // Bound, or bound now after asking the dataset to bind its fields.
    bool IsBound() const;

    // --- type ----------------------------------------------------------
    // FieldTypeName(FieldType); the setter takes FieldTypeByName(text).
    virtual std::string GetTypeName() const;
    virtual void SetTypeName(const std::string& text);
    // Type names the owning database offers; nothing without one.
    virtual void GetFieldTypes(TStringList& strings, bool clear) const;
    // No kind changes a column's type.
    virtual bool CanChangeType() const { return false; }
    // The column type as SQL text ("CHAR(40)", "FLOAT(10,2)", "BLOB(240, 1)").
    virtual std::string GetSQLTypeName() const;

    // --- values --------------------------------------------------------
    // A lookup field answers its linked display field's text after locating
    // its record, or "не найдено связанное поле"; another field its bound
    // field's text; an unbound field an empty text. Setting writes the
    // field's own column (the dataset must be editing); nothing unbound.
    virtual std::string GetAsString() const;
    virtual void SetAsString(const std::string& text);
    // As the texts; false where no value is reached.
    virtual bool GetAsBoolean() const;
    virtual void SetAsBoolean(bool value);

    // The lookup's display field of the linked dataset (same database),
    // bound; with locate, the linked dataset is first moved to the record
    // whose key column equals this field's value. Null when the database,
    // linked dataset, key or display field is missing, or no record
    // matches. The answer is cached while the property's names stay.
    TMField* GetLinkedField(bool locate) const;

    // --- links to files ("display#address#...") -------------------------
    // A lookup answers for its display field; others the property's mark.
    bool IsLink() const;
    // Empty when the field is no link.
    std::string GetLinkAddress() const;
    std::string GetLinkText() const;
    // The value becomes the path (Jet databases: the link text + "#" + path).
    void SetLinkFile(const std::string& path);

    // --- controls of generated forms -------------------------------------
    // Characters; -1 unbounded (memos).
    virtual int32_t GetDisplayWidth() const;
    // The role of the control that shows the field.
    virtual DataControlRole GetControlClass() const;
    // Points the control at the source and the column, with the role's
    // settings (value list, lookup source, alignment, width).
    virtual void BindControl(DataControl& control, DataSource* source) const;

    // --- SQL fragments (built, never run) ------------------------------
    std::string GetColumnSQL() const override;
    std::string GetChangeSQL() const override;
    std::string GetDropSQL() const override;

    // Also the bound field's display label.
    void SetName(const std::string& value) override;

    // Active with its dataset; opening a field opens the dataset.
    bool GetActive() const override;
    void SetActive(bool value) override;
    bool CanOpen() const override { return false; }
    bool SupportsCreate() const override { return true; }
    bool SupportsDrop() const override { return true; }

    bool GetModified() const override;
    void SetModified(bool value) override;
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void ReadSubItems(Stream& stream) override;
    void WriteSubItems(Stream& stream) override;
    // Also the column description and the property.
    void Assign(TMObject* source) override;

protected:
    TMField(TMObject* owner, const TMObjectClass& cls);

private:
    void SetBit(int32_t bit, bool value);
    bool CachedLinkUsable(TMDataSet* linked, bool hasValue) const;
    bool LocateLinked(TMDataSet& linked, TMField& key) const;

    std::string FDataName;
    uint8_t FFieldType = 0;
    int32_t FPrecision = -1;
    int32_t FSize = 0;
    uint8_t FAlignment = 0;
    std::unique_ptr<TFieldProperty> FProperty;
    DataField* FBoundField = nullptr;
    // The lookup's cache: display and key fields of the linked dataset.
    mutable TMField* FLinkedDisplay = nullptr;
    mutable TMField* FLinkedKey = nullptr;
};

// Field of an ADO dataset: names quoted in square brackets; alterable.
class TmADOField : public TMField {
public:
    explicit TmADOField(TMObject* owner) : TmADOField(owner, StaticClass()) {}
    class MetaClass : public TMField::MetaClass {
    public:
        using TMField::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4110; }
    };
    static const TMObjectClass& StaticClass();
    bool SupportsAlter() const override { return true; }
    std::string QuoteName(const std::string& name) const override;

protected:
    TmADOField(TMObject* owner, const TMObjectClass& cls) : TMField(owner, cls) {}
};

// Field of a BDE dataset: names quoted in double quotes.
class TmBDEField : public TMField {
public:
    explicit TmBDEField(TMObject* owner) : TmBDEField(owner, StaticClass()) {}
    class MetaClass : public TMField::MetaClass {
    public:
        using TMField::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4115; }
    };
    static const TMObjectClass& StaticClass();
    std::string QuoteName(const std::string& name) const override;

protected:
    TmBDEField(TMObject* owner, const TMObjectClass& cls) : TMField(owner, cls) {}
};

// A field of the map ("поле карты"): a TMField of its own class code, which
// any dataset's field list accepts beside its kind's field class.
class TMapField : public TMField {
public:
    explicit TMapField(TMObject* owner) : TMapField(owner, StaticClass()) {}
    class MetaClass : public TMField::MetaClass {
    public:
        using TMField::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4113; }
        std::string ClassCaption(int kind) const override;
    };
    static const TMObjectClass& StaticClass();

protected:
    TMapField(TMObject* owner, const TMObjectClass& cls) : TMField(owner, cls) {}
};

// The dataset's field list ("поля"). Its items are created from their
// stored class codes; the dataset fills the allowed classes (its kind's
// field class and TMapField).
class TMFieldList : public TMDBList {
public:
    explicit TMFieldList(TMObject* owner) : TMFieldList(owner, StaticClass()) {}
    class MetaClass : public TMDBList::MetaClass {
    public:
        using TMDBList::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4105; }
        int ClassImageIndex() const override { return 10; }
    };
    static const TMObjectClass& StaticClass();

    std::string GetDisplayText(int kind) const override { return "поля"; }
    // Throws EStringListError out of range.
    TMField* GetField(int index) const;
    // Fields used in searches.
    int GetSearchFieldCount() const;
    // The field bound to a data-access field; null for null or none.
    TMField* FindByBoundField(const DataField* field) const;
    // The first field whose column name equals the name; null when none.
    TMField* FindByDataName(const std::string& dataName) const;

protected:
    TMFieldList(TMObject* owner, const TMObjectClass& cls) : TMDBList(owner, cls) {}
};

// An index of a table; part of the model only (no table keeps indexes).
class TMIndex : public TMDBObject {
public:
    explicit TMIndex(TMObject* owner) : TMIndex(owner, StaticClass()) {}
    class MetaClass : public TMDBObject::MetaClass {
    public:
        using TMDBObject::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4106; }
    };
    static const TMObjectClass& StaticClass();

protected:
    TMIndex(TMObject* owner, const TMObjectClass& cls) : TMDBObject(owner, cls) {}
};

/*
 * Implements the fields of a dataset: the field with its stored settings, a property object that
 * says where its values come from, the ADO, BDE and map variants, the field list and the index
 * class. A field creates and owns its property object, and modification, storage and copying are
 * passed on to it. Storage is split: plain values go in the field's own record, the property
 * object follows among the sub-items. Size, read and write methods must agree on the same values
 * in the same order.
 */
#include "database/tree/TMField.h"

#include "database/tree/StoredValue.h"
#include "database/tree/TMDataSet.h"


// The descriptor is a function-local static, built on the first call and shared after that. Asking
// the parent's StaticClass in its initializer makes sure the parent's descriptor exists first,
// whatever the order in which classes are used.
const TMObjectClass& TFieldProperty::StaticClass()
{
    static const TMClassImpl<TFieldProperty, MetaClass> cls("TFieldProperty", &TMObject::StaticClass());
    return cls;
}

TFieldProperty::TFieldProperty(TMObject* owner, const TMObjectClass& cls) : TMObject(owner, cls) {}

void TFieldProperty::SetDisplayField(const std::string& value)
{
    SetStoredValue(*this, FDisplayField, value);
}

void TFieldProperty::SetKeyField(const std::string& value)
{
    SetStoredValue(*this, FKeyField, value);
}

void TFieldProperty::SetLinkedDataSet(const std::string& value)
{
    SetStoredValue(*this, FLinkedDataSet, value);
}

void TFieldProperty::SetValueListText(const std::string& value)
{
    SetStoredValue(*this, FValueList, value);
}

void TFieldProperty::SetBit(int32_t bit, bool value)
{
    SetFlags(value ? FFlags | bit : FFlags & ~bit);
}

void TFieldProperty::SetValueList(bool value)
{
    // A value list and a table link exclude each other, so turning one on clears the other in the
    // same SetFlags call. Turning one off leaves the other bit alone: with a table link set,
    // SetValueList(false) keeps the link.
    SetFlags(value ? (FFlags | BIT_VALUE_LIST) & ~BIT_TABLE_LINK : FFlags & ~BIT_VALUE_LIST);
}

void TFieldProperty::SetTableLink(bool value)
{
    SetFlags(value ? (FFlags | BIT_TABLE_LINK) & ~BIT_VALUE_LIST : FFlags & ~BIT_TABLE_LINK);
}

void TFieldProperty::SetPlain(bool value)
{
    // Plain means neither bit is set. False does nothing, as it does not tell which of the two
    // sources to choose.
    if (value)
        SetFlags(FFlags & ~(BIT_VALUE_LIST | BIT_TABLE_LINK));
}

int32_t TFieldProperty::GetFieldsSize() const
{
    return TMObject::GetFieldsSize() + StringFieldSize(FDisplayField) + StringFieldSize(FKeyField) +
           StringFieldSize(FLinkedDataSet) + StringFieldSize(FValueList);
}

bool TFieldProperty::ReadFields(TMBlockCursor& cursor)
{
    // A true result ends the chain, so the strings after that point keep their former values.
    return TMObject::ReadFields(cursor) || ReadString(cursor, FDisplayField) || ReadString(cursor, FKeyField) ||
           ReadString(cursor, FLinkedDataSet) || ReadString(cursor, FValueList);
}

void TFieldProperty::WriteFields(TMBlockCursor& cursor)
{
    TMObject::WriteFields(cursor);
    WriteString(cursor, FDisplayField);
    WriteString(cursor, FKeyField);
    WriteString(cursor, FLinkedDataSet);
    WriteString(cursor, FValueList);
}

void TFieldProperty::Assign(TMObject* source)
{
    TMObject::Assign(source);
    if (auto* property = dynamic_cast<TFieldProperty*>(source)) {
        FDisplayField = property->FDisplayField;
        FKeyField = property->FKeyField;
        FLinkedDataSet = property->FLinkedDataSet;
        FValueList = property->FValueList;
    }
}

const TMObjectClass& TMField::StaticClass()
{
    static const TMClassImpl<TMField, MetaClass> cls("TMField", &TMDBObject::StaticClass());
    return cls;
}

TMField::TMField(TMObject* owner, const TMObjectClass& cls)
    : TMDBObject(owner, cls), FProperty(std::make_unique<TFieldProperty>(this))
{
    // Assigned after the base constructor has run, so these two bits replace any flags it set.
    FFlags = BIT_VIEW_ON_FORM | BIT_VIEW_ON_TABLE;
}

TMField::~TMField() = default;

void TMField::SetBit(int32_t bit, bool value)
{
    SetFlags(value ? FFlags | bit : FFlags & ~bit);
}

void TMField::SetDataName(const std::string& value)
{
    SetStoredValue(*this, FDataName, value);
}

void TMField::SetFieldType(uint8_t value)
{
    SetStoredValue(*this, FFieldType, value);
}

void TMField::SetPrecision(int32_t value)
{
    SetStoredValue(*this, FPrecision, value);
}

void TMField::SetSize(int32_t value)
{
    SetStoredValue(*this, FSize, value);
}

bool TMField::GetActive() const
{
    // A field has no open state of its own: it answers its owner's, and false without an owner.
    TMObject* owner = GetOwner();
    return owner && owner->GetActive();
}

void TMField::SetActive(bool value)
{
    // Opening a field opens its dataset; closing a field leaves it alone.
    TMObject* owner = GetOwner();
    if (value && owner)
        owner->SetActive(true);
}

bool TMField::GetModified() const
{
    // A change in the property object alone makes the field modified. SetModified therefore has to
    // reach both, or clearing the field would leave it still reporting a change.
    return TMDBObject::GetModified() || FProperty->GetModified();
}

void TMField::SetModified(bool value)
{
    TMDBObject::SetModified(value);
    FProperty->SetModified(value);
}

int32_t TMField::GetFieldsSize() const
{
    // The fixed part is 10 bytes: type 1, precision 4, size 4, alignment 1. A value added to
    // WriteFields must be added here and, at the same place, in ReadFields. The property object is
    // not counted, since WriteSubItems stores it.
    return TMDBObject::GetFieldsSize() + StringFieldSize(FDataName) + 1 + 4 + 4 + 1;
}

bool TMField::ReadFields(TMBlockCursor& cursor)
{
    return TMDBObject::ReadFields(cursor) || ReadString(cursor, FDataName) || ReadValue(cursor, FFieldType) ||
           ReadValue(cursor, FPrecision) || ReadValue(cursor, FSize) || ReadValue(cursor, FAlignment);
}

void TMField::WriteFields(TMBlockCursor& cursor)
{
    TMDBObject::WriteFields(cursor);
    WriteString(cursor, FDataName);
    WriteValue(cursor, FFieldType);
    WriteValue(cursor, FPrecision);
    WriteValue(cursor, FSize);
    WriteValue(cursor, FAlignment);
}

void TMField::ReadSubItems(Stream& stream)
{
    TMDBObject::ReadSubItems(stream);
    // Read after the base sub-items because WriteSubItems writes it there; the two orders must
    // stay alike.
    FProperty->LoadFromStream(stream, true);
}

void TMField::WriteSubItems(Stream& stream)
{
    TMDBObject::WriteSubItems(stream);
    FProperty->SaveToStream(stream);
}

void TMField::Assign(TMObject* source)
{
    TMDBObject::Assign(source);
    // Any kind of TMField will do as source, so an ADO field can take the settings of a BDE field.
    // The property's contents are copied into this field's own object; the pointer is never
    // shared.
    if (auto* field = dynamic_cast<TMField*>(source)) {
        FDataName = field->FDataName;
        FFieldType = field->FFieldType;
        FPrecision = field->FPrecision;
        FSize = field->FSize;
        FAlignment = field->FAlignment;
        FProperty->Assign(field->FProperty.get());
    }
}

const TMObjectClass& TmADOField::StaticClass()
{
    static const TMClassImpl<TmADOField, MetaClass> cls("TmADOField", &TMField::StaticClass());
    return cls;
}

std::string TmADOField::QuoteName(const std::string& name) const
{
    return QuoteSqlName(name, '[', ']');
}

const TMObjectClass& TmBDEField::StaticClass()
{
    static const TMClassImpl<TmBDEField, MetaClass> cls("TmBDEField", &TMField::StaticClass());
    return cls;
}

std::string TmBDEField::QuoteName(const std::string& name) const
{
    return QuoteSqlName(name, '"', '"');
}

const TMObjectClass& TMapField::StaticClass()
{
    static const TMClassImpl<TMapField, MetaClass> cls("TMapField", &TMField::StaticClass());
    return cls;
}

std::string TMapField::MetaClass::ClassCaption(int kind) const
{
    // Kinds 0 and 1 get the map field's own caption; other kinds fall back to the one of TMField.
    return kind == 0 || kind == 1 ? "поле карты" : TMField::MetaClass::ClassCaption(kind);
}

const TMObjectClass& TMFieldList::StaticClass()
{
    static const TMClassImpl<TMFieldList, MetaClass> cls("TMFieldList", &TMDBList::StaticClass());
    return cls;
}

TMField* TMFieldList::GetField(int index) const
{
    // Null when the item is not a TMField, which is why the loops below test the pointer before
    // using it.
    return dynamic_cast<TMField*>(GetItem(index));
}

int TMFieldList::GetSearchFieldCount() const
{
    int count = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (TMField* field = GetField(i); field && field->GetViewOnFind())
            ++count;
    return count;
}

TMField* TMFieldList::FindByDataName(const std::string& dataName) const
{
    // Names are compared exactly, case included, and the first match in list order wins. An empty
    // name finds the first field whose data name is empty.
    for (int i = 0; i < GetCount(); ++i)
        if (TMField* field = GetField(i); field && field->DataName() == dataName)
            return field;
    return nullptr;
}

const TMObjectClass& TMIndex::StaticClass()
{
    static const TMClassImpl<TMIndex, MetaClass> cls("TMIndex", &TMDBObject::StaticClass());
    return cls;
}

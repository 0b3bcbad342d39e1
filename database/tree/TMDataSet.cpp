/*
 * Builds and tears down dataset objects, keeps their flags and modified state, and saves and loads
 * their stored fields. Concrete table and query kinds differ mainly through virtual calls: the
 * class descriptor names the field class, QuoteName picks the SQL quoting, and the size, read and
 * write trio fixes the stored layout. Each override runs its parent's version first, so the common
 * part precedes the kind's own. Setters that affect an open dataset close it before changing
 * anything and leave reopening to the caller.
 */
#include "database/tree/TMDataSet.h"

#include "database/tree/RecordCodeIndex.h"
#include "database/tree/StoredValue.h"
#include "database/tree/TMDataSetDrawCursor.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"
#include "database/tree/TMapLinkInfo.h"
#include "platform/db/DataSource.h"

#include <algorithm>

std::string QuoteSqlName(const std::string& name, char open, char close)
{
    // This check must come first, because front() and back() are undefined on an empty string.
    if (name.empty())
        return name;
    std::string quoted = name;
    // Each end is tested on its own, so with '[' and ']' both Roads and [Roads become [Roads], and
    // a name already bracketed is returned as it is.
    if (quoted.front() != open)
        quoted.insert(quoted.begin(), open);
    if (quoted.back() != close)
        quoted.push_back(close);
    return quoted;
}


const TMObjectClass& TMDataSet::MetaClass::FieldClass() const
{
    return TMField::StaticClass();
}

const TMObjectClass& TMDataSet::StaticClass()
{
    // A function-local static is built at the first call, and building it calls the parent's
    // StaticClass, so a parent descriptor exists before its child's whatever the order of static
    // initialisation.
    static const TMClassImpl<TMDataSet, MetaClass> cls("TMDataSet", &TMDBObject::StaticClass());
    return cls;
}

// The parts are made in the order the data-access layer expects them: the
// link to the owner's resources first, then the lists, then the map link.
TMDataSet::TMDataSet(TMObject* owner, const MetaClass& cls) : TMDBObject(owner, cls)
{
    LinkToOwner();
    FFields = std::make_unique<TMFieldList>(this);
    // The class is asked of the descriptor passed in, not of this object: during base construction
    // a virtual call on the object would not reach the derived kind.
    FFields->ItemClasses().AddClass(&cls.FieldClass());
    FFields->ItemClasses().AddClass(&TMapField::StaticClass());
    FViewForms = std::make_unique<TViewFormList>(this);
    // The sub-item list gets plain pointers while the unique_ptr members keep ownership. The order
    // of these two calls is the order of the stored sub-items, so swapping them would change the
    // stored format.
    FSubItems.Add(FFields.get());
    FSubItems.Add(FViewForms.get());
    FMapLink = std::make_unique<TMapLinkInfo>(this);
    FSource = std::make_unique<DataSource>();
    // The callback captures this, which holds because the dataset owns the source and destroys it
    // in its own destructor. FData stays null here; code that uses it must allow for that.
    FSource->Subscribe([this](const DataChangeNotice& notice) { SourceNotice(notice); });
    FCodes = std::make_unique<RecordCodeIndex>();
}

// The map link goes first, then the lists, then the data source and the
// data-access dataset (which closes without running its handlers). The draw
// cursor and the card form, which refer to them, go before.
TMDataSet::~TMDataSet()
{
    FFormCard.reset();
    FCursor.reset();
    FMapLink.reset();
    FLayers.clear();
    FFields.reset();
    FViewForms.reset();
    FSource.reset();
    FData.reset();
}

void TMDataSet::SetBit(int32_t bit, bool value)
{
    // Only the given bit changes and the whole word goes through SetFlags: with flags 5, clearing
    // bit 4 passes 1, and setting bit 8 passes 13.
    SetFlags(value ? FFlags | bit : FFlags & ~bit);
}

void TMDataSet::SetReadOnly(bool value)
{
    if (value == GetReadOnly())
        return;
    // Closing comes before the bit changes, so the rows are never open under a flag that differs
    // from the one they were opened with. An unchanged value returns earlier and leaves an open
    // dataset open.
    if (GetActive())
        Close();
    SetBit(BIT_READ_ONLY, value);
    if (FData)
        FData->SetReadOnly(value);
}

void TMDataSet::SetNoInsert(bool value)
{
    SetBit(BIT_NO_INSERT, value);
}

void TMDataSet::SetNoDelete(bool value)
{
    SetBit(BIT_NO_DELETE, value);
}

const TMObjectClass& TMDataSet::GetFieldClass() const
{
    // The cast is unchecked, so every class derived from TMDataSet must have a descriptor derived
    // from TMDataSet::MetaClass.
    return static_cast<const MetaClass&>(ClassType()).FieldClass();
}

const TMObjectClass& TMDataSet::GetViewFormClass() const
{
    return TMapForm::StaticClass();
}

TMField* TMDataSet::FieldByName(const std::string& name) const
{
    return dynamic_cast<TMField*>(FFields->FindByName(name));
}

uint8_t TMDataSet::GetLinkType() const
{
    return FMapLink->LinkType();
}

std::string TMDataSet::GetFullName() const
{
    TMObject* owner = GetOwner();
    return owner ? owner->GetName() + "." + GetName() : GetName();
}

bool TMDataSet::GetModified() const
{
    // An edit to the map link alone counts as a change to the dataset. SetModified therefore has
    // to pass its value to both, or clearing the dataset's own flag would still leave this true.
    return TMDBObject::GetModified() || FMapLink->GetModified();
}

void TMDataSet::SetModified(bool value)
{
    TMDBObject::SetModified(value);
    FMapLink->SetModified(value);
}

void TMDataSet::ReadSubItems(Stream& stream)
{
    TMDBObject::ReadSubItems(stream);
    // The map link follows the sub-items in the stream, so it can be read only after the base call
    // has consumed them. WriteSubItems must keep the same order.
    FMapLink->LoadFromStream(stream, true);
}

void TMDataSet::WriteSubItems(Stream& stream)
{
    TMDBObject::WriteSubItems(stream);
    FMapLink->SaveToStream(stream);
}

void TMDataSet::Assign(TMObject* source)
{
    TMDBObject::Assign(source);
    if (auto* dataSet = dynamic_cast<TMDataSet*>(source))
        FMapLink->Assign(&dataSet->MapLink());
}

void TMDataSet::AddLayer(TMapLayer* layer)
{
    // Null and repeated layers are ignored, so a layer appears at most once.
    if (layer && std::find(FLayers.begin(), FLayers.end(), layer) == FLayers.end())
        FLayers.push_back(layer);
}

void TMDataSet::RemoveLayer(TMapLayer* layer)
{
    // Only the pointer is dropped, the layer itself is not destroyed; a layer that isn't in the
    // list changes nothing.
    FLayers.erase(std::remove(FLayers.begin(), FLayers.end(), layer), FLayers.end());
}

int TMDataSet::ViewFormCount() const
{
    return FViewForms->GetCount();
}

const TMObjectClass& TMTable::StaticClass()
{
    static const TMClassImpl<TMTable, MetaClass> cls("TMTable", &TMDataSet::StaticClass());
    return cls;
}

void TMTable::SetTableName(const std::string& value)
{
    SetStoredValue(*this, FTableName, value);
}

std::string TMTable::GetDropSQL() const
{
    // QuoteName is virtual, so for a table named Roads an ADO table gives DROP TABLE [Roads] and a
    // BDE table gives DROP TABLE "Roads".
    return "DROP TABLE " + QuoteName(FTableName);
}

void TMTable::Assign(TMObject* source)
{
    TMDataSet::Assign(source);
    // The name is copied between table kinds too, since the test is for the common base. The
    // derived overrides copy their own flag only when the source is of the same kind.
    if (auto* table = dynamic_cast<TMTable*>(source))
        FTableName = table->FTableName;
}

const TMObjectClass& TmADOTable::MetaClass::FieldClass() const
{
    return TmADOField::StaticClass();
}

const TMObjectClass& TmADOTable::StaticClass()
{
    static const TMClassImpl<TmADOTable, MetaClass> cls("TmADOTable", &TMTable::StaticClass());
    return cls;
}

void TmADOTable::SetTableDirect(bool value)
{
    SetStoredValue(*this, FTableDirect, uint8_t(value ? 1 : 0));
}

std::string TmADOTable::QuoteName(const std::string& name) const
{
    return QuoteSqlName(name, '[', ']');
}

// The ADO table name is kept as a wide string.
int32_t TmADOTable::GetFieldsSize() const
{
    // The final 1 is the single byte of FTableDirect. This sum must match what WriteFields puts
    // out, so a new stored field has to be added to the size, the read and the write together.
    return TMTable::GetFieldsSize() + WideStringFieldSize(FTableName) + 1;
}

bool TmADOTable::ReadFields(TMBlockCursor& cursor)
{
    // A true result from one step ends the chain and is returned, leaving the later fields unread.
    // The steps must stay in the order WriteFields uses.
    return TMTable::ReadFields(cursor) || ReadWideString(cursor, FTableName) || ReadValue(cursor, FTableDirect);
}

void TmADOTable::WriteFields(TMBlockCursor& cursor)
{
    TMTable::WriteFields(cursor);
    WriteWideString(cursor, FTableName);
    WriteValue(cursor, FTableDirect);
}

void TmADOTable::Assign(TMObject* source)
{
    TMTable::Assign(source);
    if (auto* table = dynamic_cast<TmADOTable*>(source))
        FTableDirect = table->FTableDirect;
}

const TMObjectClass& TMBDETable::MetaClass::FieldClass() const
{
    return TmBDEField::StaticClass();
}

const TMObjectClass& TMBDETable::StaticClass()
{
    static const TMClassImpl<TMBDETable, MetaClass> cls("TMBDETable", &TMTable::StaticClass());
    return cls;
}

void TMBDETable::SetExclusive(bool value)
{
    SetStoredValue(*this, FExclusive, uint8_t(value ? 1 : 0));
}

std::string TMBDETable::QuoteName(const std::string& name) const
{
    return QuoteSqlName(name, '"', '"');
}

int32_t TMBDETable::GetFieldsSize() const
{
    // The table name lives in TMTable but is stored by each kind, because here it is a plain
    // string where the ADO table writes a wide one. The 1 is the FExclusive byte.
    return TMTable::GetFieldsSize() + StringFieldSize(FTableName) + 1;
}

bool TMBDETable::ReadFields(TMBlockCursor& cursor)
{
    return TMTable::ReadFields(cursor) || ReadString(cursor, FTableName) || ReadValue(cursor, FExclusive);
}

void TMBDETable::WriteFields(TMBlockCursor& cursor)
{
    TMTable::WriteFields(cursor);
    WriteString(cursor, FTableName);
    WriteValue(cursor, FExclusive);
}

void TMBDETable::Assign(TMObject* source)
{
    TMTable::Assign(source);
    if (auto* table = dynamic_cast<TMBDETable*>(source))
        FExclusive = table->FExclusive;
}

const TMObjectClass& TMQuery::StaticClass()
{
    static const TMClassImpl<TMQuery, MetaClass> cls("TMQuery", &TMDataSet::StaticClass());
    return cls;
}

void TMQuery::SetSQL(const std::string& value)
{
    // Setting the same text again returns here, so it neither closes an open query nor reaches the
    // data-access query.
    if (value == FSQL)
        return;
    if (GetActive())
        Close();
    // The text is stored before it is handed on, so GetSQL already returns the new text while
    // ApplySQL, which is virtual, runs.
    SetStoredValue(*this, FSQL, value);
    ApplySQL(value);
}

int32_t TMQuery::GetFieldsSize() const
{
    return TMDataSet::GetFieldsSize() + StringFieldSize(FSQL);
}

bool TMQuery::ReadFields(TMBlockCursor& cursor)
{
    return TMDataSet::ReadFields(cursor) || ReadString(cursor, FSQL);
}

void TMQuery::WriteFields(TMBlockCursor& cursor)
{
    TMDataSet::WriteFields(cursor);
    WriteString(cursor, FSQL);
}

void TMQuery::Assign(TMObject* source)
{
    TMDataSet::Assign(source);
    if (auto* query = dynamic_cast<TMQuery*>(source))
        FSQL = query->FSQL;
}

const TMObjectClass& TmADOQuery::MetaClass::FieldClass() const
{
    return TmADOField::StaticClass();
}

const TMObjectClass& TmADOQuery::StaticClass()
{
    static const TMClassImpl<TmADOQuery, MetaClass> cls("TmADOQuery", &TMQuery::StaticClass());
    return cls;
}

std::string TmADOQuery::QuoteName(const std::string& name) const
{
    return QuoteSqlName(name, '[', ']');
}

const TMObjectClass& TMBDEQuery::MetaClass::FieldClass() const
{
    return TmBDEField::StaticClass();
}

const TMObjectClass& TMBDEQuery::StaticClass()
{
    static const TMClassImpl<TMBDEQuery, MetaClass> cls("TMBDEQuery", &TMQuery::StaticClass());
    return cls;
}

std::string TMBDEQuery::QuoteName(const std::string& name) const
{
    return QuoteSqlName(name, '"', '"');
}

const TMObjectClass& TMTableList::StaticClass()
{
    static const TMClassImpl<TMTableList, MetaClass> cls("TMTableList", &TMDBList::StaticClass());
    return cls;
}

void TMDataSetList::SetItemClass(const TMObjectClass& cls)
{
    // The class is set both as the default for items and as an allowed one.
    SetDefaultItemClass(&cls);
    ItemClasses().AddClass(&cls);
}

TMDataSet* TMDataSetList::GetDataSet(int index) const
{
    // An item that is not a dataset gives null.
    return dynamic_cast<TMDataSet*>(GetItem(index));
}

const TMObjectClass& TMQueryList::StaticClass()
{
    static const TMClassImpl<TMQueryList, MetaClass> cls("TMQueryList", &TMDBList::StaticClass());
    return cls;
}


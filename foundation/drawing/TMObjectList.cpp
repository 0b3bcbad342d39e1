/*
 * Holds an ordered sequence of M-objects in which each slot carries its own deleter, so owned
 * objects and mere references can share one list. Additions funnel through InsertSlot, which sets
 * the back link when the list owns its items and marks the list modified; Remove, FreeAll and
 * DetachDying each take slots out under their own ownership rule. New items come from a metaclass,
 * either the default one or one found by code, and reading a stream rebuilds the list along that
 * same path. Updates are bracketed by a nesting counter.
 */
#include "foundation/drawing/TMObjectList.h"

#include "foundation/drawing/EMObjectLoad.h"
#include "foundation/drawing/TGridColumInfo.h"

#include "platform/core/TStringList.h"
#include "platform/core/TextUtils.h"
#include "platform/files/Stream.h"

#include <algorithm>

const TMObjectClass& TMObjectList::StaticClass()
{
    static const TMClassImpl<TMObjectList, MetaClass> cls("TMObjectList", &TMObject::StaticClass());
    return cls;
}

TMObjectList::TMObjectList(TMObject* owner, const TMObjectClass& cls) : TMObject(owner, cls)
{
    // The real class arrives through the protected constructor, so a descendant gets its own
    // default name; "TMObjectList" gives "MObjectList".
    const std::string& name = cls.ClassName();
    FName = !name.empty() && name[0] == 'T' ? name.substr(1) : name;
}

TMObjectList::~TMObjectList()
{
    FreeAll();
}

void TMObjectList::FreeAll()
{
    // Items must not find this list in their destructors while the vector
    // frees them.
    for (ItemPtr& item : FItems)
        if (item->FParentList == this)
            item->FParentList = nullptr;
    // Moved to a local so that FItems is already empty when the items are destroyed, at the end of
    // this function.
    std::vector<ItemPtr> items = std::move(FItems);
    FItems.clear();
}

TMObject* TMObjectList::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EStringListError(Format("List index out of bounds (%d)", index));
    return FItems[size_t(index)].get();
}

int TMObjectList::IndexOf(const TMObject* item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return int(i);
    return -1;
}

void TMObjectList::InsertSlot(int index, ItemPtr item)
{
    if (!item)
        return;
    // An index equal to the count is valid and appends.
    if (index < 0 || index > GetCount())
        throw EStringListError(Format("List index out of bounds (%d)", index));
    TMObject* raw = item.get();
    FItems.insert(FItems.begin() + index, std::move(item));
    // The back link follows FOwnsObjects, while freeing follows the slot's deleter; the two are
    // set independently.
    if (FOwnsObjects)
        raw->FParentList = this;
    MarkModified();
}

int TMObjectList::Add(std::unique_ptr<TMObject> item)
{
    int index = GetCount();
    Insert(index, std::move(item));
    return index;
}

void TMObjectList::Insert(int index, std::unique_ptr<TMObject> item)
{
    InsertSlot(index, ItemPtr(item.release(), ItemDeleter{true}));
}

int TMObjectList::AddReference(TMObject* item)
{
    int index = GetCount();
    InsertReference(index, item);
    return index;
}

void TMObjectList::InsertReference(int index, TMObject* item)
{
    InsertSlot(index, ItemPtr(item, ItemDeleter{false}));
}

TMObject* TMObjectList::AddNew()
{
    return InsertNew(GetCount());
}

TMObject* TMObjectList::InsertNew(int index)
{
    if (!FDefaultItemClass)
        return nullptr;
    // The new item's owner is the list's owner, not the list. An abstract class yields null, which
    // InsertSlot ignores, so the caller gets null too.
    std::unique_ptr<TMObject> item = FDefaultItemClass->Create(GetOwner());
    TMObject* raw = item.get();
    Insert(index, std::move(item));
    return raw;
}

TMObject* TMObjectList::AddNewByCode(int32_t code)
{
    const TMObjectClass* cls = FItemClasses.FindByCode(code);
    if (!cls)
        return nullptr;
    std::unique_ptr<TMObject> item = cls->Create(GetOwner());
    TMObject* raw = item.get();
    Add(std::move(item));
    return raw;
}

void TMObjectList::Clear()
{
    FreeAll();
    MarkModified();
}

std::unique_ptr<TMObject> TMObjectList::Remove(TMObject* item)
{
    MarkModified();
    int index = IndexOf(item);
    if (index < 0)
        return nullptr;
    // The slot is emptied before the erase, so erasing frees nothing. An owned item passes to the
    // caller; for a reference the answer is null and the object stays with whoever owns it.
    ItemPtr slot = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    if (slot->FParentList == this)
        slot->FParentList = nullptr;
    bool owned = slot.get_deleter().Owned;
    TMObject* raw = slot.release();
    return owned ? std::unique_ptr<TMObject>(raw) : nullptr;
}

void TMObjectList::DetachDying(TMObject* item)
{
    // The search compares addresses only, so the object under destruction is not touched.
    int index = IndexOf(item);
    if (index < 0)
        return;
    // The object is being destroyed by someone else: release the slot
    // without freeing it again.
    (void)FItems[size_t(index)].release();
    FItems.erase(FItems.begin() + index);
    MarkModified();
}

void TMObjectList::Move(int from, int to)
{
    if (from < 0 || from >= GetCount())
        throw EStringListError(Format("List index out of bounds (%d)", from));
    if (to < 0 || to >= GetCount())
        throw EStringListError(Format("List index out of bounds (%d)", to));
    if (from == to)
        return;
    ItemPtr item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    // The target is the final position, counted after the removal: moving 0 to 2 in A B C D leaves
    // B C D, then gives B C A D.
    FItems.insert(FItems.begin() + to, std::move(item));
    MarkModified();
}

TMObject* TMObjectList::FindByName(const std::string& name) const
{
    for (const ItemPtr& item : FItems)
        if (item->GetName() == name)
            return item.get();
    return nullptr;
}

TMObject* TMObjectList::FindByFullName(const std::string& name) const
{
    for (const ItemPtr& item : FItems)
        if (item->GetFullName() == name)
            return item.get();
    return nullptr;
}

void TMObjectList::FillStrings(TStringList& strings, bool clearFirst, std::vector<TMObject*>* objects) const
{
    if (clearFirst) {
        strings.Clear();
        if (objects)
            objects->clear();
    }
    for (const ItemPtr& item : FItems) {
        strings.Add(item->GetName());
        if (objects)
            objects->push_back(item.get());
    }
}

bool TMObjectList::AcceptsClass(const TMObjectClass* cls) const
{
    // A default class overrides the list of item classes, and the match is exact: a class derived
    // from the default one is refused.
    if (FDefaultItemClass)
        return cls == FDefaultItemClass;
    return cls && FItemClasses.Contains(cls);
}

void TMObjectList::GetItemColumns(TGridColumnList& columns) const
{
    if (FDefaultItemClass)
        FDefaultItemClass->ClassGetColumns(columns);
    else if (FItemClasses.Count() > 0)
        FItemClasses.GetItem(0)->ClassGetColumns(columns);
}

void TMObjectList::BeginUpdate()
{
    // Only the outermost pair reaches the hooks: two nested BeginUpdate calls run DoBeginUpdate
    // once, and DoEndUpdate waits for the second EndUpdate.
    if (FUpdateCount++ == 0)
        DoBeginUpdate();
}

void TMObjectList::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        DoEndUpdate();
}

bool TMObjectList::GetModified() const
{
    if (TMObject::GetModified())
        return true;
    for (const ItemPtr& item : FItems)
        if (item->GetModified())
            return true;
    return false;
}

void TMObjectList::SetModified(bool value)
{
    TMObject::SetModified(value);
    // Only false goes down to the items; true marks the list alone.
    if (!value)
        for (ItemPtr& item : FItems)
            item->SetModified(false);
}

void TMObjectList::Assign(TMObject* source)
{
    // Clearing first would free the very items to be copied.
    if (source == this)
        return;
    // Runs before Clear, so a null source raises its error while the present items are still in
    // place. A source that is not a list leaves this one empty.
    TMObject::Assign(source);
    Clear();
    auto* other = dynamic_cast<TMObjectList*>(source);
    if (!other)
        return;
    FDefaultItemClass = other->FDefaultItemClass;
    for (ItemPtr& item : other->FItems) {
        // An owning list takes clones; otherwise both lists point at the same objects, which must
        // outlive this one's use of them.
        if (FOwnsObjects)
            Add(item->Clone());
        else
            AddReference(item.get());
    }
}

void TMObjectList::ReadFromStream(Stream& stream, bool checkCode)
{
    TMObject::ReadFromStream(stream, checkCode);
    // A stream that ends after the base record carries no item count, and the present items are
    // kept.
    if (stream.Position() >= stream.Size())
        return;
    BeginUpdate();
    try {
        Clear();
        int32_t count = stream.ReadI32();
        // Each item takes at least 12 bytes, and reading stops at the end of
        // the stream, so a huge stored count cannot run away.
        for (int32_t i = 0; i < count; ++i) {
            int64_t at = stream.Position();
            int32_t code = 0;
            TMObject* item = nullptr;
            if (FDefaultItemClass) {
                // With a default class the code is left in the stream for the item to check.
                // Otherwise it is consumed here to choose the class, so the item is loaded with
                // checking off.
                code = FDefaultItemClass->ClassCode();
                item = AddNew();
            } else {
                code = stream.ReadI32();
                item = AddNewByCode(code);
            }
            // Without a class the item's record could be skipped by its size,
            // but not its sub-items and what its class writes after them: the
            // rest of the list cannot be found.
            if (!item)
                throw EMObjectLoad(Format("Неизвестный код класса объекта при чтении: %d", code), stream.Name(), at);
            item->LoadFromStream(stream, FDefaultItemClass != nullptr);
            // A count of 5 in a stream that ends after two items gives a list of two, without an
            // error.
            if (stream.Position() >= stream.Size())
                break;
        }
    } catch (...) {
        // Balances BeginUpdate before the error goes on; items added up to then stay in the list.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TMObjectList::WriteToStream(Stream& stream)
{
    TMObject::WriteToStream(stream);
    // The reader expects the count right after the base record. References are written in full
    // like owned items, and reading creates owned objects in their place.
    stream.WriteI32(GetCount());
    for (ItemPtr& item : FItems)
        item->SaveToStream(stream);
}

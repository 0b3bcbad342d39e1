/*
 * Keeps the objects of a list in one vector that owns them, and carries them to and from a stream.
 * A load started through TStreamList::LoadFromStream frees the old items first, then LoadItems
 * creates, fills and adds the new ones one at a time. Saving walks the same vector and lets each
 * item write itself, so sub-lists recurse. Changes to the vector set FModified, while GetModified
 * also asks the items.
 */
#include "foundation/persistence/TObjectList.h"

#include "foundation/persistence/EListStreamLoad.h"
#include "foundation/persistence/TStreamObject.h"
#include "platform/files/Stream.h"

#include <algorithm>

namespace {
// The upper bound is inclusive: with 3 items, access passes 2 and Insert passes 3. For access to
// an empty list it is -1, so every index throws.
void CheckIndex(int index, int last)
{
    if (index < 0 || index > last)
        throw ERangeError("Индекс списка вне границ (" + std::to_string(index) + ")");
}
} // namespace

TObjectList::TObjectList(TObject* owner) : TStreamList(owner) {}

// The items go before the members of the base, whatever FreeItems does.
TObjectList::~TObjectList() = default;

TObject* TObjectList::Items(int index) const
{
    CheckIndex(index, Count() - 1);
    return FItems[size_t(index)].get();
}

// Compares addresses, not contents, and gives the first match, or -1.
int TObjectList::IndexOf(const TObject* item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return int(i);
    return -1;
}

int TObjectList::Add(std::unique_ptr<TObject> item)
{
    FItems.push_back(std::move(item));
    FModified = true;
    return Count() - 1;
}

void TObjectList::Insert(int index, std::unique_ptr<TObject> item)
{
    CheckIndex(index, Count());
    FItems.insert(FItems.begin() + index, std::move(item));
    FModified = true;
}

std::unique_ptr<TObject> TObjectList::Delete(int index)
{
    CheckIndex(index, Count() - 1);
    // Moved out before the erase, which would otherwise destroy the object along with its slot.
    std::unique_ptr<TObject> item = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    FModified = true;
    return item;
}

std::unique_ptr<TObject> TObjectList::Remove(const TObject* item)
{
    int index = IndexOf(item);
    if (index < 0)
        return nullptr;
    return Delete(index);
}

void TObjectList::DeleteItem(int index)
{
    // The returned pointer is dropped here, and that destroys the item.
    Delete(index);
}

int32_t TObjectList::ItemClassCode(const TObject& item) const
{
    // The list code is an unsigned 16-bit value, so widening it never gives a negative code.
    if (auto* list = dynamic_cast<const TObjectList*>(&item))
        return int32_t(list->ListCode());
    return 0;
}

// With this base version, a CodeMode 1 load fails at its first item; only a count of zero or less
// passes.
std::unique_ptr<TObject> TObjectList::CreateItemByCode(int32_t code, TObjectList* owner) const
{
    return nullptr;
}

std::unique_ptr<TObject> TObjectList::NewItemByCode(int32_t code)
{
    return nullptr;
}

std::unique_ptr<TObject> TObjectList::NewItem()
{
    return nullptr;
}

void TObjectList::SaveItems(Stream& stream)
{
    stream.WriteI32(int32_t(Count()));
    for (const std::unique_ptr<TObject>& item : FItems) {
        // The mode itself is not written here, so the reader must already have the same one. Two
        // objects with no fields or extra data take 4 + 2 * (4 + 4) = 20 bytes in mode 1, and 12
        // in mode 0.
        if (FCodeMode == 1)
            stream.WriteI32(item ? ItemClassCode(*item) : 0);
        if (auto* object = dynamic_cast<TStreamObject*>(item.get()))
            object->SaveToStream(stream);
        else if (auto* list = dynamic_cast<TStreamList*>(item.get()))
            list->SaveToStream(stream);
    }
}

// A negative count loads nothing. Every stored stream item takes at least
// two bytes, so a damaged count ends in a read error, not in an endless loop.
void TObjectList::LoadItems(Stream& stream)
{
    int32_t n = stream.ReadI32();
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<TObject> item;
        if (FCodeMode == 1) {
            int32_t code = stream.ReadI32();
            item = CreateItemByCode(code, this);
        } else {
            item = NewItem();
        }
        if (!item)
            throw EListStreamLoad("Не создан новый элемент", 4);
        // A failing item is freed by its unique_ptr on the way out.
        if (auto* object = dynamic_cast<TStreamObject*>(item.get()))
            object->LoadFromStream(stream);
        else if (auto* list = dynamic_cast<TStreamList*>(item.get()))
            list->LoadFromStream(stream);
        // An item of no stream kind has no stored form and reads nothing.
        Add(std::move(item));
    }
}

void TObjectList::FreeItems()
{
    // Moved out first: an item's destructor must not see a half-cleared list.
    std::vector<std::unique_ptr<TObject>> old = std::move(FItems);
    FItems.clear();
    old.clear();
    FModified = true;
}

bool TObjectList::GetModified() const
{
    if (FModified)
        return true;
    // Changing an item sets only that item's flag, not the list's, so the items must be asked too.
    for (const std::unique_ptr<TObject>& item : FItems) {
        if (auto* object = dynamic_cast<const TStreamObject*>(item.get())) {
            if (object->GetModified())
                return true;
        } else if (auto* list = dynamic_cast<const TStreamList*>(item.get())) {
            if (list->GetModified())
                return true;
        }
    }
    return false;
}

void TObjectList::ClearModified()
{
    FModified = false;
    for (const std::unique_ptr<TObject>& item : FItems) {
        if (auto* object = dynamic_cast<TStreamObject*>(item.get()))
            object->SetModified(false);
        else if (auto* list = dynamic_cast<TStreamList*>(item.get()))
            list->ClearModified();
    }
}

#pragma once
// A stream list of stream objects and sub-lists, which it owns.
//
// Stream form of the items: int32 N, then per item, when CodeMode is 1, the
// int32 item class code (ItemClassCode), then the item's own stream (object
// form for a TStreamObject, list form for a TStreamList, nothing for any
// other object). Loading makes each item by CreateItemByCode (CodeMode 1) or
// NewItem (CodeMode 0); no item raises EListStreamLoad code 4 with the items
// loaded before it kept. An item whose load fails is freed and the error
// passes on.
//
// Delete and Remove take an item out and hand it to the caller; DeleteItem
// and FreeItems destroy.

#include "foundation/persistence/TStreamList.h"

#include <cstdint>
#include <memory>
#include <vector>

class TObjectList : public TStreamList {
public:
    explicit TObjectList(TObject* owner = nullptr);
    ~TObjectList() override;

    int Count() const override { return int(FItems.size()); }
    // The item at index (owned by the list); ERangeError outside the list.
    TObject* Items(int index) const;
    TObject* operator[](int index) const { return Items(index); }
    template <class T>
    T* ItemAs(int index) const
    {
        return dynamic_cast<T*>(Items(index));
    }
    int IndexOf(const TObject* item) const;
    const std::vector<std::unique_ptr<TObject>>& ItemList() const { return FItems; }

    // Takes ownership; returns the index. Sets Modified.
    virtual int Add(std::unique_ptr<TObject> item);
    // Index may equal Count (append). Sets Modified.
    virtual void Insert(int index, std::unique_ptr<TObject> item);
    // Take the item out without destroying it: ownership passes to the
    // caller. Set Modified. Remove of an item not in the list gives null.
    std::unique_ptr<TObject> Delete(int index);
    std::unique_ptr<TObject> Remove(const TObject* item);
    // Takes the item out and destroys it.
    virtual void DeleteItem(int index);
    void Clear() { FreeItems(); }

    uint8_t CodeMode() const { return FCodeMode; }
    void SetCodeMode(uint8_t mode) { FCodeMode = mode; }

    // The code written before an item when CodeMode is 1. Base: the list
    // code of a TObjectList item, else 0.
    virtual int32_t ItemClassCode(const TObject& item) const;
    // A new empty item for a stored item class code (base: none). The owner
    // is the list being loaded; the new item is handed to it by the caller.
    virtual std::unique_ptr<TObject> CreateItemByCode(int32_t code, TObjectList* owner) const;
    // Instance-side counterpart of CreateItemByCode; loading does not use it.
    virtual std::unique_ptr<TObject> NewItemByCode(int32_t code);
    // A new empty item for loading when CodeMode is 0 (base: none).
    virtual std::unique_ptr<TObject> NewItem();

    void SaveItems(Stream& stream) override;
    void LoadItems(Stream& stream) override;
    void FreeItems() override;
    // Own flag, or the first modified item at any depth.
    bool GetModified() const override;
    // Clears the own flag and those of all items at any depth.
    void ClearModified() override;

protected:
    uint8_t FCodeMode = 0;
    std::vector<std::unique_ptr<TObject>> FItems;
};

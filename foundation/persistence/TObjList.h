#pragma once
// A persisted list of the older stream family: list code, the subclass's
// header, a signed 16-bit count and the items' own streams, with no class tag
// per item. The list owns its items; each is a TStObject or a TObjList (other
// objects may be held but write and read nothing). Subclasses (the map
// elements, links, extensions, table sets) override SaveHeader/LoadHeader
// for their settings and NewItem for the class of the entries they store.

#include "platform/core/TObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Stream;

class TObjList : public TObject {
public:
    // A new list counts as modified until it is saved or loaded.
    TObjList();
    ~TObjList() override = default;
    TObjList(const TObjList&) = delete;
    TObjList& operator=(const TObjList&) = delete;

    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    uint16_t ListCode() const { return FListCode; }
    void SetListCode(uint16_t code) { FListCode = code; }

    int Count() const { return int(FItems.size()); }
    // The item stays owned by the list. Throws EStringListError out of range.
    TObject* Items(int index) const;
    int IndexOf(const TObject* item) const;

    // The subclass's own fields, written after the list code.
    virtual void SaveHeader(Stream& stream);
    virtual void LoadHeader(Stream& stream);
    // A new empty list of the same class (Assign and copies of map elements
    // rely on it).
    virtual std::unique_ptr<TObjList> Create() const;
    // True when the own flag is set or any TStObject / TObjList item reports
    // itself modified.
    virtual bool GetModified() const;
    // A new empty entry for loading; the base has none.
    virtual std::unique_ptr<TObject> NewItem();
    // Appends (the list takes ownership) and marks the list modified.
    virtual int Add(std::unique_ptr<TObject> item);
    // Takes the item out without freeing it: ownership passes to the caller.
    // Marks the list modified even when the item was not in it (then the
    // result is empty).
    virtual std::unique_ptr<TObject> Remove(TObject* item);
    // Clears the own Modified flag (sub-lists clear theirs while saving).
    virtual void SaveToStream(Stream& stream);
    // CheckCode false adopts the list code read; true keeps the list's own.
    // Neither compares it.
    virtual void LoadFromStream(Stream& stream, bool checkCode);
    // A missing file is not an error: the list stays as it is.
    virtual void LoadFromFile(const std::string& fileName);
    virtual void SaveToFile(const std::string& fileName);
    // Source must be of exactly this class. Saving the source clears its
    // Modified flag; the target ends up modified.
    virtual void Assign(TObjList& source);

    // Frees every item and marks the list modified.
    void FreeItems();
    // The own flag alone: an item's flag does not make it true.
    bool IsModified() const { return FModified && GetModified(); }

protected:
    std::vector<std::unique_ptr<TObject>> FItems;
    bool FModified = true;
    uint16_t FListCode = 0;
};

#pragma once
// An M-object that holds an ordered list of child M-objects and, when it
// reads itself, creates them by its default item class or by the class code
// stored before each item. After its own record and sub-items it stores
// int32 item count and every item as a whole record.
//
// Ownership: items given as unique_ptr belong to the list and are freed by
// it; AddReference holds an object that belongs to someone else (a list whose
// owning is switched off, such as a selection over another list's items).
// While the list owns its items, each item's ParentList is this list, and an
// item destroyed elsewhere takes itself out of the list first.
//
// Item classes: a descendant sets the default item class and fills the
// allowed classes in its own constructor (SetDefaultItemClass, ItemClasses).

#include "foundation/drawing/TMObject.h"
#include "foundation/drawing/TMObjectClassList.h"

#include <memory>
#include <string>
#include <vector>

class TStringList;

class TMObjectList : public TMObject {
public:
    explicit TMObjectList(TMObject* owner) : TMObjectList(owner, StaticClass()) {}
    ~TMObjectList() override;

    class MetaClass : public TMObjectClass {
    public:
        using TMObjectClass::TMObjectClass;
        int32_t ClassCode() const override { return 2; }
        int ClassImageIndex() const override { return 1; }
    };
    static const TMObjectClass& StaticClass();

    int GetCount() const { return int(FItems.size()); }
    // Throws EStringListError out of range.
    TMObject* GetItem(int index) const;
    int IndexOf(const TMObject* item) const;

    // Appends; marks modified; returns the index.
    virtual int Add(std::unique_ptr<TMObject> item);
    virtual void Insert(int index, std::unique_ptr<TMObject> item);
    int AddReference(TMObject* item);
    void InsertReference(int index, TMObject* item);
    // A new item of the default item class, owned by the list, with the
    // list's owner as its owner; null without a default class.
    virtual TMObject* AddNew();
    virtual TMObject* InsertNew(int index);
    // A new item of the allowed class with the code; null when none has it.
    virtual TMObject* AddNewByCode(int32_t code);
    // Frees the items the list owns; marks modified.
    virtual void Clear();
    // Takes the item out without freeing it: the caller receives an item the
    // list owned (null for a reference or an item not in the list). Marks
    // modified.
    std::unique_ptr<TMObject> Remove(TMObject* item);
    void Move(int from, int to);

    TMObject* FindByName(const std::string& name) const;
    TMObject* FindByFullName(const std::string& name) const;
    // Inside the strings' update: optionally clears them, then adds every
    // item's name; `objects`, when given, receives the items in the same
    // order (the platform's string list carries no objects).
    void FillStrings(TStringList& strings, bool clearFirst, std::vector<TMObject*>* objects = nullptr) const;

    bool GetOwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }
    const TMObjectClass* DefaultItemClass() const { return FDefaultItemClass; }
    void SetDefaultItemClass(const TMObjectClass* cls) { FDefaultItemClass = cls; }
    // The allowed item classes (used without a default item class).
    TMObjectClassList& ItemClasses() { return FItemClasses; }
    const TMObjectClassList& ItemClasses() const { return FItemClasses; }
    bool AcceptsClass(const TMObjectClass* cls) const;
    // The columns of the default item class, else of the first allowed one.
    virtual void GetItemColumns(TGridColumnList& columns) const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    bool GetModified() const override;
    void SetModified(bool value) override;
    // The TMObject part, then the items of another list: copies when this
    // list owns its items, the same objects otherwise.
    void Assign(TMObject* source) override;
    void ReadFromStream(Stream& stream, bool checkCode) override;
    void WriteToStream(Stream& stream) override;

protected:
    TMObjectList(TMObject* owner, const TMObjectClass& cls);

    virtual void DoBeginUpdate() {}
    virtual void DoEndUpdate() {}

private:
    friend class TMObject;
    // Frees an owned item, leaves a referenced one alone.
    struct ItemDeleter {
        bool Owned = true;
        void operator()(TMObject* item) const
        {
            if (Owned)
                delete item;
        }
    };
    using ItemPtr = std::unique_ptr<TMObject, ItemDeleter>;

    void InsertSlot(int index, ItemPtr item);
    // An item in its destructor leaves the list without being freed again.
    void DetachDying(TMObject* item);
    void FreeAll();

    std::vector<ItemPtr> FItems;
    bool FOwnsObjects = true;
    const TMObjectClass* FDefaultItemClass = nullptr;
    TMObjectClassList FItemClasses;
    int FUpdateCount = 0;
};

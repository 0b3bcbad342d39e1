#pragma once
// The sub-objects of an M-object (the parts a class is built from, such as
// the lines and end mark of a leader). The list only refers to them: the
// object that created them owns and frees them, and keeps them alive as long
// as it keeps the list.

#include <vector>

class TMObject;
class TMObjectClass;

class TMSubItemList {
public:
    int Count() const { return int(FItems.size()); }
    // Throws EStringListError out of range.
    TMObject* GetItem(int index) const;
    void Add(TMObject* item) { FItems.push_back(item); }
    // The sub-object whose class is exactly `cls`, else the first whose class
    // derives from it, else null.
    TMObject* FindByClass(const TMObjectClass& cls) const;
    // Each object of `other` is assigned to the own sub-object found by its
    // class; objects without a counterpart are skipped.
    virtual void Assign(const TMSubItemList& other);
    virtual ~TMSubItemList() = default;

private:
    std::vector<TMObject*> FItems;
};

#pragma once
// The item classes a TMObjectList may create, at most one per class code
// (the code is what a stored list names its items by).

#include <cstdint>
#include <vector>

class TMObjectClass;

class TMObjectClassList {
public:
    int Count() const { return int(FItems.size()); }
    // Throws EStringListError out of range.
    const TMObjectClass* GetItem(int index) const;
    // Null is ignored, and so is a class whose code is already listed.
    void AddClass(const TMObjectClass* cls);
    const TMObjectClass* FindByCode(int32_t code) const;
    bool Contains(const TMObjectClass* cls) const;

private:
    // The metaclass objects live for the whole program.
    std::vector<const TMObjectClass*> FItems;
};

#pragma once
// The elements of a style variant as their own class, found once when the
// variant's tools are made and kept until they are freed: drawing then
// walks them without a class search per element and object. Each kept
// entry remembers the item and its exact class, so an item replaced in
// between (even at the same address) is looked at afresh.

#include "platform/core/TObject.h"

#include <memory>
#include <typeinfo>
#include <vector>

template <class Element>
class StyleElementList {
public:
    void Keep(const std::vector<std::unique_ptr<TObject>>& items)
    {
        FKept.clear();
        FKept.reserve(items.size());
        for (const std::unique_ptr<TObject>& item : items)
            FKept.push_back({item.get(), item ? &typeid(*item) : nullptr, dynamic_cast<Element*>(item.get())});
    }
    void Forget() { FKept.clear(); }

    // Calls f for each item of items that is an Element, in order.
    template <class F>
    void ForEach(const std::vector<std::unique_ptr<TObject>>& items, F&& f) const
    {
        bool kept = FKept.size() == items.size();
        for (size_t i = 0; i < items.size(); ++i) {
            TObject* item = items[i].get();
            Element* element = kept && item && FKept[i].Item == item && *FKept[i].Type == typeid(*item)
                                   ? FKept[i].AsElement
                                   : dynamic_cast<Element*>(item);
            if (element)
                f(*element);
        }
    }

private:
    struct Entry {
        const TObject* Item;
        const std::type_info* Type;
        Element* AsElement;
    };
    std::vector<Entry> FKept;
};

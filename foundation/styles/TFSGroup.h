#pragma once
// A group of tree items, and the base of the four style classes (which hold
// their variants as items). Children are stored with their kind as the item
// class code; a code outside 1..9 loads as a plain TFSItem, which can hold
// no items.
//
// Edit the tree through the operations of this class (Add, Insert, Delete,
// Remove, DeleteItem, FreeItems): they keep the owner links and tell the
// style file that its lookup index is out of date.

#include "foundation/styles/TFSNameItem.h"

#include <cstdint>
#include <memory>
#include <string>

class TFSPoint;
class TFSLine;
class TFSContur;
class TFSText;

class TFSGroup : public TFSNameItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1281;

    explicit TFSGroup(TObject* owner = nullptr);

    // By exact class: the kind of the tree item classes, 0 for others.
    int32_t ItemClassCode(const TObject& item) const override;
    // Kinds 1..9 make their class, any other code a plain TFSItem.
    std::unique_ptr<TObject> CreateItemByCode(int32_t code, TObjectList* owner) const override;

    // Each sets the item's owner to this group.
    int Add(std::unique_ptr<TObject> item) override;
    void Insert(int index, std::unique_ptr<TObject> item) override;
    // The item taken out no longer names this group as its owner.
    std::unique_ptr<TObject> Delete(int index);
    std::unique_ptr<TObject> Remove(const TObject* item);
    void DeleteItem(int index) override;
    void FreeItems() override;

    // The tree item at index, or null when the item is of another class.
    TFSItem* GetItem(int index) const;

    // In list order: an item of that kind and code, else the search goes on
    // inside items of kind 1 that are groups. The first match wins.
    virtual bool FindByKindAndCode(int32_t code, uint8_t kind, TFSItem*& item) const;
    // Depth-first in list order through plain groups only (styles are not
    // searched); the first style of exactly that class and code. The root
    // group of a style file answers through the file's index.
    TFSPoint* FindPoint(int32_t code) const;
    TFSText* FindText(int32_t code) const;
    TFSLine* FindLine(int32_t code) const;
    TFSContur* FindContur(int32_t code) const;
    // Bit k of kinds stands for kind k. Whether an item of those kinds is in
    // the group at any depth through groups (a group counts for kind 1).
    bool HasKinds(uint16_t kinds) const;

    // The walk behind the Find functions, without the index.
    TFSGroup* WalkFind(const std::type_info& styleClass, int32_t code) const;

protected:
    TFSGroup(TObject* owner, uint16_t listCode, uint8_t kind, const char* name);

    // The variant rule: the only item; else the first whose Scale is within
    // 0.01 of mapScale; else the nearest (the first among equals); null
    // without items.
    TFSItem* VariantForScale(double mapScale) const;

private:
    TFSGroup* FindStyle(const std::type_info& styleClass, int32_t code) const;
};

#pragma once
// The signs of one style library as a flat list: references to its point
// styles in tree order. It owns nothing; the tree stays its style file's.
//
// A list filled from a tree that has since changed (a reload of the style
// file, an edit) would point into freed items, so the list remembers the
// file's generation at the fill and tells when it is out of date.

#include <cstdint>
#include <vector>

class TFSGroup;
class TFSPoint;
class TStyleFile;

class TSymGroupList {
public:
    // Empties the list, then walks the group's children in list order,
    // depth-first: a point style is appended, a group is entered, other
    // items are passed over.
    void FillFromGroup(const TFSGroup& group);
    void Clear();

    int Count() const { return int(FItems.size()); }
    // Null outside the list.
    TFSPoint* Item(int index) const;
    // The first point style with that code, or null.
    TFSPoint* FindByCode(int32_t code) const;
    // The position of the point style, or -1.
    int IndexOf(const TFSPoint* style) const;

    // The style file whose tree the list was filled from (null for a tree
    // outside any file), and whether that tree changed since. Asking is
    // safe only while the file lives.
    TStyleFile* StyleFile() const { return FStyleFile; }
    bool OutOfDate() const;
    // Whether the group filled from was the file's top group.
    bool FromTopGroup() const { return FFromTopGroup; }

private:
    void Walk(const TFSGroup& group);

    std::vector<TFSPoint*> FItems;
    TStyleFile* FStyleFile = nullptr;
    uint64_t FGeneration = 0;
    bool FFromTopGroup = false;
};

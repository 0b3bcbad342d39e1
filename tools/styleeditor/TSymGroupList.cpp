/*
 * Flattens a tree of styles into an array of borrowed pointers to its point styles, which can then
 * be looked up by position, code or pointer. A fill first notes the style file's generation, then
 * walks the tree; comparing that number with the file's current one tells later whether the
 * pointers may be stale. The lookups are linear scans and do not make that check themselves, so
 * callers ask OutOfDate first.
 */
#include "tools/styleeditor/TSymGroupList.h"

#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TStyleFile.h"

#include <typeinfo>

void TSymGroupList::FillFromGroup(const TFSGroup& group)
{
    Clear();
    FStyleFile = group.GetStyleFile();
    FGeneration = FStyleFile ? FStyleFile->Generation() : 0;
    FFromTopGroup = FStyleFile && &FStyleFile->Root() == &group;
    Walk(group);
}

void TSymGroupList::Clear()
{
    FItems.clear();
    FStyleFile = nullptr;
    FGeneration = 0;
    FFromTopGroup = false;
}

void TSymGroupList::Walk(const TFSGroup& group)
{
    for (int i = 0; i < group.Count(); ++i) {
        TFSItem* item = group.GetItem(i);
        if (!item)
            continue;
        // By exact class: every style derives from the group class, and only
        // plain groups are entered.
        if (typeid(*item) == typeid(TFSPoint))
            FItems.push_back(static_cast<TFSPoint*>(item));
        else if (typeid(*item) == typeid(TFSGroup))
            Walk(static_cast<const TFSGroup&>(*item));
    }
}

TFSPoint* TSymGroupList::Item(int index) const
{
    return index >= 0 && index < Count() ? FItems[size_t(index)] : nullptr;
}

TFSPoint* TSymGroupList::FindByCode(int32_t code) const
{
    for (TFSPoint* style : FItems)
        if (style->Cod() == code)
            return style;
    return nullptr;
}

int TSymGroupList::IndexOf(const TFSPoint* style) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == style)
            return int(i);
    return -1;
}

bool TSymGroupList::OutOfDate() const
{
    // Without a style file there is no generation to compare, so a list filled from a
    // free-standing tree answers false.
    return FStyleFile && FStyleFile->Generation() != FGeneration;
}

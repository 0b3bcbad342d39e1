/*
 * Keeps one position list per block; asking about a missing block finds nothing, while adding to
 * one throws.
 */
#include "mapmodel/store/TSelectGroupList.h"

#include "platform/core/Exception.h"

#include <string>

void TSelectGroupList::AddEntry(int block)
{
    // Adds at most one entry however far ahead the block lies: with 2 entries, block 5 leaves 3.
    if (block >= EntryCount())
        FEntries.push_back(std::make_unique<TIntegerList>());
}

void TSelectGroupList::AddValue(int block, int32_t position)
{
    if (block < 0 || block >= EntryCount())
        throw EStringListError("Индекс списка вне диапазона (" + std::to_string(block) + ")");
    FEntries[size_t(block)]->Add(position);
}

int TSelectGroupList::GetCount(int block) const
{
    if (block < 0 || block >= EntryCount())
        return 0;
    return FEntries[size_t(block)]->GetCount();
}

bool TSelectGroupList::Contains(int block, int32_t position) const
{
    if (block < 0 || block >= EntryCount())
        return false;
    return FEntries[size_t(block)]->IndexOf(position) >= 0;
}

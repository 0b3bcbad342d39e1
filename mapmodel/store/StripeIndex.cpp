/*
 * Keeps key ranges sorted by lower key, with a running count of neighbours that overlap by more
 * than an end. Insert and Erase adjust the count through Neighbours, and Find relies on the order
 * of the upper keys only while it is zero.
 */
#include "mapmodel/store/StripeIndex.h"

#include <algorithm>
#include <climits>

void StripeIndex::Clear()
{
    FRanges.clear();
    FOverlaps = 0;
    FEntries = 0;
}

// The range must be in the array: Insert calls this after inserting, Erase before erasing. Putting
// 5..15 between 0..10 and 10..20 adds two overlaps; the outer pair only touches, so nothing is
// taken off.
void StripeIndex::Neighbours(size_t at, int sign)
{
    bool hasPrev = at > 0;
    bool hasNext = at + 1 < FRanges.size();
    if (hasPrev && Overlap(FRanges[at - 1], FRanges[at]))
        FOverlaps += sign;
    if (hasNext && Overlap(FRanges[at], FRanges[at + 1]))
        FOverlaps += sign;
    if (hasPrev && hasNext && Overlap(FRanges[at - 1], FRanges[at + 1]))
        FOverlaps -= sign;
}

void StripeIndex::Insert(int32_t low, int32_t high, int index)
{
    ++FEntries;
    if (low > high)
        return;
    Range range{low, high, index};
    auto it = std::lower_bound(FRanges.begin(), FRanges.end(), range);
    if (it != FRanges.end() && *it == range)
        return;
    size_t at = size_t(it - FRanges.begin());
    FRanges.insert(it, range);
    Neighbours(at, +1);
}

void StripeIndex::Erase(int32_t low, int32_t high, int index)
{
    // Counted down even when no range is found, since Insert counts empty ranges without storing
    // them.
    --FEntries;
    Range range{low, high, index};
    auto it = std::lower_bound(FRanges.begin(), FRanges.end(), range);
    if (it == FRanges.end() || *it != range)
        return;
    size_t at = size_t(it - FRanges.begin());
    Neighbours(at, -1);
    FRanges.erase(FRanges.begin() + std::ptrdiff_t(at));
}

int StripeIndex::Find(int32_t key) const
{
    if (FOverlaps > 0)
        return UNKNOWN;
    int found = -1;
    // Back from the first range starting above the key, while the ranges
    // still reach it.
    auto it = std::upper_bound(FRanges.begin(), FRanges.end(), Range{key, INT32_MAX, INT_MAX});
    while (it != FRanges.begin()) {
        --it;
        if (it->High < key)
            break;
        // With 0..10 as index 4 and 10..20 as index 2, key 10 lies in both and gives 2.
        if (found < 0 || it->Index < found)
            found = it->Index;
    }
    return found;
}

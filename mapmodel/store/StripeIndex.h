#pragma once
// Finds the first directory entry of a store whose key range holds a key
// without going through the whole directory. A store's stripes only touch at
// their ends (a split leaves the split key in both halves), so, in the order
// of their lower keys, their upper keys never fall: the ranges holding a key
// stand together just before the first range starting above it. Ranges that
// overlap more than that (a directory written elsewhere) are counted, and
// while there are any the index declines to answer.

#include <cstddef>
#include <cstdint>
#include <vector>

class StripeIndex {
public:
    // The answer of Find when ranges overlap beyond their ends.
    static constexpr int UNKNOWN = -2;

    void Clear();
    // Range `index` (both ends included; none when low > high).
    void Insert(int32_t low, int32_t high, int index);
    void Erase(int32_t low, int32_t high, int index);
    // The least index among the ranges holding the key; -1 when none holds
    // it, UNKNOWN when the index cannot tell.
    int Find(int32_t key) const;
    // Ranges inserted and not erased, empty ones included.
    int Entries() const { return FEntries; }

private:
    struct Range {
        int32_t Low;
        int32_t High;
        int Index;
        friend auto operator<=>(const Range&, const Range&) = default;
    };
    // Neighbours in the order overlapping beyond a shared end.
    static bool Overlap(const Range& before, const Range& after) { return before.High > after.Low; }
    // The pairs range `at` makes with its neighbours count `sign`; the pair
    // of the neighbours themselves, the opposite.
    void Neighbours(size_t at, int sign);

    // In order; a sorted array, so that a lookup stays in a few cache lines
    // (a split moves the ranges after it by one, which is cheap beside it).
    std::vector<Range> FRanges;
    int FOverlaps = 0;
    int FEntries = 0;
};

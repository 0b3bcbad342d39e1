/*
 * Holds value and object pairs in one vector and changes them between a Changing and a Changed
 * notification. While FSorted is on, additions find their place by binary search and the duplicate
 * setting decides what happens to an equal item; otherwise they go to the end. Insertions share
 * InsertItem, which grows the reserved room in fixed steps. The searches rely on the order already
 * present, so an unsorted list has to be sorted before FSorted is turned on.
 */
#include "foundation/persistence/TIntegerList.h"

#include "platform/core/Exception.h"
#include "platform/files/FileStream.h"

#include <cstring>
#include <utility>

namespace {

const char* const INDEX_ERROR = "intlist err: index error";
const char* const SORTED_ERROR = "intlist err: sorted error";

// The sign of the 32-bit wrapping difference: the numeric order for any two
// numbers less than 2^31 apart (the lists hold record numbers).
int CompareInt(int32_t a, int32_t b)
{
    // The subtraction is unsigned because signed overflow is undefined. Farther apart the order
    // flips: 2147483647 minus -2147483648 wraps to -1, so the larger number sorts first.
    int32_t d = int32_t(uint32_t(a) - uint32_t(b));
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int ComparePair(const TIntegerItem& item, int32_t value, int32_t object)
{
    int c = CompareInt(item.Value, value);
    return c != 0 ? c : CompareInt(item.Object, object);
}

} // namespace

void TIntegerList::CheckIndex(int index, int limit) const
{
    // The limit is inclusive: access passes count - 1, which rejects every index on an empty list,
    // while Insert passes the count so that appending is allowed.
    if (index < 0 || index > limit)
        throw EStringListError(INDEX_ERROR);
}

int32_t TIntegerList::Get(int index) const
{
    CheckIndex(index, GetCount() - 1);
    return FList[size_t(index)].Value;
}

int32_t TIntegerList::GetObject(int index) const
{
    CheckIndex(index, GetCount() - 1);
    return FList[size_t(index)].Object;
}

void TIntegerList::Put(int index, int32_t value)
{
    // A new value could break the order that Find depends on, so a sorted list refuses it before
    // any event fires.
    if (FSorted)
        throw EStringListError(SORTED_ERROR);
    CheckIndex(index, GetCount() - 1);
    Changing();
    FList[size_t(index)].Value = value;
    Changed();
}

void TIntegerList::PutObject(int index, int32_t object)
{
    CheckIndex(index, GetCount() - 1);
    Changing();
    FList[size_t(index)].Object = object;
    Changed();
}

void TIntegerList::SetCapacity(int capacity)
{
    // Room below the count would drop items the count still claims.
    if (capacity < GetCount())
        throw EStringListError(INDEX_ERROR);
    if (size_t(capacity) > FList.capacity()) {
        FList.reserve(size_t(capacity));
    } else if (size_t(capacity) < FList.capacity()) {
        // reserve never shrinks a vector, so the items are copied into a smaller one that takes
        // its place.
        std::vector<TIntegerItem> smaller;
        smaller.reserve(size_t(capacity));
        smaller.assign(FList.begin(), FList.end());
        FList.swap(smaller);
    }
    FCapacity = capacity;
}

void TIntegerList::SetUpdateState(bool updating)
{
    // One Changing at the start and one Changed at the end stand for the whole batch.
    if (updating)
        Changing();
    else
        Changed();
}

void TIntegerList::Grow()
{
    int count = GetCount();
    // Filled one item at a time from empty, the capacity runs 4, 8, 12, 28, 44, 60, 76, 95: steps
    // of 4, then 16, then a quarter of the count.
    int delta = count > 64 ? count / 4 : (count > 8 ? 16 : 4);
    SetCapacity(FCapacity + delta);
}

void TIntegerList::InsertItem(int index, int32_t value, int32_t object)
{
    // Neither the index nor the sort order is checked here; callers settle both first.
    Changing();
    if (GetCount() == FCapacity)
        Grow();
    FList.insert(FList.begin() + index, TIntegerItem{value, object});
    Changed();
}

int TIntegerList::Add(int32_t value)
{
    int index = GetCount();
    // When unsorted, Find is not called and index stays at the end. Otherwise Find sets it even
    // when it returns false: adding 4 to 3, 5, 8 gives index 1.
    if (FSorted && Find(value, index)) {
        switch (FDuplicates) {
        case TDuplicates::dupIgnore:
            return index;
        case TDuplicates::dupError:
            throw EStringListError("intlist err: duplicate");
        case TDuplicates::dupAccept:
            break;
        }
    }
    InsertItem(index, value, 0);
    return index;
}

int TIntegerList::AddObject(int32_t value, int32_t object)
{
    int index = GetCount();
    // Here a duplicate means the same value and object, so (5, 1) and (5, 2) can both be held even
    // under dupIgnore.
    if (FSorted && FindPair(value, object, index)) {
        switch (FDuplicates) {
        case TDuplicates::dupIgnore:
            return index;
        case TDuplicates::dupError:
            throw EStringListError("intlist err: duplicate error");
        case TDuplicates::dupAccept:
            break;
        }
    }
    InsertItem(index, value, object);
    return index;
}

void TIntegerList::Clear()
{
    if (GetCount() == 0)
        return;
    Changing();
    // Swapping with an empty temporary releases the memory, which the vector's own clear would
    // keep. FCapacity must drop to 0 with it, or InsertItem would count on room that is gone.
    std::vector<TIntegerItem>().swap(FList);
    FCapacity = 0;
    Changed();
}

void TIntegerList::Delete(int index)
{
    CheckIndex(index, GetCount() - 1);
    Changing();
    FList.erase(FList.begin() + index);
    Changed();
}

void TIntegerList::Exchange(int index1, int index2)
{
    CheckIndex(index1, GetCount() - 1);
    CheckIndex(index2, GetCount() - 1);
    Changing();
    // Whole items are swapped, so each object stays with its value.
    std::swap(FList[size_t(index1)], FList[size_t(index2)]);
    Changed();
}

int TIntegerList::IndexOf(int32_t value) const
{
    // Binary search needs ordered items, so an unsorted list falls back to the base class's scan
    // from the front.
    if (!FSorted)
        return TIntegers::IndexOf(value);
    int index = -1;
    return Find(value, index) ? index : -1;
}

int TIntegerList::IndexOfPair(int32_t value, int32_t object) const
{
    if (!FSorted)
        return TIntegers::IndexOfPair(value, object);
    int index = -1;
    return FindPair(value, object, index) ? index : -1;
}

void TIntegerList::Insert(int index, int32_t value)
{
    if (FSorted)
        throw EStringListError(SORTED_ERROR);
    CheckIndex(index, GetCount());
    InsertItem(index, value, 0);
}

void TIntegerList::Changed()
{
    if (FUpdateCount == 0 && FOnChange)
        FOnChange(this);
}

void TIntegerList::Changing()
{
    if (FUpdateCount == 0 && FOnChanging)
        FOnChanging(this);
}

bool TIntegerList::Find(int32_t value, int& index) const
{
    bool found = false;
    int low = 0;
    int high = GetCount() - 1;
    while (low <= high) {
        // Halving the distance avoids the overflow that low + high could cause with large indexes.
        int mid = low + (high - low) / 2;
        int c = CompareInt(FList[size_t(mid)].Value, value);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                // With duplicates accepted the search goes on to the first
                // equal item, where a new equal one is inserted.
                if (FDuplicates != TDuplicates::dupAccept)
                    low = mid;
            }
        }
    }
    // Where low stops is the answer in each case. In 3, 5, 5, 8 a search for 5 first hits index 1;
    // under dupAccept it goes on through index 0 and ends at 1, the first 5. Under the other
    // settings low is set to the hit while high is already one below it, which ends the loop
    // there.
    index = low;
    return found;
}

bool TIntegerList::FindPair(int32_t value, int32_t object, int& index) const
{
    bool found = false;
    int low = 0;
    int high = GetCount() - 1;
    while (low <= high) {
        int mid = low + (high - low) / 2;
        // Comparing the object as well makes this search valid only when items of equal value are
        // themselves ordered by object, as Sort leaves them.
        int c = ComparePair(FList[size_t(mid)], value, object);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                if (FDuplicates != TDuplicates::dupAccept)
                    low = mid;
            }
        }
    }
    index = low;
    return found;
}

void TIntegerList::Sort()
{
    CustomSort([](TIntegerList& list, int i, int j) {
        const TIntegerItem& b = list.FList[size_t(j)];
        return ComparePair(list.FList[size_t(i)], b.Value, b.Object);
    });
}

void TIntegerList::CustomSort(const TIntegerListSortCompare& compare)
{
    if (FSorted || GetCount() < 2)
        return;
    // QuickSort swaps items directly without notifying, so this pair of calls reports the sort as
    // one change.
    Changing();
    QuickSort(0, GetCount() - 1, compare);
    Changed();
}

void TIntegerList::QuickSort(int left, int right, const TIntegerListSortCompare& compare)
{
    // Partitions around the middle item. The smaller part is sorted by
    // recursion and the larger one by the loop, so the stack stays
    // logarithmic whatever the order; the parts are disjoint, so the result
    // is the same as sorting the left part first. The scans are bounded by
    // the range, so a faulty compare cannot read past the items.
    while (left < right) {
        int i = left;
        int j = right;
        int p = left + (right - left) / 2;
        do {
            while (i < right && compare(*this, i, p) < 0)
                ++i;
            while (j > left && compare(*this, j, p) > 0)
                --j;
            if (i <= j) {
                std::swap(FList[size_t(i)], FList[size_t(j)]);
                // The pivot is known by its index, because compare takes indexes, so p must follow
                // the item when a swap moves it. For 3, 1, 2 the pivot is the 1 at index 1;
                // swapping indexes 0 and 1 gives 1, 3, 2 and p becomes 0. Left at 1, later
                // comparisons would use the 3.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                // Both indexes step past the swapped items even when they compare equal to the
                // pivot, so the partition loop always ends.
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - left < right - i) {
            if (left < j)
                QuickSort(left, j, compare);
            left = i;
        } else {
            if (i < right)
                QuickSort(i, right, compare);
            right = j;
        }
    }
}

void TIntegerList::SaveRawToFile(const std::string& fileName) const
{
    std::string bytes;
    bytes.reserve(FList.size() * 8);
    for (const TIntegerItem& item : FList) {
        char cell[8];
        // The numbers are copied in the machine's own byte order, value first, so item n starts at
        // byte 8 * n.
        std::memcpy(cell, &item.Value, 4);
        std::memcpy(cell + 4, &item.Object, 4);
        bytes.append(cell, 8);
    }
    SafeSaveStream file(fileName);
    file.WriteBytes(bytes);
    file.Commit();
}

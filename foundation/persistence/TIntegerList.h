#pragma once
// A list of 32-bit integers, each with a 32-bit object value, optionally
// kept sorted (by value, then object) with a choice of how duplicates are
// treated, and with change events. Its own raw file form is the record-number
// map file: the item array itself, 8 bytes per item, no header.

#include "foundation/persistence/TIntegers.h"
#include "platform/core/TStringList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One cell of the item array, in the order the raw file keeps it.
struct TIntegerItem {
    int32_t Value = 0;
    int32_t Object = 0;
};

class TIntegerList;

using TNotifyEvent = std::function<void(TObject* sender)>;
// <0, 0, >0 for the items at the two indexes. It must answer the same for
// the same pair every time and 0 for an item compared with itself.
using TIntegerListSortCompare = std::function<int(TIntegerList& list, int index1, int index2)>;

class TIntegerList : public TIntegers {
public:
    TIntegerList() = default;
    ~TIntegerList() override = default;

    int32_t Get(int index) const override;
    int GetCapacity() const override { return FCapacity; }
    int GetCount() const override { return int(FList.size()); }
    int32_t GetObject(int index) const override;
    void Put(int index, int32_t value) override;
    void PutObject(int index, int32_t object) override;
    // A capacity below the count raises "intlist err: index error".
    void SetCapacity(int capacity) override;
    void SetUpdateState(bool updating) override;
    int Add(int32_t value) override;
    int AddObject(int32_t value, int32_t object) override;
    void Clear() override;
    void Delete(int index) override;
    void Exchange(int index1, int index2) override;
    int IndexOf(int32_t value) const override;
    int IndexOfPair(int32_t value, int32_t object) const override;
    void Insert(int index, int32_t value) override;

    // Fire the events unless an update is running.
    virtual void Changed();
    virtual void Changing();
    // Binary search (meaningful on a sorted list): the first equal item, or
    // the insertion point.
    virtual bool Find(int32_t value, int& index) const;
    virtual bool FindPair(int32_t value, int32_t object, int& index) const;
    // Orders by value, then object; does nothing while Sorted is on.
    virtual void Sort();
    virtual void CustomSort(const TIntegerListSortCompare& compare);

    // Whole-file save of the item array (int32 value, int32 object per item).
    void SaveRawToFile(const std::string& fileName) const;

    // Plain settings: turning Sorted on does not reorder the items held.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted) { FSorted = sorted; }
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates duplicates) { FDuplicates = duplicates; }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }
    const TNotifyEvent& OnChanging() const { return FOnChanging; }
    void SetOnChanging(TNotifyEvent handler) { FOnChanging = std::move(handler); }

private:
    void CheckIndex(int index, int limit) const;
    void Grow();
    void InsertItem(int index, int32_t value, int32_t object);
    void QuickSort(int left, int right, const TIntegerListSortCompare& compare);

    // Its size is the count; FCapacity is the reserved room, grown in the
    // list's own steps.
    std::vector<TIntegerItem> FList;
    int FCapacity = 0;
    bool FSorted = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnChanging;
};

#pragma once
// A stream list of fixed records, held by value: int32 N, then N records,
// each written by WriteRecord and read by ReadRecord. Descendants give the
// record type, RecordSize and the two record transfers; they set their list
// code in their constructor.

#include "foundation/persistence/TStreamList.h"
#include "platform/files/Stream.h"

#include <algorithm>
#include <cstdint>
#include <vector>

template <class TRecord>
class TRecordList : public TStreamList {
public:
    using RecordType = TRecord;

    explicit TRecordList(TObject* owner = nullptr) : TStreamList(owner) {}

    int Count() const override { return int(FItems.size()); }
    const TRecord& Items(int index) const
    {
        CheckIndex(index, Count() - 1);
        return FItems[size_t(index)];
    }
    TRecord& Items(int index)
    {
        CheckIndex(index, Count() - 1);
        return FItems[size_t(index)];
    }
    const TRecord& operator[](int index) const { return Items(index); }
    TRecord& operator[](int index) { return Items(index); }
    const std::vector<TRecord>& Records() const { return FItems; }

    // Appends a record and returns its index; sets Modified.
    virtual int Add(const TRecord& item)
    {
        FItems.push_back(item);
        FModified = true;
        return Count() - 1;
    }
    // Index may equal Count (append); sets Modified.
    virtual void Insert(int index, const TRecord& item)
    {
        CheckIndex(index, Count());
        FItems.insert(FItems.begin() + index, item);
        FModified = true;
    }
    // Takes the record at index out; sets Modified.
    void Delete(int index)
    {
        CheckIndex(index, Count() - 1);
        FItems.erase(FItems.begin() + index);
        FModified = true;
    }

    virtual void ReadRecord(Stream& stream, int index) = 0;
    virtual void WriteRecord(Stream& stream, int index) = 0;
    // Bytes of one stored record.
    virtual int RecordSize() const = 0;
    // Releases what a record holds beyond its value (base: nothing).
    virtual void FreeRecord(TRecord& item) {}

    void SaveItems(Stream& stream) override
    {
        stream.WriteI32(int32_t(Count()));
        for (int i = 0; i < Count(); ++i)
            WriteRecord(stream, i);
    }
    // A negative count loads nothing. The records are read one by one, so a
    // truncated stream raises EReadError with the whole records read so far
    // kept;
    // the reservation is bounded by what the remaining bytes can hold.
    void LoadItems(Stream& stream) override
    {
        int32_t n = stream.ReadI32();
        if (n <= 0)
            return;
        if (int size = RecordSize(); size > 0)
            FItems.reserve(FItems.size() + size_t(std::min<int64_t>(n, stream.Remaining() / size)));
        for (int32_t i = 0; i < n; ++i) {
            Add(NewItem());
            try {
                ReadRecord(stream, Count() - 1);
            } catch (...) {
                // Only whole records stay: the one cut short is dropped.
                FreeRecord(FItems.back());
                FItems.pop_back();
                throw;
            }
        }
    }
    void FreeItems() override
    {
        for (TRecord& item : FItems)
            FreeRecord(item);
        FItems.clear();
        FModified = true;
    }
    bool GetModified() const override { return FModified; }

protected:
    // A new empty record for loading.
    virtual TRecord NewItem() { return TRecord{}; }

    std::vector<TRecord> FItems;

private:
    static void CheckIndex(int index, int last)
    {
        if (index < 0 || index > last)
            throw ERangeError("Индекс списка вне границ (" + std::to_string(index) + ")");
    }
};

#pragma once
// A persisted list of fixed-size records of the older stream family: list
// code, the subclass's header, a signed 16-bit count, then each record as the
// subclass writes it. The record type R is the subclass's choice (user
// records of a map, directory entries and data blocks of a layer store,
// vertices of the object under edit); the list owns its records.

#include "platform/core/Exception.h"
#include "platform/core/TObject.h"
#include "platform/files/FileStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

template <class R>
class TRecList : public TObject {
public:
    TRecList() = default;
    // Records are freed with the list. FreeRecord is not called from here (a
    // base destructor cannot reach the subclass): a subclass whose FreeRecord
    // does more than free calls FreeItems in its own destructor.
    ~TRecList() override = default;
    TRecList(const TRecList&) = delete;
    TRecList& operator=(const TRecList&) = delete;

    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    uint16_t ListCode() const { return FListCode; }
    void SetListCode(uint16_t code) { FListCode = code; }

    int Count() const { return int(FItems.size()); }
    // The record stays owned by the list. Throws EStringListError out of range.
    R* Items(int index) const
    {
        if (index < 0 || index >= Count())
            throw EStringListError("Индекс списка вне диапазона (" + std::to_string(index) + ")");
        return FItems[size_t(index)].get();
    }

    virtual void SaveHeader(Stream&) {}
    virtual void LoadHeader(Stream&) {}
    // Called for each record leaving the list; the record is freed when the
    // call returns.
    virtual void FreeRecord(std::unique_ptr<R>) {}
    // A new record of the subclass's size, initialised as the subclass wants.
    virtual std::unique_ptr<R> NewRecord() = 0;
    // Write or read the record at Index; the base stores no record fields.
    virtual void WriteRecord(Stream&, int) {}
    virtual void ReadRecord(Stream&, int) {}

    // The list code read is neither compared nor adopted. Each record is
    // added before it is read (ReadRecord fills it in place), so a short
    // stream fails with EReadError leaving the records read so far and the
    // last one partly filled.
    virtual void LoadFromStream(Stream& stream)
    {
        (void)stream.ReadU16();
        FreeItems();
        FModified = false;
        LoadHeader(stream);
        int count = stream.ReadI16();
        for (int i = 0; i < count; ++i) {
            Add(NewRecord());
            ReadRecord(stream, i);
        }
    }

    // Clears Modified.
    virtual void SaveToStream(Stream& stream)
    {
        // The count is a signed 16-bit field: a longer list could not be
        // read back, so it is refused before anything is written.
        if (Count() > INT16_MAX)
            throw ERangeError("Слишком много записей в списке для записи: " + std::to_string(Count()));
        stream.WriteU16(FListCode);
        SaveHeader(stream);
        stream.WriteI16(int16_t(Count()));
        for (int i = 0; i < Count(); ++i)
            WriteRecord(stream, i);
        FModified = false;
    }

    // A missing file raises EFOpenError (unlike TObjList, which ignores it).
    virtual void LoadFromFile(const std::string& fileName)
    {
        FileStream file(fileName, FileMode::OpenRead);
        LoadFromStream(file);
    }

    virtual void SaveToFile(const std::string& fileName)
    {
        SafeSaveStream file(fileName);
        SaveToStream(file);
        file.Commit();
    }

    // Frees every record through FreeRecord and marks the list modified.
    void FreeItems()
    {
        std::vector<std::unique_ptr<R>> old;
        old.swap(FItems);
        for (auto& record : old)
            FreeRecord(std::move(record));
        FModified = true;
    }

    // Appends (the list takes ownership) and marks the list modified.
    int Add(std::unique_ptr<R> record)
    {
        FItems.push_back(std::move(record));
        FModified = true;
        return Count() - 1;
    }

protected:
    std::vector<std::unique_ptr<R>> FItems;
    bool FModified = false;
    uint16_t FListCode = 0;
};

#pragma once
// A persisted list: uint16 list code, int32 H, an H-byte header block, then
// the items in the form the descendant gives them (TRecordList: fixed
// records; TObjectList: stream objects and sub-lists).
//
// Loading compares the list code first and raises EListStreamLoad code 1 on
// a mismatch with the list untouched; only then are the present items freed
// and the new ones read. The list's own modified flag is cleared once the
// header read has begun, also when the load fails; the items read before a
// failure stay in the list.
//
// Header fields follow the same versioning rule as the fields of a stream
// object (see TStreamObject.h).

#include "foundation/persistence/FieldBlock.h"
#include "platform/core/TObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class Stream;

class TStreamList : public TObject {
public:
    // The owner is any object the list belongs to (not owned here). A new
    // list is modified.
    explicit TStreamList(TObject* owner = nullptr);
    ~TStreamList() override = default;
    TStreamList(const TStreamList&) = delete;
    TStreamList& operator=(const TStreamList&) = delete;

    virtual int Count() const = 0;

    virtual void LoadHeader(Stream& stream);
    virtual void SaveHeader(Stream& stream);
    virtual void UnpackHeader() {}
    virtual void PackHeader() {}
    virtual void SaveItems(Stream& stream) = 0;
    virtual void LoadItems(Stream& stream) = 0;
    // Copies the source's header block; this list becomes modified.
    virtual void AssignHeader(TStreamList& source);
    // Runs at the end of a successful LoadFromStream.
    virtual void AfterLoad() {}
    // Copies the source through its stream form (the list codes must match,
    // else code 1); the source's modified state is kept, this list becomes
    // modified.
    virtual void Assign(TStreamList& source);
    virtual int32_t HeaderSize() const { return 0; }
    virtual bool GetModified() const = 0;
    virtual void ClearModified() { FModified = false; }
    // Frees every item and empties the list; sets Modified.
    virtual void FreeItems() = 0;
    virtual void LoadFromStream(Stream& stream);
    virtual void SaveToStream(Stream& stream);
    virtual void LoadFromFile(const std::string& fileName);
    // Writes the file anew through a temporary file: a failed save leaves
    // the old file as it was.
    virtual void SaveToFile(const std::string& fileName);

    void SetModified(bool value = true) { FModified = value; }
    bool Modified() const { return FModified; }
    uint16_t ListCode() const { return FListCode; }
    TObject* Owner() const { return FOwner; }
    void SetOwner(TObject* owner) { FOwner = owner; }

protected:
    // Descendants set their code in their constructor.
    void SetListCode(uint16_t code) { FListCode = code; }

    // Header-block helpers, meaningful only inside PackHeader/UnpackHeader.
    void PutBytes(const void* source, size_t n) { FBlock.PutBytes(source, n); }
    void PutStr(std::string_view s) { FBlock.PutStr(s); }
    // True = short: nothing copied / s unchanged.
    bool GetBytes(void* dest, size_t n) { return FBlock.GetBytes(dest, n); }
    bool GetStr(std::string& s) { return FBlock.GetStr(s); }
    template <class T>
    void PutValue(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        PutBytes(&v, sizeof v);
    }
    template <class T>
    bool GetValue(T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return GetBytes(&v, sizeof v);
    }

    bool FModified = true;

private:
    TObject* FOwner;
    uint16_t FListCode = 0;
    FieldBlock FBlock;
};

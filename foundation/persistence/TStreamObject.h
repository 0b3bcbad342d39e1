#pragma once
// A persisted object: int32 S, an S-byte field block, then any extra data.
//
// Descendants override FieldsSize (the exact size PackFields writes: the
// block is checked, a wrong size raises EBlockOverflow), PackFields and
// UnpackFields. UnpackFields reads the fields in packing order and stops at
// the first GetBytes/GetStr that reports short, so fields added in a later
// version are appended at the end of the block and keep their defaults when
// an older block is read; unknown trailing bytes of a newer block are
// skipped. Data that does not fit a fixed block (sub-lists, pictures) goes
// into SaveExtra/LoadExtra, after the block.

#include "foundation/persistence/FieldBlock.h"
#include "platform/core/TObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class Stream;
class TObjectList;

class TStreamObject : public TObject {
public:
    // The owner is the list the object belongs to (not owned here; the list
    // owns the object). A new object is modified.
    explicit TStreamObject(TObjectList* owner = nullptr);
    ~TStreamObject() override = default;

    virtual void UnpackFields() {}
    virtual void PackFields() {}
    virtual void LoadExtra(Stream& stream) {}
    virtual void SaveExtra(Stream& stream) {}
    virtual void LoadFromStream(Stream& stream);
    virtual void SaveToStream(Stream& stream);
    virtual void LoadFromFile(const std::string& fileName);
    // Writes over an existing file in place without shortening it (bytes
    // past the new stream stay); creates the file when missing.
    virtual void SaveToFile(const std::string& fileName);
    virtual int32_t FieldsSize() const { return 0; }
    virtual bool GetModified() const { return FModified; }
    // Copies the source through its stream form; the source's modified
    // state is kept, this object becomes modified.
    virtual void Assign(TStreamObject& source);

    void SetModified(bool value = true) { FModified = value; }
    bool Modified() const { return FModified; }
    TObjectList* Owner() const { return FOwner; }
    void SetOwner(TObjectList* owner) { FOwner = owner; }

protected:
    // Field-block helpers, meaningful only inside PackFields/UnpackFields.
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

private:
    TObjectList* FOwner;
    bool FModified = true;
    FieldBlock FBlock;
};

#pragma once
// Byte streams with little-endian typed access. Every read checks that the
// bytes are there: a short read throws EReadError with the stream's name and
// the offset. Records are never read by casting memory onto them.

#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "the stored formats are little-endian");

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
    virtual ~Stream() = default;

    // Raw transfer: returns the number of bytes actually moved.
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t count) = 0;
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual int64_t Size();
    virtual void SetSize(int64_t size);
    // Name used in error messages (the file name for file streams).
    virtual std::string Name() const { return {}; }
    // Raw transfer at an offset, leaving the position undefined; file streams
    // do it in one positioned system call, others seek first.
    virtual size_t ReadAt(int64_t offset, void* buffer, size_t count);
    virtual size_t WriteAt(int64_t offset, const void* buffer, size_t count);

    int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(int64_t pos) { Seek(pos, SeekOrigin::Begin); }
    int64_t Remaining() { return Size() - Position(); }

    // Checked transfer: throws EReadError / EWriteError when short.
    void ReadBuffer(void* buffer, size_t count);
    void WriteBuffer(const void* buffer, size_t count);
    std::string ReadBytes(size_t count);
    void WriteBytes(std::string_view bytes) { WriteBuffer(bytes.data(), bytes.size()); }
    // Throws EReadError when fewer than `count` bytes remain, before anything
    // is allocated for them.
    void Require(int64_t count);

    template <class T>
    T ReadValue()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T v;
        ReadBuffer(&v, sizeof v);
        return v;
    }
    template <class T>
    void WriteValue(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        WriteBuffer(&v, sizeof v);
    }

    uint8_t ReadU8() { return ReadValue<uint8_t>(); }
    int8_t ReadI8() { return ReadValue<int8_t>(); }
    uint16_t ReadU16() { return ReadValue<uint16_t>(); }
    int16_t ReadI16() { return ReadValue<int16_t>(); }
    uint32_t ReadU32() { return ReadValue<uint32_t>(); }
    int32_t ReadI32() { return ReadValue<int32_t>(); }
    uint64_t ReadU64() { return ReadValue<uint64_t>(); }
    int64_t ReadI64() { return ReadValue<int64_t>(); }
    float ReadSingle() { return ReadValue<float>(); }
    double ReadDouble() { return ReadValue<double>(); }

    void WriteU8(uint8_t v) { WriteValue(v); }
    void WriteI8(int8_t v) { WriteValue(v); }
    void WriteU16(uint16_t v) { WriteValue(v); }
    void WriteI16(int16_t v) { WriteValue(v); }
    void WriteU32(uint32_t v) { WriteValue(v); }
    void WriteI32(int32_t v) { WriteValue(v); }
    void WriteU64(uint64_t v) { WriteValue(v); }
    void WriteI64(int64_t v) { WriteValue(v); }
    void WriteSingle(float v) { WriteValue(v); }
    void WriteDouble(double v) { WriteValue(v); }

    // A length-prefixed text of fixed capacity: one length byte, then exactly
    // `capacity` bytes (the text and zero padding). Returns UTF-8. A stored
    // length above the capacity is taken as the capacity.
    std::string ReadShortString(int capacity, CodePage cp = CodePage::Ansi);
    // Writes 1 + capacity bytes; a longer text is cut to `capacity` characters.
    void WriteShortString(std::string_view text, int capacity, CodePage cp = CodePage::Ansi);

    // One length byte L, then L bytes (no fixed capacity).
    std::string ReadPascalString(CodePage cp = CodePage::Ansi);
    // A text longer than 255 characters is cut to its first 255.
    void WritePascalString(std::string_view text, CodePage cp = CodePage::Ansi);

    // Copies `count` bytes from `source` (all remaining when count < 0).
    void CopyFrom(Stream& source, int64_t count = -1);
};

// Bytes of a text as stored in a fixed-capacity field: encoded and cut.
std::string EncodeFieldText(std::string_view text, size_t capacity, CodePage cp = CodePage::Ansi);

#pragma once
// Fixed-size byte blocks that records are packed into and unpacked from.
// The writer refuses to go past the block's declared size (EBlockOverflow),
// so a wrong declared record size is an error instead of a memory overrun.
// The reader tells when the block is short instead of reading past it.

#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class FixedBlockWriter {
public:
    // Writes into `block`, which keeps its size; unwritten bytes stay zero.
    explicit FixedBlockWriter(std::vector<uint8_t>& block) : FBlock(block) {}

    void PutBytes(const void* source, size_t n);
    template <class T>
    void Put(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        PutBytes(&v, sizeof v);
    }
    // One length byte, then `capacity` bytes of text and zero padding.
    void PutShortString(std::string_view text, int capacity, CodePage cp = CodePage::Ansi);
    size_t Position() const { return FPos; }
    size_t Left() const { return FBlock.size() - FPos; }

private:
    std::vector<uint8_t>& FBlock;
    size_t FPos = 0;
};

class FixedBlockReader {
public:
    FixedBlockReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    explicit FixedBlockReader(const std::vector<uint8_t>& block) : FData(block.data()), FSize(block.size()) {}

    // Copies n bytes and advances; returns false (copying nothing) when
    // fewer than n bytes are left.
    bool TakeBytes(void* dest, size_t n);
    template <class T>
    bool Take(T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return TakeBytes(&v, sizeof v);
    }
    // Throws EReadError naming `what` when short.
    template <class T>
    T Get(const char* what = "")
    {
        T v{};
        if (!Take(v))
            throw EReadError(std::string("Запись короче ожидаемого") + (*what ? ": " : "") + what);
        return v;
    }
    bool TakeShortString(std::string& text, int capacity, CodePage cp = CodePage::Ansi);
    void Skip(size_t n) { FPos = n > Left() ? FSize : FPos + n; }
    size_t Position() const { return FPos; }
    size_t Left() const { return FSize - FPos; }
    const uint8_t* Current() const { return FData + FPos; }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

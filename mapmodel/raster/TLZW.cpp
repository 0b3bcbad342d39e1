#include "mapmodel/raster/TLZW.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <cstring>

TLZW::TLZW()
    : FStart(MaxCodes), FLength(MaxCodes, 1), FHash(HashSize), FChildByte(MaxCodes), FChildCode(MaxCodes)
{
}

size_t TLZW::Decode(const uint8_t* codes, size_t codesLength, uint8_t* dest, size_t destLength)
{
    // Every string longer than one byte has already been written to dest
    // once, where it began: the previous string plus the first byte of the
    // one after it. A code is decoded by copying those bytes forward.
    size_t bytePos = 0;
    uint64_t bits = 0;
    int bitCount = 0;
    size_t out = 0;
    int width = 9;
    int nextCode = FirstFree;
    int previous = -1;
    size_t previousAt = 0;
    for (;;) {
        if (bitCount < width) {
            if (bytePos + 4 <= codesLength) {
                bits = (bits << 32) | (static_cast<uint32_t>(codes[bytePos]) << 24) |
                       (static_cast<uint32_t>(codes[bytePos + 1]) << 16) |
                       (static_cast<uint32_t>(codes[bytePos + 2]) << 8) | codes[bytePos + 3];
                bytePos += 4;
                bitCount += 32;
            } else {
                while (bitCount < width) {
                    if (bytePos >= codesLength)
                        return out;
                    bits = (bits << 8) | codes[bytePos++];
                    bitCount += 8;
                }
            }
        }
        bitCount -= width;
        int code = static_cast<int>((bits >> bitCount) & ((1u << width) - 1));
        if (code == ClearCode) {
            width = 9;
            nextCode = FirstFree;
            previous = -1;
            continue;
        }
        if (code == EndCode)
            break;
        if (code > nextCode || (previous == -1 && code >= FirstFree) || (code == nextCode && previous == -1))
            break;
        if (code == nextCode && nextCode >= MaxCodes)
            break;
        if (previous != -1 && nextCode < MaxCodes) {
            FStart[nextCode] = previousAt;
            FLength[nextCode] = static_cast<uint16_t>(FLength[previous] + 1);
            ++nextCode;
        }
        size_t length;
        if (code < 256) {
            length = 1;
            if (out >= destLength)
                return destLength;
            dest[out] = static_cast<uint8_t>(code);
        } else {
            length = FLength[code];
            const size_t room = std::min(length, destLength - std::min(out, destLength));
            const uint8_t* from = dest + FStart[code];
            uint8_t* to = dest + out;
            if (room > 32 && FStart[code] + room <= out) {
                std::memcpy(to, from, room);
            } else {
                // Short strings, and the code made just now, whose last byte
                // is its own first: forward, byte by byte.
                for (size_t i = 0; i < room; ++i)
                    to[i] = from[i];
            }
        }
        previousAt = out;
        out += length;
        if (out >= destLength)
            return destLength;
        previous = code;
        if (nextCode + 1 >= (1 << width) && width < 12)
            ++width;
    }
    return out;
}

size_t TLZW::EncodedCapacity(size_t count)
{
    // Codes: the first clear, one per input byte, a clear per 3836 codes
    // (counted per 2048 to stay generous) and the end code.
    size_t codeCount = count + count / 2048 + 3;
    return (codeCount * 12 + 7) / 8;
}

void TLZW::ResetEncoder()
{
    std::fill(FHash.begin(), FHash.end(), FreeSlot);
    std::fill(FChildByte.begin(), FChildByte.end(), 0);
}

size_t TLZW::Encode(const uint8_t* data, size_t count, uint8_t* dest, size_t destLength)
{
    // Codes gather in a 64-bit word and leave it a whole byte at a time; the
    // room check per code is the one the byte count of the bits so far needs.
    uint64_t bits = 0;
    int bitCount = 0;
    size_t bitPos = 0;
    size_t written = 0;
    int width = 9;
    int nextCode = FirstFree;
    auto put = [&](uint32_t code) {
        bitPos += static_cast<size_t>(width);
        if ((bitPos + 7) / 8 > destLength)
            throw EBlockOverflow("Буфер сжатия TIFF переполнен");
        bits = (bits << width) | code;
        bitCount += width;
        while (bitCount >= 8) {
            bitCount -= 8;
            dest[written++] = static_cast<uint8_t>(bits >> bitCount);
        }
    };
    ResetEncoder();
    put(ClearCode);
    if (count > 0) {
        uint32_t* const table = FHash.data();
        uint16_t* const childByte = FChildByte.data();
        uint16_t* const childCode = FChildCode.data();
        uint32_t current = data[0];
        for (const uint8_t *p = data + 1, *end = data + count; p != end; ++p) {
            const uint32_t b = *p;
            if (childByte[current] == b + 1) [[likely]] {
                current = childCode[current];
                continue;
            }
            const uint32_t key = (current << 8) | b;
            // Codes are below 4096 and b << 5 below 8192: no mask needed.
            static_assert(HashSize == 8192);
            uint32_t slot = (b << 5) ^ current;
            uint32_t entry = table[slot];
            while (entry != FreeSlot && (entry >> 12) != key) {
                slot = (slot + 1) & (HashSize - 1);
                entry = table[slot];
            }
            childByte[current] = static_cast<uint16_t>(b + 1);
            if (entry != FreeSlot) {
                childCode[current] = static_cast<uint16_t>(entry & 0xFFF);
                current = entry & 0xFFF;
                continue;
            }
            put(current);
            const int code = nextCode++;
            table[slot] = (key << 12) | static_cast<uint32_t>(code);
            childCode[current] = static_cast<uint16_t>(code);
            if (code == 4093) {
                // The table is full for a 12-bit decoder with early change.
                put(ClearCode);
                ResetEncoder();
                width = 9;
                nextCode = FirstFree;
            } else if (nextCode >= (1 << width) && width < 12) {
                ++width;
            }
            current = b;
        }
        put(current);
        // The decoder adds an entry for the last code too and may widen
        // before reading the end code.
        if (nextCode + 1 >= (1 << width) && width < 12)
            ++width;
    }
    put(EndCode);
    if (bitCount > 0)
        dest[written++] = static_cast<uint8_t>(bits << (8 - bitCount));
    return written;
}

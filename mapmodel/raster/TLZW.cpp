#include "mapmodel/raster/TLZW.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <cstring>

TLZW::TLZW()
    : FStart(MaxCodes), FLength(MaxCodes, 1), FHash(HashSize)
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
    FWidth = 9;
    FNextCode = FirstFree;
}

size_t TLZW::Encode(const uint8_t* data, size_t count, uint8_t* dest, size_t destLength)
{
    // Codes gather in a 64-bit word and leave it a whole byte at a time; the
    // room check per code is the one the byte count of the bits so far needs.
    uint64_t bits = 0;
    int bitCount = 0;
    size_t bitPos = 0;
    size_t written = 0;
    auto put = [&](int code) {
        bitPos += static_cast<size_t>(FWidth);
        if ((bitPos + 7) / 8 > destLength)
            throw EBlockOverflow("Буфер сжатия TIFF переполнен");
        bits = (bits << FWidth) | static_cast<uint64_t>(code);
        bitCount += FWidth;
        while (bitCount >= 8) {
            bitCount -= 8;
            dest[written++] = static_cast<uint8_t>(bits >> bitCount);
        }
    };
    ResetEncoder();
    put(ClearCode);
    if (count > 0) {
        uint32_t* const table = FHash.data();
        uint32_t current = data[0];
        for (size_t i = 1; i < count; ++i) {
            const uint32_t b = data[i];
            const uint32_t key = (current << 8) | b;
            uint32_t slot = ((b << 5) ^ current) & (HashSize - 1);
            uint32_t entry = table[slot];
            while (entry != FreeSlot && (entry >> 12) != key) {
                slot = (slot + 1) & (HashSize - 1);
                entry = table[slot];
            }
            if (entry != FreeSlot) {
                current = entry & 0xFFF;
                continue;
            }
            put(static_cast<int>(current));
            int code = FNextCode++;
            table[slot] = (key << 12) | static_cast<uint32_t>(code);
            if (code == 4093) {
                // The table is full for a 12-bit decoder with early change.
                put(ClearCode);
                ResetEncoder();
            } else if (FNextCode >= (1 << FWidth) && FWidth < 12) {
                ++FWidth;
            }
            current = b;
        }
        put(static_cast<int>(current));
        // The decoder adds an entry for the last code too and may widen
        // before reading the end code.
        if (FNextCode + 1 >= (1 << FWidth) && FWidth < 12)
            ++FWidth;
    }
    put(EndCode);
    if (bitCount > 0)
        dest[written++] = static_cast<uint8_t>(bits << (8 - bitCount));
    return written;
}

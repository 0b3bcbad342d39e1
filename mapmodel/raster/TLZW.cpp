#include "mapmodel/raster/TLZW.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <cstring>

TLZW::TLZW()
    : FPrefix(MaxCodes), FLast(MaxCodes), FFirst(MaxCodes), FLength(MaxCodes), FHashKey(HashSize), FHashCode(HashSize)
{
    for (int i = 0; i < 256; ++i) {
        FPrefix[i] = -1;
        FLast[i] = static_cast<uint8_t>(i);
        FFirst[i] = static_cast<uint8_t>(i);
        FLength[i] = 1;
    }
}

size_t TLZW::Decode(const uint8_t* codes, size_t codesLength, uint8_t* dest, size_t destLength)
{
    size_t bytePos = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    size_t out = 0;
    int width = 9;
    int nextCode = FirstFree;
    int previous = -1;
    for (;;) {
        while (bitCount < width) {
            if (bytePos >= codesLength)
                return out;
            bits = (bits << 8) | codes[bytePos++];
            bitCount += 8;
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
            // The new entry is the previous string plus the first byte of
            // this one; for the code not yet in the table that is the
            // previous string's own first byte.
            uint8_t first = code == nextCode ? FFirst[previous] : FFirst[code];
            FPrefix[nextCode] = static_cast<int16_t>(previous);
            FLast[nextCode] = first;
            FFirst[nextCode] = FFirst[previous];
            FLength[nextCode] = static_cast<uint16_t>(FLength[previous] + 1);
            ++nextCode;
        }
        // Write the string back to front.
        size_t length = FLength[code];
        size_t end = out + length;
        int c = code;
        for (size_t i = end; i > out; --i) {
            if (i - 1 < destLength)
                dest[i - 1] = FLast[c];
            c = FPrefix[c];
        }
        if (end >= destLength)
            return destLength;
        out = end;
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

void TLZW::PutCode(int code)
{
    size_t endBit = FBitPos + static_cast<size_t>(FWidth);
    if ((endBit + 7) / 8 > FOutLength)
        throw EBlockOverflow("Буфер сжатия TIFF переполнен");
    // Left-align the code in a 32-bit window over the bytes it touches.
    uint32_t window = static_cast<uint32_t>(code) << (32 - FWidth - (FBitPos & 7));
    for (size_t i = FBitPos >> 3; window != 0; ++i, window <<= 8)
        FOut[i] |= static_cast<uint8_t>(window >> 24);
    FBitPos = endBit;
}

void TLZW::ResetEncoder()
{
    std::fill(FHashKey.begin(), FHashKey.end(), -1);
    FWidth = 9;
    FNextCode = FirstFree;
}

size_t TLZW::Encode(const uint8_t* data, size_t count, uint8_t* dest, size_t destLength)
{
    if (destLength > 0)
        std::memset(dest, 0, destLength);
    FOut = dest;
    FOutLength = destLength;
    FBitPos = 0;
    ResetEncoder();
    PutCode(ClearCode);
    if (count > 0) {
        int current = data[0];
        for (size_t i = 1; i < count; ++i) {
            uint8_t b = data[i];
            const int32_t key = (current << 8) | b;
            uint32_t slot = (static_cast<uint32_t>(key) * 2654435761u) >> 19;
            while (FHashKey[slot] != -1 && FHashKey[slot] != key)
                slot = (slot + 1) & (HashSize - 1);
            if (FHashKey[slot] == key) {
                current = FHashCode[slot];
                continue;
            }
            PutCode(current);
            int code = FNextCode++;
            FHashKey[slot] = key;
            FHashCode[slot] = static_cast<int16_t>(code);
            if (code == 4093) {
                // The table is full for a 12-bit decoder with early change.
                PutCode(ClearCode);
                ResetEncoder();
            } else if (FNextCode >= (1 << FWidth) && FWidth < 12) {
                ++FWidth;
            }
            current = b;
        }
        PutCode(current);
        // The decoder adds an entry for the last code too and may widen
        // before reading the end code.
        if (FNextCode + 1 >= (1 << FWidth) && FWidth < 12)
            ++FWidth;
    }
    PutCode(EndCode);
    size_t written = (FBitPos + 7) / 8;
    FOut = nullptr;
    return written;
}

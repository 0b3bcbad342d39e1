#pragma once
// The system's own 12-bit LZW coder. Packed tiles of plan-sheet raster files
// are stored in this format, so the table layout (hash, collision probing)
// decides the codes on disk and must not change. It is not the TIFF LZW.
//
// TCompress and ECompressorError live here too: this coder is their only
// user.

#include "platform/core/Exception.h"
#include "platform/core/TObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Raised by the decoder for a damaged stream.
class ECompressorError : public Exception {
public:
    using Exception::Exception;
};

// A codec between two memory areas. The source is read byte by byte and the
// destination never overruns: bytes past its end are dropped.
class TCompress : public TObject {
public:
    // Runs DecompressBody over the two areas; returns the bytes written (at
    // most destLength).
    size_t Decompress(const uint8_t* source, uint8_t* dest, size_t sourceLength, size_t destLength);
    // Runs CompressBody over the two areas; returns the bytes written.
    size_t Compress(const uint8_t* source, uint8_t* dest, size_t sourceLength, size_t destLength);

protected:
    virtual void CompressBody() = 0;
    virtual void DecompressBody() = 0;

    // The next source byte 0..255, or -2 once the source is exhausted.
    int ReadByte()
    {
        if (FSourcePos >= FSourceEnd)
            return -2;
        return *FSourcePos++;
    }
    void WriteByte(int b)
    {
        if (FDestPos < FDestEnd)
            *FDestPos++ = static_cast<uint8_t>(b);
    }

private:
    void SetAreas(const uint8_t* source, uint8_t* dest, size_t sourceLength, size_t destLength);

    const uint8_t* FSourceStart = nullptr;
    const uint8_t* FSourcePos = nullptr;
    const uint8_t* FSourceEnd = nullptr;
    uint8_t* FDestStart = nullptr;
    uint8_t* FDestPos = nullptr;
    uint8_t* FDestEnd = nullptr;
};

class TLZWCompress : public TCompress {
public:
    static constexpr int TableSize = 4096;
    static constexpr int Mask = 4095;
    // Prefix of a one-byte string and Suffix of a free slot.
    static constexpr int NoCode = 0x7FFF;

    // Bytes the encoder can produce for sourceLength input bytes: one 12-bit
    // code per byte at worst, plus the closing half byte.
    static size_t MaxCompressedSize(size_t sourceLength) { return sourceLength + (sourceLength + 1) / 2 + 1; }

protected:
    void CompressBody() override;
    void DecompressBody() override;

private:
    struct Slot {
        int32_t Used;
        int32_t Prefix;
        int32_t Suffix;
        int32_t Next;
    };

    void InitTable();
    static int Hash(int prefix, int suffix) { return (suffix ^ (prefix << 5)) & Mask; }
    void Add(int prefix, int suffix);
    int Lookup(int prefix, int suffix) const;
    // -1 at the end of the stream.
    int ReadCode();
    void WriteCode(int code);

    // Allocated on first use and reused by every run of this object.
    std::vector<Slot> FTable;
    int FCount = 0;
    bool FHalfPending = false;
    int FHalf = 0;
};

#pragma once
// One image file directory of a little-endian TIFF file: the values the
// picture reader needs, checked against the file they came from, and the
// fixed directory the writer produces: 14 entries for LZW strips, 13 for
// uncompressed ones, which carry no Predictor tag (it belongs to LZW; libtiff
// warns about it on every uncompressed file).

#include "platform/core/TObject.h"
#include "platform/files/Stream.h"

#include <cstdint>
#include <vector>

class TIFD : public TObject {
public:
    struct Entry {
        uint16_t Tag;
        uint16_t Type;
        uint32_t Count;
        uint32_t Value;
    };

    // Reads the first directory. Offsets count from position 0 of the
    // stream. A big-endian file, or a directory whose values do not fit the
    // file, raises EReadError.
    void Read(Stream& stream);
    // Writes the header, the entries and, with several strips, the two
    // arrays, at base + 0. Width, height and Compression must already be set.
    void Write(Stream& stream, int64_t base) const;
    // Entries Write puts in the directory.
    uint32_t EntryCount() const { return Compression == 5 ? 14 : 13; }
    // Bytes from the start of the file to the first strip as Write lays it:
    // the 8-byte header, the entry count, the entries, the next-directory
    // offset and, with several strips, the two arrays.
    uint32_t HeaderSize() const { return DirectoryEnd() + (StripCount > 1 ? 8 * StripCount : 0); }

    uint32_t ImageWidth = 0;
    uint32_t ImageLength = 0;
    uint32_t BitsPerSample = 1;
    uint32_t SamplesPerPixel = 1;
    uint32_t Compression = 1;
    uint32_t Photometric = 0;
    uint32_t FillOrder = 1;
    uint32_t Orientation = 1;
    uint32_t RowsPerStrip = 0;
    uint32_t PlanarConfiguration = 1;
    bool Predictor = false;
    // Three planes of ColorMapSize 16-bit values: red, then green, then blue.
    std::vector<uint16_t> ColorMap;
    uint32_t ColorMapSize = 0;
    uint32_t StripCount = 0;
    std::vector<uint32_t> StripOffsets;
    std::vector<uint32_t> StripByteCounts;
    // True when the directory lists tile tags; tiles are not read.
    bool Tiled = false;

    uint32_t BitsPerPixel() const { return SamplesPerPixel * BitsPerSample; }

private:
    uint32_t DirectoryEnd() const { return 8 + 2 + 12 * EntryCount() + 4; }

    std::vector<Entry> FEntries;
};

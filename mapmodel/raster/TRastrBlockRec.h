#pragma once
// One 32-byte block record of a sheet raster file, little-endian:
//
//   0  4  Width in pixels          12  8  Date (date-time of the scan)
//   4  4  Height in pixels         20  4  Offset of the block in the file
//   8  4  BitsPerPixel             24  4  Size in bytes (0: no block)
//                                  28  2  Compression (0 none, 1 own LZW)
//                                  30  2  reserved, kept
//
// A sheet raster file starts with 27 of them: 0..24 the 5 × 5 tiles (index
// column × 5 + row, row 0 northmost, column 0 westmost), 25 the larger and
// 26 the smaller overview of the whole sheet.

#include "platform/core/DateTime.h"

#include <cstdint>

class Stream;

struct TRastrBlockRec {
    static constexpr int STORED_SIZE = 32;
    static constexpr int TILE_COUNT = 25;
    static constexpr int LARGE_OVERVIEW = 25;
    static constexpr int SMALL_OVERVIEW = 26;
    static constexpr int RECORD_COUNT = 27;
    static constexpr int HEADER_SIZE = RECORD_COUNT * STORED_SIZE;

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 0;
    TDateTime Date = 0;
    int32_t Offset = 0;
    int32_t Size = 0;
    uint16_t Compression = 0;
    uint16_t Reserved = 0;

    static TRastrBlockRec ReadFrom(Stream& stream);
    void WriteTo(Stream& stream) const;
};

#pragma once
// Writing device-independent bitmap files (BMP) a band of rows at a time:
// the 14-byte file header, the 40-byte info header, the colour table or the
// bit-field masks, then the pixel rows bottom-up, each padded to 4 bytes.
// The file is laid out at its full size when it is created, so the rows of a
// picture drawn in bands go straight to their place and only one band is
// ever held in memory.
//
// Depths and colours: 1 bit black and white; 4 bits the 16 standard colours;
// 8 bits a given 256-entry palette; each pixel takes the nearest entry (least
// squared distance over red, green and blue, the lowest index on a tie).
// 15 bits are 5-5-5 without compression, 16 bits 5-6-5 as bit fields; 24 and
// 32 bits are stored as they are.

#include "platform/canvas/ColorPalette.h"
#include "platform/files/FileStream.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Bits per pixel of a BMP file the writer makes: 1, 4, 8, 15, 16, 24 or 32.
bool ValidBmpBitCount(int bitCount);

// Pictures of more pixels are refused by every reader: they could take
// minutes and gigabytes to decode.
constexpr int64_t BMP_MAX_PIXELS = int64_t(1) << 28;

// BMP files are decoded by Qt's reader; its readers ask this first. True
// when the headers declare more than BMP_MAX_PIXELS pixels, or more than the
// file's bytes could hold: uncompressed rows (each padded to 4 bytes, the
// last one possibly not) past the file's end, or more than 255 pixels per
// two bytes of run-length codes (the longest run one code gives). A few
// hundred bytes could otherwise make the reader fill hundreds of megabytes.
// False for bytes that are no BMP: the reader refuses those itself.
bool BmpDeclaresMorePixelsThanItHolds(const void* data, size_t size);

// The colour table of a depth (0x00BBGGRR): 2 entries for 1 bit, the 16
// standard colours for 4 bits, the palette's 256 for 8 bits (all black
// without one); empty for the deeper formats.
std::vector<uint32_t> BmpColorTable(int bitCount, const ColorPalette* palette);

class BmpWriter {
public:
    static constexpr int FILE_HEADER_SIZE = 14;
    static constexpr int INFO_HEADER_SIZE = 40;

    // Creates the file (an existing one is replaced) and writes the headers
    // and the colour table. Throws EFOpenError when the file cannot be
    // created, EWriteError when it cannot be written, and ERangeError for a
    // size that is not positive, a depth not listed above, or a picture
    // too large for the format's 32-bit sizes (checked before anything is
    // written or allocated).
    BmpWriter(const std::string& fileName, int width, int height, int bitCount, const ColorPalette* palette,
              int32_t pixelsPerMetreX = 0, int32_t pixelsPerMetreY = 0);
    ~BmpWriter();
    BmpWriter(const BmpWriter&) = delete;
    BmpWriter& operator=(const BmpWriter&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int BitCount() const { return FBitCount; }
    int64_t RowBytes() const { return FRowBytes; }
    int64_t PixelOffset() const { return FPixelOffset; }

    // Writes the rows of `band` (as wide as the picture, rows counted from
    // the top) as rows firstRow ... firstRow + band.height() − 1 of the
    // picture. ERangeError when the band does not fit.
    void WriteRows(const QImage& band, int firstRow);
    // Flushes and closes the file; EWriteError on failure. The destructor
    // closes an unfinished file without reporting.
    void Finish();

private:
    void ConvertRow(const QRgb* pixels, uint8_t* out);
    uint8_t IndexOf(QRgb pixel);

    std::unique_ptr<FileStream> FFile;
    int FWidth;
    int FHeight;
    int FBitCount;
    int64_t FRowBytes = 0;
    int64_t FPixelOffset = 0;
    std::vector<uint32_t> FTable;
    std::unordered_map<QRgb, uint8_t> FNearest;
    std::vector<uint8_t> FRow;
};

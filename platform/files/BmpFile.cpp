/*
 * Writes uncompressed bitmap files row by row, and checks the headers of BMP data for sizes its
 * bytes cannot back. The BmpWriter constructor validates its arguments, works out row length and
 * pixel offset, writes the headers and fixes the file's length. WriteRows then converts each row
 * into one shared buffer and seeks to its place, so bands may come in any order until Finish
 * closes the file. Up to 8 bits, the table from BmpColorTable serves twice: it is stored in the
 * file, and IndexOf searches it for pixels not yet in its cache.
 */
#include "platform/files/BmpFile.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace {

// The 16 colours of the platform's standard 4-bit palette, 0x00BBGGRR.
constexpr std::array<uint32_t, 16> STANDARD_16 = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr size_t MAX_CACHED_COLOURS = 65536;
constexpr uint32_t BI_BITFIELDS = 3;

// Low byte first whatever the machine's byte order: 0x1234 is stored as 34 12.
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// 15-bit pixels occupy 16 bits in the file, so row length and header both use 16; BI_RGB instead
// of bit fields marks them as 5-5-5.
int StoredBitCount(int bitCount)
{
    return bitCount == 15 ? 16 : bitCount;
}

} // namespace

bool ValidBmpBitCount(int bitCount)
{
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

bool BmpDeclaresMorePixelsThanItHolds(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    auto u16 = [p](size_t at) { return uint32_t(p[at] | (p[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    constexpr size_t INFO = BmpWriter::FILE_HEADER_SIZE;
    // 14 + 4 bytes cover the signature and the info header's own size field, the first things
    // read.
    if (size < INFO + 4 || p[0] != 'B' || p[1] != 'M')
        return false;
    const uint32_t infoSize = u32(INFO);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bitCount = 0;
    uint32_t compression = BI_RGB;
    if (infoSize == 12) {
        // The old core header: 16-bit sizes, never compressed.
        if (size < INFO + 12)
            return false;
        width = u16(INFO + 4);
        height = u16(INFO + 6);
        bitCount = u16(INFO + 10);
    } else if (infoSize >= 16) {
        if (size < INFO + 16)
            return false;
        // Signed sizes; a negative height is a top-down picture.
        width = std::abs(int64_t(int32_t(u32(INFO + 4))));
        // Widened to 64 bits before abs, because the absolute value of -2^31 does not fit a 32-bit
        // int.
        height = std::abs(int64_t(int32_t(u32(INFO + 8))));
        bitCount = u16(INFO + 14);
        if (infoSize >= 20 && size >= INFO + 20)
            compression = u32(INFO + 16);
    } else {
        return false;
    }
    if (width == 0 || height == 0)
        return false;
    // Both sizes are at most 2^31, so the product fits.
    const int64_t pixels = width * height;
    if (pixels > BMP_MAX_PIXELS)
        return true;
    // The pixels follow the two headers (and the colour table).
    const int64_t bytes = int64_t(size) - int64_t(INFO) - std::min<int64_t>(infoSize, int64_t(size));
    // With 1000 bytes left there are 500 two-byte codes, so up to 127500 pixels pass. A header
    // size running past the file's end makes bytes zero or negative, and then both branches give
    // true.
    if (compression == BI_RLE8 || compression == BI_RLE4)
        return pixels > bytes / 2 * 255;
    const int64_t bits = width * std::max<int64_t>(bitCount, 1);
    const int64_t stride = (bits + 31) / 32 * 4;
    // For 10 x 3 pixels at 24 bits the stride is 32 and the last row needs 30 bytes, so at least 2
    // * 32 + 30 = 94 must follow.
    return (height - 1) * stride + (bits + 7) / 8 > bytes;
}

std::vector<uint32_t> BmpColorTable(int bitCount, const ColorPalette* palette)
{
    switch (bitCount) {
    case 1:
        return {0x000000, 0xFFFFFF};
    case 4:
        return {STANDARD_16.begin(), STANDARD_16.end()};
    case 8: {
        // Starts all black, which is what remains when no palette is given.
        std::vector<uint32_t> table(ColorPalette::SIZE, 0);
        if (palette != nullptr)
            for (int i = 0; i < ColorPalette::SIZE; ++i)
                table[size_t(i)] = palette->Entry(i) & 0xFFFFFF;
        return table;
    }
    default:
        return {};
    }
}

BmpWriter::BmpWriter(const std::string& fileName, int width, int height, int bitCount, const ColorPalette* palette,
                     int32_t pixelsPerMetreX, int32_t pixelsPerMetreY)
    : FWidth(width), FHeight(height), FBitCount(bitCount)
{
    if (width <= 0 || height <= 0)
        throw ERangeError("BMP: размер растра " + std::to_string(width) + " x " + std::to_string(height));
    if (!ValidBmpBitCount(bitCount))
        throw ERangeError("BMP: глубина цвета " + std::to_string(bitCount));
    const int stored = StoredBitCount(bitCount);
    // Rounded up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, so 8 words or 32 bytes.
    FRowBytes = (int64_t(width) * stored + 31) / 32 * 4;
    FTable = BmpColorTable(bitCount, palette);
    const int64_t extra = bitCount == 16 ? 12 : int64_t(FTable.size()) * 4;
    // 8 bits: 14 + 40 + 1024 = 1078; 16 bits, with three masks: 66; 24 bits: 54.
    FPixelOffset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + extra;
    const int64_t imageSize = FRowBytes * height;
    const int64_t fileSize = FPixelOffset + imageSize;
    // The headers hold the sizes in 32 bits.
    if (fileSize > int64_t(std::numeric_limits<uint32_t>::max()))
        throw ERangeError("BMP: растр " + std::to_string(width) + " x " + std::to_string(height) +
                          " слишком велик для формата");

    // Zero-filled, so header fields not set below stay 0.
    std::vector<uint8_t> head(size_t(FPixelOffset), 0);
    uint8_t* f = head.data();
    f[0] = 'B';
    f[1] = 'M';
    Put32(f + 2, uint32_t(fileSize));
    Put32(f + 10, uint32_t(FPixelOffset));
    uint8_t* info = f + FILE_HEADER_SIZE;
    Put32(info + 0, INFO_HEADER_SIZE);
    Put32(info + 4, uint32_t(width));
    Put32(info + 8, uint32_t(height)); // positive: rows bottom-up
    Put16(info + 12, 1);
    Put16(info + 14, uint16_t(stored));
    Put32(info + 16, bitCount == 16 ? BI_BITFIELDS : BI_RGB);
    Put32(info + 20, uint32_t(imageSize));
    Put32(info + 24, uint32_t(pixelsPerMetreX));
    Put32(info + 28, uint32_t(pixelsPerMetreY));
    // Colours used and important: 0, the whole table.
    uint8_t* after = info + INFO_HEADER_SIZE;
    if (bitCount == 16) {
        // Red, green and blue masks; they must agree with the shifts of the 16-bit case in
        // ConvertRow.
        Put32(after + 0, 0xF800);
        Put32(after + 4, 0x07E0);
        Put32(after + 8, 0x001F);
    } else {
        for (size_t i = 0; i < FTable.size(); ++i) {
            // RGBQUAD: blue, green, red, 0.
            uint32_t c = FTable[i];
            after[4 * i + 0] = uint8_t(c >> 16);
            after[4 * i + 1] = uint8_t(c >> 8);
            after[4 * i + 2] = uint8_t(c);
            after[4 * i + 3] = 0;
        }
    }

    FFile = std::make_unique<FileStream>(fileName, FileMode::Create);
    FFile->WriteBuffer(head.data(), head.size());
    // The extension reads as zeros, so a row never written shows as index 0 or black.
    FFile->SetSize(fileSize);
    FRow.assign(size_t(FRowBytes), 0);
}

BmpWriter::~BmpWriter() = default;

uint8_t BmpWriter::IndexOf(QRgb pixel)
{
    // Alpha is dropped so that pixels differing only in it share one cache entry.
    pixel &= 0xFFFFFF;
    auto found = FNearest.find(pixel);
    if (found != FNearest.end())
        return found->second;
    const int r = qRed(pixel);
    const int g = qGreen(pixel);
    const int b = qBlue(pixel);
    int best = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < FTable.size(); ++i) {
        // Table entries keep red in the low byte, unlike QRgb, hence the separate unpacking.
        const uint32_t c = FTable[i];
        const int dr = int(c & 0xFF) - r;
        const int dg = int((c >> 8) & 0xFF) - g;
        const int db = int((c >> 16) & 0xFF) - b;
        const int64_t distance = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
        // Strictly less, so the first of equally near entries wins. With the 1-bit table, grey 127
        // goes to black and 128 to white.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    // Map pictures hold few colours; a picture with many (a photograph
    // under the map) starts the cache afresh rather than let it grow.
    if (FNearest.size() >= MAX_CACHED_COLOURS)
        FNearest.clear();
    FNearest.emplace(pixel, uint8_t(best));
    return uint8_t(best);
}

void BmpWriter::ConvertRow(const QRgb* pixels, uint8_t* out)
{
    // The 1-bit and 4-bit cases only OR bits in, so the previous row must be wiped; this also
    // zeroes the padding.
    std::fill(out, out + FRowBytes, uint8_t(0));
    switch (FBitCount) {
    // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
    case 1:
        for (int x = 0; x < FWidth; ++x)
            if (IndexOf(pixels[x]) != 0)
                out[x >> 3] |= uint8_t(0x80 >> (x & 7));
        break;
    // Even x takes the high half of the byte, odd x the low half.
    case 4:
        for (int x = 0; x < FWidth; ++x)
            out[x >> 1] |= uint8_t((x & 1) != 0 ? IndexOf(pixels[x]) : IndexOf(pixels[x]) << 4);
        break;
    case 8:
        for (int x = 0; x < FWidth; ++x)
            out[x] = IndexOf(pixels[x]);
        break;
    case 15:
        for (int x = 0; x < FWidth; ++x) {
            const QRgb p = pixels[x];
            Put16(out + 2 * x, uint16_t(((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) | (qBlue(p) >> 3)));
        }
        break;
    // Green keeps 6 bits and the others 5: pure red gives 0xF800, white 0xFFFF.
    case 16:
        for (int x = 0; x < FWidth; ++x) {
            const QRgb p = pixels[x];
            Put16(out + 2 * x, uint16_t(((qRed(p) >> 3) << 11) | ((qGreen(p) >> 2) << 5) | (qBlue(p) >> 3)));
        }
        break;
    case 24:
        for (int x = 0; x < FWidth; ++x) {
            const QRgb p = pixels[x];
            out[3 * x + 0] = uint8_t(qBlue(p));
            out[3 * x + 1] = uint8_t(qGreen(p));
            out[3 * x + 2] = uint8_t(qRed(p));
        }
        break;
    default:
        for (int x = 0; x < FWidth; ++x) {
            const QRgb p = pixels[x];
            out[4 * x + 0] = uint8_t(qBlue(p));
            out[4 * x + 1] = uint8_t(qGreen(p));
            out[4 * x + 2] = uint8_t(qRed(p));
            out[4 * x + 3] = 0;
        }
        break;
    }
}

void BmpWriter::WriteRows(const QImage& band, int firstRow)
{
    // The stream is gone after Finish, so later rows are refused.
    if (!FFile)
        throw EWriteError("BMP");
    // Subtracting firstRow, already known not to be negative, avoids the overflow that adding it
    // to the band's height could cause.
    if (band.width() != FWidth || firstRow < 0 || band.height() > FHeight - firstRow)
        throw ERangeError("BMP: полоса вне растра");
    const QImage rgb = band.format() == QImage::Format_RGB32 || band.format() == QImage::Format_ARGB32
                           ? band
                           : band.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        ConvertRow(reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), FRow.data());
        // Rows are stored bottom-up: in a picture 100 high, row 20 from the top is file row 79.
        const int64_t fileRow = FHeight - 1 - (firstRow + y);
        FFile->SetPosition(FPixelOffset + fileRow * FRowBytes);
        FFile->WriteBuffer(FRow.data(), FRow.size());
    }
}

void BmpWriter::Finish()
{
    // A repeated call does nothing. If Sync throws, the stream stays open and is closed by the
    // destructor or a later successful call.
    if (!FFile)
        return;
    FFile->Sync();
    FFile.reset();
}

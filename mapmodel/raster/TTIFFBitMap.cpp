#include "mapmodel/raster/TTIFFBitMap.h"

#include "mapmodel/raster/PictureLoaders.h"
#include "mapmodel/raster/TIFD.h"
#include "mapmodel/raster/TLZW.h"
#include "platform/core/Beep.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

const char* const READ_FAILED = "Picture reading failed!";
// Bytes of strips gathered before one write call.
constexpr uint64_t OUTPUT_BYTES = 1 << 20;

// A 16-bit colour-map value as 8 bits, the way the TIFF standard scales them.
int ColorMapLevel(uint16_t v) { return (v + 128) / 257; }

QVector<QRgb> GreyRamp(int bits, bool whiteIsZero)
{
    int n = 1 << bits;
    QVector<QRgb> table(n);
    for (int i = 0; i < n; ++i) {
        int index = whiteIsZero ? n - 1 - i : i;
        int level = bits == 4 ? 16 * index + 15 : index;
        table[i] = qRgb(level, level, level);
    }
    return table;
}

bool IsGreyRamp(const QImage& image, int bits)
{
    QVector<QRgb> ramp = GreyRamp(bits, false);
    QVector<QRgb> table = image.colorTable();
    if (table.size() > ramp.size())
        return false;
    for (int i = 0; i < table.size(); ++i)
        if ((table[i] | 0xFF000000u) != ramp[i])
            return false;
    return true;
}

// Reads the strips of a file front to back through one buffer, so that
// strips lying one after the other cost one read call per megabyte, not one
// per strip. A strip larger than the buffer is read whole.
class StripWindow {
public:
    StripWindow(Stream& stream, uint64_t fileSize) : FStream(stream), FFileSize(fileSize) {}

    // The count bytes at offset, which the caller has checked lie inside
    // the file.
    const uint8_t* Bytes(uint64_t offset, uint64_t count)
    {
        if (count == 0)
            return FBuffer.data();
        if (offset < FStart || offset + count > FStart + FLength) {
            const uint64_t length = std::min(std::max<uint64_t>(count, WINDOW_BYTES), FFileSize - offset);
            if (FBuffer.size() < length)
                FBuffer.resize(static_cast<size_t>(length));
            FStream.SetPosition(static_cast<int64_t>(offset));
            FStream.ReadBuffer(FBuffer.data(), static_cast<size_t>(length));
            FStart = offset;
            FLength = length;
        }
        return FBuffer.data() + (offset - FStart);
    }

private:
    static constexpr uint64_t WINDOW_BYTES = 1 << 20;
    Stream& FStream;
    const uint64_t FFileSize;
    std::vector<uint8_t> FBuffer;
    uint64_t FStart = 0;
    uint64_t FLength = 0;
};

// Pictures from this size up take their memory from the system directly.
constexpr size_t LARGE_PICTURE_BYTES = size_t(8) << 20;
constexpr size_t LARGE_PAGE_BYTES = size_t(2) << 20;
// Plain strips read straight into the picture go in calls of this size.
constexpr size_t DIRECT_READ_BYTES = size_t(8) << 20;

struct PictureBlock {
    void* Address;
    size_t Length;
};

// The memory of the last large picture let go, kept for the next one. The
// first touch of new memory is the dearest part of reading a plain picture
// (on virtual machines whose host takes freed memory back it costs many
// times the copying), and pictures are often opened one after another. The
// kept block is marked free (MADV_FREE): the system takes its pages back
// whenever it needs them, and until then they come back without that cost.
std::mutex GSpareBlockLock;
PictureBlock GSpareBlock{nullptr, 0};

void ReleasePictureBlock(void* info)
{
    std::unique_ptr<PictureBlock> block(static_cast<PictureBlock*>(info));
#ifdef MADV_FREE
    if (::madvise(block->Address, block->Length, MADV_FREE) == 0) {
        PictureBlock old{nullptr, 0};
        {
            std::lock_guard<std::mutex> lock(GSpareBlockLock);
            old = GSpareBlock;
            GSpareBlock = *block;
        }
        if (old.Address != nullptr)
            ::munmap(old.Address, old.Length);
        return;
    }
#endif
    ::munmap(block->Address, block->Length);
}

// A block of `length` bytes (a multiple of the large page) aligned to the
// large page: the kept block when it is large enough (its bytes are then
// whatever they are, and `zero` is false), else new memory from the system,
// all zero, which the system may back with 2 MB pages (one fault where
// 4 KB pages take 512). Null when the system has no memory to give.
void* TakePictureBlock(size_t length, bool& zero)
{
    PictureBlock spare{nullptr, 0};
    {
        std::lock_guard<std::mutex> lock(GSpareBlockLock);
        std::swap(spare, GSpareBlock);
    }
    if (spare.Address != nullptr) {
        if (spare.Length >= length) {
            // The part beyond this picture goes back to the system.
            if (spare.Length > length)
                ::munmap(static_cast<uint8_t*>(spare.Address) + length, spare.Length - length);
            zero = false;
            return spare.Address;
        }
        ::munmap(spare.Address, spare.Length);
    }
    void* mapped = ::mmap(nullptr, length + LARGE_PAGE_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                          -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    // Keep the aligned part only.
    auto* start = static_cast<uint8_t*>(mapped);
    const size_t head =
        (LARGE_PAGE_BYTES - reinterpret_cast<uintptr_t>(start) % LARGE_PAGE_BYTES) % LARGE_PAGE_BYTES;
    if (head > 0)
        ::munmap(start, head);
    ::munmap(start + head + length, LARGE_PAGE_BYTES - head);
    uint8_t* aligned = start + head;
#ifdef MADV_HUGEPAGE
    ::madvise(aligned, length, MADV_HUGEPAGE);
#endif
    zero = true;
    return aligned;
}

// The bytes of one row of a picture in one of the formats pictures are read
// into, padding included.
qsizetype PictureLineBytes(int width, QImage::Format format)
{
    const int depth = format == QImage::Format_Mono ? 1 : format == QImage::Format_Indexed8 ? 8 : 24;
    return (static_cast<qsizetype>(width) * depth + 31) / 32 * 4;
}

// A new picture. With `zeroed` all its bytes, row padding included, are
// zero; without, the caller writes every byte of it.
QImage NewPicture(int width, int height, QImage::Format format, bool zeroed)
{
    const qsizetype lineBytes = PictureLineBytes(width, format);
    const size_t bytes = static_cast<size_t>(lineBytes) * static_cast<size_t>(height);
    if (bytes >= LARGE_PICTURE_BYTES) {
        const size_t length = (bytes + LARGE_PAGE_BYTES - 1) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
        bool zero = false;
        if (void* address = TakePictureBlock(length, zero)) {
            auto block = std::make_unique<PictureBlock>(PictureBlock{address, length});
            QImage image(static_cast<uchar*>(address), width, height, lineBytes, format, ReleasePictureBlock,
                         block.get());
            if (!image.isNull()) {
                block.release();
                if (zeroed && !zero)
                    std::memset(image.bits(), 0, bytes);
                return image;
            }
            ::munmap(address, length);
        }
    }
    QImage image(width, height, format);
    if (!image.isNull() && zeroed)
        std::memset(image.bits(), 0, static_cast<size_t>(image.sizeInBytes()));
    return image;
}

}  // namespace

TTIFFBitMap::TTIFFBitMap() = default;

void TTIFFBitMap::SetImage(const QImage& image, int pixelBits)
{
    if (image.format() == QImage::Format_Mono) {
        FImage = image;
        FPixelBits = 1;
    } else if (image.format() == QImage::Format_MonoLSB) {
        FImage = image.convertToFormat(QImage::Format_Mono);
        FPixelBits = 1;
    } else if (image.format() == QImage::Format_Indexed8) {
        FImage = image;
        FPixelBits = pixelBits == 4 ? 4 : 8;
    } else {
        FImage = image.convertToFormat(QImage::Format_RGB888);
        FPixelBits = 24;
    }
}

void TTIFFBitMap::LoadFromFile(const std::string& fileName)
{
    FImage = QImage();
    std::unique_ptr<FileStream> file;
    try {
        file = std::make_unique<FileStream>(fileName, FileMode::OpenRead);
    } catch (const EFOpenError&) {
        SoundBeep();
        return;
    }
    // Whoever opens a picture by name carries on without it: a damaged file
    // is the picture's own message, never an exception.
    try {
        LoadFromStream(*file);
    } catch (const std::exception&) {
        ShowError(READ_FAILED);
    }
}

void TTIFFBitMap::LoadFromStream(Stream& stream)
{
    TIFD ifd;
    ifd.Read(stream);
    const uint64_t fileSize = static_cast<uint64_t>(stream.Size());
    const uint32_t bpp = ifd.BitsPerPixel();
    bool supported = (ifd.SamplesPerPixel == 1 && (bpp == 1 || bpp == 4 || bpp == 8)) ||
                     (ifd.BitsPerSample == 8 && (ifd.SamplesPerPixel == 3 || ifd.SamplesPerPixel == 4));
    if (!supported)
        throw EReadError("Файлы TIFF с такими точками не поддерживаются: " + std::to_string(ifd.SamplesPerPixel) +
                         " × " + std::to_string(ifd.BitsPerSample) + " бит");
    if (ifd.SamplesPerPixel > 1 && ifd.PlanarConfiguration == 2)
        throw EReadError("Файлы TIFF с раздельными плоскостями цветов не поддерживаются");
    const uint32_t width = ifd.ImageWidth;
    const uint32_t height = ifd.ImageLength;
    const uint64_t rowLength = (static_cast<uint64_t>(width) * bpp + 7) / 8;
    // LZW gives at most about 4096 bytes per 12-bit code, so a picture much
    // larger than that cannot come from this file; the limit also keeps a
    // damaged size from claiming all memory.
    if (width > 0x7FFFFFF || height > 0x7FFFFFF || rowLength * height > fileSize * 4096 ||
        static_cast<uint64_t>(width) * 4 * height > 0x7FFFFFFF)
        throw EReadError("Файл TIFF повреждён: размер изображения не согласуется с файлом");
    const bool palette = ifd.Photometric == 3 && (bpp == 4 || bpp == 8);
    if (palette && ifd.ColorMapSize < (1u << bpp))
        throw EReadError("Файл TIFF повреждён: нет таблицы цветов");

    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const QImage::Format format =
        bpp == 1 ? QImage::Format_Mono : bpp == 4 || bpp == 8 ? QImage::Format_Indexed8 : QImage::Format_RGB888;
    // Rows that lie end to end in the picture as they do in the file take
    // the file's bytes as they stand.
    const bool rowsAsStored =
        (bpp == 1 || bpp == 8 || bpp == 24) && static_cast<uint64_t>(PictureLineBytes(w, format)) == rowLength;
    const uint32_t rowsPerStrip = ifd.RowsPerStrip;
    const uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    const uint64_t stripBytes = static_cast<uint64_t>(rowsPerStrip) * rowLength;
    // Plain strips that follow one another in the file, all there: the
    // picture's bytes are one run of the file, read in a few calls, and
    // every byte of the picture comes from the file.
    bool oneRun = ifd.Compression == 1 && rowsAsStored && ifd.StripCount >= strips &&
                  ifd.StripOffsets[0] + rowLength * height <= fileSize;
    for (uint32_t k = 1; oneRun && k < strips; ++k)
        oneRun = ifd.StripOffsets[k] == ifd.StripOffsets[0] + k * stripBytes;

    // Otherwise rows that stay unread, and the padding at the end of every
    // row, keep zeros.
    QImage image = NewPicture(w, h, format, !oneRun);
    if (bpp == 1) {
        if (ifd.Photometric == 0)
            image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        else
            image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    } else if (bpp == 4 || bpp == 8) {
        if (palette) {
            const uint32_t n = ifd.ColorMapSize;
            QVector<QRgb> table(1 << bpp);
            for (int i = 0; i < table.size(); ++i)
                table[i] = qRgb(ColorMapLevel(ifd.ColorMap[i]), ColorMapLevel(ifd.ColorMap[n + i]),
                                ColorMapLevel(ifd.ColorMap[2 * n + i]));
            image.setColorTable(table);
        } else {
            image.setColorTable(GreyRamp(static_cast<int>(bpp), ifd.Photometric == 0));
        }
    }
    if (image.isNull())
        throw EReadError("Недостаточно памяти для изображения TIFF");

    // Strips are decoded straight into the picture's rows.
    const size_t usedBytes = bpp == 4 ? width : bpp == 32 ? 3 * static_cast<size_t>(width) : rowLength;
    auto setRow = [&](uint64_t y, const uint8_t* src) {
        uint8_t* dst = image.scanLine(static_cast<int>(y));
        if (bpp == 1 || bpp == 8 || bpp == 24) {
            std::memcpy(dst, src, usedBytes);
        } else if (bpp == 4) {
            for (uint32_t x = 0; x < width; ++x)
                dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
        } else {
            for (uint32_t x = 0; x < width; ++x)
                std::memcpy(dst + 3 * x, src + 4 * x, 3);
        }
    };

    uint64_t rowsSet = 0;
    if (oneRun) {
        uint8_t* to = image.bits();
        const uint64_t total = rowLength * height;
        stream.SetPosition(static_cast<int64_t>(ifd.StripOffsets[0]));
        for (uint64_t done = 0; done < total;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(DIRECT_READ_BYTES, total - done));
            stream.ReadBuffer(to + done, n);
            done += n;
        }
        rowsSet = height;
    } else if (ifd.Compression == 1 || ifd.Compression == 5) {
        TLZW lzw;
        StripWindow window(stream, fileSize);
        std::vector<uint8_t> strip;
        for (uint32_t k = 0; k < strips && k < ifd.StripCount; ++k) {
            const uint32_t firstRow = k * rowsPerStrip;
            const uint32_t rows = std::min(rowsPerStrip, height - firstRow);
            uint64_t rowsRead = 0;
            if (ifd.Compression == 1) {
                uint64_t available = fileSize - ifd.StripOffsets[k];
                rowsRead = std::min<uint64_t>(rows, available / rowLength);
                const uint8_t* src = window.Bytes(ifd.StripOffsets[k], rowsRead * rowLength);
                for (uint64_t r = 0; r < rowsRead; ++r)
                    setRow(firstRow + r, src + r * rowLength);
            } else {
                const size_t wanted = static_cast<size_t>(rowLength * rows);
                uint8_t* target = image.scanLine(static_cast<int>(firstRow));
                if (!rowsAsStored) {
                    strip.resize(wanted);
                    target = strip.data();
                }
                const uint8_t* codes = window.Bytes(ifd.StripOffsets[k], ifd.StripByteCounts[k]);
                size_t decoded = lzw.Decode(codes, ifd.StripByteCounts[k], target, wanted);
                rowsRead = decoded / rowLength;
                // A row decoded in part stays unread.
                if (rowsAsStored)
                    std::memset(target + rowsRead * rowLength, 0, decoded - rowsRead * rowLength);
                // Horizontal differencing is defined for 8-bit samples only.
                if (ifd.Predictor && ifd.BitsPerSample == 8) {
                    const size_t step = ifd.SamplesPerPixel;
                    const size_t span = step * (width - 1);
                    for (uint64_t r = 0; r < rowsRead; ++r) {
                        uint8_t* p = target + r * rowLength;
                        for (size_t i = 0; i < span; ++i)
                            p[i + step] = static_cast<uint8_t>(p[i + step] + p[i]);
                    }
                }
                if (!rowsAsStored)
                    for (uint64_t r = 0; r < rowsRead; ++r)
                        setRow(firstRow + r, strip.data() + r * rowLength);
            }
            rowsSet += rowsRead;
        }
    }
    if (ifd.Compression == 5)
        FCompressed = true;

    if (palette)
        image = image.convertToFormat(QImage::Format_RGB888);
    FImage = image;
    FPixelBits = bpp == 32 || palette ? 24 : static_cast<int>(bpp);
    if (rowsSet < height)
        ShowError(READ_FAILED);
}

bool TTIFFBitMap::SaveToFile(const std::string& fileName)
{
    try {
        SafeSaveStream file(fileName);
        SaveToStream(file);
        file.Commit();
        return true;
    } catch (const std::exception&) {
        ShowError("Picture Write Failed");
        return false;
    }
}

void TTIFFBitMap::SaveToStream(Stream& stream)
{
    if (FImage.isNull() || FImage.width() <= 0 || FImage.height() <= 0)
        throw EWriteError("Пустой рисунок нельзя записать в файл TIFF");
    if (FImage.width() > 65535 || FImage.height() > 65535)
        throw EWriteError("Рисунок шире или выше 65535 точек нельзя записать в файл TIFF");
    const uint32_t width = static_cast<uint32_t>(FImage.width());
    const uint32_t height = static_cast<uint32_t>(FImage.height());

    // Indexed pictures whose colours are the grey ramp are written as their
    // indices; any other palette would lose its colours that way, so those
    // pictures go out as RGB.
    QImage source = FImage;
    TIFD ifd;
    ifd.ImageWidth = width;
    ifd.ImageLength = height;
    if (FPixelBits == 1 && source.format() == QImage::Format_Mono) {
        ifd.BitsPerSample = 1;
        ifd.Photometric = 0;
    } else if ((FPixelBits == 4 || FPixelBits == 8) && source.format() == QImage::Format_Indexed8 &&
               IsGreyRamp(source, FPixelBits)) {
        ifd.BitsPerSample = static_cast<uint32_t>(FPixelBits);
        ifd.Photometric = 1;
    } else {
        if (source.format() != QImage::Format_RGB888)
            source = source.convertToFormat(QImage::Format_RGB888);
        ifd.BitsPerSample = 8;
        ifd.SamplesPerPixel = 3;
        ifd.Photometric = 2;
    }
    ifd.Compression = FCompressed ? 5 : 1;
    const uint32_t bpp = ifd.BitsPerPixel();
    const uint64_t r = (static_cast<uint64_t>(width) * bpp + 7) / 8;
    const uint64_t total = r * height;
    const uint64_t s = std::min(std::max(r * (32768 / r), r), total);
    ifd.StripCount = static_cast<uint32_t>((total + s - 1) / s);
    ifd.RowsPerStrip = static_cast<uint32_t>(std::min<uint64_t>(s / r, height));
    if (ifd.HeaderSize() + TLZW::EncodedCapacity(static_cast<size_t>(total)) + ifd.StripCount > 0xFFFFFFFFull)
        throw EWriteError("Рисунок слишком велик для файла TIFF");
    ifd.StripOffsets.resize(ifd.StripCount);
    ifd.StripByteCounts.resize(ifd.StripCount);
    for (uint32_t k = 0; k < ifd.StripCount; ++k) {
        ifd.StripOffsets[k] = static_cast<uint32_t>(ifd.HeaderSize() + k * s);
        ifd.StripByteCounts[k] = static_cast<uint32_t>(k + 1 < ifd.StripCount ? s : total - s * k);
    }

    const int64_t base = stream.Position();
    ifd.Write(stream, base);

    // In a 1-bit row a dark colour is 1, a light one 0.
    uint8_t mask0 = 0;
    uint8_t mask1 = 0xFF;
    if (bpp == 1) {
        QVector<QRgb> table = source.colorTable();
        QRgb c0 = table.size() > 0 ? table[0] : qRgb(0, 0, 0);
        QRgb c1 = table.size() > 1 ? table[1] : qRgb(255, 255, 255);
        mask0 = qGray(c0) < 128 ? 0xFF : 0;
        mask1 = qGray(c1) < 128 ? 0xFF : 0;
    }

    auto putRow = [&](uint32_t y, uint8_t* dst) {
        const uint8_t* src = source.constScanLine(static_cast<int>(y));
        if (bpp == 1) {
            for (uint64_t i = 0; i < r; ++i)
                dst[i] = static_cast<uint8_t>((src[i] & mask1) | (~src[i] & mask0));
            if (width % 8 != 0)
                dst[r - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
        } else if (bpp == 4) {
            std::memset(dst, 0, static_cast<size_t>(r));
            for (uint32_t x = 0; x < width; ++x)
                dst[x >> 1] |= static_cast<uint8_t>((x & 1) ? (src[x] & 0x0F) : ((src[x] & 0x0F) << 4));
        } else {
            std::memcpy(dst, src, static_cast<size_t>(r));
        }
    };
    // 8- and 24-bit rows that lie end to end in the picture are a strip as
    // they stand: the coder reads them in place.
    const bool rowsAsStored = (bpp == 8 || bpp == 24) && static_cast<uint64_t>(source.bytesPerLine()) == r;

    // Strips follow the directory one after the other. They gather in one
    // buffer, written out whenever the next strip would not fit: one write
    // call per megabyte, from memory that stays in use (handing the kernel
    // the whole picture at once proved slower than copying it through).
    const uint64_t largestStrip = FCompressed ? TLZW::EncodedCapacity(static_cast<size_t>(s)) + 1 : s;
    const uint64_t wanted = FCompressed ? TLZW::EncodedCapacity(static_cast<size_t>(total)) + ifd.StripCount : total;
    const size_t bufferSize = static_cast<size_t>(std::max(std::min(OUTPUT_BYTES, wanted), largestStrip));
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bufferSize]);
    size_t used = 0;
    auto room = [&](size_t count) -> uint8_t* {
        if (used + count > bufferSize) {
            stream.WriteBuffer(buffer.get(), used);
            used = 0;
        }
        return buffer.get() + used;
    };

    TLZW lzw;
    std::vector<uint8_t> strip;
    uint64_t position = ifd.HeaderSize();
    stream.SetPosition(base + static_cast<int64_t>(position));
    for (uint32_t k = 0; k < ifd.StripCount; ++k) {
        const uint32_t firstRow = k * ifd.RowsPerStrip;
        const uint32_t rows = std::min(ifd.RowsPerStrip, height - firstRow);
        const size_t stripBytes = static_cast<size_t>(r * rows);
        if (FCompressed) {
            const uint8_t* data = nullptr;
            if (rowsAsStored) {
                data = source.constScanLine(static_cast<int>(firstRow));
            } else {
                strip.resize(stripBytes);
                for (uint32_t y = 0; y < rows; ++y)
                    putRow(firstRow + y, strip.data() + y * r);
                data = strip.data();
            }
            const size_t capacity = TLZW::EncodedCapacity(stripBytes) + 1;
            uint8_t* codes = room(capacity);
            size_t n = lzw.Encode(data, stripBytes, codes, capacity);
            // Strips start at even offsets: a pad byte follows an odd end.
            if (n % 2 != 0)
                codes[n] = 0;
            size_t padded = n + n % 2;
            used += padded;
            ifd.StripOffsets[k] = static_cast<uint32_t>(position);
            ifd.StripByteCounts[k] = static_cast<uint32_t>(n);
            position += padded;
        } else {
            uint8_t* dst = room(stripBytes);
            for (uint32_t y = 0; y < rows; ++y)
                putRow(firstRow + y, dst + y * r);
            used += stripBytes;
            position += stripBytes;
        }
    }
    stream.WriteBuffer(buffer.get(), used);
    if (FCompressed) {
        ifd.Write(stream, base);
        stream.SetPosition(base + static_cast<int64_t>(position));
    }
}

void TTIFFBitMap::ReadData(Stream& stream)
{
    uint32_t length = stream.ReadU32();
    stream.Require(length);
    std::vector<uint8_t> bytes(length);
    if (length > 0)
        stream.ReadBuffer(bytes.data(), length);
    MemoryStream file(bytes.data(), bytes.size());
    LoadFromStream(file);
}

void TTIFFBitMap::WriteData(Stream& stream)
{
    MemoryStream file;
    SaveToStream(file);
    stream.WriteU32(static_cast<uint32_t>(file.Size()));
    file.SaveToStream(stream);
}

void TTIFFBitMap::Register()
{
    RegisterPictureLoader("TIF", "TIF Image", [](const std::string& fileName) {
        TTIFFBitMap picture;
        picture.LoadFromFile(fileName);
        return picture.Image();
    });
}

void TTIFFBitMap::Unregister() { UnregisterPictureLoader("TIF"); }

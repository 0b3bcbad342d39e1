/*
 * Stores one plan sheet's record and turns the blocks of its raster file into bitmaps.
 * CheckRasterHeader loads the block records when they are unread or the file's date stamp has
 * changed, and ReadTile decodes the block of one record. ReadTile relies on the path and the
 * presence flag left by that check and does not look at the date itself, so the check has to come
 * first. Sizes taken from the file are tested before bits are copied, and a tile that cannot be
 * decoded comes back as a null handle.
 */
#include "mapmodel/raster/TPlan.h"

#include "foundation/cache/TBlockRastrList.h"
#include "foundation/cache/TFileCacheStream.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/raster/RastrPalette.h"
#include "mapmodel/raster/TLZWCompress.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Path.h"

#include <cstring>
#include <exception>
#include <memory>

namespace {

// Bitmap bits are rows from top to bottom, each padded to 16 bits.
struct TileLayout {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 0;
    // 64 bits wide, so that a damaged width times 32 bits cannot overflow before the limit is
    // tested.
    int64_t RowBytes = 0;
    int64_t BitsBytes = 0;
};

bool LayoutOf(const TRastrBlockRec& rec, TileLayout& layout)
{
    if (rec.Width <= 0 || rec.Height <= 0 || rec.Size <= 0 || rec.Offset < 0)
        return false;
    switch (rec.BitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    layout.Width = rec.Width;
    layout.Height = rec.Height;
    layout.BitsPerPixel = rec.BitsPerPixel;
    // Rounds up to whole 16-bit words: 10 pixels of 1 bit take 2 bytes, and 5 pixels of 24 bits
    // take 15 bytes padded to 16.
    layout.RowBytes = (int64_t(rec.Width) * rec.BitsPerPixel + 15) / 16 * 2;
    // Dividing the limit avoids an overflowing product; Height is known to be above zero here.
    if (layout.RowBytes > TPlan::MAX_TILE_BYTES / rec.Height)
        return false;
    layout.BitsBytes = layout.RowBytes * rec.Height;
    return true;
}

// A bitmap for the tile, only when the bytes cover every padded row.
BitmapHandle NewTileBitmap(const TileLayout& layout, size_t size)
{
    if (int64_t(size) < layout.BitsBytes)
        return nullptr;
    return CanvasBitmap::Create(layout.Width, layout.Height, layout.BitsPerPixel == 1);
}

BitmapHandle MonoBitmap(const TileLayout& layout, const uint8_t* bits, size_t size)
{
    BitmapHandle bitmap = NewTileBitmap(layout, size);
    if (!bitmap)
        return nullptr;
    // Copied row by row because QImage pads its own rows to 32 bits: 10 pixels take 2 bytes in the
    // block but 4 in the image.
    QImage& image = bitmap->Image();
    // A set bit is ink; the bitmap keeps the bits as they are and the drawing
    // gives them their colours.
    for (int y = 0; y < layout.Height; ++y)
        std::memcpy(image.scanLine(y), bits + layout.RowBytes * y, size_t(layout.RowBytes));
    return bitmap;
}

QRgb PaletteRgb(const ColorPalette* palette, int index)
{
    // An entry has red in its low byte, so 0x000000FF is pure red. Without a palette every index
    // gives black.
    uint32_t c = palette ? palette->Entry(index) : 0;
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

BitmapHandle ColourBitmap(const TileLayout& layout, const uint8_t* bits, size_t size, const ColorPalette* palette)
{
    BitmapHandle bitmap = NewTileBitmap(layout, size);
    if (!bitmap)
        return nullptr;
    QImage& image = bitmap->Image();
    for (int y = 0; y < layout.Height; ++y) {
        const uint8_t* row = bits + layout.RowBytes * y;
        // Writes 32-bit pixels, so the tile must not be a 1-bit one: its image is monochrome, and
        // the default case below would read four bytes per pixel. ReadTile sends those tiles to
        // MonoBitmap.
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < layout.Width; ++x) {
            switch (layout.BitsPerPixel) {
            case 4:
                // The left pixel of a pair is in the high half: byte 0x5A gives index 5, then 10.
                out[x] = PaletteRgb(palette, (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4);
                break;
            case 8:
                out[x] = PaletteRgb(palette, row[x]);
                break;
            case 24:
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default:
                out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                break;
            }
        }
    }
    return bitmap;
}

// Colour block contents: int32 N, N bytes of bits, a palette block.
BitmapHandle ColourFromStream(const TileLayout& layout, Stream& stream, PaletteHandle& palette)
{
    int32_t n = stream.ReadI32();
    // This also turns away a negative length before it is converted to size_t.
    if (n < layout.BitsBytes)
        return nullptr;
    stream.Require(n);
    std::vector<uint8_t> bits(static_cast<size_t>(n));
    stream.ReadBuffer(bits.data(), bits.size());
    PaletteHandle read = ReadPalette(stream);
    BitmapHandle bitmap = ColourBitmap(layout, bits.data(), bits.size(), read.get());
    // The caller's palette changes only on success, so a failed attempt leaves none behind.
    if (bitmap)
        palette = read;
    return bitmap;
}

uint32_t ReadLE32(const uint8_t* p)
{
    // Built from single bytes, so neither alignment nor the machine's byte order matters: 10 27 00
    // 00 gives 0x2710, or 10000.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

void TPlan::SaveToStream(Stream& stream)
{
    // LoadFromStream reads these fields in the same order and with the same capacities; the two
    // must change together.
    stream.WriteShortString(Name, NAME_CAPACITY);
    stream.WriteBuffer(Reserved.data(), Reserved.size());
    stream.WriteDouble(TopX);
    stream.WriteDouble(BottomX);
    stream.WriteDouble(RightY);
    stream.WriteDouble(LeftY);
    stream.WriteShortString(RasterFile, FILE_CAPACITY);
    stream.WriteShortString(Text2, NAME_CAPACITY);
    stream.WriteU8(Enabled);
    Strings.SaveToStream(stream);
}

void TPlan::LoadFromStream(Stream& stream)
{
    Name = stream.ReadShortString(NAME_CAPACITY);
    stream.ReadBuffer(Reserved.data(), Reserved.size());
    TopX = stream.ReadDouble();
    BottomX = stream.ReadDouble();
    RightY = stream.ReadDouble();
    LeftY = stream.ReadDouble();
    RasterFile = stream.ReadShortString(FILE_CAPACITY);
    Text2 = stream.ReadShortString(NAME_CAPACITY);
    Enabled = stream.ReadU8();
    Strings.LoadFromStream(stream);
    // The name may now mean another file, so the records held no longer count. ReadTile returns
    // nothing until the header has been read again.
    FHeaderRead = false;
    FRasterPresent = false;
}

std::string TPlan::RasterFileName() const
{
    return ResolveStoredPath(RasterFile, FBaseFolder);
}

void TPlan::RefreshRasterPresent()
{
    FResolvedFile = RasterFileName();
    FRasterPresent = !RasterFile.empty() && FileExists(FResolvedFile);
}

const TRastrBlockRec& TPlan::Record(int index) const
{
    if (index < 0 || index >= TRastrBlockRec::RECORD_COUNT)
        throw ERangeError("Номер блока растра вне диапазона: " + std::to_string(index));
    return FRecords[size_t(index)];
}

void TPlan::LoadRasterHeader()
{
    RefreshRasterPresent();
    if (!FRasterPresent || Enabled != 1)
        return;
    // The stamp is taken before reading, so a file rewritten meanwhile differs at the next check.
    // FHeaderRead is set before anything can fail, which keeps a bad file from being read again at
    // each check.
    FRasterDate = FileModStampOf(FResolvedFile);
    FHeaderRead = true;
    try {
        FileStream file(FResolvedFile, FileMode::OpenRead);
        std::array<TRastrBlockRec, TRastrBlockRec::RECORD_COUNT> records{};
        file.Require(TRastrBlockRec::HEADER_SIZE);
        for (TRastrBlockRec& rec : records)
            rec = TRastrBlockRec::ReadFrom(file);
        FRecords = records;
    } catch (const Exception&) {
        // A file that cannot hold the records is no raster of a sheet; the
        // sheet draws its frame only, until the file changes.
        FRecords = {};
        FRasterPresent = false;
    }
}

bool TPlan::CheckRasterHeader()
{
    if (!FHeaderRead || FileModStampOf(RasterFileName()) != FRasterDate)
        LoadRasterHeader();
    return FRasterPresent;
}

BitmapHandle TPlan::ReadTile(int32_t key, const TRastrBlockRec& rec, PaletteHandle& palette)
{
    palette.reset();
    if (!FRasterPresent || RasterFile.empty() || rec.Size == 0)
        return nullptr;
    TileLayout layout;
    if (!LayoutOf(rec, layout))
        return nullptr;
    // Every attempt after the first reads the block afresh.
    auto fetch = [&](int attempt) {
        TBlockRastrList& cache = BlockRastrList();
        // Without this a retry could be handed the same bytes that have just failed.
        if (attempt > 0)
            cache.Remove(FResolvedFile, key);
        RastrBlockData data;
        cache.GetBlock(FResolvedFile, key, data, rec.Size, rec.Offset);
        return data;
    };
    try {
        if (rec.Compression == 0 && rec.BitsPerPixel == 1) {
            if (rec.Size < layout.BitsBytes)
                return nullptr;
            // One first attempt plus READ_RETRIES repeats. The bitmap gets its own copy of the
            // bits, so it does not depend on the cached block.
            for (int attempt = 0; attempt <= READ_RETRIES; ++attempt) {
                if (RastrBlockData data = fetch(attempt)) {
                    if (BitmapHandle bitmap = MonoBitmap(layout, data->data(), data->size()))
                        return bitmap;
                }
            }
            return nullptr;
        }
        if (rec.Compression == 0) {
            // Uncompressed colour goes around the block cache and is tried only once.
            std::unique_ptr<Stream> file;
            if (Switches().UseRasterCache)
                file = std::make_unique<TFileCacheStream>(FResolvedFile, FileMode::OpenRead, true);
            else
                file = std::make_unique<FileStream>(FResolvedFile, FileMode::OpenRead);
            file->SetPosition(rec.Offset);
            return ColourFromStream(layout, *file, palette);
        }
        // A packed block begins with its unpacked length in 4 bytes, so a block no longer than
        // that holds no codes.
        if (rec.Compression != 1 || rec.Size <= 4)
            return nullptr;
        // What the unpacked bytes may hold at most: the bits with their
        // length and the largest palette block.
        const int64_t maxUnpacked = layout.BitsBytes + 4 + 4 + 3 * ColorPalette::SIZE;
        TLZWCompress coder;
        for (int attempt = 0; attempt <= READ_RETRIES; ++attempt) {
            RastrBlockData data = fetch(attempt);
            if (!data || data->size() < 4)
                continue;
            // Taken as signed: a length with its top bit set turns negative and fails the lower
            // bound, so the buffer below never exceeds maxUnpacked.
            int64_t unpacked = int32_t(ReadLE32(data->data()));
            if (unpacked < layout.BitsBytes || unpacked > maxUnpacked)
                continue;
            std::vector<uint8_t> bytes(static_cast<size_t>(unpacked));
            size_t got = coder.Decompress(data->data() + 4, bytes.data(), data->size() - 4, bytes.size());
            // The decoder stops quietly when the codes run out, so a short count is what reveals a
            // truncated block.
            if (got < bytes.size())
                continue;
            if (layout.BitsPerPixel == 1) {
                if (BitmapHandle bitmap = MonoBitmap(layout, bytes.data(), bytes.size()))
                    return bitmap;
                continue;
            }
            MemoryStream unpackedStream(bytes.data(), bytes.size());
            int32_t n = unpackedStream.ReadI32();
            // The 4 bytes of n itself are part of unpacked. An 8-bit tile of 100 × 100 has 10000
            // bytes of bits, so unpacked must reach at least 10004.
            if (n < layout.BitsBytes || int64_t(n) > unpacked - 4)
                continue;
            // Back to the start, because ColourFromStream reads the length itself.
            unpackedStream.SetPosition(0);
            if (BitmapHandle bitmap = ColourFromStream(layout, unpackedStream, palette))
                return bitmap;
        }
        return nullptr;
    } catch (const std::exception&) {
        // Drawing goes on without the tile: a damaged block is the file's
        // fault, not the draw's.
        palette.reset();
        return nullptr;
    }
}

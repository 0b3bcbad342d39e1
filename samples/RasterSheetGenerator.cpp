/*
 * Builds synthetic raster sheets and the catalogue that places them on a grid. A pixel function is
 * packed into padded rows, the rows and any palette become a block's stored content, and the
 * builder joins the blocks behind a table of fixed records holding their offsets.
 * WriteRasterCatalogue drives this for each grid cell, drawing test patterns into the tiles and
 * two overviews, and saves the catalogue after the sheets.
 */
#include "samples/RasterSheetGenerator.h"

#include "mapmodel/raster/TLZWCompress.h"
#include "mapmodel/raster/TRastr.h"
#include "mapmodel/raster/TRastrBlockRec.h"
#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"

#include <memory>

// Rounds a row up to whole 16-bit words: 20 pixels at 1 bit give 35 / 16 = 2 words, so 4 bytes.
int32_t SheetRowBytes(int32_t width, int32_t bitsPerPixel)
{
    return (width * bitsPerPixel + 15) / 16 * 2;
}

std::string SheetBits(int32_t width, int32_t height, int32_t bitsPerPixel,
                      const std::function<uint32_t(int x, int y)>& value)
{
    int32_t rowBytes = SheetRowBytes(width, bitsPerPixel);
    // The buffer must start zeroed, since the 1-bit and 4-bit cases only OR pixels in; row padding
    // stays zero too.
    std::string bits(size_t(rowBytes) * size_t(height), '\0');
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint8_t*>(bits.data()) + size_t(rowBytes) * size_t(y);
        for (int x = 0; x < width; ++x) {
            uint32_t v = value(x, y);
            switch (bitsPerPixel) {
            case 1:
                // The leftmost pixel is the highest bit of its byte, so x = 10 sets 0x20 in byte
                // 1.
                if (v)
                    row[x / 8] |= uint8_t(0x80 >> (x % 8));
                break;
            case 4:
                // Even x takes the high half of the byte, odd x the low half.
                row[x / 2] |= uint8_t((x & 1) ? (v & 0x0F) : (v & 0x0F) << 4);
                break;
            case 8:
                row[x] = uint8_t(v);
                break;
            default: {
                // The value's bits 16-23 are stored first and its low byte last; at 32 bits the
                // fourth byte stays zero.
                int step = bitsPerPixel / 8;
                row[step * x] = uint8_t(v >> 16);
                row[step * x + 1] = uint8_t(v >> 8);
                row[step * x + 2] = uint8_t(v);
                break;
            }
            }
        }
    }
    return bits;
}

std::string SheetBlockContent(const SheetBlock& block)
{
    MemoryStream plain;
    // One-bit content is the bare rows, while deeper blocks carry a length before the bits and a
    // palette after them. A 64 × 64 block at 8 bits with 16 colours takes 4 + 4096 + 2 + 2 + 48 =
    // 4152 bytes.
    if (block.BitsPerPixel == 1) {
        plain.WriteBytes(block.Bits);
    } else {
        plain.WriteI32(int32_t(block.Bits.size()));
        plain.WriteBytes(block.Bits);
        plain.WriteU16(block.PaletteMagic);
        plain.WriteU16(uint16_t(block.Palette.size()));
        for (uint32_t c : block.Palette) {
            plain.WriteU8(uint8_t(c));
            plain.WriteU8(uint8_t(c >> 8));
            plain.WriteU8(uint8_t(c >> 16));
        }
    }
    std::string bytes = plain.Bytes();
    if (!block.Packed)
        return bytes;
    std::string packed(TLZWCompress::MaxCompressedSize(bytes.size()), '\0');
    TLZWCompress coder;
    size_t n = coder.Compress(reinterpret_cast<const uint8_t*>(bytes.data()), reinterpret_cast<uint8_t*>(packed.data()),
                              bytes.size(), packed.size());
    MemoryStream out;
    // The unpacked size goes ahead of the packed data, and only the n bytes the coder produced are
    // written, not the whole worst-case buffer.
    out.WriteI32(int32_t(bytes.size()));
    out.WriteBuffer(packed.data(), n);
    return out.Bytes();
}

void SheetFileBuilder::SetBlock(int index, SheetBlock block)
{
    // An index outside the table, negative ones included, throws std::out_of_range instead of
    // growing the table, which keeps the record count fixed.
    FBlocks.at(size_t(index)) = std::move(block);
}

std::string SheetFileBuilder::Bytes() const
{
    std::string body;
    MemoryStream header;
    for (const SheetBlock& block : FBlocks) {
        TRastrBlockRec rec;
        // A slot without bits still gets its default record, because a block is identified by its
        // record's position in the header.
        if (!block.Bits.empty()) {
            std::string content = SheetBlockContent(block);
            rec.Width = block.Width;
            rec.Height = block.Height;
            rec.BitsPerPixel = block.BitsPerPixel;
            rec.Date = block.Date;
            // Offsets count from the start of the file, so this must be taken before the content
            // is appended to the body. The records written must total HEADER_SIZE bytes, or every
            // offset would be wrong.
            rec.Offset = int32_t(TRastrBlockRec::HEADER_SIZE + body.size());
            rec.Size = int32_t(content.size());
            rec.Compression = block.Packed ? 1 : 0;
            body += content;
        }
        rec.WriteTo(header);
    }
    return header.Bytes() + body;
}

void SheetFileBuilder::Save(const std::string& fileName) const
{
    SafeSaveStream file(fileName);
    file.WriteBytes(Bytes());
    file.Commit();
}

namespace {

// A frame around the tile, a diagonal hatch and the tile number as a row of
// marks, so that misplaced or mirrored tiles show.
uint32_t TileInk(int x, int y, int size, int number)
{
    if (x == 0 || y == 0 || x == size - 1 || y == size - 1)
        return 1;
    if ((x + y) % 16 == 0)
        return 1;
    // Each mark is 2 pixels wide with a 2-pixel gap: number 3 inks x = 4, 5, 8, 9, 12 and 13, and
    // number 0 draws no mark.
    return (y >= 4 && y < 8 && x >= 4 && x < 4 + 4 * number && (x - 4) % 4 < 2) ? 1 : 0;
}

SheetBlock MakeBlock(const RasterCatalogueOptions& options, int size, int number, TDateTime date)
{
    SheetBlock block;
    block.Width = size;
    block.Height = size;
    block.Date = date;
    block.Packed = options.Packed;
    if (options.Colour) {
        block.BitsPerPixel = 8;
        for (int i = 0; i < 16; ++i)
            block.Palette.push_back(uint32_t(i * 16) | uint32_t(255 - i * 16) << 8 | 0x800000u);
        // Palette entry 15 is kept for the ink; the background of 8-pixel squares uses the
        // remainder by 15, so it stays within 0 to 14.
        block.Bits = SheetBits(size, size, 8, [&](int x, int y) {
            return TileInk(x, y, size, number) ? 15u : uint32_t((x / 8 + y / 8) % 15);
        });
    } else {
        block.BitsPerPixel = 1;
        block.Bits = SheetBits(size, size, 1, [&](int x, int y) { return TileInk(x, y, size, number); });
    }
    return block;
}

} // namespace

std::string WriteRasterCatalogue(const RasterCatalogueOptions& options)
{
    TRastr rastr;
    rastr.SetFolder(options.Folder);
    rastr.SetName(options.Name);
    rastr.SetRowCount(int16_t(options.RowCount));
    rastr.SetColCount(int16_t(options.ColCount));
    for (int c = 0; c < options.ColCount; ++c) {
        // Sheets are added column by column, so the index compared with MissingSheet runs down the
        // rows first. Titles count from 1 and file names from 0: row 0, column 1 is "Лист 1-2" in
        // sheet_0_1.rst.
        for (int r = 0; r < options.RowCount; ++r) {
            auto plan = std::make_unique<TPlan>();
            plan->Name = "Лист " + std::to_string(r + 1) + "-" + std::to_string(c + 1);
            std::string file = "sheet_" + std::to_string(r) + "_" + std::to_string(c) + ".rst";
            plan->RasterFile = file;
            int index = rastr.Add(std::move(plan));
            // The missing sheet keeps its catalogue entry and grid place; only its file is not
            // written.
            if (index == options.MissingSheet)
                continue;
            SheetFileBuilder sheet;
            for (int t = 0; t < TRastrBlockRec::TILE_COUNT; ++t)
                sheet.SetBlock(t, MakeBlock(options, options.TilePixels, t, options.BaseDate + t * options.DateStep));
            // With 64-pixel tiles the overviews are 80 and 20 pixels wide; the small one never
            // drops below 8.
            sheet.SetBlock(TRastrBlockRec::LARGE_OVERVIEW, MakeBlock(options, options.TilePixels * 5 / 4, 1, options.BaseDate));
            sheet.SetBlock(TRastrBlockRec::SMALL_OVERVIEW, MakeBlock(options, std::max(options.TilePixels * 5 / 16, 8), 0, options.BaseDate));
            sheet.Save(options.Folder + "/" + file);
        }
    }
    // The setters place every sheet on the grid; a change is forced so that
    // the defaults recompute too.
    rastr.SetTopX(options.TopX + 1);
    rastr.SetTopX(options.TopX);
    rastr.SetLeftY(options.LeftY + 1);
    rastr.SetLeftY(options.LeftY);
    rastr.SetScale(options.Scale);
    std::string name = options.Folder + "/raster.mrs";
    rastr.SaveToFile(name);
    return name;
}

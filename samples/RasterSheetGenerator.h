#pragma once
// Builds sheet raster files and raster catalogues for tests, benchmarks and
// the demo map. Nothing in the program writes sheet files (they come from
// scanning tools), so this writer follows the stored layout: 27 block
// records, then the blocks, raw or packed with the program's own LZW coder.

#include "platform/core/DateTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One block of a sheet file.
struct SheetBlock {
    int32_t Width = 0;
    int32_t Height = 0;
    // 1 (monochrome, set bit = ink), 4, 8, 24 or 32.
    int32_t BitsPerPixel = 1;
    TDateTime Date = 0;
    bool Packed = false;
    // Bitmap bits, rows top to bottom, each padded to 16 bits.
    std::string Bits;
    // Colour blocks: palette entries 0x00BBGGRR and the block's magic.
    std::vector<uint32_t> Palette;
    uint16_t PaletteMagic = 101;
};

// Row bytes of a bitmap row padded to 16 bits.
int32_t SheetRowBytes(int32_t width, int32_t bitsPerPixel);
// Bits of a width × height bitmap whose pixel (x, y) takes value(x, y)
// (a bit for monochrome, a palette index for 4 and 8 bits, 0x00BBGGRR for
// 24 and 32 bits).
std::string SheetBits(int32_t width, int32_t height, int32_t bitsPerPixel,
                      const std::function<uint32_t(int x, int y)>& value);
// What a block stores: raw bits, or length + bits + palette block, packed
// behind the unpacked length when Packed.
std::string SheetBlockContent(const SheetBlock& block);

// A sheet file: blocks by record index (0..24 tiles, index column × 5 +
// row; 25 large and 26 small overview). Empty blocks get Size 0.
class SheetFileBuilder {
public:
    void SetBlock(int index, SheetBlock block);
    // The whole file.
    std::string Bytes() const;
    void Save(const std::string& fileName) const;

private:
    std::vector<SheetBlock> FBlocks = std::vector<SheetBlock>(27);
};

struct RasterCatalogueOptions {
    std::string Folder;
    std::string Name = "Планшеты";
    int RowCount = 2;
    int ColCount = 2;
    double TopX = 1000;
    double LeftY = 0;
    double Scale = 500;
    // Pixels on each side of a full-resolution tile.
    int TilePixels = 64;
    // Colour sheets: 8-bit tiles with a 16-entry palette.
    bool Colour = false;
    bool Packed = true;
    // Scan date of every tile: the base date plus the tile number × DateStep
    // days.
    TDateTime BaseDate = 0;
    double DateStep = 0;
    // List index of a sheet whose raster file is named but not written
    // (-1: none).
    int MissingSheet = -1;
};

// Writes one sheet file per sheet ("sheet_<r>_<c>.rst") and the catalogue
// (<Folder>/raster.mrs, through the catalogue's own writer); returns the
// catalogue's name.
std::string WriteRasterCatalogue(const RasterCatalogueOptions& options);

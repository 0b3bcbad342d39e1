/*
 * Checks that a sheet's raster file is read back correctly: its table of 27 block records, the
 * packed or raw tile blocks behind them, and the palettes. Most tests build a file in memory with
 * SheetFileBuilder, let the fixture write it to a temporary folder and attach a TPlan, then decode
 * one block through Tile and compare pixels. The damage tests overwrite one field of such a file
 * and expect neither bitmap nor palette. Block cache, file handle list and the raster cache switch
 * are shared by the whole process, so the fixture resets them around each test.
 */
#include "foundation/cache/TBlockRastrList.h"
#include "foundation/cache/TFileHandleList.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/raster/ERastr.h"
#include "mapmodel/raster/RastrPalette.h"
#include "mapmodel/raster/TPlan.h"
#include "mapmodel/raster/TRastr.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "samples/RasterSheetGenerator.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// The pixel test patterns: a value per pixel for each depth.
uint32_t MonoInk(int x, int y)
{
    // Ink repeats every five pixels and shifts by two per row, so a swapped or slipped row shows
    // up. Row 0 has ink at 0, 5, 10 and row 1 at 0, 3, 8; column 0 is set in each row to mark
    // where it starts.
    return (x + 2 * y) % 5 == 0 || x == 0;
}

uint32_t Index16(int x, int y)
{
    // The value runs along the diagonals and stays within 0..15, so it fits a 4-bit pixel and also
    // indexes the sixteen entries of Palette16.
    return uint32_t(x + y) % 16;
}

uint32_t Rgb(int x, int y)
{
    // Red is in the low byte, green in the next, and blue is a constant 0x40. Nothing is masked,
    // so a channel holds only while x is at most 12 and y at most 8; larger tiles would spill into
    // the neighbouring channel.
    return uint32_t(x * 20) | uint32_t(y * 30) << 8 | 0x400000u;
}

std::vector<uint32_t> Palette16()
{
    std::vector<uint32_t> p;
    // Each entry differs in all three channels, which exposes swapped channels as well as wrong
    // indexes. Entry 3 has red 0x30, green 0xC0 and blue 3, giving 0x03C030.
    for (uint32_t i = 0; i < 16; ++i)
        p.push_back(i * 0x10 | (0xF0 - i * 0x10) << 8 | i << 16);
    return p;
}

SheetBlock Block(int w, int h, int bpp, bool packed)
{
    SheetBlock b;
    b.Width = w;
    b.Height = h;
    b.BitsPerPixel = bpp;
    b.Packed = packed;
    // The pattern follows the depth: ink for 1 bit, palette indexes for 4 and 8, direct colours
    // above that. TileDecode repeats this choice when it works out the expected pixel, so the two
    // must change together.
    std::function<uint32_t(int, int)> value = bpp == 1 ? MonoInk : bpp <= 8 ? Index16 : Rgb;
    b.Bits = SheetBits(w, h, bpp, value);
    // Direct-colour blocks get a palette too, although their pixels don't index it;
    // PixelsComeBackAsWritten expects a palette handle for every depth above 1.
    if (bpp > 1)
        b.Palette = Palette16();
    return b;
}

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Blocks and handles left by an earlier test must not answer for the files of this one.
        BlockRastrList().Clear();
        FileHandleList().Clear();
        // SetBeep hands back the previous handler, which TearDown restores; the empty one keeps
        // the tests silent.
        oldBeep = BlockRastrList().SetBeep([] {});
    }
    void TearDown() override
    {
        BlockRastrList().SetBeep(oldBeep);
        BlockRastrList().Clear();
        FileHandleList().Clear();
        // TileDecode switches the cache off in its last round, and a failed ASSERT leaves the test
        // early, so the switch is put back here and not in the test body.
        Switches().UseRasterCache = true;
    }

    // A sheet over a file of the given bytes; its records read.
    TPlan& Sheet(const std::string& bytes)
    {
        // The counter gives each call a file name of its own, s1.rst, s2.rst and so on, so a
        // second sheet in one test does not overwrite the first.
        std::string name = dir.File("s" + std::to_string(++files) + ".rst");
        WriteFileBytes(name, bytes);
        // The former plan is destroyed here, so a reference returned by an earlier call to Sheet
        // is no longer valid.
        plan = std::make_unique<TPlan>();
        plan->RasterFile = name;
        plan->CheckRasterHeader();
        return *plan;
    }

    // Needs a plan, so Sheet must have been called first. The palette goes to the caller even when
    // no bitmap results, which lets the damage tests check that it stayed empty.
    BitmapHandle Tile(int index, PaletteHandle* palette = nullptr)
    {
        PaletteHandle p;
        BitmapHandle b = plan->ReadTile(index, plan->Record(index), p);
        if (palette)
            *palette = p;
        return b;
    }

    // Declared before the plan and therefore destroyed after it: the folder outlives the TPlan
    // that refers to a file inside it.
    TempDir dir;
    std::unique_ptr<TPlan> plan;
    int files = 0;
    std::function<void()> oldBeep;
};

TEST_F(SheetTest, HandMadeMonoFileMatchesTheGeneratorAndDecodes)
{
    // Record 0: 16 × 2, 1 bit, at offset 864, 4 bytes, raw; 26 empty
    // records; then the two rows of two bytes each.
    std::string bytes = HexBytes("10 00 00 00  02 00 00 00  01 00 00 00  00 00 00 00 00 00 f0 40"
                                 "60 03 00 00  04 00 00 00  00 00  00 00");
    // The table has 27 records of 32 bytes, 864 in all, which is the offset 0x360 stored in record
    // 0; the bits start right behind it.
    bytes += std::string(26 * 32, '\0');
    bytes += HexBytes("f0 0f 81 18");

    SheetFileBuilder builder;
    SheetBlock block;
    block.Width = 16;
    block.Height = 2;
    block.Date = 65536;
    block.Bits = HexBytes("f0 0f 81 18");
    builder.SetBlock(0, block);
    // Comparing the builder with bytes laid out by hand anchors the other tests, which rely on the
    // builder alone for their files.
    EXPECT_EQ(ToHex(builder.Bytes()), ToHex(bytes));

    TPlan& sheet = Sheet(bytes);
    ASSERT_TRUE(sheet.RasterPresent());
    EXPECT_DOUBLE_EQ(sheet.Record(0).Date, 65536);
    BitmapHandle bitmap = Tile(0);
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(bitmap->Monochrome());
    EXPECT_EQ(bitmap->Width(), 16);
    EXPECT_EQ(bitmap->Height(), 2);
    // Set bits stay set: the drawing gives ink its colour.
    EXPECT_EQ(bitmap->Image().pixelIndex(0, 0), 1);
    // The highest bit is the leftmost pixel. Row 0 starts with f0, so pixels 0 to 3 are set and 4
    // is clear; row 1 starts with 81, so 0 and 7 are set and 6 is clear.
    EXPECT_EQ(bitmap->Image().pixelIndex(4, 0), 0);
    EXPECT_EQ(bitmap->Image().pixelIndex(0, 1), 1);
    EXPECT_EQ(bitmap->Image().pixelIndex(7, 1), 1);
    EXPECT_EQ(bitmap->Image().pixelIndex(6, 1), 0);
}

struct TileCase {
    const char* Name;
    int Width;
    int Height;
    int BitsPerPixel;
    bool Packed;
};

class TileDecode : public SheetTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TileDecode, PixelsComeBackAsWritten)
{
    const TileCase& c = GetParam();
    SheetFileBuilder builder;
    // Block 7 is used so that the tile has to be found through its own record and not merely at
    // the start of the table.
    builder.SetBlock(7, Block(c.Width, c.Height, c.BitsPerPixel, c.Packed));
    Sheet(builder.Bytes());
    // The same tile is read with the cache on and then off; both ways must give identical pixels.
    for (bool cache : {true, false}) {
        Switches().UseRasterCache = cache;
        PaletteHandle palette;
        BitmapHandle bitmap = Tile(7, &palette);
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->Width(), c.Width);
        ASSERT_EQ(bitmap->Height(), c.Height);
        EXPECT_EQ(palette != nullptr, c.BitsPerPixel > 1);
        for (int y = 0; y < c.Height; ++y) {
            for (int x = 0; x < c.Width; ++x) {
                if (c.BitsPerPixel == 1) {
                    ASSERT_EQ(uint32_t(bitmap->Image().pixelIndex(x, y)), MonoInk(x, y)) << x << "," << y;
                    continue;
                }
                // Up to 8 bits the stored value is an index, so the expected colour is looked up
                // in the palette; above that the stored value is the colour itself.
                uint32_t want = c.BitsPerPixel <= 8 ? Palette16()[Index16(x, y)] : Rgb(x, y);
                // QRgb keeps red in the higher byte, so the channels are put together again with
                // red lowest, the order used by Palette16 and Rgb.
                QRgb got = bitmap->Image().pixel(x, y);
                ASSERT_EQ(uint32_t(qRed(got) | qGreen(got) << 8 | qBlue(got) << 16), want) << x << "," << y;
            }
        }
    }
}

// Several widths don't fill whole bytes, which tests the row padding: 37 one-bit pixels need four
// bytes and five bits, and 7 four-bit pixels need three and a half bytes.
INSTANTIATE_TEST_SUITE_P(Tiles, TileDecode,
                         ::testing::Values(TileCase{"MonoRaw", 37, 5, 1, false}, TileCase{"MonoPacked", 64, 40, 1, true},
                                           TileCase{"Colour8Raw", 13, 4, 8, false},
                                           TileCase{"Colour8Packed", 33, 9, 8, true},
                                           TileCase{"Colour4Raw", 7, 3, 4, false},
                                           TileCase{"Colour4Packed", 17, 6, 4, true},
                                           TileCase{"Rgb24Raw", 5, 3, 24, false},
                                           TileCase{"Rgb32Packed", 6, 2, 32, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RastrPalette, SixteenEntriesFillTheFirstPlacesTheRestBlack)
{
    // A palette starts with the 16-bit magic 0x65 and a 16-bit count, here 16, followed by three
    // bytes per entry: 16 × 3 = 48.
    MemoryStream s(HexBytes("65 00 10 00") + std::string(48, '\x7f'));
    PaletteHandle p = ReadPalette(s);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Entry(0), 0x7F7F7Fu);
    EXPECT_EQ(p->Entry(15), 0x7F7F7Fu);
    for (int i = 16; i < 256; ++i)
        ASSERT_EQ(p->Entry(i), 0u) << i;
    PaletteHandle copy = CopyPalette(p);
    EXPECT_NE(copy, p);
    EXPECT_EQ(copy->Entry(3), 0x7F7F7Fu);
    EXPECT_EQ(CopyPalette(nullptr), nullptr);
}

TEST(RastrPalette, WrongMagicAndOversizedCountAreRefused)
{
    MemoryStream wrong(HexBytes("66 00 01 00 01 02 03"));
    try {
        ReadPalette(wrong);
        FAIL();
    } catch (const ERastr& e) {
        EXPECT_EQ(e.Message(), "Не совпадает код палитры");
        EXPECT_EQ(e.Code(), 2);
    }
    // The count 0x012C is 300, and all 900 bytes of entries are present, so the refusal with code
    // 3 comes from the count and not from running out of data.
    std::string big = HexBytes("65 00 2c 01") + std::string(300 * 3, '\0');
    MemoryStream many(big);
    try {
        ReadPalette(many);
        FAIL();
    } catch (const ERastr& e) {
        EXPECT_EQ(e.Code(), 3);
    }
    // Four entries need 12 bytes and only 3 follow. This is a plain read error, a different type
    // from the ERastr thrown for a bad header.
    MemoryStream shortEntries(HexBytes("65 00 04 00 01 02 03"));
    EXPECT_THROW(ReadPalette(shortEntries), EReadError);
}

// Damage to one field of a record or a block, written over the generated
// file; every case must give no bitmap and must not allocate what the
// damaged field claims.
struct DamageCase {
    const char* Name;
    int BitsPerPixel;
    bool Packed;
    // False: Offset is into record 0; true: into the block's contents.
    bool InBlock;
    int Offset;
    int32_t Value;
    // 16-bit field (palette count, magic) instead of 32-bit.
    bool Short;
};

class TileDamage : public SheetTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(TileDamage, GivesNoBitmap)
{
    const DamageCase& c = GetParam();
    SheetFileBuilder builder;
    builder.SetBlock(0, Block(24, 6, c.BitsPerPixel, c.Packed));
    std::string bytes = builder.Bytes();
    MemoryStream patch(bytes);
    // Record 0 opens the file, so its field offsets are file positions as they stand. Block 0 is
    // the first one stored, so its contents begin directly after the header.
    int at = c.InBlock ? TRastrBlockRec::HEADER_SIZE + c.Offset : c.Offset;
    patch.SetPosition(at);
    if (c.Short)
        patch.WriteU16(uint16_t(c.Value));
    else
        patch.WriteI32(c.Value);
    Sheet(patch.Bytes());
    PaletteHandle palette;
    // Both handles must stay empty; a palette without its bitmap would be a half-finished result.
    EXPECT_FALSE(Tile(0, &palette));
    EXPECT_FALSE(palette);
}

// Block layout: raw colour = N(4) bits(N) magic(2) count(2) entries; packed
// = U(4) then codes. Mono 24 × 6 has 4-byte rows, 24 bytes of bits; colour
// 8-bit 24 × 6 has 24-byte rows, 144 bytes.
INSTANTIATE_TEST_SUITE_P(
    Faults, TileDamage,
    ::testing::Values(DamageCase{"ZeroWidth", 1, false, false, 0, 0, false},
                      DamageCase{"NegativeWidth", 1, false, false, 0, -24, false},
                      DamageCase{"ZeroHeight", 1, false, false, 4, 0, false},
                      DamageCase{"HugeHeight", 1, false, false, 4, 0x7FFFFFFF, false},
                      DamageCase{"HugeWidthAndHeight", 8, false, false, 0, 0x10000000, false},
                      DamageCase{"ZeroBitsPerPixel", 1, false, false, 8, 0, false},
                      DamageCase{"OddBitsPerPixel", 8, false, false, 8, 3, false},
                      DamageCase{"NegativeOffset", 1, false, false, 20, -5, false},
                      DamageCase{"ZeroSize", 1, false, false, 24, 0, false},
                      DamageCase{"NegativeSize", 1, false, false, 24, -1, false},
                      DamageCase{"HugeSize", 1, true, false, 24, 0x7FFFFFF0, false},
                      DamageCase{"MonoSizeShortOfTheRows", 1, false, false, 24, 23, false},
                      DamageCase{"UnknownCompression", 1, false, false, 28, 2, true},
                      DamageCase{"ColourLengthShortOfTheRows", 8, false, true, 0, 143, false},
                      DamageCase{"ColourLengthNegative", 8, false, true, 0, -1, false},
                      DamageCase{"ColourLengthHuge", 8, false, true, 0, 0x7FFFFFFF, false},
                      DamageCase{"PaletteMagic", 8, false, true, 148, 102, true},
                      DamageCase{"PaletteCountAbove256", 8, false, true, 150, 300, true},
                      DamageCase{"UnpackedLengthZero", 1, true, true, 0, 0, false},
                      DamageCase{"UnpackedLengthNegative", 8, true, true, 0, -8, false},
                      DamageCase{"UnpackedLengthHuge", 8, true, true, 0, 0x7FFFFFFF, false},
                      DamageCase{"UnpackedLengthShortOfTheRows", 1, true, true, 0, 20, false},
                      DamageCase{"UnpackedLongerThanTheCodes", 8, true, true, 0, 600, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Here unpacking itself succeeds and the fault appears only in the unpacked contents, unlike the
// TileDamage cases, which spoil a record or a stored length.
TEST_F(SheetTest, PackedColourTileShorterThanItsLengthIsRetriedAndSkipped)
{
    // The unpacked bytes of a colour tile whose N claims one byte more than
    // the bits and palette that follow it hold.
    std::string content = SheetBlockContent(Block(24, 6, 8, false));
    MemoryStream unpacked(content);
    // The contents are 4 + 144 + 2 + 2 + 48 = 200 bytes, so 196 follow the length field. Writing
    // 200 - 3 = 197 over it claims one too many.
    unpacked.WriteI32(int32_t(content.size()) - 3);
    // Packed as they are: written as a one-bit block, then marked 8-bit.
    SheetBlock packed;
    packed.Width = 24;
    packed.Height = 6;
    packed.Packed = true;
    packed.Bits = unpacked.Bytes();
    SheetFileBuilder builder;
    builder.SetBlock(0, packed);
    MemoryStream patch(builder.Bytes());
    // Byte 8 of record 0 holds the bits per pixel. Changing it only now keeps the builder from
    // adding a second length and palette around contents that already have them.
    patch.SetPosition(8);
    patch.WriteI32(8);
    Sheet(patch.Bytes());
    EXPECT_FALSE(Tile(0));
    // The block was read again for every attempt and is still cached once.
    EXPECT_EQ(BlockRastrList().Count(), 1);
}

TEST_F(SheetTest, RecordsFollowTheRasterFile)
{
    SheetFileBuilder first;
    first.SetBlock(0, Block(16, 2, 1, false));
    TPlan& sheet = Sheet(first.Bytes());
    ASSERT_TRUE(sheet.RasterPresent());
    EXPECT_EQ(sheet.Record(0).Width, 16);
    // Valid indexes are 0 to 26; the first one past the table must throw.
    EXPECT_THROW(sheet.Record(27), ERangeError);

    SheetFileBuilder second;
    second.SetBlock(0, Block(32, 4, 1, false));
    std::string name = sheet.RasterFile;
    double t = *FileModTime(name);
    WriteFileBytes(name, second.Bytes());
    // Two quick writes may get the same modification time, so it is moved on by one second to make
    // the change visible.
    SetFileModTime(name, t + 1);
    EXPECT_TRUE(sheet.CheckRasterHeader());
    EXPECT_EQ(sheet.Record(0).Width, 32);
    BitmapHandle bitmap = Tile(0);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), 32);

    RemoveFile(name);
    EXPECT_FALSE(sheet.CheckRasterHeader());
    // The tile was decoded a moment ago, yet once the file is gone no earlier copy may be
    // returned.
    EXPECT_FALSE(Tile(0));
}

TEST_F(SheetTest, FileShorterThanTheRecordsIsNoRaster)
{
    // A hundred bytes would hold three whole records, but the table counts only when all 864 bytes
    // are there.
    TPlan& sheet = Sheet(std::string(100, '\0'));
    EXPECT_FALSE(sheet.RasterPresent());
    EXPECT_EQ(sheet.Record(0).Size, 0);
}

TEST_F(SheetTest, DisabledSheetReadsNoRecords)
{
    SheetFileBuilder builder;
    builder.SetBlock(0, Block(16, 2, 1, false));
    std::string name = dir.File("off.rst");
    builder.Save(name);
    TPlan sheet;
    sheet.RasterFile = name;
    // Must be set before CheckRasterHeader, the call that would read the records; width 0 then
    // shows that the 16 in the file was not taken over.
    sheet.Enabled = 0;
    sheet.CheckRasterHeader();
    EXPECT_EQ(sheet.Record(0).Width, 0);
}

TEST_F(SheetTest, GeneratedCatalogueHasEveryBlockAndTheMissingSheet)
{
    RasterCatalogueOptions options;
    options.Folder = dir.Path();
    options.Colour = true;
    options.MissingSheet = 3;
    options.TilePixels = 20;
    std::string name = WriteRasterCatalogue(options);
    TRastr rastr;
    rastr.LoadFromFile(name);
    ASSERT_EQ(rastr.PlanCount(), 4);
    EXPECT_FALSE(rastr.Plans(3)->RasterPresent());
    TPlan* sheet = rastr.GetSheet(1, 0);
    ASSERT_TRUE(sheet->CheckRasterHeader());
    EXPECT_DOUBLE_EQ(sheet->TopX, 750);
    // Runs over all 27 records, not just the TILE_COUNT ones that make up the sheet's drawing.
    for (int i = 0; i < TRastrBlockRec::RECORD_COUNT; ++i) {
        PaletteHandle palette;
        BitmapHandle bitmap = sheet->ReadTile(i, sheet->Record(i), palette);
        ASSERT_TRUE(bitmap) << i;
        EXPECT_TRUE(palette) << i;
    }
}

} // namespace

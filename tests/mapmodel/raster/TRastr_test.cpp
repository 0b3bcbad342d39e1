/*
 * Checks the sheet catalogue without any drawing: its stored layout, the arithmetic that places
 * sheets in the grid, and the lookup of a sheet by row and column. The load tests share one
 * catalogue assembled byte by byte, which is read, saved again, placed beside a raster file, or
 * cut short. The grid tests build a TRastr through its setters instead. The last test covers the
 * mapping of points and rectangles from target back to source coordinates.
 */
#include "mapmodel/raster/TRastr.h"
#include "mapmodel/raster/TRastrTransParam.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// A text field of the catalogue: length byte, the characters, zero padding
// up to the capacity.
std::string Text(int capacity, const std::string& s)
{
    // The field takes capacity + 1 bytes whatever the text: "N-1" with capacity 60 gives 03, three
    // characters and 57 zeros. The length byte is not adjusted if the text is longer than the
    // capacity, so callers keep within it.
    std::string out(1, char(s.size()));
    out += s;
    out.resize(size_t(capacity) + 1, '\0');
    return out;
}

// The label font record with padding bytes that are not zero: they must
// survive a load and a save.
std::string FontRecord()
{
    std::string rec = Text(129, "Arial");
    // The values aa bb cc and dd ee ff are the padding. The first three fill 133 bytes up to 136,
    // the last three bring the whole record to 148.
    rec += HexBytes("0a 00  01  aa bb cc  ff 00 00 00  ff ff ff 00  01  dd ee ff");
    return rec;
}

// One row, two columns, two sheets, made from the stored layout by hand.
std::string CatalogueBytes()
{
    // Numbers are stored low byte first and reals as 8-byte doubles. The parts must stay in this
    // order, since nothing in the data marks where a field begins.
    std::string b = HexBytes("00 00");                      // list code
    b += Text(60, "Town");                                  // Name
    b += HexBytes("01 00  02 00");                          // RowCount, ColCount
    b += HexBytes("00 00 00 00 00 40 8f 40");               // TopX 1000
    b += HexBytes("00 00 00 00 00 00 59 40");               // LeftY 100
    b += HexBytes("9a 99 99 99 99 99 b9 3f");               // TileSizeX 0.1
    b += HexBytes("9a 99 99 99 99 99 b9 3f");               // TileSizeY 0.1
    b += HexBytes("00 00 00 00 00 40 7f 40");               // Scale 500
    b += Text(60, "kept");                                  // second text
    b += HexBytes("01 00  02") + "xy";                      // string list
    b += HexBytes("05 01");                                 // Flags: frames, grid, subgrid
    b += HexBytes("00 00 00 00  00 00 01 00  04 00 00 00"); // FramePen
    b += HexBytes("ff 00 00 00  02 00 03 00  0e 00 00 00"); // GridPen
    b += HexBytes("01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14"); // SubgridParams
    b += HexBytes("03 00");                                 // LabelPosition
    b += FontRecord();
    b += HexBytes("02 00");                                 // sheet count
    // The stored bounds agree with the header: starting at Y 100 with sheets 250 wide, the first
    // covers 100 to 350 and the second 350 to 600.
    for (int c = 0; c < 2; ++c) {
        b += Text(60, "N-" + std::to_string(c + 1));
        b += HexBytes("01 02 03 04 05 06 07 08");           // reserved
        b += HexBytes("00 00 00 00 00 40 8f 40");           // TopX 1000
        b += HexBytes("00 00 00 00 00 70 87 40");           // BottomX 750
        b += c == 0 ? HexBytes("00 00 00 00 00 e0 75 40")   // RightY 350
                    : HexBytes("00 00 00 00 00 c0 82 40");  // RightY 600
        b += c == 0 ? HexBytes("00 00 00 00 00 00 59 40")   // LeftY 100
                    : HexBytes("00 00 00 00 00 e0 75 40");  // LeftY 350
        b += Text(128, c == 0 ? "C:\\plans\\s1.rst" : "");
        b += Text(60, "");
        b += HexBytes("01");                                // Enabled
        b += HexBytes("00 00");                             // string list
    }
    return b;
}

TEST(TRastr, CatalogueFixtureLoadsAndSavesByteForByte)
{
    std::string bytes = CatalogueBytes();
    MemoryStream in(bytes);
    TRastr rastr;
    rastr.LoadFromStream(in, true);
    // Nothing may be left over; otherwise a field was read too short even if the values below
    // happen to fit.
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(rastr.Name(), "Town");
    EXPECT_EQ(rastr.RowCount(), 1);
    EXPECT_EQ(rastr.ColCount(), 2);
    // A sheet is five tiles high, so its height is 0.1 × 500 × 5 = 250.
    EXPECT_DOUBLE_EQ(rastr.GetSheetHeight(), 250);
    EXPECT_DOUBLE_EQ(rastr.GetBottomX(), 750);
    EXPECT_DOUBLE_EQ(rastr.GetRightY(), 600);
    EXPECT_TRUE(rastr.GetShowFrames());
    EXPECT_TRUE(rastr.GetShowSubgrid());
    EXPECT_EQ(rastr.GridPen().Color, 0xFF);
    // The pen width is in the upper 16 bits: bytes 02 00 03 00 read as 0x00030002, which gives 3.
    EXPECT_EQ(rastr.GridPen().StyleWidth >> 16, 3);
    EXPECT_EQ(rastr.LabelPosition(), TRastr::LABEL_TOP_RIGHT);
    EXPECT_EQ(rastr.LabelFont().FontName, "Arial");
    EXPECT_EQ(rastr.LabelFont().FontHeight, 10);
    ASSERT_EQ(rastr.PlanCount(), 2);
    EXPECT_EQ(rastr.Plans(0)->Name, "N-1");
    EXPECT_EQ(rastr.Plans(0)->RasterFile, "C:\\plans\\s1.rst");
    EXPECT_FALSE(rastr.Plans(0)->RasterPresent());

    MemoryStream out;
    rastr.SaveToStream(out);
    // The whole output is compared, so the second text, the reserved bytes and the font padding
    // must be written back as they were read.
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(bytes));
}

TEST(TRastr, LoadingFindsRasterFilesBesideTheCatalogue)
{
    TempDir dir;
    WriteFileBytes(dir.File("catalogue.mrs"), CatalogueBytes());
    // An empty file is enough, as loading only has to find it. The stored folder C:\plans is not
    // used: the name s1.rst is found in the catalogue's own folder.
    WriteFileBytes(dir.File("s1.rst"), "");
    TRastr rastr;
    rastr.LoadFromFile(dir.File("catalogue.mrs"));
    ASSERT_EQ(rastr.PlanCount(), 2);
    EXPECT_TRUE(rastr.Plans(0)->RasterPresent());
    EXPECT_EQ(rastr.Plans(0)->RasterFileName(), dir.File("s1.rst"));
    EXPECT_FALSE(rastr.Plans(1)->RasterPresent());
}

TEST(TRastr, SheetsOutsideTheGridOrTheListAreRefused)
{
    TRastr rastr;
    rastr.SetRowCount(2);
    rastr.SetColCount(2);
    for (int i = 0; i < 3; ++i)
        rastr.Add(std::make_unique<TPlan>());
    // Sheets are listed down each column: the index is column × row count + row, so row 1 of
    // column 0 is 1 and row 0 of column 1 is 2.
    EXPECT_EQ(rastr.GetSheet(1, 0), rastr.Plans(1));
    EXPECT_EQ(rastr.GetSheet(0, 1), rastr.Plans(2));
    struct Case {
        int Row, Column;
    } refused[] = {{1, 1}, {2, 0}, {0, 2}, {-1, 0}, {0, -1}};
    for (const Case& c : refused)
        EXPECT_EQ(rastr.GetSheet(c.Row, c.Column), nullptr) << c.Row << "," << c.Column;
}

TEST(TRastr, GridSettersPlaceEverySheet)
{
    TRastr rastr;
    EXPECT_DOUBLE_EQ(rastr.GetSheetWidth(), 250);
    EXPECT_EQ(rastr.Flags(), 0x0005);
    EXPECT_EQ(rastr.LabelPosition(), TRastr::LABEL_TOP_LEFT);
    rastr.SetRowCount(2);
    rastr.SetColCount(2);
    for (int i = 0; i < 4; ++i)
        rastr.Add(std::make_unique<TPlan>());
    // Cleared after the sheets are added, so that the flag seen next can only come from SetTopX.
    rastr.SetModified(false);
    rastr.SetTopX(2000);
    EXPECT_TRUE(rastr.Modified());
    rastr.SetLeftY(100);
    rastr.SetScale(1000); // sheets of 500 × 500
    TPlan* sheet = rastr.GetSheet(1, 1);
    // Row 1 starts one sheet below the top, 2000 - 500 = 1500, and column 1 one sheet to the
    // right, 100 + 500 = 600.
    EXPECT_DOUBLE_EQ(sheet->TopX, 1500);
    EXPECT_DOUBLE_EQ(sheet->BottomX, 1000);
    EXPECT_DOUBLE_EQ(sheet->LeftY, 600);
    EXPECT_DOUBLE_EQ(sheet->RightY, 1100);
    EXPECT_TRUE(sheet->Modified());
    rastr.SetTileSizeX(0.2); // rows only
    // The height becomes 0.2 × 1000 × 5 = 1000, so row 1 runs from 1000 to 0, while the columns
    // keep their 500.
    EXPECT_DOUBLE_EQ(sheet->BottomX, 0);
    EXPECT_DOUBLE_EQ(sheet->RightY, 1100);
    EXPECT_DOUBLE_EQ(rastr.GetBottomX(), 0);
}

TEST(TRastr, DamagedCatalogueRaisesReadError)
{
    std::string bytes = CatalogueBytes();
    // The cuts fall inside the two-byte list code, one byte into Scale, which starts at byte 99,
    // and just before the very last byte.
    for (size_t cut : {size_t(1), size_t(100), bytes.size() - 1}) {
        MemoryStream in(bytes.substr(0, cut));
        TRastr rastr;
        EXPECT_THROW(rastr.LoadFromStream(in, true), EReadError) << cut;
    }
}

TEST(TRastrTransParam, MapsTargetPointsBackToTheSource)
{
    TRastrTransParam t;
    t.S1 = {0, 0};
    t.S2 = {10, 0};
    t.T1 = {100, 100};
    t.T2 = {100, 120};
    EXPECT_DOUBLE_EQ(t.Ratio(), 2);
    TDblPoint p = t.Transform(t.T2);
    EXPECT_NEAR(p.X, 10, 1e-9);
    EXPECT_NEAR(p.Y, 0, 1e-9);
    // Here source X is (Y - 100) / 2 and source Y is -(X - 100) / 2. Target Y 100 to 110 becomes X
    // 0 to 5, and target X 100 to 120 becomes Y 0 to -10; the result is ordered again so that top
    // and right are the larger values.
    TRectDouble r = t.TransformRect({120, 100, 110, 100});
    EXPECT_NEAR(r.TopX, 5, 1e-9);
    EXPECT_NEAR(r.BottomX, 0, 1e-9);
    EXPECT_NEAR(r.RightY, 0, 1e-9);
    EXPECT_NEAR(r.LeftY, -10, 1e-9);
    // With both source points equal the line has no length and no direction, so there is no
    // mapping to compute and the call throws.
    t.S2 = t.S1;
    EXPECT_THROW(t.Transform(t.T2), ERangeError);
}

} // namespace

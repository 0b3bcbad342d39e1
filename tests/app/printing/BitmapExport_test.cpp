// The map export into bitmap files: the header class, the fragment
// arithmetic, and the export of the demo map, banded and in one piece.

#include "app/printing/MapPrintSettings.h"
#include "app/printing/PrintToBitmaps.h"
#include "app/printing/TMBitmap.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "foundation/styles/TFileStyle.h"
#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"
#include "platform/files/FileSystem.h"
#include "samples/DemoMapWriter.h"
#include "tests/app/printing/MapRender.h"
#include "tests/samples/DemoMapSuite.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Reads four bytes, lowest first. The step through uint8_t matters where char is signed: 0xFF
// would otherwise widen to 0xFFFFFFFF and spoil the upper bytes. Nothing checks the range, so the
// caller must know that at + 3 lies inside the string.
uint32_t U32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The reverse of U32: 54 becomes the bytes 36 00 00 00 in hexadecimal.
std::string Le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char(v >> (8 * i));
    return s;
}

// A BMP file image with an info header of `headerSize` bytes and a tail of
// pixel bytes.
std::string BmpWithHeader(uint32_t headerSize, const std::string& tail)
{
    // Three numbers, 12 bytes in all, fill the smallest header exactly. Longer ones are padded
    // with 0x11 instead of zeros, so a byte wrongly overwritten with zero shows up when the file
    // is compared.
    std::string info = Le32(headerSize) + Le32(3) + Le32(2);
    info.resize(headerSize, '\x11');
    // The file header takes 14 bytes: the two letters, the whole file's size, a reserved zero and
    // the offset of the pixels, which is 14 + 40 = 54 for a 40-byte info header.
    const std::string file = "BM" + Le32(uint32_t(14 + info.size() + tail.size())) + Le32(0) + Le32(14 + headerSize);
    return file + info + tail;
}

} // namespace

// Each file fails at a different point: wrong first letters, nothing after the letters, a header
// size that is not supported, and a file cut to 16 bytes, which leaves only two of the four bytes
// of the header size.
TEST(TMBitmap, RaisesItsTwoMessagesAndKeepsWhatItHeld)
{
    TempDir dir;
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"text.txt", "Это не картинка, а просто текст.\r\n", "неизвестный тип файла"},
        {"short.bmp", "BM", "неизвестный тип файла"},
        {"v64.bmp", BmpWithHeader(64, std::string(8, '\0')), "неизвестная версия BMP"},
        {"cut.bmp", BmpWithHeader(40, "").substr(0, 16), "неизвестная версия BMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFileBytes(dir.File(c.Name), c.Bytes);
        TMBitmap bitmap;
        // A marker that a freshly made object would not be expected to hold; finding it after the
        // failed load shows that the load did not store a half-read header.
        bitmap.FileHeader[0] = 0x55;
        try {
            bitmap.LoadFromFile(dir.File(c.Name));
            // This records a failure without leaving the test, so the checks after the catch block
            // still run.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_EQ(bitmap.FileHeader[0], 0x55);
        EXPECT_EQ(bitmap.HeaderKind, TMBitmap::INFO_HEADER);
    }
}

TEST(TMBitmap, RewritesTheHeaderItReadInPlaceAndLeavesThePixels)
{
    TempDir dir;
    const std::string pixels = "PIXELS-0123456789";
    // These are the sizes of the core, info, version 4 and version 5 headers of the BMP format.
    for (uint32_t size : {12u, 40u, 108u, 124u}) {
        SCOPED_TRACE(size);
        const std::string name = dir.File("h" + std::to_string(size) + ".bmp");
        const std::string original = BmpWithHeader(size, pixels);
        WriteFileBytes(name, original);
        TMBitmap bitmap;
        bitmap.LoadFromFile(name);
        EXPECT_EQ(TMBitmap::HeaderSize(bitmap.HeaderKind), int(size));
        // 300 and 200 dots per inch in pixels per metre: 300 / 0.0254 = 11811 and 200 / 0.0254 =
        // 7874. The two differ so that swapped axes would be noticed.
        bitmap.SetPixelsPerMetre(11811, 7874);
        // Saving goes onto the file that was loaded and may change the header only; the length and
        // the pixel bytes are compared below.
        bitmap.SaveToFile(name);
        const std::string after = ReadFileBytes(name);
        ASSERT_EQ(after.size(), original.size());
        EXPECT_EQ(after.substr(after.size() - pixels.size()), pixels);
        EXPECT_EQ(U32(after, 14), size);
        if (size == 12) {
            // The core header has no resolution: nothing changes.
            EXPECT_EQ(after, original);
        } else {
            // The resolution fields lie 24 and 28 bytes into the info header, hence 14 + 24 = 38
            // and 14 + 28 = 42 in the file. What follows them, from byte 46 to the end of the
            // header, must still be the 0x11 padding.
            EXPECT_EQ(U32(after, 38), 11811u);
            EXPECT_EQ(U32(after, 42), 7874u);
            EXPECT_EQ(after.substr(46, 14 + size - 46), original.substr(46, 14 + size - 46));
        }
    }
    // A new object writes a 40-byte header into a new file.
    TMBitmap fresh;
    fresh.SaveToFile(dir.File("new.bmp"));
    EXPECT_EQ(ReadFileBytes(dir.File("new.bmp")).size(), 54u);
}

namespace {

// An A4 sheet in millimetres at 1:2000, so a millimetre of paper is 2 m of ground. The margins
// leave 190 × 267 mm for the map. The expected numbers in the tests below are worked out from
// these values.
MapPrintSettings A4Page()
{
    MapPrintSettings p;
    p.Scale = 2000;
    p.SizeX = 210;
    p.SizeY = 297;
    p.Left = 10;
    p.Right = 10;
    p.Top = 15;
    p.Bottom = 15;
    p.fViewRamk = true;
    p.WidthRamk = 0.5;
    return p;
}

// Sets the resolution and the fragment size in millimetres. Folder, file name and pixel format
// keep their defaults, so a test that writes files must set the folder first.
RasterExportSettings Raster(int dpi, double width, double height)
{
    RasterExportSettings r;
    r.RastrDpi = dpi;
    r.RastrWidth = width;
    r.RastrHeight = height;
    return r;
}

} // namespace

TEST(BitmapLayout, FragmentSizesAndCounts)
{
    // Sizes are rounded to whole pixels: 210 × 200 / 25.4 = 1653.5 gives 1654, and 100 mm gives
    // 787. Two fragments of 787 reach 1574 of the 1654, so a third column is needed. A fragment
    // only a few pixels short of the sheet is widened to it: 209.7 mm at 300 dpi is 2477 pixels
    // but becomes 2480, which avoids a second column for a sliver.
    const struct {
        const char* What;
        int Dpi;
        double Width;
        double Height;
        int Fw;
        int Fh;
        int W;
        int H;
        int Columns;
        int Rows;
    } cases[] = {
        {"the whole A4 sheet", 200, 210, 297, 1654, 2339, 1654, 2339, 1, 1},
        {"100 mm fragments", 200, 100, 100, 787, 787, 1654, 2339, 3, 3},
        {"4 pixels short is the sheet", 300, 209.7, 297, 2480, 3508, 2480, 3508, 1, 1},
        {"11 pixels short is not", 300, 209, 297, 2469, 3508, 2480, 3508, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const BitmapLayout l = LayoutBitmapFragments(A4Page(), Raster(c.Dpi, c.Width, c.Height), 0, 0);
        EXPECT_EQ(l.FragmentWidth, c.Fw);
        EXPECT_EQ(l.FragmentHeight, c.Fh);
        EXPECT_EQ(l.SheetWidth, c.W);
        EXPECT_EQ(l.SheetHeight, c.H);
        EXPECT_EQ(l.Columns, c.Columns);
        EXPECT_EQ(l.Rows, c.Rows);
        ASSERT_EQ(l.Fragments.size(), size_t(c.Columns * c.Rows));
        // Rows and columns are counted from 1, so the last fragment carries the counts themselves.
        EXPECT_EQ(l.Fragments.back().Row, c.Rows);
        EXPECT_EQ(l.Fragments.back().Column, c.Columns);
    }
}

TEST(BitmapLayout, StripsContinueFromFragmentToFragmentAndEndAtTheFrame)
{
    struct Case {
        const char* What;
        double SheetWidth;
        double Margin;
        double Fragment;
        int Columns;
    };
    // At 254 dpi a millimetre is 10 pixels. Two 100 mm fragments on a 200 mm
    // sheet without margins hold 998 + 996 pixels of the 2000 of the map:
    // a third column carries the rest to the frame.
    const Case cases[] = {
        {"margins cover the loss", 210, 10, 100, 3},
        {"the count falls short", 200, 0, 100, 3},
        {"one fragment", 200, 10, 200, 1},
        {"small fragments", 200, 4, 30, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MapPrintSettings p = A4Page();
        p.SizeX = c.SheetWidth;
        p.SizeY = c.SheetWidth;
        p.Left = p.Right = p.Top = p.Bottom = c.Margin;
        const BitmapLayout l = LayoutBitmapFragments(p, Raster(254, c.Fragment, c.Fragment), 5000, 3000);
        EXPECT_EQ(l.Columns, c.Columns);
        EXPECT_EQ(l.Rows, c.Columns);
        // At 1:2000 and 10 pixels per millimetre a pixel covers 2000 / 10000 = 0.2 m.
        const double metresPerPixel = p.Scale / (10 * 1000.0);
        int pixelsAcross = 0;
        // y and x carry the ground coordinate where the previous strip ended, starting at the
        // frame's left and top edges. A gap or an overlap between neighbours breaks the chain.
        // This relies on the fragments being listed in rising column and row order.
        double y = l.Frame.LeftY;
        double x = l.Frame.TopX;
        for (const BitmapFragment& f : l.Fragments) {
            if (f.Row == 1) {
                EXPECT_DOUBLE_EQ(f.Strip.LeftY, y) << "column " << f.Column;
                EXPECT_NEAR(f.Strip.RightY - f.Strip.LeftY, f.Area.Width() * metresPerPixel, metresPerPixel);
                pixelsAcross += f.Area.Width();
                y = f.Strip.RightY;
                // The first column starts at the margin, the later ones 2 pixels in. For 30 mm
                // fragments with 4 mm margins the first holds 298 - 40 = 258 pixels and the next
                // ones 296, so 1920 pixels of map need seven columns.
                EXPECT_EQ(f.Area.Left, f.Column == 1 ? RoundToInt(c.Margin * 10) : 2);
            }
            if (f.Column == 1) {
                EXPECT_DOUBLE_EQ(f.Strip.TopX, x) << "row " << f.Row;
                x = f.Strip.BottomX;
            }
            // The outer flags mark the edges of the whole sheet, so a single fragment has all four
            // set.
            EXPECT_EQ(f.OuterLeft, f.Column == 1);
            EXPECT_EQ(f.OuterRight, f.Column == l.Columns);
            EXPECT_EQ(f.OuterTop, f.Row == 1);
            EXPECT_EQ(f.OuterBottom, f.Row == l.Rows);
        }
        // The last strip must stop exactly at the frame, even though its fragment could hold more.
        EXPECT_DOUBLE_EQ(y, l.Frame.RightY);
        EXPECT_DOUBLE_EQ(x, l.Frame.BottomX);
        EXPECT_NEAR(pixelsAcross, l.SheetWidth - l.MarginLeft - l.MarginRight, 1);
    }
}

TEST(BitmapLayout, RefusesSizesThatLeaveNoRoomForTheMap)
{
    // Half a millimetre at 200 dpi is about 4 pixels, which the 2 pixels left out on either side
    // use up. The zero resolution and zero scale below must be refused before they enter a
    // division.
    EXPECT_THROW(LayoutBitmapFragments(A4Page(), Raster(200, 0.5, 100), 0, 0), ERangeError);
    EXPECT_THROW(LayoutBitmapFragments(A4Page(), Raster(0, 100, 100), 0, 0), ERangeError);
    MapPrintSettings noScale = A4Page();
    noScale.Scale = 0;
    EXPECT_THROW(LayoutBitmapFragments(noScale, Raster(200, 100, 100), 0, 0), ERangeError);
}

TEST(BitmapLayout, IndexToPixelFormat)
{
    const int expected[] = {1, 4, 8, 15, 16, 24, 32};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(IndexToPixelFormat(i), expected[i]);
    // An index outside 0 to 6 falls back to 32 bits instead of reading past the table.
    EXPECT_EQ(IndexToPixelFormat(-1), 32);
    EXPECT_EQ(IndexToPixelFormat(7), 32);
}

namespace {

// The demo map, written once for the suite.
class DemoExport : public DemoMapSuite {
protected:
    // The print centred on the demo.
    static constexpr double CENTRE_X = DEMO_SOUTH_X + DEMO_SIDE / 2;
    static constexpr double CENTRE_Y = DEMO_WEST_Y + DEMO_SIDE / 2;

    // Lays out the fragments around the demo's centre and writes them in bands of at most bandRows
    // rows. The map is dereferenced here, so a test must call OpenMap first.
    void Export(const MapPrintSettings& print, const RasterExportSettings& raster, int bandRows)
    {
        const BitmapLayout layout = LayoutBitmapFragments(print, raster, CENTRE_X, CENTRE_Y);
        WriteBitmapFragments(*Map, print, raster, layout, 0, Files->Palette, true, bandRows);
    }
};

} // namespace

TEST_F(DemoExport, TheWholeA4SheetIsOneFileAndBandsEqualTheOnePieceRender)
{
    OpenMap();
    TempDir banded;
    TempDir whole;
    RasterExportSettings raster = Raster(200, 210, 297);
    // Both exports produce rastr-1-1.bmp, so each needs its own folder. The sheet has 2339 rows:
    // bands of 500 make four full ones and one of 339, while 4000 takes it in one piece.
    raster.RastrFolder = banded.Path();
    Export(A4Page(), raster, 500); // bands of 500 rows, the last one short
    raster.RastrFolder = whole.Path();
    Export(A4Page(), raster, 4000);

    const std::string name = banded.File("rastr-1-1.bmp");
    ASSERT_TRUE(FileExists(name));
    EXPECT_FALSE(FileExists(banded.File("rastr-1-2.bmp")));
    EXPECT_FALSE(FileExists(banded.File("rastr-2-1.bmp")));
    EXPECT_EQ(IdentifyBitmap(name), "1654 2339 7874 7874");
    const QImage a(QString::fromStdString(name));
    const QImage b(QString::fromStdString(whole.File("rastr-1-1.bmp")));
    ASSERT_EQ(a.size(), QSize(1654, 2339));
    // The loop below reads both images at the same coordinates, so a size mismatch has to stop the
    // test here.
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Far from blank: the map and its frame are there.
    int white = 0;
    // Every seventh pixel in both directions is enough for an estimate. The margins make up about
    // a fifth of the sheet, so a drawn map stays well under the limit of nine tenths.
    for (int y = 0; y < a.height(); y += 7)
        for (int x = 0; x < a.width(); x += 7)
            white += a.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_LT(white, (a.height() / 7) * (a.width() / 7) * 9 / 10);
    // The frame: a solid black line of round(0.5 × 200 / 25.4) = 4 pixels
    // around the map area, which starts at the margins.
    EXPECT_EQ(a.pixel(200, RoundToInt(15 * 200 / 25.4)), qRgb(0, 0, 0));
    // The left side of the frame lies at column 79, from 10 × 200 / 25.4 = 78.7; the point at (5,
    // 5) is in the margin and must stay white.
    EXPECT_EQ(a.pixel(RoundToInt(10 * 200 / 25.4), 1000), qRgb(0, 0, 0));
    EXPECT_EQ(a.pixel(5, 5), qRgb(255, 255, 255));

    // The map inside the frame equals the sheet drawn as the screen draws
    // it, into one picture; raster sheets keep their colours (the export
    // leaves the raster colour switch off).
    const BitmapLayout layout = LayoutBitmapFragments(A4Page(), raster, CENTRE_X, CENTRE_Y);
    // The layout has a single fragment, so its strip and area cover the whole map.
    const BitmapFragment& f = layout.Fragments.front();
    const QImage screen = RenderMapArea(*Map, a.size(), f.Strip, f.Area, A4Page().Scale, 200);
    int inside = 0;
    // Three pixels along each edge are skipped, because the frame's line runs over the edge of the
    // map area there.
    for (int y = f.Area.Top + 3; y < f.Area.Bottom - 3; ++y)
        for (int x = f.Area.Left + 3; x < f.Area.Right - 3; ++x)
            inside += a.pixel(x, y) != screen.pixel(x, y);
    EXPECT_EQ(inside, 0);

    // ImageMagick agrees, pixel for pixel, with our one-piece render.
    const QString png = QString::fromStdString(whole.File("whole.png"));
    // PNG is lossless, so the comparison can demand zero differing pixels.
    ASSERT_TRUE(b.save(png, "PNG"));
    std::string error;
    EXPECT_EQ(DifferingFiles(name, png.toStdString(), 0, error), 0) << error;
    // The export must leave the raster cache switched on once it has finished.
    EXPECT_TRUE(Switches().UseRasterCache);
}

TEST_F(DemoExport, FragmentsAtEveryDepthHaveTheirNamesSizesAndResolution)
{
    OpenMap();
    TempDir out;
    for (int format = 0; format <= 6; ++format) {
        SCOPED_TRACE(format);
        // 100 mm at 150 dpi is 590.6, rounded to 591 pixels. The sheet of 1240 × 1754 pixels then
        // takes three columns and three rows.
        RasterExportSettings raster = Raster(150, 100, 100);
        raster.RastrFolder = out.Path();
        // The formats share one folder, and the files are read again after the loop, so each
        // format needs its own name.
        raster.RastrFileName = "depth" + std::to_string(format);
        raster.RastrPixelFormat = format;
        Export(A4Page(), raster, 256);
        for (int row = 1; row <= 3; ++row)
            for (int column = 1; column <= 3; ++column) {
                const std::string name = BitmapFragmentFileName(raster, row, column);
                EXPECT_EQ(name, out.File(raster.RastrFileName + "-" + std::to_string(row) + "-" +
                                         std::to_string(column) + ".bmp"));
                const std::string bytes = ReadFileBytes(name);
                // U32 does not check its range; this assertion keeps the reads below inside the
                // file.
                ASSERT_GE(bytes.size(), 54u) << name;
                // Fragments in the last row and column have the full size too, although three of
                // them reach 1773 pixels and the sheet ends earlier.
                EXPECT_EQ(U32(bytes, 18), 591u);
                EXPECT_EQ(U32(bytes, 22), 591u);
                EXPECT_EQ(U32(bytes, 38), 5906u); // round(150 × 1000 / 25.4)
                EXPECT_EQ(U32(bytes, 42), 5906u);
            }
        EXPECT_FALSE(FileExists(BitmapFragmentFileName(raster, 4, 1)));
        EXPECT_FALSE(FileExists(BitmapFragmentFileName(raster, 1, 4)));
        EXPECT_EQ(IdentifyBitmap(BitmapFragmentFileName(raster, 2, 2)), "591 591 5906 5906");
    }
    // The depths as stored.
    const int stored[] = {1, 4, 8, 16, 16, 24, 32};
    for (int format = 0; format <= 6; ++format) {
        // Byte 28 starts the bits per pixel. Index 3 stands for 15 bits but is stored as 16, so
        // formats 3 and 4 show the same number here.
        const std::string bytes = ReadFileBytes(out.File("depth" + std::to_string(format) + "-1-1.bmp"));
        EXPECT_EQ(uint8_t(bytes[28]), stored[format]) << format;
    }
}

TEST_F(DemoExport, ASecondRunReplacesTheFilesAndAMissingPaletteStopsBeforeTheFirst)
{
    OpenMap();
    TempDir out;
    RasterExportSettings raster = Raster(100, 210, 297);
    raster.RastrFolder = out.Path();
    const std::string name = out.File("rastr-1-1.bmp");
    // An existing file full of other bytes: if it were written over without being cut, its tail
    // could remain and the length would no longer match the size stored at byte 2.
    WriteFileBytes(name, std::string(3000000, 'x'));
    Export(A4Page(), raster, 2048);
    const std::string first = ReadFileBytes(name);
    EXPECT_EQ(first.substr(0, 2), "BM");
    EXPECT_EQ(first.size(), U32(first, 2));
    Export(A4Page(), raster, 2048);
    EXPECT_EQ(ReadFileBytes(name), first);

    TempDir empty;
    raster.RastrFolder = empty.Path();
    const BitmapLayout layout = LayoutBitmapFragments(A4Page(), raster, CENTRE_X, CENTRE_Y);
    // Set explicitly so that the last check of the test starts from a known state, whatever ran
    // before.
    Switches().UseRasterCache = true;
    // The palette has to be read before the first file is created, so a failure here leaves the
    // folder empty.
    EXPECT_THROW(WriteBitmapFragments(*Map, A4Page(), raster, layout, 0, empty.File("none.pal"), true),
                 EInOutError);
    EXPECT_FALSE(FileExists(empty.File("rastr-1-1.bmp")));
    // A folder that does not exist: the file-creation error, the raster cache
    // set back all the same.
    raster.RastrFolder = empty.File("missing");
    EXPECT_THROW(WriteBitmapFragments(*Map, A4Page(), raster, layout, 0, Files->Palette, true), EFOpenError);
    EXPECT_TRUE(Switches().UseRasterCache);
}

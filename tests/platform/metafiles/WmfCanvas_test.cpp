/*
 * Drawing calls go through a WmfCanvas into a stream, and the tests then read the finished bytes
 * back. WriteWmf returns the whole file as a string, Records splits it into records, and U16, I16
 * and U32 decode the fields that the expectations name. Pictures too detailed for such checks go
 * through an external converter and are compared with QtRender, which runs the same drawing
 * function on a QtCanvas. The last test feeds ClipBlt directly and needs no file.
 */
#include "platform/metafiles/WmfCanvas.h"

#include "mapmodel/raster/MetafilePicture.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"
#include "tests/platform/canvas/CanvasTestSupport.h"
#include "tests/platform/metafiles/MetafileTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace {

// Reads two bytes, low byte first: 2C 01 gives 300. The casts to uint8_t stop bytes from 0x80 up
// being sign-extended where char is signed. The caller must make sure that at + 1 lies inside the
// string.
uint16_t U16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

int16_t I16(const std::string& b, size_t at)
{
    // The same bits read as signed: 0xFC00 becomes -1024.
    return static_cast<int16_t>(U16(b, at));
}

uint32_t U32(const std::string& b, size_t at)
{
    // The high word is widened before the shift. Left as an int, a word such as 0x9AC6 would be
    // shifted into the sign bit.
    return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

// The 22 bytes of the placeable header and the 18 bytes of the standard header come before the
// first record.
constexpr size_t RECORDS_START = 22 + 18;

// Bytes counts the whole record, including the 6 bytes of size and function number that precede
// Offset.
struct Record {
    uint16_t Function;
    size_t Offset; // of the parameters
    uint32_t Bytes;
};

// Walks the records by their own size fields, which count 16-bit words and include themselves. A
// bad size adds a failure and ends the walk, so the caller still gets the records read up to
// there.
std::vector<Record> Records(const std::string& wmf)
{
    std::vector<Record> out;
    size_t at = RECORDS_START;
    while (at + 6 <= wmf.size()) {
        const uint32_t bytes = U32(wmf, at) * 2;
        // Three words are the least a record can hold. Refusing less also keeps a size of 0 from
        // holding the loop in one place.
        if (bytes < 6 || at + bytes > wmf.size()) {
            ADD_FAILURE() << "record at " << at << " runs past the end";
            break;
        }
        out.push_back({U16(wmf, at + 4), at + 6, bytes});
        at += bytes;
    }
    // Holds only if the last record ends exactly at the end of the file; one to five stray bytes
    // end the loop but fail here.
    EXPECT_EQ(at, wmf.size());
    return out;
}

std::string WriteWmf(int width, int height, int dpi, const std::function<void(Canvas&)>& draw)
{
    MemoryStream out;
    WmfCanvas canvas(out, width, height, dpi);
    draw(canvas);
    // The canvas is closed before the stream is rewound and read, so the string holds the
    // completed file and not one still being written.
    canvas.Close();
    out.SetPosition(0);
    std::string bytes(static_cast<size_t>(out.Size()), '\0');
    out.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

QImage QtRender(const std::function<void(Canvas&)>& draw)
{
    QImage image = WhiteImage(FIXTURE_WIDTH, FIXTURE_HEIGHT);
    QPainter painter(&image);
    {
        // The inner block destroys the canvas before the painter it draws with is ended.
        QtCanvas canvas(painter);
        draw(canvas);
    }
    painter.end();
    return image;
}

} // namespace

TEST(WmfCanvas, PlaceableHeaderAndTotals)
{
    const std::string wmf = WriteWmf(1181, 591, 300, [](Canvas& c) { c.Ellipse(10, 10, 100, 50); });
    ASSERT_GT(wmf.size(), RECORDS_START);
    EXPECT_EQ(U32(wmf, 0), 0x9AC6CDD7u);
    EXPECT_EQ(std::vector<int>({I16(wmf, 6), I16(wmf, 8), I16(wmf, 10), I16(wmf, 12)}),
              (std::vector<int>{0, 0, 1181, 591}));
    EXPECT_EQ(U16(wmf, 14), 300); // units per inch
    uint16_t checksum = 0;
    // The checksum is the exclusive or of the ten words in front of it, at bytes 0 to 18.
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= U16(wmf, i);
    EXPECT_EQ(U16(wmf, 20), checksum);
    EXPECT_EQ(U16(wmf, 24), 9);                           // header words
    // The size in the standard header leaves out the 22 placeable bytes.
    EXPECT_EQ(U32(wmf, 28) * 2, wmf.size() - 22);         // size in words
    const std::vector<Record> records = Records(wmf);
    ASSERT_FALSE(records.empty());
    // Function 0 is the record that ends a metafile.
    EXPECT_EQ(records.back().Function, 0);
    // The header gives the longest record in words, prefix included, which is why the whole of
    // Bytes is halved.
    uint32_t largest = 0;
    for (const Record& r : records)
        largest = std::max(largest, r.Bytes / 2);
    EXPECT_EQ(U32(wmf, 34), largest);
    EXPECT_GE(U16(wmf, 32), 3); // pen, brush and font

    MemoryStream in(wmf);
    MetafilePicture picture;
    picture.LoadFromStream(in);
    // The size is read back at 96 dots per inch: 1181 / 300 * 96 = 377.9, so 378, and 591 / 300 *
    // 96 = 189.1, so 189.
    EXPECT_EQ(picture.Width(), 378);
    EXPECT_EQ(picture.Height(), 189);
}

// Both ways out of the try block check the same flag, so a picture wrongly accepted fails as
// surely as one wrongly refused. The first case sits exactly on the limit and must pass; one pixel
// more on either side must not.
TEST(WmfCanvas, PicturesBeyondSixteenBitsAreRefusedWithAMessage)
{
    struct Case {
        int Width, Height;
        bool Refused;
    };
    const Case cases[] = {
        {WmfCanvas::MAX_SIDE, WmfCanvas::MAX_SIDE, false},
        {WmfCanvas::MAX_SIDE + 1, 10, true},
        {10, WmfCanvas::MAX_SIDE + 1, true},
        {40000, 40000, true},
    };
    for (const Case& c : cases) {
        MemoryStream out;
        try {
            WmfCanvas canvas(out, c.Width, c.Height, 600);
            canvas.Close();
            EXPECT_FALSE(c.Refused) << c.Width << " x " << c.Height;
        } catch (const ERangeError& e) {
            EXPECT_TRUE(c.Refused) << c.Width << " x " << c.Height;
            EXPECT_NE(std::string(e.what()).find("слишком велико"), std::string::npos) << e.what();
            // The size has to be checked before the first byte goes out, or a refused picture
            // would leave a partial file.
            EXPECT_EQ(out.Size(), 0) << "nothing written";
        }
    }
}

TEST(WmfCanvas, CoordinatesAreCutToThePictureWidenedByTheMargin)
{
    // 100 × 80 picture: the margin puts the limits at −1024 and 1124 / 1104.
    const std::string wmf = WriteWmf(100, 80, 96, [](Canvas& c) {
        c.MoveTo(-1000000, 40);
        c.LineTo(1000000, 40);
        c.Rectangle(-70000, 10, 70000, 30);
        const TPoint line[] = {{50, -90000}, {50, 90000}};
        c.Polyline(line);
        c.TextOut(500000, 10, "далеко");
    });
    // Each row is the function number followed by coordinates put back into x, y order, since most
    // of these records store their parameters last to first. Records of other kinds, such as pens
    // and brushes, are passed over.
    std::vector<std::vector<int>> seen;
    for (const Record& r : Records(wmf)) {
        const size_t p = r.Offset;
        switch (r.Function) {
        case 0x0214: // move: y, x
        case 0x0213: // line: y, x
            seen.push_back({r.Function, I16(wmf, p + 2), I16(wmf, p)});
            break;
        case 0x041B: // rectangle: bottom, right, top, left
            seen.push_back({r.Function, I16(wmf, p + 6), I16(wmf, p + 4), I16(wmf, p + 2), I16(wmf, p)});
            break;
        case 0x0325: // polyline: count, x, y, ...
            seen.push_back({r.Function, I16(wmf, p + 2), I16(wmf, p + 4), I16(wmf, p + 6), I16(wmf, p + 8)});
            break;
        case 0x0A32: // text
            // Only the number is kept: the text at x = 500000 should produce no record, so any row
            // here breaks the comparison.
            seen.push_back({r.Function});
            break;
        }
    }
    const std::vector<std::vector<int>> expected = {
        {0x0214, -1024, 40}, {0x0213, 1124, 40},                   // line cut at both ends
        {0x041B, -1024, 10, 1124, 30},                             // rectangle edges moved
        {0x0325, 50, -1024, 50, 1104},                             // polyline cut
    };                                                             // far text left out
    EXPECT_EQ(seen, expected);
}

TEST(WmfCanvas, TextIsCp1251WithTheCyrillicCharacterSet)
{
    const std::string wmf = WriteWmf(200, 100, 96, [](Canvas& c) {
        LogFont font;
        font.Height = -20;
        font.FaceName = "Шрифт";
        c.SelectFont(CanvasFont::Create(font));
        c.TextOut(5, 7, "Лес №1");
    });
    int texts = 0, fonts = 0;
    for (const Record& r : Records(wmf)) {
        if (r.Function == 0x02FB) { // font
            ++fonts;
            EXPECT_EQ(I16(wmf, r.Offset), -20);
            // The cast is needed because the character set number is above 127 and would compare
            // as negative where char is signed.
            EXPECT_EQ(static_cast<uint8_t>(wmf[r.Offset + 13]), RUSSIAN_CHARSET);
            // Five letters take one byte each in this code page, and the sixth byte is the closing
            // zero.
            EXPECT_EQ(wmf.substr(r.Offset + 18, 6), Utf8ToBytes("Шрифт") + '\0');
        } else if (r.Function == 0x0A32) { // text: y, x, length, options, bytes, advances
            ++texts;
            EXPECT_EQ(I16(wmf, r.Offset), 7);
            EXPECT_EQ(I16(wmf, r.Offset + 2), 5);
            const uint16_t length = U16(wmf, r.Offset + 4);
            EXPECT_EQ(wmf.substr(r.Offset + 8, length), Utf8ToBytes("Лес №1"));
            // The advances start on an even offset, so an odd text length is followed by one
            // padding byte. Six bytes of text put them at 8 + 6 = 14, and five would too: 8 + 5 +
            // 1. Reading them without the padding would give nonsense sums.
            int total = 0;
            for (uint16_t i = 0; i < length; ++i)
                total += I16(wmf, r.Offset + 8 + length + length % 2 + 2 * i);
            EXPECT_GT(total, 0);
        }
    }
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(fonts, 1);
}

// The fixture travels from WMF to SVG to pixels and is compared with the Qt render of the same
// elements. With six bits cleared from the mask, elements 0, 1, 3, 6 and 10 remain.
TEST(WmfCanvas, ConvertedPictureMatchesTheScreenRender)
{
    // The converter's SVG output fills polylines, draws arcs as whole
    // ellipses, leaves the centre out of pies, scales inline images twice
    // and ignores the clip, so those elements are checked by their records
    // above and left out here.
    const unsigned elements = ALL_ELEMENTS & ~(1u << 2 | 1u << 4 | 1u << 5 | 1u << 7 | 1u << 8 | 1u << 9);
    TempDir dir;
    const std::string wmfFile = dir.File("fixture.wmf");
    {
        // The block closes the file before the converter opens it.
        FileStream out(wmfFile, FileMode::Create);
        WmfCanvas canvas(out, FIXTURE_WIDTH, FIXTURE_HEIGHT, 96);
        // The converter frames the picture by what is drawn rather than by
        // the header: a white background gives it the whole picture.
        canvas.SelectPen(CanvasPen::StockNull());
        canvas.Rectangle(0, 0, FIXTURE_WIDTH, FIXTURE_HEIGHT);
        DrawFixture(canvas, -1, elements);
        canvas.Close();
    }
    std::string error;
    ASSERT_TRUE(RunProgram("wmf2svg", {"--inline", "-o", dir.File("fixture.svg"), wmfFile}, error)) << error;
    const QImage converted = RenderSvg(dir.File("fixture.svg"), FIXTURE_WIDTH, FIXTURE_HEIGHT, error, true);
    ASSERT_FALSE(converted.isNull()) << error;
    auto reference = [&](int skip) { return QtRender([&](Canvas& c) { DrawFixture(c, skip, elements); }); };
    KeepForInspection(dir, {"fixture.wmf", "fixture.svg", "fixture.svg.png"}, reference(-1));

    // The count of differing pixels against the full reference is the baseline for the loop below;
    // a negative value means that the comparison itself could not be made.
    const long long same = DifferingPixels(converted, reference(-1), 25, dir.Path(), error);
    ASSERT_GE(same, 0) << error;
    // Edges antialiased, text from another font (the converter's own
    // Helvetica placed by our advances).
    EXPECT_LE(same, FIXTURE_WIDTH * FIXTURE_HEIGHT * 4 / 100);
    // Proves that the comparison can notice a loss: a reference lacking one element must differ by
    // over 150 pixels more than the full one. Elements outside the mask are passed over, as
    // leaving them out would change nothing.
    for (int skip = 0; skip < FIXTURE_ELEMENTS; ++skip) {
        if ((elements >> skip & 1) == 0)
            continue;
        const long long without = DifferingPixels(converted, reference(skip), 25, dir.Path(), error);
        // A failed comparison gives a negative count, which cannot exceed the baseline and so
        // fails here too.
        EXPECT_GT(without, same + 150) << "element " << skip;
    }
}

TEST(WmfCanvas, RegionClipIsItsBoxLessTheRestAndObjectsAreSelectedAgain)
{
    // An L shape: its box is 0 0 20 20 and the missing quarter is 10 10 20 20. The file is
    // expected to intersect with the box and then exclude that quarter.
    QRegion l(QRect(0, 0, 20, 10));
    l += QRect(0, 10, 10, 10);
    const CanvasRegion region(l);
    const std::string wmf = WriteWmf(100, 100, 96, [&](Canvas& c) {
        c.Rectangle(0, 0, 5, 5);
        c.SelectClipRgn(&region);
        c.Rectangle(0, 0, 50, 50);
        c.SelectClipRgn(nullptr);
        c.Rectangle(0, 0, 50, 50);
    });
    std::vector<std::string> seen;
    // Counts the selections since the latest save. Restoring brings back the old selections along
    // with the old clip, so pen, brush and font must be selected anew before the next shape; a
    // count of 0 would mean that the canvas relied on lost ones.
    int selects = 0;
    auto box = [&](size_t p) {
        return std::to_string(I16(wmf, p + 6)) + " " + std::to_string(I16(wmf, p + 4)) + " " +
               std::to_string(I16(wmf, p + 2)) + " " + std::to_string(I16(wmf, p));
    };
    for (const Record& r : Records(wmf)) {
        switch (r.Function) {
        case 0x001E: seen.push_back("save"); selects = 0; break;
        case 0x0127: seen.push_back("restore"); break;
        case 0x012D: ++selects; break;
        case 0x0416: seen.push_back("intersect " + box(r.Offset)); break;
        case 0x0415: seen.push_back("exclude " + box(r.Offset)); break;
        case 0x041B: seen.push_back("shape after " + std::to_string(selects) + " selects"); break;
        }
    }
    const std::vector<std::string> expected = {
        "save", "shape after 3 selects",
        "restore", "save", "intersect 0 0 20 20", "exclude 10 10 20 20", "shape after 3 selects",
        "restore", "save", "shape after 3 selects",
        "restore", // the end leaves the saved state
    };
    EXPECT_EQ(seen, expected);
}

TEST(WmfCanvas, FarShapesStayWithinSixteenBitsAndTheMargin)
{
    // Every point written lies within the picture widened by the margin;
    // curves too large for their records become polygons and polylines.
    const std::string wmf = WriteWmf(FIXTURE_WIDTH, FIXTURE_HEIGHT, 96, [](Canvas& c) { DrawFarShapes(c); });
    // With a margin of 1024 the limits are -1024 to 1504 across and -1024 to 1344 down.
    const int lo = -WmfCanvas::MARGIN, hiX = FIXTURE_WIDTH + WmfCanvas::MARGIN,
              hiY = FIXTURE_HEIGHT + WmfCanvas::MARGIN;
    std::map<int, int> counts;
    for (const Record& r : Records(wmf)) {
        ++counts[r.Function];
        if (r.Function == 0x0324 || r.Function == 0x0325) {
            const uint16_t n = U16(wmf, r.Offset);
            for (uint16_t i = 0; i < n; ++i) {
                // The point count takes the first two bytes and each point four, x before y.
                const int x = I16(wmf, r.Offset + 2 + 4 * i), y = I16(wmf, r.Offset + 4 + 4 * i);
                EXPECT_TRUE(x >= lo && x <= hiX && y >= lo && y <= hiY) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(counts[0x0324], 2); // triangle and circle
    EXPECT_EQ(counts[0x0325], 1); // the arc
    EXPECT_EQ(counts[0x041B], 1); // rectangle, edges moved
    EXPECT_EQ(counts[0x0213], 1); // the line
    // No ellipse or arc record may appear: their boxes would need coordinates that do not fit in
    // 16 bits.
    EXPECT_EQ(counts[0x0418] + counts[0x0817], 0);
    TempDir dir;
    // The picture has been in memory only, and KeepForInspection copies files by name from the
    // folder.
    WriteFileBytes(dir.File("far.wmf"), wmf);
    KeepForInspection(dir, {"far.wmf"}, QtRender([](Canvas& c) { DrawFarShapes(c); }));
}

TEST(MetafileCanvas, StretchedCopiesAreCutToTheSourceAndTheLimit)
{
    // The limit of a 100 × 100 picture with the margin of 1024 on each side.
    const TRect limit{-1024, -1024, 1124, 1124};
    // A BltPart lists the target's left, top, width and height and then the same four for the
    // source.
    struct Case {
        const char* Name;
        BltPart Copy;
        std::vector<BltPart> Parts;
    };
    // In the second case each source pixel is 2 wide. Five of the ten lie left of the bitmap, so
    // the target loses 10 on the left and starts at 10. In the last case the first pixel covers
    // -1100 to -1000; the limit leaves 24 of it as a part of its own, since a cut within a pixel
    // has no whole source coordinate.
    const Case cases[] = {
        {"inside", {0, 0, 20, 10, 0, 0, 10, 10}, {{0, 0, 20, 10, 0, 0, 10, 10}}},
        {"source beyond the bitmap's left edge", {0, 0, 20, 10, -5, 0, 10, 10}, {{10, 0, 10, 10, 0, 0, 5, 10}}},
        {"nothing of the bitmap", {0, 0, 20, 10, 10, 0, 10, 10}, {}},
        {"nothing inside the limit", {2000, 0, 20, 10, 0, 0, 10, 10}, {}},
        // Two source pixels a billion wide each: their border stays at 0
        // and each is cut to the limit on its own.
        {"huge stretch",
         {-1000000000, 0, 2000000000, 10, 0, 0, 2, 10},
         {{-1024, 0, 1024, 10, 0, 0, 1, 10}, {0, 0, 1124, 10, 1, 0, 1, 10}}},
        // Four source pixels of 100: the limit cuts the first one and keeps
        // whole pixels in place.
        {"cut inside a pixel",
         {-1100, 0, 400, 10, 0, 0, 4, 10},
         {{-1024, 0, 24, 10, 0, 0, 1, 10}, {-1000, 0, 300, 10, 1, 0, 3, 10}}},
    };
    // The bitmap is 10 × 10 in every case. Comparing whole lists checks the number and the order
    // of the parts as well.
    for (const Case& c : cases)
        EXPECT_EQ(ClipBlt(c.Copy, 10, 10, limit), c.Parts) << c.Name;
}

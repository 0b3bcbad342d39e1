/*
 * Checks how a list of dated fill classes is read, saved, searched by date and applied to a
 * canvas. One hand-built byte image feeds the tests: it is loaded into a fresh list, compared with
 * what saving gives back, and altered in its first byte for the failure case. The expected
 * colours, flags and search results follow from those bytes, so a change to the fixture must be
 * carried into the checks.
 */
#include "foundation/persistence/EListStreamLoad.h"
#include "mapmodel/raster/TPlanDateFile.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string DoubleBytes(double v)
{
    std::string b(8, '\0');
    // Copies the double in the host's own byte order, so the fixture matches the stored form only
    // where that is little-endian.
    std::memcpy(b.data(), &v, 8);
    return b;
}

// Three classes (1990, 2000, 2010), laid out by hand from the stored form.
std::string DateFileBytes()
{
    std::string b = HexBytes("00 00");                                 // list code
    b += HexBytes("0c 00 00 00  00 ff 00 00  06  ff ff ff 00  01  00 00"); // header
    b += HexBytes("01 00 00 00  03") + "abc";                          // string list
    b += HexBytes("03 00 00 00");                                      // item count
    const int years[] = {1990, 2000, 2010};
    for (int i = 0; i < 3; ++i) {
        // Length of the item without this field: 8 + 4 + 1 + 4 + 1 + 1 = 19 = 0x13. A field added
        // below must raise it.
        b += HexBytes("13 00 00 00");
        b += DoubleBytes(EncodeDate(years[i], 1, 1));
        b += HexBytes("ff 00 00 00") ; // BrushColor
        b += std::string(1, char(i));  // BrushStyle
        b += HexBytes("00 ff 00 00");  // BackColor
        b += HexBytes("01");           // Opaque
        // Only the middle class shows its raster.
        b += std::string(1, char(i == 1)); // ShowRaster
    }
    return b;
}

TPlanDateFile& Loaded(TPlanDateFile& file)
{
    MemoryStream in(DateFileBytes());
    file.LoadFromStream(in);
    return file;
}

TEST(TPlanDateFile, FixtureLoadsAndSavesByteForByte)
{
    TPlanDateFile file;
    Loaded(file);
    ASSERT_EQ(file.Count(), 3);
    EXPECT_EQ(file.Strings().Count(), 1);
    EXPECT_EQ(file.Dates(1)->BrushStyle, 1);
    EXPECT_EQ(file.Dates(1)->ShowRaster, 1);
    EXPECT_EQ(file.Dates(2)->BackColor, 0xFF00);
    MemoryStream out;
    file.SaveToStream(out);
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(DateFileBytes()));
}

TEST(TPlanDateFile, FindByDateTakesTheFirstLaterClassElseTheLast)
{
    TPlanDateFile file;
    Loaded(file);
    struct Case {
        int Year, Month, Day;
        // Index of the expected class. The comparison is strict: 2000-01-01 equals the date of
        // class 1 and so gives class 2, while 2015 is past every class and falls back to the last.
        int Item;
    } cases[] = {{1985, 6, 1, 0}, {1995, 6, 1, 1}, {2005, 6, 1, 2}, {2015, 6, 1, 2}, {2000, 1, 1, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(file.FindByDate(EncodeDate(c.Year, c.Month, c.Day)), file.Dates(c.Item)) << c.Year;
    TPlanDateFile empty;
    EXPECT_EQ(empty.FindByDate(EncodeDate(2000, 1, 1)), nullptr);
}

TEST(TPlanDateFile, OtherListCodeFailsToLoad)
{
    std::string bytes = DateFileBytes();
    // Low byte of the two-byte list code, which makes the code 1.
    bytes[0] = 1;
    MemoryStream in(bytes);
    TPlanDateFile file;
    try {
        file.LoadFromStream(in);
        FAIL();
    } catch (const EListStreamLoad& e) {
        EXPECT_EQ(e.Code(), 1);
    }
}

TEST(TDateItem, AppliesFillAndImageColours)
{
    TPlanDateFile file;
    Loaded(file);
    RecordingCanvas dc(100, 100, 96);
    TDateItem* hatch = file.Dates(2);
    hatch->ApplyFill(dc);
    ASSERT_TRUE(dc.Brush());
    EXPECT_EQ(dc.Brush()->Color(), 0xFFu);
    EXPECT_EQ(dc.BkColor(), 0xFF00u);
    EXPECT_EQ(dc.BkMode(), OPAQUE);
    ASSERT_TRUE(dc.Pen());
    EXPECT_EQ(dc.Pen()->Style(), uint32_t(PS_NULL));
    hatch->FreeTools();

    TDateItem* image = file.Dates(1);
    image->ApplyImageColours(dc);
    EXPECT_EQ(dc.Brush()->Color(), 0xFFu);
    // BackColor arrives as the text colour here, while ApplyFill sets it as the background colour.
    EXPECT_EQ(dc.TextColor(), 0xFF00u);
    EXPECT_EQ(dc.ROP2(), R2_COPYPEN);
    image->FreeTools();
}

} // namespace

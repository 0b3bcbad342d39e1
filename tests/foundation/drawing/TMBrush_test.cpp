/*
 * Checks a brush object that turns its style and colour into a canvas brush handle. Solid black,
 * solid white and the clear style use the shared stock brushes; other styles and colours get a
 * brush of their own. CreateHandle makes the handle explicitly, Select makes one when needed and
 * puts it into a canvas, and FreeHandle lets it go. A table of cases covers styles 0 to 7.
 */
#include "foundation/drawing/TMBrush.h"

#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

TEST(TMBrush, StoredRecordRoundTrips)
{
    // Named "B", visible, caller's colour, diagonal cross, reserved 0xAB.
    const std::string stored = HexBytes("02 04 00 00  16 00 00 00  00 00 00 00  02 00 00 00 42 00  01 00 00 00"
                                        "01  ff ff ff ff  07  ab  00 00 00 00");
    MemoryStream in(stored);
    TMBrush brush(nullptr);
    brush.LoadFromStream(in, true);
    EXPECT_EQ(brush.GetName(), "B");
    EXPECT_EQ(brush.Color(), -1);
    EXPECT_EQ(brush.Style(), 7);
    // The reserved byte has to survive loading, saving and assignment, or a record would change
    // merely by being read and written back.
    EXPECT_EQ(brush.ReservedByte(), 0xAB);
    MemoryStream out;
    brush.SaveToStream(out);
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(stored));

    TMBrush copy(nullptr);
    copy.Assign(&brush);
    EXPECT_EQ(copy.Color(), -1);
    EXPECT_EQ(copy.Style(), 7);
    EXPECT_EQ(copy.ReservedByte(), 0xAB);
}

// One row of the table: the fields to set and the brush to expect. Caller is the colour passed to
// CreateHandle and counts just when Color is -1: the first row passes 0x00FF00 and still gets
// black.
struct BrushCase {
    const char* Name;
    uint8_t Style;
    int32_t Color;
    int32_t Caller;
    const char* Stock; // "black", "white", "null" or "" for an own brush
    int BrushStyle;
    int Hatch;
    uint32_t BrushColor;
};

class TMBrushCreate : public ::testing::TestWithParam<BrushCase> {};

TEST_P(TMBrushCreate, MakesTheBrushOfItsFields)
{
    const BrushCase& c = GetParam();
    TMBrush brush(nullptr);
    brush.SetStyle(c.Style);
    brush.SetColor(c.Color);
    brush.CreateHandle(c.Caller);
    const BrushHandle& h = brush.Handle();
    ASSERT_TRUE(h);
    // Compares handles, not colours: a stock brush is one shared object, so a private brush that
    // looks the same wouldn't pass.
    std::string stock = h == CanvasBrush::StockBlack() ? "black"
                        : h == CanvasBrush::StockWhite() ? "white"
                        : h == CanvasBrush::StockNull()  ? "null"
                                                         : "";
    EXPECT_EQ(stock, c.Stock);
    EXPECT_EQ(brush.IsStockHandle(), !stock.empty());
    // For a stock brush its identity says enough, so the last three values of those rows aren't
    // looked at.
    if (stock.empty()) {
        EXPECT_EQ(h->Style(), c.BrushStyle);
        EXPECT_EQ(h->Hatch(), c.Hatch);
        EXPECT_EQ(h->Color(), c.BrushColor);
    }
}

// Name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores. The rows with style 3 to 6 have colour 0 and yet expect their own brush: the stock
// black stands for the solid style, not for a hatch.
INSTANTIATE_TEST_SUITE_P(Cases, TMBrushCreate,
                         ::testing::Values(BrushCase{"SolidBlackIsStock", 0, 0, 0x00FF00, "black", 0, 0, 0},
                                           BrushCase{"SolidWhiteIsStock", 0, 0xFFFFFF, 0, "white", 0, 0, 0},
                                           BrushCase{"ClearIsNull", 1, 0x0000FF, 0, "null", 0, 0, 0},
                                           BrushCase{"SolidColour", 0, 0x0000FF, 0, "", BS_SOLID, 0, 0x0000FF},
                                           BrushCase{"CallerColour", 0, -1, 0x00FF00, "", BS_SOLID, 0, 0x00FF00},
                                           BrushCase{"Horizontal", 2, 0x0000FF, 0, "", BS_HATCHED, HS_HORIZONTAL, 0x0000FF},
                                           BrushCase{"Vertical", 3, 0, 0, "", BS_HATCHED, HS_VERTICAL, 0},
                                           BrushCase{"Forward", 4, 0, 0, "", BS_HATCHED, HS_FDIAGONAL, 0},
                                           BrushCase{"Backward", 5, 0, 0, "", BS_HATCHED, HS_BDIAGONAL, 0},
                                           BrushCase{"Cross", 6, 0, 0, "", BS_HATCHED, HS_CROSS, 0},
                                           BrushCase{"DiagonalCross", 7, -1, 0xFF0000, "", BS_HATCHED, HS_DIAGCROSS, 0xFF0000}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TMBrush, UnknownStyleRaises)
{
    TMBrush brush(nullptr);
    // 8 is the first value after the last known style, 7.
    brush.SetStyle(8);
    try {
        brush.CreateHandle(0);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error create BRUSH handle");
    }
    // A failed creation must not leave an older handle behind that no longer fits the fields.
    EXPECT_FALSE(brush.Handle());
}

TEST(TMBrush, SelectAndFreeHandle)
{
    RecordingCanvas canvas;
    TMBrush brush(nullptr);
    // A new brush has a handle without any CreateHandle call.
    EXPECT_EQ(brush.Handle(), CanvasBrush::StockBlack());
    brush.SetColor(0x0000FF);
    BrushHandle before = canvas.Brush();
    // Select returns the brush the canvas held before, so a caller can put it back. It also has to
    // make a new handle here, since the colour was changed after the first one.
    EXPECT_EQ(brush.Select(canvas), before);
    ASSERT_TRUE(canvas.Brush());
    EXPECT_EQ(canvas.Brush()->Color(), 0x0000FFu);
    brush.FreeHandle();
    // The canvas must not go on using a freed brush, so FreeHandle puts the stock null brush in
    // its place.
    EXPECT_EQ(canvas.Brush(), CanvasBrush::StockNull());
    EXPECT_FALSE(brush.Handle());

    // A stock brush is never taken out.
    brush.SetColor(0);
    // Solid colour 0 selects the shared black brush, and FreeHandle leaves that in the canvas.
    brush.Select(canvas);
    brush.FreeHandle();
    EXPECT_EQ(canvas.Brush(), CanvasBrush::StockBlack());
}

/*
 * Checks a pen object that stores its properties in a drawing file and turns them into a canvas
 * pen. The properties alone do not change the canvas pen: CreateHandle builds it from style,
 * width, colour and a pixel density, and Select puts it on a canvas together with the raster
 * operation. A table of cases covers the choice between shared stock pens, thin pens and wide
 * geometric ones. The last tests follow the life of the handle, above all what the canvas holds
 * once the handle is freed.
 */
#include "foundation/drawing/TMPen.h"

#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

namespace {

// A pen named "Pen", invisible, colour 0x0000FF, width from 0.5 mm, dash,
// square caps, bevel joins, mode 14 (xor).
const char* const STORED_PEN = "01 04 00 00  26 00 00 00"
                               "00 00 00 00"
                               "04 00 00 00 50 65 6e 00"
                               "01 00 00 00"
                               "00"
                               "ff 00 00 00  ff ff ff ff  01 02 00 0e"
                               "00 00 00 00 00 00 e0 3f"
                               "00 00 00 00";

} // namespace

TEST(TMPen, StoredRecordRoundTrips)
{
    // The size 0x26 is 38: flags 4, name 8, empty note 5 (stored as 4), visibility 1, and 20 for
    // colour, pixel width, four single bytes and the width in millimetres.
    MemoryStream in(HexBytes(STORED_PEN));
    TMPen pen(nullptr);
    pen.LoadFromStream(in, true);
    EXPECT_EQ(pen.GetName(), "Pen");
    EXPECT_FALSE(pen.GetVisible());
    EXPECT_EQ(pen.Color(), 0x0000FF);
    // A pixel width of -1 means that the width in millimetres applies.
    EXPECT_EQ(pen.Width(), -1);
    EXPECT_EQ(pen.Style(), 1);
    EXPECT_EQ(pen.EndCap(), 2);
    EXPECT_EQ(pen.Join(), 0);
    EXPECT_EQ(pen.Mode(), 14);
    EXPECT_EQ(pen.WidthMM(), 0.5);
    EXPECT_FALSE(pen.GetModified());

    MemoryStream out;
    pen.SaveToStream(out);
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(HexBytes(STORED_PEN)));
}

TEST(TMPen, DefaultsAndStoredSize)
{
    DrawStateGuard state;
    TMPen pen(nullptr);
    EXPECT_EQ(pen.ClassCode(), 1025);
    EXPECT_EQ(pen.Color(), 0);
    EXPECT_EQ(pen.Width(), 1);
    EXPECT_EQ(pen.Style(), 0);
    EXPECT_EQ(pen.EndCap(), 1);
    EXPECT_EQ(pen.Join(), 1);
    EXPECT_EQ(pen.Mode(), 4);
    EXPECT_EQ(pen.WidthMM(), -1);
    EXPECT_DOUBLE_EQ(pen.PixelsPerMM(), 96 / 25.4);
    // A pen that was never built already has a handle, the shared black one.
    EXPECT_EQ(pen.Handle(), CanvasPen::StockBlack());
    // Flags, name "Object", empty note (counted 5), visible byte, 20 bytes.
    EXPECT_EQ(pen.GetFieldsSize(), 4 + 11 + 5 + 1 + 20);
    MemoryStream out;
    pen.SaveToStream(out);
    // The whole object takes 52 bytes: code and size, 40 bytes of fields and the sub-item count.
    // The field size above is 41 because it counts the unwritten terminator of the note.
    EXPECT_EQ(out.Size(), 8 + 4 + 11 + 4 + 1 + 20 + 4);
}

TEST(TMPen, PropertyChangeOnlyMarksModified)
{
    TMPen pen(nullptr);
    pen.CreateHandle(0, 4);
    PenHandle made = pen.Handle();
    pen.SetModified(false);
    // Same colour and mode as before, so the pen does not become modified.
    pen.SetColor(0);
    pen.SetMode(4);
    EXPECT_FALSE(pen.GetModified());
    pen.SetColor(0x00FF00);
    EXPECT_TRUE(pen.GetModified());
    // The old handle stays until it is built again, so a changed property does not show in it by
    // itself.
    EXPECT_EQ(pen.Handle(), made);

    pen.SetWidthMM(0.3);
    // The two widths exclude each other: setting one puts the other at -1.
    EXPECT_EQ(pen.Width(), -1);
    pen.SetWidth(2);
    EXPECT_EQ(pen.WidthMM(), -1);
}

// The inputs for one pen and the expected result. A negative Width selects WidthMM, and Color -1
// takes the colour of the caller. Flags, PenWidth and PenColor are compared only if Stock is
// empty.
struct PenCase {
    const char* Name;
    uint8_t Style;
    int32_t Width;
    double WidthMM;
    int32_t Color;
    int32_t Caller;
    double PixelsPerMM;
    // Expected
    const char* Stock; // "black", "white", "null" or "" for an own pen
    uint32_t Flags;
    int PenWidth;
    uint32_t PenColor;
};

class TMPenCreate : public ::testing::TestWithParam<PenCase> {};

TEST_P(TMPenCreate, MakesThePenOfItsFields)
{
    DrawStateGuard state;
    const PenCase& c = GetParam();
    TMPen pen(nullptr);
    pen.SetStyle(c.Style);
    if (c.Width >= 0)
        pen.SetWidth(c.Width);
    else
        pen.SetWidthMM(c.WidthMM);
    pen.SetColor(c.Color);
    // Cap and join differ from their defaults, so the cases can show that they reach wide pens and
    // are left out of thin ones.
    pen.SetEndCap(2);
    pen.SetJoin(0);
    pen.CreateHandle(c.Caller, c.PixelsPerMM);
    const PenHandle& h = pen.Handle();
    ASSERT_TRUE(h);
    std::string stock = h == CanvasPen::StockBlack() ? "black"
                        : h == CanvasPen::StockWhite() ? "white"
                        : h == CanvasPen::StockNull()  ? "null"
                                                       : "";
    EXPECT_EQ(stock, c.Stock);
    // Stock pens are shared, so the pen must know that its handle is not its own.
    EXPECT_EQ(pen.IsStockHandle(), !stock.empty());
    if (stock.empty()) {
        EXPECT_EQ(h->Flags(), c.Flags);
        EXPECT_EQ(h->Width(), c.PenWidth);
        EXPECT_EQ(h->Color(), c.PenColor);
    }
}

// Only solid thin pens in black or white use the stock ones; a black dotted line needs its own. In
// millimetres, 0.1 at 3.78 pixels gives 0.378, raised to 1, while 0.1 at 20 gives 2 and so a
// geometric pen. Style 5 gives the null pen whatever the width and colour.
INSTANTIATE_TEST_SUITE_P(
    Cases, TMPenCreate,
    ::testing::Values(
        PenCase{"SolidBlackIsStock", 0, 1, 0, 0, 0x123456, 4, "black", 0, 0, 0},
        PenCase{"CallerBlackIsStock", 0, 1, 0, -1, 0, 4, "black", 0, 0, 0},
        PenCase{"SolidWhiteIsStock", 0, 1, 0, 0xFFFFFF, 0, 4, "white", 0, 0, 0},
        PenCase{"StyleNoneIsNull", 5, 3, 0, 0x0000FF, 0, 4, "null", 0, 0, 0},
        PenCase{"SolidColour", 0, 1, 0, 0x0000FF, 0, 4, "", PS_SOLID, 1, 0x0000FF},
        PenCase{"CallerColour", 0, 1, 0, -1, 0x00FF00, 4, "", PS_SOLID, 1, 0x00FF00},
        PenCase{"ZeroWidthIsOnePixel", 0, 0, 0, 0x0000FF, 0, 4, "", PS_SOLID, 1, 0x0000FF},
        PenCase{"DotOnePixel", 2, 1, 0, 0, 0, 4, "", PS_DOT, 1, 0},
        PenCase{"ThinMillimetresRaisedToOne", 0, -1, 0.1, 0x0000FF, 0, 3.78, "", PS_SOLID, 1, 0x0000FF},
        PenCase{"MillimetresAtDensity", 0, -1, 0.1, 0x0000FF, 0, 20, "", PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 2, 0x0000FF},
        PenCase{"WideDash", 1, 4, 0, 0, 0, 4, "", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 4, 0},
        PenCase{"WideUnknownStyleIsSolid", 9, 3, 0, 0, 0, 4, "", PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 3, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TMPen, CapsAndJoinsOfWidePens)
{
    struct {
        uint8_t EndCap, Join;
        uint32_t Flags;
    } cases[] = {{1, 1, PS_ENDCAP_ROUND | PS_JOIN_MITER},
                 {2, 2, PS_ENDCAP_SQUARE | PS_JOIN_ROUND},
                 {0, 0, PS_ENDCAP_FLAT | PS_JOIN_BEVEL},
                 {7, 9, PS_ENDCAP_FLAT | PS_JOIN_BEVEL}};
    for (const auto& c : cases) {
        TMPen pen(nullptr);
        // Wider than one pixel, as caps and joins have no effect on thin pens.
        pen.SetWidth(5);
        pen.SetEndCap(c.EndCap);
        pen.SetJoin(c.Join);
        pen.CreateHandle(0, 4);
        // No style bit is expected beside the others because PS_SOLID is 0. Unknown values such as
        // 7 and 9 end up as flat and bevel, the same as 0.
        EXPECT_EQ(pen.Handle()->Flags(), PS_GEOMETRIC | c.Flags) << int(c.EndCap) << "/" << int(c.Join);
    }
}

TEST(TMPen, InvisiblePenIsNull)
{
    TMPen pen(nullptr);
    pen.SetVisible(false);
    // Visibility wins over style, width and the colour given by the caller.
    pen.CreateHandle(0x0000FF, 4);
    EXPECT_EQ(pen.Handle(), CanvasPen::StockNull());
}

TEST(TMPen, UnknownThinStyleRaisesAndLeavesNoHandle)
{
    TMPen pen(nullptr);
    // At the default width of one pixel an unknown style is an error, whereas a wide pen falls
    // back to solid.
    pen.SetStyle(6);
    try {
        pen.CreateHandle(0, 4);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error create PEN handle");
    }
    // The stock black handle from before the call is gone as well, so the pen does not go on
    // drawing with an old handle.
    EXPECT_FALSE(pen.Handle());
}

TEST(TMPen, ModeIndicesMapToBinaryRasterCodes)
{
    // Indexed by the stored mode. The 16 results are a permutation of 1 to 16, and the default
    // mode 4 gives 13, plain copying of the pen colour.
    const int expected[16] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(TMPen::ModeToRop2(uint8_t(i)), expected[i]) << i;
    EXPECT_EQ(TMPen::ModeToRop2(14), R2_XORPEN);
}

TEST(TMPen, SelectMakesOwnColourAndSetsRasterOperation)
{
    DrawStateGuard state;
    RecordingCanvas canvas;
    TMPen pen(nullptr);
    pen.SetColor(0x0000FF);
    pen.SetMode(14);
    PenHandle before = canvas.Pen();
    // CreateHandle was not called before, so Select builds the pen itself. It returns the pen that
    // was on the canvas, which lets a caller put it back.
    EXPECT_EQ(pen.Select(canvas), before);
    ASSERT_TRUE(canvas.Pen());
    EXPECT_EQ(canvas.Pen()->Color(), 0x0000FFu);
    EXPECT_EQ(canvas.ROP2(), R2_XORPEN);
    EXPECT_DOUBLE_EQ(pen.PixelsPerMM(), 96 / 25.4);
    canvas.LineTo(10, 0);
    EXPECT_EQ(canvas.CallsNamed("LineTo").at(0).Pen, pen.Handle());
}

TEST(TMPen, FreeHandleDeselectsOwnPenOnly)
{
    RecordingCanvas canvas;
    {
        TMPen pen(nullptr);
        // With colour -1 the 0 passed to CreateHandle is used, which leads to the stock black pen.
        pen.SetColor(-1);
        pen.CreateHandle(0, 4); // stock black
        pen.Select(canvas);
        // Drops the calls recorded by Select, so the empty list below speaks of FreeHandle alone.
        canvas.Clear();
        pen.FreeHandle();
        EXPECT_TRUE(canvas.Calls().empty());
        // A stock pen outlives the object, so it may stay selected on the canvas.
        EXPECT_EQ(canvas.Pen(), CanvasPen::StockBlack());
        EXPECT_FALSE(pen.Handle());
    }
    {
        TMPen pen(nullptr);
        pen.SetColor(0x00FF00);
        pen.Select(canvas);
        pen.FreeHandle();
        // The canvas must not keep a pen that its owner has given up, so the null pen takes its
        // place.
        EXPECT_EQ(canvas.Pen(), CanvasPen::StockNull());
    }
    {
        // The destructor frees; a pen selected since stays.
        PenHandle other = CanvasPen::Create(PS_SOLID, 1, 0x123456);
        {
            TMPen pen(nullptr);
            pen.SetColor(0x00FF00);
            pen.Select(canvas);
            // From here on the canvas no longer holds the pen's own handle, so the destructor has
            // to compare before it deselects.
            canvas.SelectPen(other);
        }
        EXPECT_EQ(canvas.Pen(), other);
    }
    {
        // A canvas gone before the pen is not touched.
        TMPen pen(nullptr);
        pen.SetColor(0x00FF00);
        {
            RecordingCanvas gone;
            pen.Select(gone);
        }
        // The canvas was destroyed at the end of the inner block, so the pen must notice this
        // instead of calling it.
        pen.FreeHandle();
        EXPECT_FALSE(pen.Handle());
    }
}

TEST(TMPen, AssignPenRecAndAssign)
{
    TMPen pen(nullptr);
    pen.SetWidthMM(0.5);
    pen.CreateHandle(0x00FF00, 4);
    // The second value packs two fields: width 7 in the upper 16 bits and style 2 in the lower,
    // 0x00070002.
    pen.AssignPenRec({0x0000FF, (7 << 16) | 2, 14});
    // Unlike the single setters, this call drops the handle that was built before.
    EXPECT_FALSE(pen.Handle());
    EXPECT_EQ(pen.Color(), 0x0000FF);
    EXPECT_EQ(pen.Style(), 2);
    EXPECT_EQ(pen.Width(), 7);
    EXPECT_EQ(pen.WidthMM(), -1);
    EXPECT_EQ(pen.Mode(), 14);

    TMPen copy(nullptr);
    // The pen record carries no cap or join. They are set here, away from their default of 1, so
    // that the copy can be seen to take them over.
    pen.SetEndCap(0);
    pen.SetJoin(2);
    pen.SetName("Контур");
    copy.Assign(&pen);
    EXPECT_EQ(copy.GetName(), "Контур");
    EXPECT_EQ(copy.Color(), 0x0000FF);
    EXPECT_EQ(copy.Width(), 7);
    EXPECT_EQ(copy.Style(), 2);
    EXPECT_EQ(copy.EndCap(), 0);
    EXPECT_EQ(copy.Join(), 2);
    EXPECT_EQ(copy.Mode(), 14);
    EXPECT_EQ(copy.WidthMM(), -1);
}

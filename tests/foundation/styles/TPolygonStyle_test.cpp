/*
 * Checks a TPolygonStyle as drawing state and as a stored record with an optional pattern.
 * ApplyToCanvas sets the outline pen and chooses the brush: the pattern when the flag is set and a
 * pattern is present, otherwise the brush style. An opaque polygon is drawn twice, first after
 * ApplyFill for the ground and then after ApplyToCanvas for hatch and outline. The pattern comes
 * in through LoadPattern or ReadRecord, and the flag alone decides whether WriteRecord stores it.
 */
#include "foundation/styles/TPolygonStyle.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/foundation/drawing/DrawTestSupport.h"
#include "tests/foundation/styles/TFileStyleSamples.h"

#include <gtest/gtest.h>

namespace {
// The record alone, without the entry kind that a style file puts before it.
std::string RecordBytes(const TPolygonStyle& style)
{
    MemoryStream out;
    style.WriteRecord(out);
    return out.Bytes();
}
} // namespace

TEST(TPolygonStyle, Defaults)
{
    TPolygonStyle style;
    EXPECT_EQ(style.Kind(), TMapStyle::KIND_POLYGON);
    EXPECT_EQ(style.Width, 1);
    EXPECT_EQ(style.FillColor, 0u);
    EXPECT_EQ(style.BrushStyle, TPolygonStyle::BRUSH_CLEAR);
    EXPECT_EQ(style.BackColor, 0xFFFFFFu);
    EXPECT_EQ(style.Transparent, 1);
    EXPECT_EQ(style.PatternFlag, 0);
    EXPECT_FALSE(style.HasPattern());
    EXPECT_EQ(style.PatternBitmap(), nullptr);
}

// Styles 2 to 7 are the six hatches in the order of the Windows constants, so the hatch is the
// style less 2: 6 gives HS_CROSS, which is 4. Style 1 and the unknown 8 both give the null brush,
// so a damaged value leaves the area unfilled and raises no error.
TEST(TPolygonStyle, BrushOfEachStyle)
{
    struct Case {
        uint8_t Style;
        int BrushKind; // BS_*, -1: the stock null brush
        int Hatch;
    } const cases[] = {
        {0, BS_SOLID, 0},           {1, -1, 0},
        {2, BS_HATCHED, HS_HORIZONTAL}, {3, BS_HATCHED, HS_VERTICAL},
        {4, BS_HATCHED, HS_FDIAGONAL},  {5, BS_HATCHED, HS_BDIAGONAL},
        {6, BS_HATCHED, HS_CROSS},      {7, BS_HATCHED, HS_DIAGCROSS},
        {8, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Style));
        TPolygonStyle style;
        style.BrushStyle = c.Style;
        style.FillColor = 0x00FF00;
        style.Color = 0x0000FF;
        style.Width = 100;
        RecordingCanvas canvas;
        style.ApplyToCanvas(canvas, 4);
        EXPECT_EQ(canvas.Pen()->Width(), 4);
        EXPECT_EQ(canvas.Pen()->Color(), 0x0000FFu);
        if (c.BrushKind < 0) {
            EXPECT_EQ(canvas.Brush(), CanvasBrush::StockNull());
            // The stock null brush is compared by identity, and the colour and hatch checks below
            // do not apply to it.
            continue;
        }
        EXPECT_EQ(canvas.Brush()->Style(), c.BrushKind);
        EXPECT_EQ(canvas.Brush()->Color(), 0x00FF00u);
        if (c.BrushKind == BS_HATCHED) {
            EXPECT_EQ(canvas.Brush()->Hatch(), c.Hatch);
            EXPECT_EQ(canvas.BkMode(), TRANSPARENT); // the hatch's gaps show what lies below
        } else {
            EXPECT_EQ(canvas.BkMode(), OPAQUE);
        }
    }
}

TEST(TPolygonStyle, FillColourIsPaletteMapped)
{
    DrawStateGuard state;
    SetProgramPalette(RampPalette());
    SetPaletteMode(1);
    TPolygonStyle style;
    style.BrushStyle = TPolygonStyle::BRUSH_SOLID;
    // The fill colour takes the same way through the palette as a pen colour: entry 5 comes out as
    // 0x01000005.
    style.FillColor = 0x02FA05; // ramp entry 5
    RecordingCanvas canvas;
    style.ApplyToCanvas(canvas, 1);
    EXPECT_EQ(canvas.Brush()->Color(), 0x01000005u);
}

TEST(TPolygonStyle, PatternReplacesTheBrushStyleOnlyWithTheFlag)
{
    TempDir dir;
    const std::string bmp = dir.File("checks.bmp");
    WriteFileBytes(bmp, mst::CheckerBmp());
    TPolygonStyle style;
    style.BrushStyle = 4;
    RecordingCanvas canvas;

    style.PatternFlag = 1; // flag without a pattern: the brush style
    style.ApplyToCanvas(canvas, 1);
    EXPECT_EQ(canvas.Brush()->Style(), BS_HATCHED);

    // LoadPattern leaves the flag as it is; it is 1 from the step above, so the pattern is used at
    // once.
    style.LoadPattern(bmp);
    EXPECT_EQ(style.PatternData(), mst::CheckerBmp());
    style.ApplyToCanvas(canvas, 1);
    ASSERT_EQ(canvas.Brush()->Style(), BS_PATTERN);
    EXPECT_EQ(canvas.Brush()->Pattern()->Width(), 8);
    EXPECT_TRUE(canvas.Brush()->Pattern()->Monochrome());

    // Clearing the flag brings back the hatch of brush style 4, though the pattern is still
    // loaded.
    style.PatternFlag = 0;
    style.ApplyToCanvas(canvas, 1);
    EXPECT_EQ(canvas.Brush()->Style(), BS_HATCHED);
}

TEST(TPolygonStyle, TwoStepOpaqueFill)
{
    TPolygonStyle style;
    style.Transparent = 0;
    style.BackColor = 0x00FFFF;
    style.BrushStyle = 6;
    style.FillColor = 0xFF0000;
    RecordingCanvas canvas;
    const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // ApplyFill has to come first. It fills with the back colour and no outline; the hatch drawn
    // over it is transparent, so the ground shows through its gaps. In the other order the solid
    // fill would cover hatch and outline.
    style.ApplyFill(canvas);
    canvas.Polygon(square);
    style.ApplyToCanvas(canvas, 4);
    canvas.Polygon(square);

    const auto polygons = canvas.CallsNamed("Polygon");
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].Pen, CanvasPen::StockNull());
    EXPECT_EQ(polygons[0].Brush->Style(), BS_SOLID);
    EXPECT_EQ(polygons[0].Brush->Color(), 0x00FFFFu);
    EXPECT_EQ(polygons[1].Brush->Style(), BS_HATCHED);
    EXPECT_EQ(polygons[1].Brush->Hatch(), HS_CROSS);
    EXPECT_EQ(polygons[1].Brush->Color(), 0xFF0000u);
    EXPECT_EQ(polygons[1].BkMode, TRANSPARENT);
    EXPECT_EQ(polygons[1].Pen->Style(), PS_SOLID);
}

TEST(TPolygonStyle, RecordRoundTripsWithAndWithoutPattern)
{
    // The hand-made record, after its entry kind.
    const std::string record = mst::PolygonEntry().substr(2);
    // The four bytes "next" stand for a following entry: ReadRecord must stop right after the
    // pattern and leave them in the stream.
    MemoryStream in(record + "next");
    TPolygonStyle style;
    style.ReadRecord(in);
    EXPECT_EQ(in.Remaining(), 4);
    EXPECT_EQ(ToHex(RecordBytes(style)), ToHex(record));

    style.PatternFlag = 0;
    // The flag is the last byte of the 105, at offset 104. Cleared, it ends the record there, and
    // neither count nor image is written.
    EXPECT_EQ(ToHex(RecordBytes(style)), ToHex(record.substr(0, 104) + '\0'));

    // The flag with an empty pattern: a zero count, read back as no pattern.
    TPolygonStyle empty;
    empty.PatternFlag = 1;
    const std::string bytes = RecordBytes(empty);
    ASSERT_EQ(bytes.size(), size_t(TPolygonStyle::RECORD_SIZE) + 4);
    EXPECT_EQ(ToHex(bytes.substr(105)), "00 00 00 00");
    MemoryStream back(bytes);
    // The same style is read into again while it still holds the checks, so a zero count must also
    // drop an earlier pattern.
    style.ReadRecord(back);
    EXPECT_FALSE(style.HasPattern());
    EXPECT_EQ(style.PatternBitmap(), nullptr);
}

TEST(TPolygonStyle, BadPatternsRaiseReadErrors)
{
    // The fixed part of the sample record, whose last byte sets the pattern flag; the reader
    // therefore expects a count in each tail.
    const std::string head = mst::PolygonEntry().substr(2, 105);
    struct Case {
        const char* Name;
        std::string Tail;
    } const cases[] = {
        {"negative count", HexBytes("FF FF FF FF")},
        {"count beyond the stream", HexBytes("00 00 00 40") + mst::CheckerBmp()},
        {"not a bitmap", HexBytes("04 00 00 00") + "ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MemoryStream in(head + c.Tail);
        TPolygonStyle style;
        EXPECT_THROW(style.ReadRecord(in), EReadError);
    }
}

TEST(TPolygonStyle, LoadPatternFailuresKeepTheOldPattern)
{
    TempDir dir;
    const std::string bmp = dir.File("checks.bmp");
    const std::string text = dir.File("notes.bmp");
    const std::string empty = dir.File("empty.bmp");
    WriteFileBytes(bmp, mst::CheckerBmp());
    WriteFileBytes(text, "not a picture");
    WriteFileBytes(empty, "");
    TPolygonStyle style;
    // A good pattern is loaded first. Each failure after it must leave both the stored bytes and
    // the decoded bitmap as they were.
    style.LoadPattern(bmp);
    try {
        style.LoadPattern(text);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Неверный формат точечного рисунка в " + text);
    }
    // An empty file opens well and fails as a picture, while a missing one fails on opening, hence
    // the two error classes.
    EXPECT_THROW(style.LoadPattern(empty), EReadError);
    EXPECT_THROW(style.LoadPattern(dir.File("missing.bmp")), EFOpenError);
    EXPECT_EQ(style.PatternData(), mst::CheckerBmp());
    EXPECT_EQ(style.PatternBitmap()->Width(), 8);
}

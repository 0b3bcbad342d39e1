// Pens, brushes, regions, palettes and the stored LOGFONT of the canvas, and
// its pixel rounding.

#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/CanvasRegion.h"
#include "platform/canvas/ColorPalette.h"
#include "platform/canvas/LogFont.h"
#include "platform/canvas/PixelRound.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Each row asks for one pen and tells whether it is made. Rows with Made false expect a null
// handle and end there, so their last two values are not looked at.
TEST(CanvasPen, CreationRules)
{
    struct Case {
        const char* Name;
        bool Extended;
        uint32_t Style;
        int Width;
        bool Made;
        uint32_t MadeStyle;
        bool Geometric;
    };
    const Case cases[] = {
        {"zero width is one pixel", false, PS_DOT, 0, true, PS_DOT, false},
        {"wide dashed draws solid", false, PS_DASH, 3, true, PS_SOLID, true},
        {"wide inside frame stays", false, PS_INSIDEFRAME, 3, true, PS_INSIDEFRAME, true},
        {"unknown style", false, 7, 1, false, 0, false},
        {"negative width", false, PS_SOLID, -1, false, 0, false},
        {"geometric flat miter", true, PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_MITER, 4, true, PS_DASH, true},
        {"cosmetic must be 1 pixel", true, PS_COSMETIC | PS_SOLID, 2, false, 0, false},
        {"bad end cap", true, PS_GEOMETRIC | 0x300, 2, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PenHandle pen = c.Extended ? CanvasPen::CreateExt(c.Style, c.Width, 0x0000FF)
                                   : CanvasPen::Create(c.Style, c.Width, 0x0000FF);
        // ASSERT rather than EXPECT: a null pen in a row that should succeed ends the test before
        // the checks below use it.
        ASSERT_EQ(pen != nullptr, c.Made);
        if (!pen)
            continue;
        EXPECT_EQ(pen->Style(), c.MadeStyle);
        EXPECT_EQ(pen->Geometric(), c.Geometric);
        EXPECT_GE(pen->Width(), 1);
        EXPECT_FALSE(pen->IsStock());
    }
    EXPECT_TRUE(CanvasPen::StockNull()->IsStock());
    EXPECT_EQ(CanvasPen::StockWhite(), CanvasPen::StockWhite());
    EXPECT_EQ(CanvasPen::StockWhite()->Color(), 0xFFFFFFu);
}

TEST(CanvasBrush, CreationRules)
{
    // Hatch styles run from 0 to 5 (HS_DIAGCROSS), so 6 and -1 are the nearest wrong values at
    // either end.
    EXPECT_EQ(CanvasBrush::CreateHatch(6, 0), nullptr);
    EXPECT_EQ(CanvasBrush::CreateHatch(-1, 0), nullptr);
    EXPECT_EQ(CanvasBrush::CreatePattern(nullptr), nullptr);
    BrushHandle hatch = CanvasBrush::CreateHatch(HS_DIAGCROSS, 0xFF);
    ASSERT_TRUE(hatch);
    EXPECT_EQ(hatch->Style(), BS_HATCHED);
    EXPECT_EQ(CanvasBrush::StockNull()->Style(), BS_NULL);
    // A pattern brush keeps the pixels it was made from.
    BitmapHandle bitmap = CanvasBitmap::Create(8, 8, false);
    BrushHandle pattern = CanvasBrush::CreatePattern(bitmap);
    // Painted after the brush was made. If the brush shared the bitmap's pixels, it would now read
    // white instead of the black the bitmap began with.
    bitmap->Image().fill(0xFFFFFFFF);
    EXPECT_EQ(pattern->Pattern()->Image().pixel(0, 0), 0xFF000000u);
}

TEST(CanvasRegion, CombinesAndReportsKinds)
{
    // The squares overlap in [5, 10) both ways; the right and bottom edges do not belong to them.
    RegionHandle a = CanvasRegion::CreateRect(0, 0, 10, 10);
    RegionHandle b = CanvasRegion::CreateRect(5, 5, 15, 15);
    EXPECT_TRUE(a->Contains(9, 9));
    EXPECT_FALSE(a->Contains(10, 9)); // right edge outside
    CanvasRegion r;
    EXPECT_EQ(CanvasRegion::Combine(r, *a, b.get(), RGN_AND), SIMPLEREGION);
    EXPECT_EQ(r.Box(), (TRect{5, 5, 10, 10}));
    EXPECT_EQ(CanvasRegion::Combine(r, *a, b.get(), RGN_OR), COMPLEXREGION);
    EXPECT_EQ(CanvasRegion::Combine(r, *a, b.get(), RGN_XOR), COMPLEXREGION);
    EXPECT_FALSE(r.Contains(7, 7));
    EXPECT_EQ(CanvasRegion::Combine(r, *a, b.get(), RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(r.Contains(2, 2));
    EXPECT_FALSE(r.Contains(7, 7));
    EXPECT_EQ(CanvasRegion::Combine(r, *a, a.get(), RGN_DIFF), NULLREGION);
    // A copy uses the first operand alone and accepts a null second one. It also gives r a known
    // box, against which the failed AND below is checked.
    EXPECT_EQ(CanvasRegion::Combine(r, *b, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(CanvasRegion::Combine(r, *a, nullptr, RGN_AND), RGN_ERROR);
    EXPECT_EQ(r.Box(), (TRect{5, 5, 15, 15})); // left as it was
    // dest may be one of the operands
    EXPECT_EQ(CanvasRegion::Combine(*a, *a, b.get(), RGN_AND), SIMPLEREGION);
    EXPECT_EQ(a->Box(), (TRect{5, 5, 10, 10}));
    a->Offset(-5, 1);
    // From {5, 5, 10, 10}: x moves by -5 to 0 and 5, y by 1 to 6 and 11.
    EXPECT_EQ(a->Box(), (TRect{0, 6, 5, 11}));
}

TEST(CanvasRegion, PolygonFillModes)
{
    // A square walked twice: winding number 2 inside.
    std::vector<TPoint> twice{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Even-odd: a ray from inside crosses the outline twice, an even number, so nothing is filled.
    // The non-zero rule counts 2 and fills the square.
    EXPECT_EQ(CanvasRegion::CreatePolygon(twice, ALTERNATE)->Kind(), NULLREGION);
    RegionHandle winding = CanvasRegion::CreatePolygon(twice, WINDING);
    EXPECT_EQ(winding->Box(), (TRect{0, 0, 10, 10}));
    // Two points enclose nothing. The result is an empty region and not a null handle, as Kind()
    // is called on it.
    EXPECT_EQ(CanvasRegion::CreatePolygon(std::vector<TPoint>{{0, 0}, {5, 5}}, ALTERNATE)->Kind(), NULLREGION);
}

TEST(ColorPalette, NearestEntryAndResolution)
{
    auto palette = std::make_shared<ColorPalette>();
    palette->SetEntry(0, 0x0000FF);
    palette->SetEntry(1, 0xFF0000);
    palette->SetEntry(5, 0x408020);
    palette->SetEntry(300, 0x123456); // ignored
    EXPECT_EQ(palette->NearestIndex(0x408020), 5);
    EXPECT_EQ(palette->NearestIndex(0x0000F0), 0);
    // Unset entries are black; 0 and 1 are taken, so 2 comes first among equals.
    EXPECT_EQ(palette->NearestIndex(0x000000), 2); // the first black entry
    // High byte 1 makes the low part a palette index: 5 here, and 0x100 = 256 below, one past the
    // last entry. High byte 2 carries the colour itself and works without a palette.
    EXPECT_EQ(ResolveColorRgb(0x01000005, palette.get()), 0x408020u);
    EXPECT_EQ(ResolveColorRgb(0x01000100, palette.get()), 0u); // past the palette
    EXPECT_EQ(ResolveColorRgb(0x02123456, nullptr), 0x123456u);

    EXPECT_EQ(ResolveColorRgb(0x01000001, nullptr), 0u); // no palette anywhere
    // The program's palette answers when none is passed. The former source is kept and put back,
    // because the setting outlasts this test.
    PaletteSource previous = SetProgramPaletteSource([palette] { return palette; });
    EXPECT_EQ(ResolveColorRgb(0x01000001, nullptr), 0xFF0000u);
    SetProgramPaletteSource(previous);
}

TEST(LogFont, StoredFormRoundTrips)
{
    LogFont f;
    f.Height = -13;
    f.Width = 7;
    f.Escapement = 900;
    f.Orientation = 900;
    f.Weight = FW_BOLD;
    f.Italic = 255;
    f.CharSet = RUSSIAN_CHARSET;
    f.OutPrecision = 5;
    f.Quality = 1;
    f.FaceName = "Шрифт";
    MemoryStream stream;
    f.WriteTo(stream);
    ASSERT_EQ(stream.Size(), int64_t(LogFont::STORED_SIZE));
    // Little-endian: five 4-byte numbers, then eight single bytes, 28 in all. -13 is stored as f3
    // ff ff ff, 900 = 0x384 as 84 03 00 00 and the weight 700 = 0x2bc as bc 02 00 00.
    EXPECT_EQ(ToHex(stream.Bytes().substr(0, 28)),
              "f3 ff ff ff 07 00 00 00 84 03 00 00 84 03 00 00 bc 02 00 00 ff 00 00 cc 05 00 01 00");
    // The face is stored as Windows-1251, one byte a letter: five letters and the ending zero.
    EXPECT_EQ(ToHex(stream.Bytes().substr(28, 6)), "d8 f0 e8 f4 f2 00");
    stream.SetPosition(0);
    EXPECT_EQ(LogFont::ReadFrom(stream), f);

    // The face is cut to 31 bytes so that the terminating zero fits.
    f.FaceName = std::string(40, 'A');
    MemoryStream longName;
    f.WriteTo(longName);
    EXPECT_EQ(longName.Size(), int64_t(LogFont::STORED_SIZE));
    longName.SetPosition(0);
    EXPECT_EQ(LogFont::ReadFrom(longName).FaceName, std::string(31, 'A'));
}

// The inline pixel rounding gives what the checked conversions give, halves
// to even on both sides of zero, and leaves values beyond the device range
// and NaN to them.
TEST(PixelRound, MatchesTheCheckedRounding)
{
    // Halves on both sides of zero and close to 2^30, and two values that still round into the
    // int32_t range: 2147483647.4 to the maximum, -2147483648.4 to the minimum.
    const double values[] = {0.0,   -0.0,  0.4999, 0.5,    1.5,     2.5,     -0.5,         -1.5,       -2.5,
                             -2.6,  7.0,   -7.0,   1e6 + .5, -1e6 - .5, 1073741823.5, -1073741824.5, 2147483647.4,
                             -2147483648.4};
    for (double v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(RoundPixel(v), RoundToInt(v));
        EXPECT_EQ(RoundPixelClamped(v), RoundClamped(v));
        EXPECT_EQ(RoundPixelReal(v), std::nearbyint(v));
    }
    EXPECT_EQ(RoundPixelReal(1e12 + 0.5), 1e12);
    EXPECT_EQ(RoundPixel(2.5), 2);
    EXPECT_EQ(RoundPixel(-2.5), -2);
    EXPECT_EQ(RoundPixel(-1.5), -2);
    // 3e9 is above 2147483647: the plain form throws, while the clamped one below stops at the
    // limit and turns NaN into 0.
    EXPECT_THROW(RoundPixel(3e9), ERangeError);
    EXPECT_THROW(RoundPixel(std::nan("")), ERangeError);
    EXPECT_EQ(RoundPixelClamped(-3e9), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(RoundPixelClamped(std::nan("")), 0);
}

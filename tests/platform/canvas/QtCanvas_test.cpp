// Pixels of the QPainter canvas on fixed-size images, checked numerically.

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/platform/canvas/CanvasTestSupport.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPicture>
#include <gtest/gtest.h>

#include <cmath>
#include <span>

namespace {

// pixel() gives an opaque alpha for RGB32 images, so the constants carry 0xFF in the top byte.
constexpr QRgb WHITE = 0xFFFFFFFF;
constexpr QRgb BLACK = 0xFF000000;

// A negative height is the em height, a positive one the height of the whole cell. Escapement is
// in tenths of a degree, so 900 turns the text a quarter circle. Without antialiasing the ink has
// its full colour, which lets the tests compare pixels exactly.
LogFont DejaVu(int height, int escapement = 0)
{
    LogFont f;
    f.Height = height;
    f.Escapement = escapement;
    f.Orientation = escapement;
    f.Weight = FW_NORMAL;
    f.Quality = NONANTIALIASED_QUALITY;
    f.FaceName = "DejaVu Sans";
    return f;
}

// A picture under the marks: every pixel different.
QImage Gradient(int width, int height)
{
    // Steps of 4 keep columns and rows distinct up to 64; at 64 · 4 = 256 they start over.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 4 % 256, y * 4 % 256, (x * y) % 256));
    return image;
}

} // namespace

TEST(QtCanvas, RectangleAndEllipseLeaveOutRightAndBottomEdge)
{
    QImage image = WhiteImage(16, 12);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SelectBrush(CanvasBrush::CreateSolid(0x0000FF));
        // Covers columns 2 to 7 and rows 2 to 5: 8 and 6 are outside. No pen was selected, so the
        // black border comes from the canvas's starting pen.
        canvas.Rectangle(2, 2, 8, 6);
    }
    EXPECT_EQ(InkBox(image), QRect(QPoint(2, 2), QPoint(7, 5))) << Picture(image);
    EXPECT_EQ(image.pixel(2, 2), BLACK);
    EXPECT_EQ(image.pixel(7, 5), BLACK);
    // Canvas colours hold red in the low byte, so 0x0000FF is qRgb(255, 0, 0).
    EXPECT_EQ(image.pixel(4, 3), qRgb(255, 0, 0));

    // With the null pen the fill is one pixel narrower and lower.
    image = WhiteImage(16, 12);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SelectPen(CanvasPen::StockNull());
        canvas.SelectBrush(CanvasBrush::StockBlack());
        canvas.Rectangle(2, 2, 8, 6);
    }
    // Columns 2 to 6, rows 2 to 4. Other tests allow for this by passing one more than they want
    // filled.
    EXPECT_EQ(InkBox(image), QRect(QPoint(2, 2), QPoint(6, 4))) << Picture(image);

    image = WhiteImage(16, 16);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.Ellipse(1, 2, 13, 12);
    }
    EXPECT_EQ(InkBox(image), QRect(QPoint(1, 2), QPoint(12, 11))) << Picture(image);
}

TEST(QtCanvas, LinesLeaveOutTheirLastPixel)
{
    QImage image = WhiteImage(12, 8);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.MoveTo(1, 1);
        canvas.LineTo(8, 1);
        // The position moves to the end point although its pixel is not drawn; a following LineTo
        // would begin there.
        EXPECT_EQ(canvas.CurrentPosition(), (TPoint{8, 1}));
        std::vector<TPoint> path{{1, 3}, {8, 3}, {8, 6}};
        canvas.Polyline(path);
    }
    EXPECT_EQ(InkBox(image), QRect(QPoint(1, 1), QPoint(8, 5))) << Picture(image);
    EXPECT_EQ(image.pixel(8, 1), WHITE);
    EXPECT_EQ(image.pixel(8, 3), BLACK); // the joint is drawn
    EXPECT_EQ(image.pixel(8, 6), WHITE);
    // Columns 1 to 7 of row 1, columns 1 to 7 of row 3, then rows 3 to 5 of column 8.
    EXPECT_EQ(CountPixels(image, BLACK), 7 + 7 + 3);
}

TEST(QtCanvas, WidePenIsCentredOnTheLine)
{
    QImage image = WhiteImage(20, 12);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        // Flat ends add nothing along the line: columns 2 to 11 stay, and the width of 3 takes one
        // row on each side of row 5.
        canvas.SelectPen(CanvasPen::CreateExt(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, 0));
        canvas.MoveTo(2, 5);
        canvas.LineTo(12, 5);
    }
    EXPECT_EQ(InkBox(image), QRect(QPoint(2, 4), QPoint(11, 6))) << Picture(image);
}

TEST(QtCanvas, PolygonFillModes)
{
    // A pentagram: its centre is covered twice.
    std::vector<TPoint> star{{20, 2}, {32, 38}, {1, 15}, {39, 15}, {8, 38}};
    auto centreFilled = [&](int mode) {
        QImage image = WhiteImage(40, 40);
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SelectPen(CanvasPen::StockNull());
        canvas.SelectBrush(CanvasBrush::StockBlack());
        canvas.SetPolyFillMode(mode);
        canvas.Polygon(star);
        // The tip is covered once and filled under both modes. It proves that the polygon was
        // drawn, so an empty centre can be put down to the fill rule.
        bool tip = image.pixel(20, 6) == BLACK;
        EXPECT_TRUE(tip);
        return image.pixel(20, 20) == BLACK;
    };
    // The centre has winding number 2: even, so ALTERNATE leaves a hole; not zero, so WINDING
    // fills it.
    EXPECT_FALSE(centreFilled(ALTERNATE));
    EXPECT_TRUE(centreFilled(WINDING));
}

class QtCanvasInvolution : public ::testing::TestWithParam<int> {};

// Draws the same marks twice over a picture in which every pixel differs, under the raster
// operation given as parameter, and expects the picture back.
TEST_P(QtCanvasInvolution, DrawingTwiceRestoresTheImage)
{
    const QImage original = Gradient(64, 48);
    QImage image = original.copy();
    QPainter painter(&image);
    QtCanvas canvas(painter);
    ASSERT_TRUE(canvas.RasterTarget());
    canvas.SetROP2(GetParam());
    canvas.SelectPen(CanvasPen::Create(PS_SOLID, 3, 0xFF0000));
    canvas.SelectBrush(CanvasBrush::CreateHatch(HS_DIAGCROSS, 0x00FF00));
    canvas.SelectFont(CanvasFont::Create(DejaVu(-14, 450)));
    canvas.SetBkMode(TRANSPARENT);
    // The marks may overlap each other. Each one flips bits that depend on the pen or brush and
    // not on the picture, so the order does not matter and a second round undoes the first. Text
    // has to obey the raster operation as well, or its ink would stay.
    auto marks = [&] {
        std::vector<TPoint> arrow{{10, 10}, {18, 30}, {10, 25}, {2, 30}, {10, 10}};
        canvas.Polygon(arrow);
        canvas.Ellipse(30, 5, 50, 20);
        canvas.MoveTo(0, 47);
        canvas.LineTo(63, 0);
        canvas.TextOut(30, 40, "12,5");
    };
    marks();
    // Without this, a canvas that draws nothing would pass.
    EXPECT_NE(image, original);
    marks();
    EXPECT_EQ(image, original);
}

// These three undo themselves: exclusive or with the same value twice gives the old pixel, 0x30 ^
// 0xFF ^ 0xFF = 0x30, and so does inverting twice.
INSTANTIATE_TEST_SUITE_P(Rop, QtCanvasInvolution, ::testing::Values(R2_XORPEN, R2_NOTXORPEN, R2_NOT));

TEST(QtCanvas, BinaryRasterOperationsCombineLikeThePlatform)
{
    struct Case {
        int Rop;
        QRgb Expected; // pen 0x0000FF (red) over destination qRgb(0x30, 0x60, 0xF0)
    };
    // Channel by channel, with pen FF, 00, 00 over 30, 60, F0. R2_MASKPENNOT is pen AND NOT
    // destination: FF & CF = CF in red, 0 in the others. R2_MERGENOTPEN is NOT pen OR destination:
    // 00 | 30 = 30 in red, FF in the others.
    const Case cases[] = {
        {R2_BLACK, qRgb(0, 0, 0)},          {R2_WHITE, qRgb(255, 255, 255)},
        {R2_NOP, qRgb(0x30, 0x60, 0xF0)},   {R2_NOT, qRgb(0xCF, 0x9F, 0x0F)},
        {R2_COPYPEN, qRgb(255, 0, 0)},      {R2_NOTCOPYPEN, qRgb(0, 255, 255)},
        {R2_MASKPEN, qRgb(0x30, 0, 0)},     {R2_MERGEPEN, qRgb(255, 0x60, 0xF0)},
        {R2_XORPEN, qRgb(0xCF, 0x60, 0xF0)}, {R2_NOTXORPEN, qRgb(0x30, 0x9F, 0x0F)},
        {R2_MASKPENNOT, qRgb(0xCF, 0, 0)},  {R2_MERGENOTPEN, qRgb(0x30, 0xFF, 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rop);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(qRgb(0x30, 0x60, 0xF0));
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SetROP2(c.Rop);
        canvas.SelectPen(CanvasPen::StockNull());
        canvas.SelectBrush(CanvasBrush::CreateSolid(0x0000FF));
        // With the null pen a rectangle up to 5 fills columns and rows 0 to 3, the whole image.
        canvas.Rectangle(0, 0, 5, 5);
        EXPECT_EQ(image.pixel(1, 1), c.Expected);
        // SetPixel is not subject to the raster operation.
        canvas.SetPixel(3, 3, 0x00FF00);
        EXPECT_EQ(image.pixel(3, 3), qRgb(0, 255, 0));
    }
}

TEST(QtCanvas, PaletteIndexAndSystemColours)
{
    auto program = std::make_shared<ColorPalette>();
    program->SetEntry(5, 0x204080);
    PaletteSource previous = SetProgramPaletteSource([program] { return program; });
    QImage image = WhiteImage(4, 1);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        // SetPixel returns the colour it resolved, here entry 5 of the program's palette, as the
        // canvas has been given none of its own yet.
        EXPECT_EQ(canvas.SetPixel(0, 0, 0x01000005), 0x204080u);
        auto own = std::make_shared<ColorPalette>();
        own->SetEntry(5, 0x00FF00);
        // From here on the canvas's own palette goes before the program's: the same index 5 now
        // gives green.
        canvas.SelectPalette(own);
        canvas.SetPixel(1, 0, 0x01000005);
        // High byte 0xFF makes the low part the number of a system colour. The expected value is
        // read from Qt's palette below, because it depends on the platform.
        canvas.SetPixel(2, 0, 0xFF000000 | COLOR_HIGHLIGHT);
        EXPECT_EQ(canvas.SetPixel(5, 0, 0), 0xFFFFFFFFu); // outside
    }
    SetProgramPaletteSource(previous);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x80, 0x40, 0x20));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0xFF, 0));
    EXPECT_EQ(image.pixel(2, 0), QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb());
}

TEST(QtCanvas, TextAlignmentAndEscapementPlaceText)
{
    const LogFont font = DejaVu(-20);
    struct Case {
        const char* Name;
        uint32_t Align;
        int Escapement;
    };
    const Case cases[] = {
        {"left top", TA_LEFT | TA_TOP, 0},
        {"right bottom", TA_RIGHT | TA_BOTTOM, 0},
        {"centre baseline", TA_CENTER | TA_BASELINE, 0},
        {"left baseline turned 90", TA_LEFT | TA_BASELINE, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage image = WhiteImage(200, 200);
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SelectFont(CanvasFont::Create(DejaVu(font.Height, c.Escapement)));
        canvas.SetBkMode(TRANSPARENT);
        canvas.SetTextAlign(c.Align);
        // Apart from the cap height, the expected box is computed from the canvas's own metrics
        // and advance width, so the test checks placement and not the size of the font.
        TextMetrics tm = canvas.GetTextMetrics();
        int w = canvas.GetTextExtent("HHHH").cx;
        canvas.TextOut(100, 100, "HHHH");
        QRect ink = InkBox(image);
        // "H" stands on the baseline and reaches the cap height (about 0.73 em).
        int cap = 15;
        const int tol = 2;
        // Turned by 90 degrees, the baseline is the vertical line x = 100. Caps reach 15 pixels to
        // its left and the text runs upwards, so w is measured on the y axis.
        if (c.Escapement == 900) {
            // The advance runs up the screen, the glyphs' tops point left.
            EXPECT_NEAR(ink.right(), 99, tol);
            EXPECT_NEAR(ink.left(), 100 - cap, tol);
            EXPECT_NEAR(ink.bottom(), 99, tol);
            EXPECT_NEAR(ink.top(), 100 - w, tol);
            continue;
        }
        // The anchor's y of 100 is the top of the cell, its bottom or the baseline: from the top
        // the baseline lies Ascent lower, from the bottom Descent higher.
        int baseline = c.Align == (TA_LEFT | TA_TOP) ? 100 + tm.Ascent : c.Align == (TA_RIGHT | TA_BOTTOM) ? 100 - tm.Descent : 100;
        // The horizontal part is cut out with the mask, since TA_CENTER shares a bit with TA_RIGHT
        // and TA_LEFT is 0.
        int left = (c.Align & TA_HORZ_MASK) == TA_LEFT ? 100 : (c.Align & TA_HORZ_MASK) == TA_RIGHT ? 100 - w : 100 - w / 2;
        EXPECT_NEAR(ink.bottom(), baseline - 1, tol);
        EXPECT_NEAR(ink.top(), baseline - cap, tol);
        EXPECT_NEAR(ink.left(), left, tol + 1);
        EXPECT_NEAR(ink.right(), left + w - 1, tol + 1);
    }
}

TEST(QtCanvas, OpaqueTextFillsItsCell)
{
    QImage image = WhiteImage(120, 40);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    canvas.SelectFont(CanvasFont::Create(DejaVu(-16)));
    canvas.SetBkColor(0x00FFFF); // yellow
    canvas.TextOut(10, 5, "Дом");
    TSize extent = canvas.GetTextExtent("Дом");
    // No background mode is set, so the canvas starts out opaque: the whole cell is painted, and
    // the box equals the text extent instead of the letters' ink.
    EXPECT_EQ(InkBox(image), QRect(10, 5, extent.cx, extent.cy));
    EXPECT_EQ(image.pixel(10, 5), qRgb(255, 255, 0));
}

TEST(QtCanvas, FontHeightRuleAndMetrics)
{
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    canvas.SelectFont(CanvasFont::Create(DejaVu(-20)));
    TextMetrics character = canvas.GetTextMetrics();
    // Height -20 fixes the em height, which is the cell height without the internal leading.
    EXPECT_EQ(character.Height - character.InternalLeading, 20);
    EXPECT_EQ(character.Height, character.Ascent + character.Descent);
    OutlineTextMetrics outline = canvas.GetOutlineTextMetrics();
    EXPECT_EQ(outline.EmSquare, 2048u);
    EXPECT_GT(outline.Ascent, 10);
    // Here the descent is signed and lies below the baseline; in TextMetrics it is a positive
    // amount added to the ascent.
    EXPECT_LT(outline.Descent, 0);
    EXPECT_LE(outline.Ascent, character.Ascent);
    EXPECT_EQ(canvas.GetTextExtent("").cx, 0);
    // AV is a common kerning pair. The sum of the single widths shows that no kerning is applied.
    EXPECT_EQ(canvas.GetTextExtent("AV").cx, canvas.GetTextExtent("A").cx + canvas.GetTextExtent("V").cx);

    canvas.SelectFont(CanvasFont::Create(DejaVu(24)));
    EXPECT_NEAR(canvas.GetTextMetrics().Height, 24, 1);
    LogFont narrow = DejaVu(-20);
    narrow.Width = 5;
    canvas.SelectFont(CanvasFont::Create(narrow));
    EXPECT_NEAR(canvas.GetTextMetrics().AveCharWidth, 5, 1);
}

TEST(QtCanvas, DrawTextFormats)
{
    QImage image = WhiteImage(200, 100);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    canvas.SelectFont(CanvasFont::Create(DejaVu(-14)));
    int line = canvas.GetTextMetrics().Height;

    TRect measure{0, 0, 200, 100};
    // Measuring only: the carriage return and line feed count as one break, and the rectangle's
    // bottom is moved to the height that is returned.
    EXPECT_EQ(canvas.DrawText("один\r\nдва", measure, DT_CALCRECT), 2 * line);
    EXPECT_EQ(measure.Bottom, 2 * line);
    TRect prefixed{0, 0, 200, 100};
    canvas.DrawText("&Файл", prefixed, DT_CALCRECT);
    EXPECT_EQ(prefixed.Right, canvas.GetTextExtent("Файл").cx);
    // Wide enough for two words exactly, so the third one goes to a second line.
    TRect wrapped{0, 0, canvas.GetTextExtent("один два").cx, 100};
    EXPECT_EQ(canvas.DrawText("один два три", wrapped, DT_WORDBREAK | DT_CALCRECT), 2 * line);

    // Vertical centring needs a single line; without it the text stays at the top.
    canvas.SetBkMode(TRANSPARENT);
    TRect box{0, 0, 200, 100};
    // The same box is passed again below, so drawing without DT_CALCRECT must leave it unchanged.
    EXPECT_EQ(canvas.DrawText("Ж", box, DT_VCENTER | DT_RIGHT), line);
    QRect ink = InkBox(image);
    EXPECT_LT(ink.top(), line);
    EXPECT_GT(ink.left(), 180);
    image.fill(WHITE);
    // The return value reaches from the top of the rectangle to the bottom of the text. With a
    // line of 16 that is (100 - 16) / 2 + 16 = 58.
    EXPECT_EQ(canvas.DrawText("Ж", box, DT_VCENTER | DT_SINGLELINE | DT_CENTER), (100 - line) / 2 + line);
    ink = InkBox(image);
    EXPECT_NEAR((ink.top() + ink.bottom()) / 2, 50, 3);
    EXPECT_NEAR((ink.left() + ink.right()) / 2, 100, 3);
    // Clipped to the rectangle.
    image.fill(WHITE);
    TRect small{10, 10, 14, 14};
    canvas.DrawText("ЖЖЖ", small, DT_LEFT);
    // contains() is false for a null rectangle, so some ink must be there too.
    EXPECT_TRUE(QRect(10, 10, 4, 4).contains(InkBox(image)));
}

TEST(QtCanvas, HatchAndDashesUseTheBackgroundMode)
{
    for (int mode : {TRANSPARENT, OPAQUE}) {
        SCOPED_TRACE(mode);
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 0));
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SetBkMode(mode);
        canvas.SetBkColor(0xFFFFFF);
        canvas.SelectPen(CanvasPen::StockNull());
        canvas.SelectBrush(CanvasBrush::CreateHatch(HS_CROSS, 0));
        // Fills columns and rows 0 to 15, which leaves row 20 red for the dashed line.
        canvas.Rectangle(0, 0, 17, 17);
        // The hatch lies on the device grid: lines on column and row 4 mod 8.
        EXPECT_EQ(image.pixel(4, 1), BLACK);
        EXPECT_EQ(image.pixel(12, 9), BLACK);
        // (1, 1) is a gap of the hatch: painted in the background colour when opaque, left red
        // when transparent.
        EXPECT_EQ(image.pixel(1, 1), mode == OPAQUE ? WHITE : qRgb(255, 0, 0));

        canvas.SelectPen(CanvasPen::Create(PS_DOT, 1, 0));
        canvas.MoveTo(0, 20);
        canvas.LineTo(12, 20);
        EXPECT_EQ(image.pixel(0, 20), BLACK);
        EXPECT_EQ(image.pixel(2, 20), BLACK);
        // The samples fit dots of three pixels and gaps of three: 0 to 2 on, 3 to 5 off, on again
        // at 6.
        EXPECT_EQ(image.pixel(3, 20), mode == OPAQUE ? WHITE : qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(6, 20), BLACK);
    }
}

TEST(QtCanvas, ArcAndPieRunCounterClockwise)
{
    QImage image = WhiteImage(40, 40);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SelectBrush(CanvasBrush::StockBlack());
        // From the east ray to the north ray: the upper right quarter.
        canvas.Pie(0, 0, 40, 40, 40, 20, 20, 0);
    }
    // One sample in each of three quarters around the centre (20, 20); of these, the upper right
    // one alone may be filled.
    EXPECT_EQ(image.pixel(28, 12), BLACK);
    EXPECT_EQ(image.pixel(12, 12), WHITE);
    EXPECT_EQ(image.pixel(28, 28), WHITE);

    image = WhiteImage(40, 40);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        // From north to east counter-clockwise: three quarters, missing the
        // upper right one.
        canvas.Arc(0, 0, 40, 40, 20, 0, 40, 20);
    }
    QRect ink = InkBox(image);
    EXPECT_EQ(ink.left(), 0);
    EXPECT_EQ(ink.bottom(), 39);
    // Columns 24 to 39, rows 0 to 15: inside the missing quarter, kept a few pixels clear of the
    // two ends of the arc at (20, 0) and (40, 20).
    EXPECT_EQ(CountPixels(image.copy(24, 0, 16, 16), BLACK), 0);
}

TEST(QtCanvas, ClipRegionRestrictsDrawing)
{
    QImage image = WhiteImage(40, 30);
    std::vector<TPoint> triangle{{2, 2}, {36, 4}, {10, 27}};
    RegionHandle region = CanvasRegion::CreatePolygon(triangle, ALTERNATE);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SelectClipRgn(region.get());
        canvas.SelectPen(CanvasPen::StockNull());
        // Left half through the scratch image of a raster operation, right
        // half straight onto the image: both keep to the clip.
        canvas.SetROP2(R2_XORPEN);
        canvas.SelectBrush(CanvasBrush::StockWhite());
        // Columns 0 to 19. White exclusive-or white gives black, so the left part tells whether
        // the operation and the clip both worked.
        canvas.Rectangle(0, 0, 21, 31);
        canvas.SetROP2(R2_COPYPEN);
        canvas.SelectBrush(CanvasBrush::CreateSolid(0x0000FF));
        canvas.Rectangle(20, 0, 41, 31);
        // (0, 0) lies outside the triangle: nothing is drawn and the answer is the same as for a
        // point outside the image.
        EXPECT_EQ(canvas.SetPixel(0, 0, 0), 0xFFFFFFFFu);
        // A null region lifts the clip; the corner pixel drawn next shows it. The loop below stops
        // at column 38 to leave that pixel out.
        canvas.SelectClipRgn(nullptr);
        canvas.SetPixel(39, 29, 0);
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 39; ++x) {
            QRgb expected = !region->Contains(x, y) ? WHITE : x < 20 ? BLACK : qRgb(255, 0, 0);
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(image.pixel(39, 29), BLACK);
}

TEST(QtCanvas, StretchBltCombinesPixelsLikeThePlatform)
{
    // Monochrome tile: 0 bits paper, 1 bits ink.
    BitmapHandle tile = CanvasBitmap::Create(2, 1, true);
    tile->Image().setPixel(1, 0, 1);
    const QRgb picture = qRgb(0x40, 0x80, 0xC0);
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(picture);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    // The transparent overlay: SRCAND with paper white and ink black, then
    // SRCPAINT with paper black and ink in its colour.
    canvas.SetTextColor(0xFFFFFF);
    // A 0 bit takes the text colour and a 1 bit the background colour. White leaves a pixel alone
    // under AND, black clears it; then black leaves it alone under OR and red fills the cleared
    // place.
    canvas.SetBkColor(0x000000);
    ASSERT_TRUE(canvas.StretchBlt(0, 0, 4, 2, tile, 0, 0, 2, 1, SRCAND));
    canvas.SetTextColor(0x000000);
    canvas.SetBkColor(0x0000FF);
    ASSERT_TRUE(canvas.StretchBlt(0, 0, 4, 2, tile, 0, 0, 2, 1, SRCPAINT));
    EXPECT_EQ(image.pixel(0, 0), picture);
    EXPECT_EQ(image.pixel(1, 1), picture);
    // The 2 × 1 tile is stretched to 4 × 2, so its second pixel covers columns 2 and 3 in both
    // rows.
    EXPECT_EQ(image.pixel(2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(3, 1), qRgb(255, 0, 0));

    // SRCINVERT twice restores; NOTSRCCOPY copies the inverted source.
    BitmapHandle colour = CanvasBitmap::FromImage(Gradient(4, 2));
    QImage before = image.copy();
    canvas.BitBlt(0, 0, 4, 2, colour, 0, 0, SRCINVERT);
    EXPECT_NE(image, before);
    canvas.BitBlt(0, 0, 4, 2, colour, 0, 0, SRCINVERT);
    EXPECT_EQ(image, before);
    canvas.BitBlt(0, 0, 4, 2, colour, 0, 0, NOTSRCCOPY);
    // The mask inverts red, green and blue and leaves the alpha byte as it is.
    EXPECT_EQ(image.pixel(3, 1), colour->Image().pixel(3, 1) ^ 0x00FFFFFF);
    EXPECT_FALSE(canvas.StretchBlt(0, 0, 0, 2, colour, 0, 0, 4, 2, SRCCOPY));
}

TEST(QtCanvas, StretchModesCombineDroppedPixels)
{
    // A 4×1 source reduced to one pixel: white, white, black, white.
    QImage row(4, 1, QImage::Format_RGB32);
    row.fill(WHITE);
    row.setPixel(2, 0, BLACK);
    BitmapHandle source = CanvasBitmap::FromImage(row);
    struct Case {
        int Mode;
        QRgb Expected;
    };
    // BLACKONWHITE combines the dropped pixels with AND, so a single black one wins; WHITEONBLACK
    // uses OR, so white wins. The image starts in neither colour.
    for (Case c : {Case{BLACKONWHITE, BLACK}, Case{WHITEONBLACK, WHITE}}) {
        SCOPED_TRACE(c.Mode);
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(qRgb(1, 2, 3));
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SetStretchBltMode(c.Mode);
        canvas.StretchBlt(0, 0, 1, 1, source, 0, 0, 4, 1, SRCCOPY);
        EXPECT_EQ(image.pixel(0, 0), c.Expected);
    }
    // Enlarging repeats each source pixel.
    QImage image = WhiteImage(8, 1);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    canvas.StretchBlt(0, 0, 8, 1, source, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(CountPixels(image, BLACK), 2);
    EXPECT_EQ(image.pixel(4, 0), BLACK);
    EXPECT_EQ(image.pixel(5, 0), BLACK);
}

TEST(QtCanvas, PatBltWithBrushAndDestination)
{
    QImage image(4, 1, QImage::Format_RGB32);
    image.fill(qRgb(0x10, 0x20, 0x30));
    QPainter painter(&image);
    QtCanvas canvas(painter);
    canvas.SelectBrush(CanvasBrush::CreateSolid(0x0000FF));
    canvas.PatBlt(0, 0, 1, 1, PATCOPY);
    canvas.PatBlt(1, 0, 1, 1, PATINVERT);
    canvas.PatBlt(2, 0, 1, 1, DSTINVERT);
    canvas.PatBlt(3, 0, 1, 1, WHITENESS);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    // Red against 10, 20, 30: exclusive or changes the red channel alone, 0x10 ^ 0xFF = 0xEF.
    // DSTINVERT ignores the brush and flips all three.
    EXPECT_EQ(image.pixel(1, 0), qRgb(0xEF, 0x20, 0x30));
    EXPECT_EQ(image.pixel(2, 0), qRgb(0xEF, 0xDF, 0xCF));
    EXPECT_EQ(image.pixel(3, 0), WHITE);
}

TEST(QtCanvas, DeviceWithoutPixelAccessCombinesWithPaper)
{
    // A QPicture records like a printer: nothing can be read back.
    QPicture picture;
    BitmapHandle tile = CanvasBitmap::Create(2, 1, true);
    tile->Image().setPixel(1, 0, 1);
    {
        QPainter painter(&picture);
        QtCanvas canvas(painter);
        EXPECT_FALSE(canvas.RasterTarget());
        // The destination is taken to be white paper. NOT (blue XOR white) is blue again, so the
        // fill can be drawn as it is; white XOR black is white, so the second rectangle can be
        // skipped.
        canvas.SetROP2(R2_NOTXORPEN);
        canvas.SelectPen(CanvasPen::StockNull());
        canvas.SelectBrush(CanvasBrush::CreateSolid(0xFF0000)); // blue: stays blue over paper
        canvas.Rectangle(0, 0, 3, 3);
        canvas.SetROP2(R2_XORPEN);
        canvas.SelectBrush(CanvasBrush::StockBlack()); // leaves any paper alone: not drawn
        canvas.Rectangle(0, 0, 3, 3);
        // SRCAND of a tile with white paper bits: only the ink is drawn.
        canvas.SetTextColor(0xFFFFFF);
        canvas.SetBkColor(0x000000);
        canvas.StretchBlt(4, 0, 2, 1, tile, 0, 0, 2, 1, SRCAND);
    }
    QImage image(8, 3, QImage::Format_RGB32);
    // Green under the replay tells an area that was not drawn from one painted white.
    image.fill(qRgb(0, 255, 0));
    {
        QPainter painter(&image);
        picture.play(&painter);
    }
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));
    // The tile starts at column 4: its 0 bit is white and leaves the green, its 1 bit at column 5
    // is black.
    EXPECT_EQ(image.pixel(4, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(5, 0), BLACK);
}

// Solid lines in the plain copy go to Qt's pen; under a raster operation
// they are walked pixel by pixel (dashed ones always are on an image). Black
// over white, R2_NOTXORPEN paints black exactly where the walk puts its
// pixels. The two may step to the next row or column at different pixels
// where a line passes half-way between two, so they are compared within one
// pixel: every pixel of one lies next to a pixel of the other drawn solid, a
// solid line has as many pixels (last ones left out, joints drawn once, give
// or take one per vertex), and a dashed one nearly as many.
TEST(QtCanvas, PlainCopyLinesFollowThePixelWalk)
{
    struct Case {
        const char* Name;
        uint32_t Style;
        bool Closed;
        std::vector<TPoint> Points;
    };
    const Case cases[] = {
        {"horizontal and vertical", PS_SOLID, false, {{2, 2}, {40, 2}, {40, 30}}},
        {"diagonals", PS_SOLID, false, {{2, 40}, {30, 12}, {58, 40}}},
        {"shallow and steep", PS_SOLID, false, {{1, 5}, {60, 17}, {55, 47}, {3, 46}}},
        {"odd slopes", PS_SOLID, false, {{5, 5}, {12, 8}, {19, 5}, {22, 30}, {8, 33}}},
        {"closed outline", PS_SOLID, true, {{10, 4}, {50, 9}, {44, 40}, {6, 30}}},
        {"leaving the image", PS_SOLID, false, {{-20, -7}, {70, 30}, {30, 90}}},
        {"dashes run through the vertices", PS_DASH, false, {{1, 3}, {45, 3}, {45, 44}, {4, 30}}},
        {"dots", PS_DOT, false, {{1, 10}, {60, 12}, {30, 40}}},
        {"dash dot outline", PS_DASHDOT, true, {{4, 4}, {58, 6}, {50, 44}, {8, 40}}},
        {"dash dot dot", PS_DASHDOTDOT, false, {{2, 46}, {60, 1}}},
    };
    // Whether every black pixel of `a` has a black pixel of `b` within one.
    auto near = [](const QImage& a, const QImage& b) {
        // Looks one way, from a to b: extra ink in b goes unnoticed, so the test asks from both
        // sides.
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) != BLACK)
                    continue;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = b.valid(x + dx, y + dy) && b.pixel(x + dx, y + dy) == BLACK;
                if (!found)
                    return false;
            }
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto draw = [&](int rop, uint32_t style) {
            QImage image = WhiteImage(64, 48);
            QPainter painter(&image);
            QtCanvas canvas(painter);
            canvas.SetROP2(rop);
            canvas.SetBkMode(TRANSPARENT);
            canvas.SelectPen(CanvasPen::Create(style, 1, 0));
            canvas.SelectBrush(CanvasBrush::StockNull());
            if (c.Closed)
                canvas.Polygon(c.Points);
            else
                canvas.Polyline(c.Points);
            painter.end();
            return image;
        };
        QImage qt = draw(R2_COPYPEN, c.Style);
        // Under R2_NOTXORPEN a pixel walked twice turns white again, so the counts below also
        // suffer when a joint is drawn more than once.
        QImage walked = draw(R2_NOTXORPEN, c.Style);
        QImage qtSolid = draw(R2_COPYPEN, PS_SOLID);
        QImage walkedSolid = draw(R2_NOTXORPEN, PS_SOLID);
        int ink = CountPixels(walked, BLACK);
        ASSERT_GT(ink, 0);
        // Dashes are compared with the solid line of the other way, because a dash may begin a
        // pixel earlier or later in one of the two.
        EXPECT_TRUE(near(qt, walkedSolid)) << "Qt:\n" << Picture(qt) << "walk:\n" << Picture(walkedSolid);
        EXPECT_TRUE(near(walked, qtSolid)) << "Qt:\n" << Picture(qtSolid) << "walk:\n" << Picture(walked);
        EXPECT_NEAR(CountPixels(qtSolid, BLACK), CountPixels(walkedSolid, BLACK), double(c.Points.size()));
        EXPECT_NEAR(CountPixels(qt, BLACK), ink, ink / 10 + 2);
    }
}

// Pens and brushes are kept from object to object; a change of what they
// are drawn in must still reach the pixels.
TEST(QtCanvas, KeptPensAndBrushesFollowTheirColours)
{
    QImage image = WhiteImage(40, 10);
    auto own = std::make_shared<ColorPalette>();
    own->SetEntry(3, 0x0000FF);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SelectPen(CanvasPen::StockNull());
        // One hatch brush, another background colour.
        BrushHandle hatch = CanvasBrush::CreateHatch(HS_CROSS, 0);
        // The same handle stays selected for both rectangles; the background colour changed
        // between them is what has to reach the gaps.
        canvas.SelectBrush(hatch);
        canvas.SetBkColor(0x00FF00);
        canvas.Rectangle(0, 0, 9, 9);
        canvas.SetBkColor(0xFF0000);
        canvas.Rectangle(10, 0, 19, 9);
        // One palette-index brush, another palette.
        canvas.SelectBrush(CanvasBrush::CreateSolid(0x01000003));
        canvas.SelectPalette(own);
        canvas.Rectangle(20, 0, 25, 9);
        // A copy with one entry changed: the canvas gets a new palette object, while the one
        // selected before keeps its red.
        own = std::make_shared<ColorPalette>(*own);
        own->SetEntry(3, 0x00FFFF);
        canvas.SelectPalette(own);
        canvas.Rectangle(25, 0, 30, 9);
        // Pens of the same colour, another style; the same style, another colour.
        canvas.SetBkMode(TRANSPARENT);
        canvas.SelectPen(CanvasPen::Create(PS_SOLID, 1, 0));
        std::vector<TPoint> line{{30, 2}, {40, 2}};
        canvas.Polyline(line);
        canvas.SelectPen(CanvasPen::Create(PS_DOT, 1, 0));
        line = {{30, 4}, {40, 4}};
        canvas.Polyline(line);
        canvas.SelectPen(CanvasPen::Create(PS_DOT, 1, 0x0000FF));
        line = {{30, 6}, {40, 6}};
        canvas.Polyline(line);
    }
    // (1, 1) and (11, 1) are gaps of the hatch, whose lines lie on 4 mod 8, so they show the
    // background colour set before each rectangle.
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(11, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(21, 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(26, 1), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(33, 2), BLACK);
    // Three pixels from the start at 30: a gap of the dotted pen. The solid pen used before it
    // would be black here.
    EXPECT_EQ(image.pixel(33, 4), WHITE) << Picture(image);
    EXPECT_EQ(image.pixel(31, 6), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(33, 6), WHITE);
}

namespace {

// Draws the pieces with PolyPolyline or with one Polyline each.
void DrawBatchOrSingly(QPainter& painter, const PenHandle& pen, int rop, bool batch, std::span<const TPoint> points,
                       std::span<const int> counts)
{
    QtCanvas canvas(painter);
    canvas.SetROP2(rop);
    canvas.SetBkMode(TRANSPARENT);
    canvas.SelectPen(pen);
    if (batch) {
        canvas.PolyPolyline(points, counts);
        return;
    }
    size_t at = 0;
    for (int n : counts) {
        // The last count may ask for more than is left; it is cut to the rest, so the start index
        // stays within the points.
        size_t take = std::min(points.size() - at, size_t(n));
        canvas.Polyline(points.subspan(at, take));
        at += take;
    }
}

} // namespace

// A batch of polylines lights the pixels of the polylines drawn one by one,
// whatever the pen and the raster operation; pieces of one point, pieces
// with a repeated point and counts beyond the points given included.
TEST(QtCanvas, PolyPolylineDrawsThePolylinesOneByOne)
{
    const std::vector<TPoint> points{{2, 2},   {20, 3},  {33, 9},  {33, 9},  {40, 40}, {9, 9},   {5, 30},
                                     {5, 30},  {50, 5},  {62, 20}, {50, 35}, {-10, 44}, {70, 44}, {30, 20},
                                     {31, 21}, {12, 40}, {14, 12}};
    // The first seven counts use 15 of the 17 points, so the 9 gets the last two. The third piece
    // is the single point (9, 9), and the fourth is (5, 30) twice.
    const std::vector<int> counts{3, 2, 1, 2, 3, 2, 2, 9};
    struct Case {
        const char* Name;
        PenHandle Pen;
        int Rop;
    };
    const Case cases[] = {
        {"solid 1-pixel", CanvasPen::Create(PS_SOLID, 1, 0x0000FF), R2_COPYPEN},
        {"solid 1-pixel, exclusive or", CanvasPen::Create(PS_SOLID, 1, 0x0000FF), R2_XORPEN},
        {"dotted", CanvasPen::Create(PS_DOT, 1, 0), R2_COPYPEN},
        {"wide", CanvasPen::CreateExt(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, 0x008000),
         R2_COPYPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto draw = [&](bool batch) {
            QImage image = Gradient(64, 48);
            QPainter painter(&image);
            DrawBatchOrSingly(painter, c.Pen, c.Rop, batch, points, counts);
            painter.end();
            return image;
        };
        QImage batch = draw(true);
        QImage single = draw(false);
        // Both ways drawing nothing would also be equal.
        EXPECT_NE(batch, Gradient(64, 48));
        EXPECT_EQ(batch, single);
    }
}

// Dashes of wide pens stroked by the device: measured along the line, the
// line's start lying `phase` into the pattern; elsewhere the call refuses
// and draws nothing.
TEST(QtCanvas, WideDashedPolylineMeasuresAlongTheLine)
{
    PenHandle wide = CanvasPen::CreateExt(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, 0);
    // The ink columns of row 10 as [from, to) runs.
    auto runs = [](const QImage& image, int y) {
        // Black pixels next to each other join one run: its end is exclusive, so a pixel at that
        // very column extends it.
        std::vector<std::pair<int, int>> result;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != BLACK)
                continue;
            if (!result.empty() && result.back().second == x)
                ++result.back().second;
            else
                result.emplace_back(x, x + 1);
        }
        return result;
    };
    struct Case {
        double Dash, Period, Phase;
        std::vector<std::pair<int, int>> Expected;
    };
    // The line covers [2, 62). Phase 3 starts 3 into a dash of 8, so 5 pixels are left: [2, 7), a
    // gap of 4, then [11, 19); the last dash is cut at 62. Phase -2 starts 2 before the pattern,
    // inside a gap, so the first dash begins at 4.
    const Case cases[] = {
        {8, 12, 0, {{2, 10}, {14, 22}, {26, 34}, {38, 46}, {50, 58}}},
        {8, 12, 3, {{2, 7}, {11, 19}, {23, 31}, {35, 43}, {47, 55}, {59, 62}}},
        {8, 12, -2, {{4, 12}, {16, 24}, {28, 36}, {40, 48}, {52, 60}}},
    };
    for (const Case& c : cases) {
        QImage image = WhiteImage(64, 20);
        {
            QPainter painter(&image);
            QtCanvas canvas(painter);
            canvas.SelectPen(wide);
            std::vector<TPoint> line{{2, 10}, {62, 10}};
            EXPECT_TRUE(canvas.DashedPolyline(line, c.Dash, c.Period, c.Phase));
        }
        EXPECT_EQ(runs(image, 10), c.Expected) << c.Phase << "\n" << Picture(image);
    }

    // A diagonal: 6 steps of dash and 6 of gap make a dash 6·√2 pixels long.
    QImage image = WhiteImage(64, 64);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SelectPen(wide);
        std::vector<TPoint> line{{2, 2}, {62, 62}};
        EXPECT_TRUE(canvas.DashedPolyline(line, 6 * std::sqrt(2.0), 12 * std::sqrt(2.0), 0));
    }
    int on = 0;
    for (int i = 2; i < 62; ++i)
        on += image.pixel(i, i) == BLACK;
    // 60 steps hold five periods of 12 with 6 inked in each, 30 together; the tolerance is for the
    // ends of the slanted dashes.
    EXPECT_NEAR(on, 30, 3) << Picture(image);

    // Refused: 1-pixel pens (Qt counts their dashes along the longer axis),
    // raster operations other than the copy, no gap, and the recording canvas.
    struct Refusal {
        const char* Name;
        PenHandle Pen;
        int Rop;
        double Dash;
    };
    // The period passed below is 8 for each row, so a dash of 8 leaves no gap.
    const Refusal refusals[] = {
        {"1-pixel pen", CanvasPen::Create(PS_SOLID, 1, 0), R2_COPYPEN, 4},
        {"exclusive or", wide, R2_XORPEN, 4},
        {"dash as long as the period", wide, R2_COPYPEN, 8},
        {"dotted pen", CanvasPen::CreateExt(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT, 3, 0), R2_COPYPEN, 4},
    };
    for (const Refusal& r : refusals) {
        QImage untouched = WhiteImage(40, 20);
        {
            QPainter painter(&untouched);
            QtCanvas canvas(painter);
            canvas.SelectPen(r.Pen);
            canvas.SetROP2(r.Rop);
            std::vector<TPoint> line{{2, 10}, {38, 10}};
            EXPECT_FALSE(canvas.DashedPolyline(line, r.Dash, 8, 0)) << r.Name;
            // Asked with no points (as the dash style asks before it rounds
            // a line), the answer is the same.
            EXPECT_FALSE(canvas.DashedPolyline({}, r.Dash, 8, 0)) << r.Name;
        }
        EXPECT_EQ(untouched, WhiteImage(40, 20)) << r.Name;
    }
    {
        QImage untouched = WhiteImage(40, 20);
        {
            QPainter painter(&untouched);
            QtCanvas canvas(painter);
            canvas.SelectPen(wide);
            // With no points, the call tells whether this pen and raster operation are accepted.
            EXPECT_TRUE(canvas.DashedPolyline({}, 4, 8, 0));
        }
        EXPECT_EQ(untouched, WhiteImage(40, 20)) << "no points: nothing drawn";
    }
    RecordingCanvas recording;
    recording.SelectPen(wide);
    std::vector<TPoint> line{{2, 10}, {38, 10}};
    EXPECT_FALSE(recording.DashedPolyline(line, 4, 8, 0));
    // Refusing must not leave a plain solid line among the recorded calls.
    EXPECT_TRUE(recording.CallsNamed("Polyline").empty());
}

#include "tests/platform/metafiles/MetafileTestSupport.h"

#include "platform/canvas/CanvasConstants.h"

#include "tests/support/TestSupport.h"

#include <QFile>

namespace {

BitmapHandle ColourBitmap()
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (x < 4) == (y < 4) ? qRgb(200, 40, 40) : qRgb(40, 40, 200));
    return CanvasBitmap::FromImage(image);
}

BitmapHandle MonoBitmap()
{
    // A frame of 0 bits (text colour) around 1 bits (background colour).
    BitmapHandle bitmap = CanvasBitmap::Create(10, 10, true);
    QImage& image = bitmap->Image();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, (x < 2 || y < 2 || x >= 8 || y >= 8) ? 0 : 1);
    return bitmap;
}

} // namespace

void DrawFixture(Canvas& c, int skip, unsigned elements)
{
    auto pen = [&](uint32_t style, int width, uint32_t color) { c.SelectPen(CanvasPen::Create(style, width, color)); };
    auto brush = [&](uint32_t color) { c.SelectBrush(CanvasBrush::CreateSolid(color)); };
    int element = 0;
    auto next = [&] {
        const int e = element++;
        return e != skip && (elements >> e & 1) != 0;
    };

    // Colours are ones the converters name exactly.

    if (next()) { // 0: a square with a square hole by alternate fill
        pen(PS_SOLID, 1, 0x000000);
        brush(0x0000FF);
        c.SetPolyFillMode(ALTERNATE);
        const TPoint ring[] = {{15, 10}, {105, 10}, {105, 100}, {15, 100}, {15, 10},
                               {40, 35}, {40, 75}, {80, 75}, {80, 35}, {40, 35}};
        c.Polygon(ring);
    }
    if (next()) { // 1: a thick ellipse outline with a green fill
        pen(PS_SOLID, 5, 0x800000);
        brush(0x008000);
        c.Ellipse(130, 15, 250, 95);
    }
    if (next()) { // 2: a thick polyline
        pen(PS_SOLID, 4, 0x008080);
        const TPoint line[] = {{270, 20}, {320, 90}, {370, 20}, {460, 90}};
        c.Polyline(line);
    }
    if (next()) { // 3: rounded rectangle
        pen(PS_SOLID, 2, 0x000000);
        brush(0x00FFFF);
        c.RoundRect(20, 120, 140, 200, 30, 30);
    }
    if (next()) { // 4: pie from the right to the top
        pen(PS_SOLID, 1, 0x000000);
        brush(0x800080);
        c.Pie(160, 120, 260, 220, 260, 170, 210, 120);
    }
    if (next()) { // 5: a thick arc over the left half
        pen(PS_SOLID, 3, 0x0000FF);
        c.Arc(280, 120, 380, 220, 330, 120, 330, 220);
    }
    if (next()) { // 6: lines by MoveTo / LineTo
        pen(PS_SOLID, 3, 0x808080);
        c.MoveTo(400, 120);
        c.LineTo(460, 210);
        c.LineTo(400, 210);
    }
    if (next()) { // 7: a clipped rectangle: only its left part shows
        pen(PS_SOLID, 1, 0x000000);
        brush(0xFFFF00);
        c.IntersectClipRect(20, 220, 80, 300);
        c.Rectangle(20, 220, 140, 300);
        c.SelectClipRgn(nullptr);
    }
    if (next()) { // 8: colour bitmap stretched 6 times
        c.StretchBlt(160, 230, 48, 48, ColourBitmap(), 0, 0, 8, 8, SRCCOPY);
    }
    if (next()) { // 9: monochrome bitmap in the text and background colours
        c.SetTextColor(0x008000);
        c.SetBkColor(0xFFFF00);
        c.StretchBlt(230, 230, 60, 60, MonoBitmap(), 0, 0, 10, 10, SRCCOPY);
        c.SetTextColor(0x000000);
        c.SetBkColor(0xFFFFFF);
    }
    if (next()) { // 10: large text, transparent background
        LogFont font;
        font.Height = -40;
        font.Weight = FW_BOLD;
        font.FaceName = "DejaVu Sans";
        c.SelectFont(CanvasFont::Create(font));
        c.SetBkMode(TRANSPARENT);
        c.SetTextColor(0x000080);
        c.SetTextAlign(TA_LEFT | TA_BASELINE);
        c.TextOut(310, 290, "Карта");
        c.SetTextAlign(TA_LEFT | TA_TOP);
    }
}

void DrawFarShapes(Canvas& c)
{
    c.SelectPen(CanvasPen::Create(PS_SOLID, 3, 0x000000));
    // A huge triangle whose edge cuts the top left corner.
    c.SelectBrush(CanvasBrush::CreateSolid(0x0000C0));
    const TPoint triangle[] = {{-400000, -400000}, {400100, -400000}, {-400000, 400100}};
    c.Polygon(triangle);
    // A huge circle whose left edge runs down the picture at x = 400.
    c.SelectBrush(CanvasBrush::CreateSolid(0x00A000));
    c.Ellipse(400, 160 - 300000, 400 + 600000, 160 + 300000);
    // A long line across the picture.
    c.MoveTo(-300000, -200000);
    c.LineTo(300000, 200000 + 40);
    // A rectangle reaching far to the right.
    c.SelectBrush(CanvasBrush::CreateSolid(0xC0C000));
    c.Rectangle(20, 250, 900000, 290);
    // The top of a huge arc.
    c.SelectPen(CanvasPen::Create(PS_SOLID, 3, 0x0000FF));
    c.Arc(240 - 100000, 60, 240 + 100000, 200060, 240 + 100000, 100060, 240 - 100000, 100060);
}

void KeepForInspection(const TempDir& dir, const std::vector<std::string>& files, const QImage& reference)
{
    const char* keep = std::getenv("VORLAN_KEEP_METAFILES");
    if (keep == nullptr || *keep == '\0')
        return;
    const QString folder = QString::fromUtf8(keep) + "/";
    for (const std::string& f : files) {
        QFile::remove(folder + QString::fromStdString(f));
        QFile::copy(QString::fromStdString(dir.File(f)), folder + QString::fromStdString(f));
    }
    reference.save(folder + "reference.png");
}

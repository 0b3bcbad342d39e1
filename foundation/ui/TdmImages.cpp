/*
 * Draws the element and state images with QPainter and hands out the one shared TdmImages. The
 * constructor fills the two drawn lists in index order, because ImageList numbers images by the
 * order of adding. The first dmImages call builds the object and registers its release with the
 * application, so references to it must not be used after the application has gone.
 */
#include "foundation/ui/TdmImages.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <memory>

namespace {

// A new QPixmap has undefined content, so it is cleared before drawing; what a drawing leaves
// untouched stays transparent.
QPixmap Blank(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

// Simple line drawings in 16 × 16, one per element kind.
QPixmap MapItemImage(int index)
{
    QPixmap pixmap = Blank(16, 16);
    QPainter p(&pixmap);
    // Without smoothing, one-pixel lines stay sharp at this small size.
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen ink(QColor(40, 40, 40), 1);
    p.setPen(ink);
    switch (index) {
    case 0: // map element
    case 10: // coordinate grid
        // Lines at 2, 6, 10 and 14 in both directions.
        for (int i = 2; i <= 14; i += 4) {
            p.drawLine(i, 1, i, 14);
            p.drawLine(1, i, 14, i);
        }
        break;
    case 1: // map
        // The fill is 14 × 12 and the frame is given as 13 × 11, because the pen adds one pixel;
        // both cover the same area. The other framed images pair their sizes the same way.
        p.fillRect(1, 2, 14, 12, QColor(230, 240, 200));
        p.drawRect(1, 2, 13, 11);
        p.setPen(QPen(QColor(30, 110, 200), 1));
        p.drawLine(3, 11, 7, 6);
        p.drawLine(7, 6, 12, 9);
        break;
    case 2: // group
    case 13: // group from a file
        p.fillRect(1, 4, 14, 10, QColor(240, 210, 110));
        p.drawRect(1, 4, 13, 9);
        p.drawLine(1, 4, 5, 2);
        p.drawLine(5, 2, 8, 4);
        // The same folder with a small white sheet laid over its lower right corner.
        if (index == 13) {
            p.fillRect(9, 8, 6, 7, Qt::white);
            p.drawRect(9, 8, 5, 6);
        }
        break;
    case 3: // raster
        // A 4 × 4 chequer of 3-pixel squares. Odd rows shift right by one pixel: row 0 starts at x
        // 1, row 1 at x 2.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                p.fillRect(1 + 3 * x + y % 2, 2 + 3 * y, 3, 3, (x + y) % 2 ? QColor(90, 90, 90) : QColor(200, 200, 200));
        break;
    case 4: { // contours
        p.setBrush(QColor(150, 210, 150));
        const QPoint pts[] = {{2, 12}, {4, 3}, {11, 2}, {14, 8}, {9, 14}};
        p.drawPolygon(pts, 5);
        break;
    }
    case 5: // lines
        p.setPen(QPen(QColor(180, 40, 40), 2));
        p.drawLine(1, 13, 6, 5);
        p.drawLine(6, 5, 10, 10);
        p.drawLine(10, 10, 15, 2);
        break;
    case 6: // signs
        p.setBrush(QColor(60, 120, 200));
        p.drawEllipse(3, 3, 9, 9);
        p.drawLine(7, 12, 7, 15);
        break;
    case 7: // texts, callout notes
        p.setFont(QFont("Sans", 11, QFont::Bold));
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "T");
        break;
    case 8: // geodetic points
        // The white brush makes the inside opaque; the point drawn afterwards marks the middle.
        p.setBrush(Qt::white);
        {
            const QPoint tri[] = {{8, 2}, {14, 13}, {2, 13}};
            p.drawPolygon(tri, 3);
        }
        p.drawPoint(8, 9);
        break;
    case 9: // map notes
        p.fillRect(2, 2, 12, 12, QColor(255, 250, 170));
        p.drawRect(2, 2, 11, 11);
        p.drawLine(4, 6, 11, 6);
        p.drawLine(4, 9, 9, 9);
        break;
    case 11: // callout notes: a label with its leader line
        p.fillRect(5, 1, 10, 7, Qt::white);
        p.drawRect(5, 1, 9, 6);
        p.drawLine(7, 4, 12, 4);
        p.drawLine(5, 7, 1, 14);
        p.drawPoint(1, 15);
        break;
    case 12: // thematic data layer
        p.drawRect(1, 2, 13, 11);
        p.drawLine(1, 6, 14, 6);
        p.drawLine(6, 2, 6, 13);
        // Fills x 7 to 13 and y 7 to 12, the cell right of and below the inner lines, without
        // touching the frame.
        p.fillRect(7, 7, 7, 6, QColor(120, 180, 230));
        break;
    case 14: // picture
        p.fillRect(1, 2, 14, 12, QColor(190, 220, 250));
        p.drawRect(1, 2, 13, 11);
        p.setBrush(QColor(90, 160, 90));
        {
            const QPoint hill[] = {{2, 13}, {7, 7}, {13, 13}};
            p.drawPolygon(hill, 3);
        }
        break;
    default: // unused indexes keep an empty image
        break;
    }
    return pixmap;
}

// The outline is two curves between the same corners. Their ends lie at y 8 and the control points
// at y 1 and 15, so the lids reach just y 4.5 and 11.5. The switched-off state is the same shape
// in light grey.
void DrawEye(QPainter& p, int x0, bool on)
{
    QColor c = on ? QColor(20, 20, 20) : QColor(190, 190, 190);
    p.setPen(QPen(c, 1));
    QPainterPath eye;
    eye.moveTo(x0 + 1, 8);
    eye.quadTo(x0 + 8, 1, x0 + 15, 8);
    eye.quadTo(x0 + 8, 15, x0 + 1, 8);
    p.drawPath(eye);
    p.setBrush(c);
    p.drawEllipse(QPoint(x0 + 8, 8), 2, 2);
    // Puts the brush back, so that shapes drawn later with this painter are not filled.
    p.setBrush(Qt::NoBrush);
}

// A thick slanted stroke with a thin short line under its tip; x0 shifts the drawing into its half
// of the image.
void DrawPencil(QPainter& p, int x0, bool on)
{
    QColor c = on ? QColor(200, 60, 30) : QColor(190, 190, 190);
    p.setPen(QPen(c, 2));
    p.drawLine(x0 + 3, 13, x0 + 12, 4);
    p.setPen(QPen(c, 1));
    p.drawLine(x0 + 2, 14, x0 + 4, 14);
}

// 32 × 16: the visibility half on the left, the activity half on the right.
QPixmap StateImage(bool visible, bool active)
{
    QPixmap pixmap = Blank(32, 16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    DrawEye(p, 0, visible);
    DrawPencil(p, 16, active);
    return pixmap;
}

} // namespace

TdmImages::TdmImages()
{
    // Each index gets an image, even an empty one, since a skipped Add would shift the numbers of
    // those after it.
    for (int i = 0; i < MAP_ITEM_IMAGES; ++i)
        ilMapItem.Add(MapItemImage(i));
    // A tree's state images start at 1; image 0 is never shown.
    ilMapState.Add(Blank(32, 16));
    // The order fixes the numbers: start at 1, add 2 when not visible and 1 when not active.
    // Hidden but active is therefore 3.
    ilMapState.Add(StateImage(true, true));
    ilMapState.Add(StateImage(true, false));
    ilMapState.Add(StateImage(false, true));
    ilMapState.Add(StateImage(false, false));
}

void TdmImages::GetTreeObjectImage(int index, QLabel& image) const
{
    image.setPixmap(ilTreeObjects.Image(index));
}

namespace {
// The one holder of the object, shared by dmImages and FreeImages; it is empty before the first
// use and after the release.
std::unique_ptr<TdmImages>& Instance()
{
    static std::unique_ptr<TdmImages> images;
    return images;
}
// Pixmaps must go before the GUI application does.
void FreeImages()
{
    Instance().reset();
}
} // namespace

TdmImages& dmImages()
{
    if (!Instance()) {
        Instance() = std::make_unique<TdmImages>();
        // Registered along with each creation, so the routine is added once for each object made.
        // Qt runs it while the application object is being destroyed.
        qAddPostRoutine(FreeImages);
    }
    return *Instance();
}

/*
 * Draws the viewer's tool-bar icons at run time. ViewerImageIcon asks Picture for a pixmap of each
 * size, Picture sets up a scaled painter, and DrawPicture then issues the shapes in a fixed 16 by
 * 16 grid. One set of coordinates therefore serves all three sizes.
 */
#include "tools/pictureviewer/ViewerImages.h"

#include <QPainter>
#include <QPixmap>

#include <tuple>

namespace {

const QColor INK(40, 40, 40);

void DrawPicture(QPainter& p, ViewerImage image)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(INK, 1));
    switch (image) {
    case ViewerImage::LoadPicture:
        // An open folder with a small landscape.
        p.setBrush(QColor(245, 200, 60));
        p.drawPolygon(QPolygonF({{1.5, 4.5}, {6.5, 4.5}, {7.5, 6}, {14.5, 6}, {14.5, 14.5}, {1.5, 14.5}}));
        p.setBrush(QColor(190, 215, 245));
        p.drawRect(QRectF(5.5, 7.5, 8, 5.5));
        p.setBrush(QColor(30, 140, 50));
        p.drawPolygon(QPolygonF({{5.5, 13}, {8.5, 9.5}, {11, 12}, {13.5, 13}}));
        break;
    case ViewerImage::ViewAll:
        // A picture inside four corner brackets.
        p.setBrush(QColor(190, 215, 245));
        p.drawRect(QRectF(4.5, 4.5, 7, 7));
        p.setBrush(Qt::NoBrush);
        // dx and dy point the two arms of a bracket inwards. The corner (14.5, 1.5) with dx -1 and
        // dy 1 gets arms ending at (11.5, 1.5) and (14.5, 4.5).
        for (const auto& [x, y, dx, dy] : {std::tuple{1.5, 1.5, 1, 1}, {14.5, 1.5, -1, 1}, {1.5, 14.5, 1, -1},
                                          {14.5, 14.5, -1, -1}}) {
            p.drawLine(QPointF(x, y), QPointF(x + 3 * dx, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + 3 * dy));
        }
        break;
    case ViewerImage::ZoomOut:
    case ViewerImage::ZoomIn:
        // A magnifier with a minus or a plus.
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
        p.setPen(QPen(INK, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
        p.setPen(QPen(QColor(40, 100, 190), 1.5));
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        if (image == ViewerImage::ZoomIn)
            p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
        break;
    case ViewerImage::Exit:
        // A door with an arrow going out.
        p.setBrush(QColor(150, 95, 45));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setPen(QPen(QColor(200, 40, 40), 1.5));
        p.drawLine(QPointF(7, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(14.5, 8), QPointF(12, 5.5));
        p.drawLine(QPointF(14.5, 8), QPointF(12, 10.5));
        break;
    }
}

QPixmap Picture(ViewerImage image, int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap has undefined contents, so it has to be cleared before the painter draws on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // At side 24 the factor is 1.5, so the grid point (14.5, 14.5) lands on (21.75, 21.75). Pen
    // widths grow by the same factor.
    p.scale(side / 16.0, side / 16.0);
    DrawPicture(p, image);
    return pixmap;
}

}  // namespace

QIcon ViewerImageIcon(ViewerImage image)
{
    QIcon icon;
    for (int side : {16, 24, 32})
        icon.addPixmap(Picture(image, side));
    return icon;
}

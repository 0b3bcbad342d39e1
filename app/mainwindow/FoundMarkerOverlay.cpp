/*
 * Draws arrow heads at map points on a see-through child widget of the map view. Toggle and Clear
 * only change the list of marks and ask for a repaint; the marks become pixels when painted,
 * through the view's current conversion. Background supplies the view's picture, Composite
 * combines the marks into a copy of it, and paintEvent compares the two and paints the difference.
 */
#include "app/mainwindow/FoundMarkerOverlay.h"

#include "mapmodel/ui/TDMMapView.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/TPoint.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <array>

namespace {

constexpr uint32_t MARK_COLOR = 0xFF0000; // 0x00BBGGRR: blue
constexpr int MARK_PEN_WIDTH = 3;

// Kind 0, the only kind: an arrow head whose tip touches the pixel.
std::array<TPoint, 5> ArrowHead(int col, int row)
{
    // The first point is repeated because a polyline does not close itself. For the pixel (100,
    // 50) the wings end at (108, 70) and (92, 70) and the notch lies at (100, 65).
    return {TPoint{col, row}, TPoint{col + 8, row + 20}, TPoint{col, row + 15}, TPoint{col - 8, row + 20},
            TPoint{col, row}};
}

} // namespace

FoundMarkerOverlay::FoundMarkerOverlay(TDMMapView* view) : QWidget(view), FView(view)
{
    setObjectName("FoundMarkerOverlay");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(view->rect());
    // The overlay sits in no layout, so it learns of the view's size changes through this filter.
    view->installEventFilter(this);
    show();
}

void FoundMarkerOverlay::Toggle(int kind, double x, double y)
{
    for (auto it = FMarks.begin(); it != FMarks.end(); ++it) {
        // The coordinates are compared exactly: removing a mark takes the same values it was added
        // with, and a point that differs slightly becomes a second mark.
        if (it->Kind == kind && it->X == x && it->Y == y) {
            FMarks.erase(it);
            update();
            return;
        }
    }
    FMarks.push_back({kind, x, y});
    raise();
    update();
}

void FoundMarkerOverlay::Clear()
{
    FMarks.clear();
    update();
}

QImage FoundMarkerOverlay::Background() const
{
    const QImage& picture = FView->BackBitmap();
    // A picture of another size would not line up with the widget's pixels, so white stands in for
    // it. Both ways out give 32-bit pixels, which paintEvent relies on when it reads rows as QRgb.
    if (!picture.isNull() && picture.size() == FView->size())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage blank(FView->size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
}

QRect FoundMarkerOverlay::MarkBounds(const Mark& mark) const
{
    // The column comes from map Y and the row from map X, since X is north.
    const int col = FView->MapYToCol(mark.Y);
    const int row = FView->MapXToRow(mark.X);
    return QRect(QPoint(col - 8, row), QPoint(col + 8, row + 20)).adjusted(-MARK_PEN_WIDTH, -MARK_PEN_WIDTH,
                                                                          MARK_PEN_WIDTH, MARK_PEN_WIDTH);
}

QImage FoundMarkerOverlay::Composite() const
{
    QImage image = Background();
    if (image.isNull() || FMarks.empty())
        return image;
    QPainter painter(&image);
    QtCanvas canvas(painter);
    PenHandle oldPen = canvas.SelectPen(CanvasPen::Create(PS_SOLID, MARK_PEN_WIDTH, MARK_COLOR));
    BrushHandle oldBrush = canvas.SelectBrush(CanvasBrush::StockNull());
    // Not-xor leaves the pen's own colour on white and its complement on black, so a blue mark
    // turns yellow on a black area.
    int oldRop = canvas.SetROP2(R2_NOTXORPEN);
    for (const Mark& mark : FMarks) {
        if (mark.Kind != 0)
            continue;
        const auto points = ArrowHead(FView->MapYToCol(mark.Y), FView->MapXToRow(mark.X));
        canvas.Polyline(points);
    }
    canvas.SetROP2(oldRop);
    canvas.SelectBrush(oldBrush);
    canvas.SelectPen(oldPen);
    return image;
}

bool FoundMarkerOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FView && event->type() == QEvent::Resize)
        setGeometry(FView->rect());
    return QWidget::eventFilter(watched, event);
}

void FoundMarkerOverlay::paintEvent(QPaintEvent* event)
{
    if (FMarks.empty())
        return;
    QRect area;
    for (const Mark& mark : FMarks)
        area |= MarkBounds(mark);
    // The loop below uses widget coordinates to index image rows and columns, so the area must
    // stay inside the widget.
    area &= event->rect() & rect();
    if (area.isEmpty())
        return;
    const QImage background = Background();
    const QImage marked = Composite();
    // Only the changed pixels are painted, so the view's own bands and
    // centre cross stay visible around the marks.
    QImage changes(area.size(), QImage::Format_ARGB32);
    changes.fill(Qt::transparent);
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const auto* before = reinterpret_cast<const QRgb*>(background.constScanLine(row));
        const auto* after = reinterpret_cast<const QRgb*>(marked.constScanLine(row));
        auto* out = reinterpret_cast<QRgb*>(changes.scanLine(row - area.top()));
        for (int col = area.left(); col <= area.right(); ++col) {
            // The top byte is set to make the pixel opaque; pixels that are equal in both pictures
            // keep the transparent fill.
            if (before[col] != after[col])
                out[col - area.left()] = after[col] | 0xFF000000u;
        }
    }
    QPainter painter(this);
    painter.drawImage(area.topLeft(), changes);
}

/*
 * Adds two movable points to the picture viewer, each held as a picture pixel, shown in a pair of
 * spin boxes and drawn as a cross over the picture. A typed number changes the point at once and
 * the crosses after the viewer's timer has run out; a drag changes point, spin boxes and cross
 * together. Code that writes to the spin boxes itself holds the viewer's lock, so that their
 * change signals are ignored. The crosses are kept in box pixels and therefore rebuilt from the
 * points at every Repaint.
 */
#include "tools/pictureviewer/TfmBitmapSet.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>

#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// The platform's blue (0xFF0000 in 0x00BBGGRR) and maroon (128).
const QColor MARK_COLOUR(0, 0, 255);
const QColor MAROON(128, 0, 0);
constexpr int CATCH_DISTANCE = 7;

}  // namespace

TfmBitmapSet::TfmBitmapSet(QWidget* parent) : TfmBitmapView(parent)
{
    setWindowTitle(QString::fromUtf8("Установка параметров растра"));
    auto* grid = new QGridLayout;
    auto addPoint = [&](int row, const char* caption, QLabel*& label, QSpinBox*& x, QSpinBox*& y, const char* name) {
        label = new QLabel(QString::fromUtf8(caption), pnlRight);
        label->setObjectName(QString("lb") + name);
        label->installEventFilter(this);
        grid->addWidget(label, row, 0, 1, 2);
        auto makeEdit = [&](int at, const char* axis) {
            auto* edit = new QSpinBox(pnlRight);
            edit->setObjectName(QString("se") + name + "_" + axis);
            // The default range of a QSpinBox is 0 to 99 and setValue clamps to it, so pixel 500
            // would turn into 99. Negative values are needed too, as a drag can leave the picture.
            edit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            grid->addWidget(new QLabel(QString(axis) + ":", pnlRight), at, 0);
            grid->addWidget(edit, at, 1);
            return edit;
        };
        x = makeEdit(row + 1, "X");
        y = makeEdit(row + 2, "Y");
    };
    addPoint(0, "Точка A", lbPointA, sePointA_X, sePointA_Y, "PointA");
    addPoint(3, "Точка B", lbPointB, sePointB_X, sePointB_Y, "PointB");
    grid->setRowStretch(6, 1);
    // The cast relies on the base constructor having given pnlRight a QVBoxLayout.
    static_cast<QVBoxLayout*>(pnlRight->layout())->addLayout(grid);
    static_cast<QVBoxLayout*>(pnlRight->layout())->addStretch(1);

    const std::pair<QSpinBox*, int> edits[] = {{sePointA_X, 1}, {sePointA_Y, 2}, {sePointB_X, 3}, {sePointB_Y, 4}};
    for (const auto& [edit, tag] : edits)
        connect(edit, &QSpinBox::valueChanged, this, [this, tag = tag] { PointEditChanged(tag); });
    // The base constructor watched only the widgets that existed then; this second call adds the
    // labels and spin boxes made above.
    WatchKeys();
    Init();
}

void TfmBitmapSet::Init()
{
    // The spin boxes also start at 0, so points and edits agree without a SetPoint call.
    FPointA = QPoint(0, 0);
    FPointB = QPoint(0, 0);
    FHighlighted = 0;
    FDragging = false;
}

void TfmBitmapSet::SetPoint(QPoint& point, QSpinBox* x, QSpinBox* y, QPoint pixel)
{
    // Each setValue may emit valueChanged and so call PointEditChanged, which returns at once
    // while the lock is held. Without it the timer would start and repaint a second time later on.
    Lock();
    point = pixel;
    x->setValue(pixel.x());
    y->setValue(pixel.y());
    Unlock();
    Repaint();
}

void TfmBitmapSet::SetPointA(QPoint pixel) { SetPoint(FPointA, sePointA_X, sePointA_Y, pixel); }

void TfmBitmapSet::SetPointB(QPoint pixel) { SetPoint(FPointB, sePointB_X, sePointB_Y, pixel); }

void TfmBitmapSet::PointEditChanged(int tag)
{
    if (IsLocked())
        return;
    switch (tag) {
    case 1: FPointA.setX(sePointA_X->value()); break;
    case 2: FPointA.setY(sePointA_Y->value()); break;
    case 3: FPointB.setX(sePointB_X->value()); break;
    case 4: FPointB.setY(sePointB_Y->value()); break;
    default: return;
    }
    // Every further change restarts the wait, so a number typed digit by digit leads to one
    // repaint after the last digit.
    StartTimer(tag);
}

void TfmBitmapSet::TimerAction()
{
    if (TimerTag() >= 1 && TimerTag() <= 4)
        Repaint();
}

void TfmBitmapSet::DrawMark(int x, int y, int penWidth, const QString& label)
{
    // The inverting pen undoes a mark drawn at the same place: the overlay
    // keeps that rule by dropping the mark there instead of adding one.
    for (auto it = FMarks.begin(); it != FMarks.end(); ++it)
        if (it->X == x && it->Y == y && it->PenWidth == penWidth) {
            FMarks.erase(it);
            pbxImage->update();
            return;
        }
    FMarks.push_back(Mark{x, y, penWidth, label});
    pbxImage->update();
}

void TfmBitmapSet::RepaintRequested()
{
    // Zoom and offsets may have changed, which makes the old box positions useless. A point
    // outside the picture keeps its value but gets no cross. The pen width of 3 has to match the
    // one in PointMoved, or a drag would not find the cross it should remove.
    FMarks.clear();
    if (!HasPicture())
        return;
    const std::pair<QPoint, const char*> points[] = {{FPointA, "A"}, {FPointB, "B"}};
    for (const auto& [point, label] : points)
        if (Layout().InVisibleRect(point))
            FMarks.push_back(Mark{PictureToScreenX(point.x()), PictureToScreenY(point.y()), 3, QString(label)});
}

void TfmBitmapSet::pbxImagePaint(QPainter& painter)
{
    TfmBitmapView::pbxImagePaint(painter);
    if (!HasPicture())
        return;
    painter.save();
    // Combines the inverted pen colour with the picture by XOR: the blue pen shows as blue on
    // white and as yellow on black, so a cross stays visible on both. The picture must therefore
    // be painted first.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    for (const Mark& mark : FMarks) {
        const int arm = mark.PenWidth >= 3 ? 15 : 10;
        painter.setPen(QPen(MARK_COLOUR, mark.PenWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(mark.X, mark.Y - arm, mark.X, mark.Y + arm);
        painter.drawLine(mark.X - arm, mark.Y, mark.X + arm, mark.Y);
        if (!mark.Label.isEmpty())
            painter.drawText(QPoint(mark.X + 5, mark.Y + 5 + painter.fontMetrics().ascent()), mark.Label);
    }
    painter.restore();
}

void TfmBitmapSet::SetHighlight(int point)
{
    FHighlighted = point;
    // Both labels are reset first, so at most one is marked and any value other than 1 or 2 leaves
    // both plain.
    for (QLabel* label : {lbPointA, lbPointB}) {
        QFont font = label->font();
        font.setBold(false);
        label->setFont(font);
        label->setStyleSheet(QString());
    }
    QLabel* label = point == 1 ? lbPointA : point == 2 ? lbPointB : nullptr;
    if (!label)
        return;
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QString("color: %1").arg(MAROON.name()));
}

void TfmBitmapSet::PointMoved(int x, int y)
{
    if (!FDragging) {
        // The catch distance is meant in screen pixels and converted to picture pixels: 7 at zoom
        // 1, 14 at zoom 0.5, and 3.5 rounded to 4 at zoom 2. If both points are in reach, A wins.
        const int d = RoundEven(CATCH_DISTANCE / Zoom());
        auto caught = [&](QPoint p) { return std::abs(p.x() - x) < d && std::abs(p.y() - y) < d; };
        const bool a = caught(FPointA);
        const bool b = caught(FPointB);
        pbxImage->setCursor(a || b ? Qt::SizeAllCursor : Qt::CrossCursor);
        if (a)
            SetHighlight(1);
        else if (b)
            SetHighlight(2);
        return;
    }
    if (FHighlighted != 1 && FHighlighted != 2)
        return;
    QPoint& point = FHighlighted == 1 ? FPointA : FPointB;
    // The first DrawMark toggles off the cross at the old place, so it has to run before the point
    // changes; the last one puts a cross at the new place.
    DrawMark(PictureToScreenX(point.x()), PictureToScreenY(point.y()), 3);
    point = QPoint(x, y);
    Lock();
    (FHighlighted == 1 ? sePointA_X : sePointB_X)->setValue(x);
    (FHighlighted == 1 ? sePointA_Y : sePointB_Y)->setValue(y);
    Unlock();
    DrawMark(PictureToScreenX(x), PictureToScreenY(y), 3);
}

void TfmBitmapSet::pbxImageMouseDown(QMouseEvent* event)
{
    // The cursor shape carries the result of the last PointMoved: it is SizeAllCursor only while a
    // point is in reach.
    if (event->button() == Qt::LeftButton && pbxImage->cursor().shape() == Qt::SizeAllCursor) {
        FDragging = true;
        pbxImage->setCursor(Qt::BlankCursor);
    }
}

void TfmBitmapSet::pbxImageMouseUp(QMouseEvent* event)
{
    TfmBitmapView::pbxImageMouseUp(event);
    if (event->button() == Qt::LeftButton && FDragging) {
        FDragging = false;
        pbxImage->setCursor(Qt::SizeAllCursor);
        // The cross left by the drag has no letter; the repaint rebuilds both with their labels.
        Repaint();
    }
}

// Scrolls only in directions where the picture overflows the view; if all of it is visible,
// nothing moves.
void TfmBitmapSet::lbPointADblClick() { CenterOn(FPointA.x(), FPointA.y()); }

void TfmBitmapSet::lbPointBClick() { CenterOn(FPointB.x(), FPointB.y()); }

bool TfmBitmapSet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbPointA && event->type() == QEvent::MouseButtonDblClick) {
        lbPointADblClick();
        return true;
    }
    if (watched == lbPointB && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lbPointBClick();
        return true;
    }
    // Keys and the events of the picture box are handled by the base, which calls the overrides of
    // this class from there.
    return TfmBitmapView::eventFilter(watched, event);
}

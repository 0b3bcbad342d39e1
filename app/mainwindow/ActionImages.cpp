/*
 * Draws the icons of menu actions and tool buttons with vector code and assigns them by object
 * name. IMAGES pairs a name with a drawing function; ActionImage finds the entry, has Render run
 * its function once per size in SIDES and gathers the pixmaps into one icon. ApplyActionImages
 * walks the children of a widget and sets the icons that were found. The drawing functions work in
 * grid units and share helpers that leave their pen and brush set on the painter, so the order of
 * calls inside a function matters, both for the colours and for what covers what.
 */
#include "app/mainwindow/ActionImages.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <numbers>

namespace {

// Every picture is drawn in a box of GRID × GRID units and scaled to the
// size asked for; coordinates ending in .5 fall on pixel centres at 16
// pixels, so one-unit lines stay sharp at the tool bars' usual size.
constexpr double GRID = 16;
// Sizes the icon holds: menus and tool bars at 100 % and the larger scales
// of high-density screens. Qt scales from the nearest for others.
constexpr std::array<int, 4> SIDES{16, 24, 32, 48};

const QColor INK(40, 40, 40);
const QColor PAPER(255, 255, 255);
const QColor BLUE(40, 100, 190);
const QColor LIGHT_BLUE(190, 215, 245);
const QColor GREEN(30, 140, 50);
const QColor LIGHT_GREEN(200, 235, 195);
const QColor RED(200, 40, 40);
const QColor YELLOW(245, 200, 60);
const QColor LIGHT_YELLOW(255, 245, 200);
const QColor GREY(160, 160, 160);
const QColor LIGHT_GREY(225, 225, 225);
const QColor BROWN(150, 95, 45);

// Round caps reach half the pen width beyond the end points, so a line needs that much room inside
// the grid to avoid being clipped.
QPen Pen(const QColor& colour = INK, double width = 1)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Draws nothing itself. The pen and brush stay on the painter until replaced, and several pictures
// rely on that for the shapes that follow.
void Outlined(QPainter& p, const QColor& fill, const QColor& line = INK, double width = 1)
{
    p.setPen(Pen(line, width));
    p.setBrush(fill);
}

// The outline is centred on the edge of r: with the one-unit pen an edge at 1.5 covers 1 to 2,
// which is one whole pixel at size 16.
void Box(QPainter& p, const QRectF& r, const QColor& fill)
{
    Outlined(p, fill);
    p.drawRect(r);
}

void Disc(QPainter& p, QPointF centre, double radius, const QColor& fill)
{
    Outlined(p, fill);
    p.drawEllipse(centre, radius, radius);
}

// Uses the pen and brush that are current, so the caller sets them first; Filled does both in one
// call.
void Polygon(QPainter& p, std::initializer_list<QPointF> points)
{
    p.drawPolygon(points.begin(), int(points.size()));
}

// An outlined polygon.
void Filled(QPainter& p, const QColor& fill, std::initializer_list<QPointF> points)
{
    Outlined(p, fill);
    Polygon(p, points);
}

// An open line that is not filled, so the current brush has no effect on it.
void Polyline(QPainter& p, std::initializer_list<QPointF> points)
{
    p.drawPolyline(points.begin(), int(points.size()));
}

// A filled head at `to`, pointing away from `from`.
void ArrowHead(QPainter& p, QPointF from, QPointF to, const QColor& colour, double size = 3)
{
    // Only the direction from `from` to `to` counts, the head's length being size. Equal points
    // have no direction and would divide by zero, so nothing is drawn for them.
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length <= 0)
        return;
    // The head is as long as it is wide. From (8, 8) to (8, 1.5) with size 3, along is (0, -3) and
    // across is (1.5, 0), so the base corners are (9.5, 4.5) and (6.5, 4.5).
    const QPointF along = d / length * size;
    const QPointF across(-along.y() / 2, along.x() / 2);
    p.setPen(Pen(colour));
    p.setBrush(colour);
    Polygon(p, {to, to - along + across, to - along - across});
}

// The width applies to the shaft only; ArrowHead sets its own one-unit pen and leaves that pen and
// a solid brush of the same colour behind.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, double width = 1.3)
{
    p.setPen(Pen(colour, width));
    p.drawLine(from, to);
    ArrowHead(p, from, to, colour);
}

// The vertex marks the editor draws on the object under edit.
void Vertices(QPainter& p, std::initializer_list<QPointF> points)
{
    // Without a pen the squares stay exactly 2.5 units wide. The pen remains off afterwards, so a
    // line drawn next needs a new one.
    p.setPen(Qt::NoPen);
    p.setBrush(INK);
    for (const QPointF& at : points)
        p.drawRect(QRectF(at.x() - 1.25, at.y() - 1.25, 2.5, 2.5));
}

// A sheet of paper with its upper right corner folded.
void Sheet(QPainter& p, const QRectF& r, const QColor& fill = PAPER)
{
    // The outline cuts the corner and the polyline adds the two inner edges of the fold. For a
    // sheet with its right edge at 13.5 and top at 1.5, the cut runs from (10.5, 1.5) to (13.5,
    // 4.5).
    constexpr double FOLD = 3;
    Filled(p, fill,
           {r.topLeft(), QPointF(r.right() - FOLD, r.top()), QPointF(r.right(), r.top() + FOLD), r.bottomRight(),
            r.bottomLeft()});
    Polyline(p, {QPointF(r.right() - FOLD, r.top()), QPointF(r.right() - FOLD, r.top() + FOLD),
                 QPointF(r.right(), r.top() + FOLD)});
}

// The pen set here stays current, which ScaleMenu uses for the strokes it draws next.
void Lines(QPainter& p, double left, double right, std::initializer_list<double> rows, const QColor& colour = GREY)
{
    p.setPen(Pen(colour));
    for (double y : rows)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

// A magnifying glass whose lens is centred at (6.5, 6.5).
void Magnifier(QPainter& p)
{
    // The handle starts about 4.95 units from the lens centre, just inside the radius of 5.
    // Drawing the lens second hides the handle's inner end.
    p.setPen(Pen(BROWN, 2.5));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    Outlined(p, LIGHT_BLUE, INK, 1.2);
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
}

// Shared base of OpenMap and CloseMap, which paint their own marks over it.
void Folder(QPainter& p)
{
    Filled(p, YELLOW, {{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}});
}

void SelectObject(QPainter& p)
{
    Filled(p, PAPER, {{4, 1.5}, {4, 13}, {6.8, 10.4}, {8.8, 14.5}, {10.8, 13.5}, {8.8, 9.5}, {12.5, 9.5}});
}

void SelectFragment(QPainter& p)
{
    QPen dashed = Pen(INK);
    // Dash lengths count in pen widths, here two units on and two off; the round caps lengthen the
    // dashes and narrow the gaps.
    dashed.setDashPattern({2, 2});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 3.5, 11, 9));
    // Drawn after the frame because Vertices replaces the dashed pen.
    Vertices(p, {{2.5, 3.5}, {13.5, 3.5}, {2.5, 12.5}, {13.5, 12.5}});
}

void CoordinateTable(QPainter& p)
{
    Box(p, QRectF(1.5, 2.5, 13, 11), PAPER);
    // The header strip starts at (2, 3), where the inner side of the frame's outline lies, so it
    // fills the top row without covering the frame.
    p.setPen(Qt::NoPen);
    p.setBrush(LIGHT_BLUE);
    p.drawRect(QRectF(2, 3, 12, 2.5));
    p.setPen(Pen(INK));
    p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 13.5));
    p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 13.5));
    Lines(p, 1.5, 14.5, {5.5, 8.5, 11}, INK);
}

void Information(QPainter& p)
{
    Disc(p, QPointF(8, 8), 6.5, BLUE);
    p.setPen(Qt::NoPen);
    p.setBrush(PAPER);
    p.drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
    p.drawRect(QRectF(7, 6.8, 2, 5.7));
}

void Notes(QPainter& p)
{
    Filled(p, LIGHT_YELLOW, {{2.5, 2.5}, {13.5, 2.5}, {13.5, 10.5}, {10.5, 13.5}, {2.5, 13.5}});
    Polyline(p, {{13.5, 10.5}, {10.5, 10.5}, {10.5, 13.5}});
    Lines(p, 4.5, 11.5, {5.5, 8});
}

void AreaBalance(QPainter& p)
{
    p.setPen(Pen(INK, 1.2));
    p.drawLine(QPointF(8, 2.5), QPointF(8, 14));
    p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
    p.drawLine(QPointF(2.5, 4.5), QPointF(13.5, 4.5));
    p.setPen(Pen(INK));
    for (double x : {2.5, 13.5}) {
        p.drawLine(QPointF(x, 4.5), QPointF(x - 2, 9.5));
        p.drawLine(QPointF(x, 4.5), QPointF(x + 2, 9.5));
    }
    Outlined(p, YELLOW);
    // Angles of drawChord count in sixteenths of a degree, counter-clockwise from the right.
    // Starting at 180 and turning 180 gives the lower half, whose flat edge at 9.5 meets the ends
    // of the slanted lines above.
    p.drawChord(QRectF(0.5, 7.5, 4, 4), 180 * 16, 180 * 16);
    p.drawChord(QRectF(11.5, 7.5, 4, 4), 180 * 16, 180 * 16);
}

void CopyObject(QPainter& p)
{
    Box(p, QRectF(1.5, 1.5, 8, 8), PAPER);
    // Overlaps the first box from 6.5 to 9.5 and must come second to appear in front.
    Box(p, QRectF(6.5, 6.5, 8, 8), LIGHT_BLUE);
}

void MoveObject(QPainter& p)
{
    QPen dashed = Pen(GREY);
    dashed.setDashPattern({1.5, 1.5});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 6, 6));
    Box(p, QRectF(8.5, 8.5, 6, 6), LIGHT_BLUE);
    p.setPen(Pen(GREEN, 1.3));
    // The line stops at 6, inside the head, which spans 5 to 8. Starting the head's direction at
    // the bend makes it point straight down.
    Polyline(p, {{7.5, 4.5}, {11.5, 4.5}, {11.5, 6}});
    ArrowHead(p, QPointF(11.5, 4.5), QPointF(11.5, 8), GREEN);
}

void LinkFile(QPainter& p)
{
    Sheet(p, QRectF(2.5, 1.5, 11, 13));
    p.setPen(Pen(RED));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 9), 2.5, 2.5);
    p.drawLine(QPointF(8, 5), QPointF(8, 13));
    p.drawLine(QPointF(4, 9), QPointF(12, 9));
}

void FinishInput(QPainter& p)
{
    p.setPen(Pen(GREEN, 2.2));
    p.setBrush(Qt::NoBrush);
    Polyline(p, {{2.5, 8.5}, {6, 12}, {13.5, 3.5}});
}

void CancelInput(QPainter& p)
{
    p.setPen(Pen(RED, 2.2));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void EditContour(QPainter& p)
{
    Filled(p, LIGHT_GREEN, {{2, 6}, {7, 2}, {14, 5}, {12, 13}, {4, 12}});
    Vertices(p, {{2, 6}, {7, 2}, {14, 5}, {12, 13}, {4, 12}});
}

void EditLine(QPainter& p)
{
    p.setPen(Pen(BLUE, 1.3));
    p.setBrush(Qt::NoBrush);
    Polyline(p, {{1.5, 12.5}, {5, 5}, {10, 10}, {14.5, 3}});
    Vertices(p, {{1.5, 12.5}, {5, 5}, {10, 10}, {14.5, 3}});
}

void EditText(QPainter& p)
{
    p.setPen(Pen(INK, 2));
    p.drawLine(QPointF(3, 2.5), QPointF(13, 2.5));
    p.drawLine(QPointF(8, 2.5), QPointF(8, 12));
    p.setPen(Pen(BLUE));
    p.drawLine(QPointF(2.5, 14.5), QPointF(13.5, 14.5));
}

void EditSign(QPainter& p)
{
    Filled(p, YELLOW, {{8, 1.5}, {14.5, 13.5}, {1.5, 13.5}});
    p.setPen(Qt::NoPen);
    p.setBrush(INK);
    p.drawEllipse(QPointF(8, 9.5), 1.5, 1.5);
}

void EditNote(QPainter& p)
{
    p.setPen(Pen(INK));
    p.drawLine(QPointF(6, 8.5), QPointF(2, 13.5));
    p.setBrush(INK);
    p.drawEllipse(QPointF(2, 13.5), 1.2, 1.2);
    Box(p, QRectF(4.5, 1.5, 10, 7), PAPER);
    Lines(p, 6.5, 12.5, {4, 6});
}

void DeleteObject(QPainter& p)
{
    Box(p, QRectF(6, 1.5, 4, 2), LIGHT_GREY);
    // Takes the dark pen and light grey fill left by Box, so both parts look alike.
    Polygon(p, {{4, 4.5}, {12, 4.5}, {11, 14.5}, {5, 14.5}});
    p.setPen(Pen(INK, 1.4));
    p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
    p.setPen(Pen(GREY));
    p.drawLine(QPointF(7, 6.5), QPointF(7, 12.5));
    p.drawLine(QPointF(9, 6.5), QPointF(9, 12.5));
}

void DragObject(QPainter& p)
{
    const QPointF centre(8, 8);
    for (const QPointF& tip : {QPointF(8, 1.5), QPointF(8, 14.5), QPointF(1.5, 8), QPointF(14.5, 8)})
        Arrow(p, centre, tip, INK);
}

void RotateObject(QPainter& p)
{
    p.setPen(Pen(INK, 1.3));
    p.setBrush(Qt::NoBrush);
    // Counter-clockwise from the top round to the right: the head at the
    // right-hand end points up, along the turn.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
    // The arc ends at (13.5, 8). With size 3.5 the head reaches from 10 up to 6.5 and so covers
    // that end.
    ArrowHead(p, QPointF(13.5, 10), QPointF(13.5, 6.5), INK, 3.5);
}

void ContourAlongLine(QPainter& p)
{
    QPen dashed = Pen(INK);
    dashed.setDashPattern({2, 1.5});
    p.setPen(dashed);
    p.setBrush(LIGHT_GREEN);
    Polygon(p, {{1, 10}, {6, 3.5}, {14, 1.5}, {15, 6.5}, {8.5, 8.5}, {3.5, 14.5}});
    // A solid pen must replace the dashed one here, or the middle line would be dashed like the
    // band around it.
    p.setPen(Pen(BLUE, 1.3));
    p.setBrush(Qt::NoBrush);
    Polyline(p, {{2.5, 12}, {7, 6}, {14, 4}});
}

void DatabaseCard(QPainter& p)
{
    Box(p, QRectF(1.5, 3.5, 13, 10), LIGHT_YELLOW);
    Box(p, QRectF(3.5, 6, 3, 4), LIGHT_BLUE);
    Lines(p, 8.5, 12.5, {6.5, 9});
    Lines(p, 8.5, 11, {11.5});
}

void WholePlan(QPainter& p)
{
    Box(p, QRectF(4.5, 4.5, 7, 7), LIGHT_GREEN);
    // The arrows start at the corners of the box, so a change to its rectangle has to be repeated
    // in these four starting points.
    Arrow(p, {4.5, 4.5}, {1, 1}, GREEN, 1.2);
    Arrow(p, {11.5, 4.5}, {15, 1}, GREEN, 1.2);
    Arrow(p, {4.5, 11.5}, {1, 15}, GREEN, 1.2);
    Arrow(p, {11.5, 11.5}, {15, 15}, GREEN, 1.2);
}

void ZoomIn(QPainter& p)
{
    Magnifier(p);
    p.setPen(Pen(INK, 1.5));
    // The sign is centred on (6.5, 6.5), the lens centre in Magnifier; moving the lens means
    // moving the strokes here and in ZoomOut.
    p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
}

void ZoomOut(QPainter& p)
{
    Magnifier(p);
    p.setPen(Pen(INK, 1.5));
    p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
}

void Editor(QPainter& p)
{
    // The three parts join along shared edges: the body and the tip meet at (3, 11) and (5, 13),
    // the body and the red end at (11, 3) and (13, 5). Changing one of these points in one polygon
    // only would open a gap.
    Filled(p, YELLOW, {{3, 11}, {11, 3}, {13, 5}, {5, 13}});
    Filled(p, LIGHT_YELLOW, {{3, 11}, {5, 13}, {1.5, 14.5}});
    Filled(p, RED, {{11, 3}, {12.3, 1.7}, {14.3, 3.7}, {13, 5}});
}

void Layers(QPainter& p)
{
    const std::array<QColor, 3> fills{LIGHT_BLUE, LIGHT_GREEN, YELLOW};
    const std::array<double, 3> tops{8, 5, 2};
    // Painted from the lowest sheet to the highest so that the upper ones cover those below. The
    // two arrays are matched by index and must keep the same length. The first pass, with y at 8,
    // draws (1, 11), (8, 8), (15, 11) and (8, 14).
    for (size_t i = 0; i < tops.size(); ++i) {
        const double y = tops[i];
        Filled(p, fills[i], {{1, y + 3}, {8, y}, {15, y + 3}, {8, y + 6}});
    }
}

void CopyMap(QPainter& p)
{
    Sheet(p, QRectF(1.5, 1.5, 9, 11));
    Sheet(p, QRectF(5.5, 3.5, 9, 11), LIGHT_GREEN);
    p.setPen(Pen(BLUE));
    Polyline(p, {{7, 12}, {9.5, 8}, {13, 9.5}});
}

void Print(QPainter& p)
{
    Box(p, QRectF(4.5, 1.5, 7, 5), PAPER);
    Box(p, QRectF(1.5, 6.5, 13, 6), GREY);
    // Comes after the grey body, so this sheet covers the body's lower edge and appears to stick
    // out in front.
    Box(p, QRectF(4.5, 10.5, 7, 4), PAPER);
    Lines(p, 6, 10, {12.5});
    p.setPen(Qt::NoPen);
    p.setBrush(GREEN);
    p.drawEllipse(QPointF(12.5, 8.5), 0.8, 0.8);
}

void SearchOnMap(QPainter& p)
{
    QPainterPath pin;
    pin.moveTo(8, 15);
    pin.cubicTo(5, 11, 3, 9, 3, 6);
    // Path arcs take whole degrees, unlike drawArc, and a negative sweep runs clockwise. The arc
    // starts at (3, 6), exactly where the first curve ended, and passes over the top to (13, 6),
    // where the next curve starts, so no connecting line appears.
    pin.arcTo(QRectF(3, 1, 10, 10), 180, -180);
    pin.cubicTo(13, 9, 11, 11, 8, 15);
    Outlined(p, RED);
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(PAPER);
    p.drawEllipse(QPointF(8, 6), 1.8, 1.8);
}

void ScaleMenu(QPainter& p)
{
    for (int i = 0; i < 4; ++i) {
        p.setPen(Pen(INK));
        p.setBrush(i % 2 == 0 ? INK : PAPER);
        // Four cells of 3.25 units fill the width exactly, from 1.5 to 14.5, and the ruler line
        // below uses the same ends.
        p.drawRect(QRectF(1.5 + i * 3.25, 6.5, 3.25, 3));
    }
    Lines(p, 1.5, 14.5, {12.5}, INK);
    p.drawLine(QPointF(1.5, 11), QPointF(1.5, 14));
    p.drawLine(QPointF(14.5, 11), QPointF(14.5, 14));
}

void ZoomFactor(QPainter& p)
{
    Box(p, QRectF(1.5, 1.5, 13, 10), LIGHT_BLUE);
    p.setPen(Pen(INK));
    p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
    p.drawLine(QPointF(4.5, 14.5), QPointF(11.5, 14.5));
    Arrow(p, {4, 9}, {12, 4}, BLUE, 1.2);
}

void ViewSettings(QPainter& p)
{
    Lines(p, 2, 14, {4, 8, 12}, INK);
    Outlined(p, LIGHT_BLUE);
    // The knobs are centred on the rows 4, 8 and 12 passed to Lines above. They follow the lines
    // so that their fill hides the part of the line behind them.
    for (const QPointF& knob : {QPointF(5, 4), QPointF(10.5, 8), QPointF(7, 12)})
        p.drawRect(QRectF(knob.x() - 1.5, knob.y() - 2, 3, 4));
}

void PreviousView(QPainter& p)
{
    QPainterPath back;
    back.moveTo(13.5, 13);
    back.cubicTo(13.5, 6.5, 10, 5, 4, 5);
    p.setPen(Pen(BLUE, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(back);
    // The curve arrives at (4, 5) heading left. The head spans 5.5 to 1.5 and covers that end; its
    // first point only gives the direction.
    ArrowHead(p, QPointF(6, 5), QPointF(1.5, 5), BLUE, 4);
}

void Calculator(QPainter& p)
{
    Box(p, QRectF(3.5, 1.5, 9, 13), LIGHT_GREY);
    Box(p, QRectF(5, 3, 6, 3), LIGHT_GREEN);
    p.setPen(Qt::NoPen);
    p.setBrush(INK);
    // Keys of 1.4 units at steps of 2.2 leave gaps of 0.8. The last column ends at 10.8 and the
    // last row at 13.3, both inside the case.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(5 + col * 2.2, 7.5 + row * 2.2, 1.4, 1.4));
}

void CursorCoordinates(QPainter& p)
{
    p.setPen(Pen(INK));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
    // The four strokes stop two units short of the centre, which keeps the middle of the circle
    // open.
    p.drawLine(QPointF(8, 1), QPointF(8, 6));
    p.drawLine(QPointF(8, 10), QPointF(8, 15));
    p.drawLine(QPointF(1, 8), QPointF(6, 8));
    p.drawLine(QPointF(10, 8), QPointF(15, 8));
}

void NewMap(QPainter& p)
{
    Sheet(p, QRectF(3.5, 1.5, 9, 13));
    p.setPen(Pen(YELLOW, 1.5));
    p.drawLine(QPointF(12, 10), QPointF(12, 15));
    p.drawLine(QPointF(9.5, 12.5), QPointF(14.5, 12.5));
}

void OpenMap(QPainter& p)
{
    Folder(p);
    // Must follow Folder, since it covers the lower part of the folder as an opened front.
    Filled(p, LIGHT_YELLOW, {{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}});
}

void CloseMap(QPainter& p)
{
    Folder(p);
    p.setPen(Pen(RED, 1.8));
    p.drawLine(QPointF(9, 8), QPointF(13, 12));
    p.drawLine(QPointF(13, 8), QPointF(9, 12));
}

void SaveMapAs(QPainter& p)
{
    Box(p, QRectF(1.5, 1.5, 13, 13), BLUE);
    Box(p, QRectF(4, 1.5, 8, 5), PAPER);
    // Reuses the white fill and dark pen left by the Box call just before it.
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
    Lines(p, 5, 11, {11.5});
}

void MapProperties(QPainter& p)
{
    Sheet(p, QRectF(2.5, 1.5, 11, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(GREEN);
    // Rows 5, 8 and 11 match those of the lines below; taking 0.75 off y centres the squares on
    // them.
    for (double y : {5.0, 8.0, 11.0})
        p.drawRect(QRectF(4.5, y - 0.75, 1.5, 1.5));
    Lines(p, 7.5, 11.5, {5, 8, 11});
}

void DataQuery(QPainter& p)
{
    Filled(p, LIGHT_BLUE, {{1.5, 2.5}, {14.5, 2.5}, {9.5, 8.5}, {9.5, 14}, {6.5, 12.5}, {6.5, 8.5}});
}

void DataBases(QPainter& p)
{
    Outlined(p, LIGHT_BLUE);
    QPainterPath body;
    body.moveTo(2.5, 3.5);
    body.lineTo(2.5, 12.5);
    // The positive sweep goes counter-clockwise from (2.5, 12.5) through the bottom to (13.5,
    // 12.5), giving the rounded base. The path is left open at the top, so no straight edge is
    // stroked there, and the ellipse drawn next closes the shape.
    body.arcTo(QRectF(2.5, 10.5, 11, 4), 180, 180);
    body.lineTo(13.5, 3.5);
    p.drawPath(body);
    p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
    // The brush is switched off after the filled shapes; the last arc only adds the front half of
    // a ring around the body.
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(2.5, 5.5, 11, 4), 180 * 16, 180 * 16);
}

void Exit(QPainter& p)
{
    Box(p, QRectF(2.5, 1.5, 7, 13), BROWN);
    p.setPen(Qt::NoPen);
    p.setBrush(YELLOW);
    p.drawEllipse(QPointF(8, 8.5), 0.8, 0.8);
    Arrow(p, {9, 8}, {15, 8}, GREEN, 1.5);
}

void ProgramSettings(QPainter& p)
{
    Outlined(p, GREY);
    // Moving the origin to the centre lets one rectangle serve for all the teeth: eight turns of
    // 45 degrees make a full circle. Restoring the painter brings back the grid coordinates that
    // the following ellipses need.
    p.save();
    p.translate(8, 8);
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRect(QRectF(-1.5, -7, 3, 3));
        p.rotate(45);
    }
    p.restore();
    // The teeth reach from 4 to 7 units from the centre, so this circle of radius 4.8 covers their
    // inner ends and joins them into one wheel.
    p.drawEllipse(QPointF(8, 8), 4.8, 4.8);
    Disc(p, QPointF(8, 8), 1.8, PAPER);
}

void StyleEditor(QPainter& p)
{
    p.setPen(Pen(BROWN, 2.2));
    p.drawLine(QPointF(14.5, 1.5), QPointF(8.5, 7.5));
    Filled(p, GREY, {{7, 6.5}, {9.5, 9}, {8, 10.5}, {5.5, 8}});
    Outlined(p, RED);
    QPainterPath tip;
    // The tip begins and ends on the lower corners of the grey part, (5.5, 8) and (8, 10.5), and
    // closing the path draws the edge between them.
    tip.moveTo(5.5, 8);
    tip.cubicTo(3, 9, 3.5, 12, 1.5, 14.5);
    tip.cubicTo(5, 14, 7.5, 13, 8, 10.5);
    tip.closeSubpath();
    p.drawPath(tip);
}

void Password(QPainter& p)
{
    Disc(p, QPointF(5, 5), 3.5, YELLOW);
    p.setPen(Pen(INK, 1.5));
    p.drawLine(QPointF(7.5, 7.5), QPointF(14, 14));
    p.drawLine(QPointF(11, 11), QPointF(12.8, 9.2));
    p.drawLine(QPointF(13, 13), QPointF(14.8, 11.2));
    Disc(p, QPointF(4.5, 4.5), 1, PAPER);
}

void UserInfo(QPainter& p)
{
    Outlined(p, LIGHT_BLUE);
    // Only the upper half of an 11-unit circle is drawn, from 9 down to its flat edge at 14.5. The
    // disc above it ends at 8, leaving a narrow gap.
    p.drawChord(QRectF(2.5, 9, 11, 11), 0, 180 * 16);
    Disc(p, QPointF(8, 5), 3, LIGHT_YELLOW);
}

void About(QPainter& p)
{
    Disc(p, QPointF(8, 8), 6.5, BLUE);
    QPainterPath question;
    question.moveTo(5.5, 6);
    question.cubicTo(5.5, 3, 10.5, 3, 10.5, 6);
    question.cubicTo(10.5, 8, 8, 8, 8, 10);
    // The thicker light pen is needed because Disc left a dark one; the dot below the curve is
    // then filled without any pen.
    p.setPen(Pen(PAPER, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(question);
    p.setPen(Qt::NoPen);
    p.setBrush(PAPER);
    p.drawEllipse(QPointF(8, 12.3), 1, 1);
}

void WhatsNew(QPainter& p)
{
    QPolygonF star;
    // Ten points 36 degrees apart alternate between radius 7 and radius 3, which gives five tips.
    // As y grows downward, subtracting a quarter turn puts the first tip at the top: i = 0 gives
    // (8, 1.5) and i = 5 gives (8, 11.5).
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 7 : 3;
        const double angle = std::numbers::pi / 5 * i - std::numbers::pi / 2;
        star << QPointF(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
    }
    Outlined(p, YELLOW);
    p.drawPolygon(star);
}

void BitmapView(QPainter& p)
{
    Box(p, QRectF(1.5, 2.5, 13, 11), LIGHT_BLUE);
    p.setPen(Qt::NoPen);
    p.setBrush(GREEN);
    // With no pen, the shape's base at 13 and its ends at 2 and 14 just touch the inner side of
    // the frame.
    Polygon(p, {{2, 13}, {6, 7}, {9, 10.5}, {11, 9}, {14, 13}});
    p.setBrush(YELLOW);
    p.drawEllipse(QPointF(11, 5.5), 1.5, 1.5);
}

void Transform(QPainter& p)
{
    p.setPen(Pen(INK));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 8.5, 6, 6));
    Filled(p, LIGHT_GREEN, {{9, 1.5}, {15, 2.5}, {14, 8.5}, {8.5, 7.5}});
    Arrow(p, {5, 7}, {8.5, 4}, BLUE, 1.2);
}

void LinkObjects(QPainter& p)
{
    // Both links are laid out along a horizontal axis and tilted together by 45 degrees. They
    // overlap from -1.5 to 1.5 along that axis, and a corner radius of half the height makes their
    // ends semicircles.
    p.save();
    p.translate(8, 8);
    p.rotate(-45);
    p.setPen(Pen(GREY, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(-7, -2.5, 8.5, 5), 2.5, 2.5);
    p.setPen(Pen(INK, 1.8));
    p.drawRoundedRect(QRectF(-1.5, -2.5, 8.5, 5), 2.5, 2.5);
    p.restore();
}

// Draw gets a fresh painter already scaled to the grid. It must balance any save with a restore,
// and it cannot carry state from one size to the next.
struct ImageEntry {
    const char* Name;
    void (*Draw)(QPainter&);
};

// Object names of the controls, with their pictures. An action and the plan
// button of the same command share one.
constexpr ImageEntry IMAGES[] = {
    // The editing panel.
    {"sbSelect", SelectObject},
    {"sbSetView", SelectFragment},
    {"sbTableKoord", CoordinateTable},
    {"sbInfo", Information},
    {"sbMemo", Notes},
    {"sbBalance", AreaBalance},
    {"sbCopy", CopyObject},
    {"sbMove", MoveObject},
    {"sbSetMap", LinkFile},
    {"btOk", FinishInput},
    {"btCancel", CancelInput},
    {"sbEditPoly", EditContour},
    {"sbEditLine", EditLine},
    {"sbEditText", EditText},
    {"sbEditPoint", EditSign},
    {"sbEditNote", EditNote},
    {"sbDel", DeleteObject},
    {"sbObjMove", DragObject},
    {"sbObjRotate", RotateObject},
    {"sbCentrPolygon", ContourAlongLine},
    {"sbCard", DatabaseCard},
    // The plan tool bar and the view commands.
    {"btAllPlan", WholePlan},
    {"acAllView", WholePlan},
    {"btPlusPlan", ZoomIn},
    {"acViewUp", ZoomIn},
    {"btMinusPlan", ZoomOut},
    {"acViewDown", ZoomOut},
    {"sbEditObj", Editor},
    {"btLayerMap", Layers},
    {"acLayerManager", Layers},
    {"tbMapCopy", CopyMap},
    {"btPrintMap", Print},
    {"acPrint", Print},
    {"sbAdress", SearchOnMap},
    // The scale tool bar.
    {"sbScaleMenu", ScaleMenu},
    {"sbKorrect", ZoomFactor},
    {"btSetupMap", ViewSettings},
    {"acViewSetup", ViewSettings},
    {"sbUndoView", PreviousView},
    {"acUndoView", PreviousView},
    {"sbCalc", Calculator},
    {"bObjectKoord", CursorCoordinates},
    // The file tool bar and the menus.
    {"acNewMap", NewMap},
    {"acOpenMap", OpenMap},
    {"acCloseMap", CloseMap},
    {"acSaveAsMap", SaveMapAs},
    {"acMapProperty", MapProperties},
    {"acDataQuery", DataQuery},
    {"acDataManger", DataBases},
    {"acExit", Exit},
    {"acSetup", ProgramSettings},
    {"acStyleEdit", StyleEditor},
    {"acSetPassword", Password},
    {"acUserInfo", UserInfo},
    {"acAbout", About},
    {"acWhatsNew", WhatsNew},
    {"acBitmapView", BitmapView},
    {"acTransform", Transform},
    {"acLinkObject", LinkObjects},
};

// Redraws the picture at the requested size instead of resizing a bitmap, so lines are smoothed
// for that size. A QPixmap needs the GUI application object to exist first.
QPixmap Render(void (*draw)(QPainter&), int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the background has to be cleared before anything is
    // drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At side 24 the factor is 1.5, so a one-unit line becomes 1.5 pixels wide.
    painter.scale(side / GRID, side / GRID);
    draw(painter);
    // Painting has to finish before the image is converted; the painter would otherwise stay
    // active on it until the function returns.
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

QIcon ActionImage(const std::string& name)
{
    // The comparison is by exact, case-sensitive text and the first match wins, so a second entry
    // with the same name would have no effect.
    const auto found =
        std::find_if(std::begin(IMAGES), std::end(IMAGES), [&](const ImageEntry& e) { return name == e.Name; });
    if (found == std::end(IMAGES))
        return {};
    // Nothing is cached: a call draws every size again, even when another name uses the same
    // picture.
    QIcon icon;
    for (int side : SIDES)
        icon.addPixmap(Render(found->Draw, side));
    return icon;
}

// Object names must be set before this runs, and actions or buttons created later are not reached.
// The search covers all levels below root but not root itself.
void ApplyActionImages(QWidget& root)
{
    for (QAction* action : root.findChildren<QAction*>()) {
        const QIcon image = ActionImage(action->objectName().toStdString());
        // An action whose name has no picture keeps the icon it already had.
        if (!image.isNull())
            action->setIcon(image);
    }
    // Buttons with a default action are passed over because they show the icon of that action,
    // which the loop above has handled.
    for (QToolButton* button : root.findChildren<QToolButton*>()) {
        // Tool windows the root owns (the editing panel of the main window)
        // give their own buttons their pictures.
        if (button->defaultAction() || button->window() != root.window())
            continue;
        const QIcon image = ActionImage(button->objectName().toStdString());
        if (image.isNull())
            continue;
        button->setIcon(image);
        // The caption disappears from the button here, so it becomes the tool tip below unless the
        // button already has one.
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        if (button->toolTip().isEmpty())
            button->setToolTip(button->text());
    }
}

/*
 * Turns mouse positions and button presses into plain results: directions, snap points, vertex
 * indices, card offsets and cursor numbers. Nothing is remembered between calls, so the caller
 * passes in all the state a rule needs and applies the answer itself. Dragging the box of a card
 * goes through ConstrainDirection, which takes its angles from Direction. FindSnapPoint runs the
 * caller's searches one after another until one yields a point, and Typed then settles the vertex
 * type.
 */
#include "app/mainwindow/MouseRules.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/persistence/StUtils.h"
#include "mapmodel/map/MapViewInterface.h"
#include "platform/core/Numbers.h"

#include <cmath>
#include <numbers>

namespace {

// Card offsets are kept in hundredths of the map unit, its angle in
// ten-thousandths of a degree.
constexpr double CARD_UNITS_PER_MAP_UNIT = 100.0;
constexpr double CARD_ANGLE_UNITS_PER_DEGREE = 10000.0;
// The card's angle is stored turned by a quarter: 90 degrees in its units.
constexpr int32_t CARD_ANGLE_QUARTER = 900000;

// An arc vertex stays an arc wherever it was taken from; any other point
// gets the type of its source.
EditVertex Typed(EditVertex v, uint8_t type)
{
    if (v.Type == VERTEX_ARC)
        return v;
    v.Type = type;
    // The arc value goes with the arc type, so a point that is given another type must not carry
    // the old value along.
    v.ArcValue = 0;
    return v;
}

template <class Source>
auto Ask(const Source& source) -> decltype(source())
{
    // Calling an empty std::function throws std::bad_function_call, so an unset source is tested
    // first.
    return source ? source() : std::nullopt;
}

} // namespace

double MouseRules::PickTolerance(const MapViewInterface& view)
{
    // Subtracting two converted columns cancels the view's origin and leaves only the scale; the
    // absolute value keeps the tolerance positive if the axis runs the other way.
    return std::fabs(view.ColToMapY(PICK_TOLERANCE_PIXELS) - view.ColToMapY(0));
}

double MouseRules::Direction(double dX, double dY)
{
    // This branch also takes a zero vector and a negative zero dX, for which atan2 could give 0 or
    // ±π instead of ±π/2.
    if (dX == 0)
        return dY >= 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    return std::atan2(dY, dX);
}

void MouseRules::ConstrainDirection(TDblPoint& p, const TDblPoint& a, bool shift, bool alt,
                                    const std::optional<TDblPoint>& before)
{
    if (!shift)
        return;
    const double dX = p.X - a.X;
    const double dY = p.Y - a.Y;
    const double d = std::hypot(dX, dY);
    double alpha = Direction(dX, dY);
    if (alt) {
        SnapAngle45(alpha);
    } else {
        // Only the turn is snapped, not the direction itself. With the previous segment at 30
        // degrees and the mouse at 80, the turn of 50 becomes 45 and P ends up at 75 degrees.
        const double beta = before ? Direction(a.X - before->X, a.Y - before->Y) : 0.0;
        double turn = alpha - beta;
        SnapAngle45(turn);
        alpha = beta + turn;
    }
    p = TDblPoint{a.X + d * std::cos(alpha), a.Y + d * std::sin(alpha)};
}

std::optional<EditVertex> MouseRules::FindSnapPoint(SnapUse use, const SnapSources& sources, bool linkLines)
{
    // The order of the searches is the priority: the first hit wins even if a later source has a
    // nearer point.
    if (use != SnapUse::SignRelease)
        if (std::optional<EditVertex> own = Ask(sources.OwnVertex))
            // A dragged vertex let go on another vertex of its own object
            // is a plain corner again; a click takes the vertex as a stored one.
            return Typed(*own, use == SnapUse::VertexRelease ? VERTEX_PLAIN : VERTEX_FILLET);
    if (std::optional<EditVertex> stored = Ask(sources.MapVertex))
        return Typed(*stored, VERTEX_FILLET);
    // Moving a whole object onto an outline is always allowed; points put on
    // outlines only with the setting that links lines.
    if (linkLines || use == SnapUse::Move)
        if (std::optional<EditVertex> onOutline = Ask(sources.Outline))
            return Typed(*onOutline, VERTEX_PROJECTED);
    if (std::optional<TDblPoint> mark = Ask(sources.LinkMark)) {
        EditVertex v;
        v.X = mark->X;
        v.Y = mark->Y;
        return v;
    }
    return std::nullopt;
}

RubberAnchors MouseRules::AnchorsFor(bool contour, int count, int current)
{
    if (count <= 0)
        return {};
    if (count == 1)
        return {1, 0, -1};
    const int a = current >= 0 && current < count ? current : count - 1;
    if (contour)
        return {2, a, (a + 1) % count};
    // A line has no segment after its last vertex, so one rubber line is enough there. A contour
    // closes instead: with 4 vertices and current 3 the anchors are 3 and 0.
    if (a == count - 1)
        return {1, a, -1};
    return {2, a, a + 1};
}

void MouseRules::DragCard(TObjDBViewData& card, int part, const TDblPoint& centre, TDblPoint m, bool compensate,
                          bool shift, bool alt)
{
    switch (part) {
    case 1: {
        const int32_t dx = RoundClamped((m.X - centre.X) * CARD_UNITS_PER_MAP_UNIT);
        const int32_t dy = RoundClamped((m.Y - centre.Y) * CARD_UNITS_PER_MAP_UNIT);
        if (compensate) {
            // The leader is stored relative to the anchor, so it shrinks by what the anchor moves.
            // With CardDX 100, LeaderDX 50 and dx 130 the leader becomes 20 and the sum stays 150.
            // This must run before CardDX is overwritten below.
            card.LeaderDX = RoundClamped(double(card.LeaderDX) - (double(dx) - card.CardDX));
            card.LeaderDY = RoundClamped(double(card.LeaderDY) - (double(dy) - card.CardDY));
        }
        card.CardDX = dx;
        card.CardDY = dy;
        break;
    }
    case 2: {
        const TDblPoint anchor{centre.X + card.CardDX / CARD_UNITS_PER_MAP_UNIT,
                               centre.Y + card.CardDY / CARD_UNITS_PER_MAP_UNIT};
        ConstrainDirection(m, anchor, shift, alt, std::nullopt);
        card.LeaderDX = RoundClamped((m.X - centre.X) * CARD_UNITS_PER_MAP_UNIT - card.CardDX);
        card.LeaderDY = RoundClamped((m.Y - centre.Y) * CARD_UNITS_PER_MAP_UNIT - card.CardDY);
        break;
    }
    case 3: {
        const TDblPoint box{centre.X + (double(card.CardDX) + card.LeaderDX) / CARD_UNITS_PER_MAP_UNIT,
                            centre.Y + (double(card.CardDY) + card.LeaderDY) / CARD_UNITS_PER_MAP_UNIT};
        const double degrees = LineAngle(m.X, m.Y, box.X, box.Y) * 180 / std::numbers::pi;
        // The stored angle runs against the measured one and includes the quarter turn: 30 degrees
        // gives -300000 - 900000 = -1200000.
        card.CardAngle = -RoundClamped(degrees * CARD_ANGLE_UNITS_PER_DEGREE) - CARD_ANGLE_QUARTER;
        break;
    }
    default:
        break;
    }
}

int MouseRules::FeedbackCursor(int cursor, int handle, bool cardHit, bool currentOutlineVertex, bool snapping)
{
    if (cardHit)
        return vcSizing;
    if (handle < 0) {
        // Only the two cursors this function gives for a hit are replaced when nothing is hit;
        // another cursor, such as vcQuest, stays as it was.
        if (cursor == vcSizing || cursor == vcArrow)
            return snapping ? vcLink : vcCross;
        return cursor;
    }
    return currentOutlineVertex ? vcSizing : vcArrow;
}

double MouseRules::SignAngle(double theta)
{
    return -theta - std::numbers::pi / 2;
}

int MouseRules::NoteAttach(double mouseY, double anchorY, double textEndY)
{
    if (mouseY < anchorY)
        return 0;
    if (mouseY > textEndY)
        return 10;
    return 5;
}

int MouseRules::RubberCopyRowOffset(double angle)
{
    constexpr double pi = std::numbers::pi;
    // The test expects an angle in -π..π and picks the quadrants where both components have the
    // same sign: π/4 gives 1, -π/4 gives -1.
    const bool lower = (angle >= 0 && angle <= pi / 2) || (angle >= -pi && angle <= -pi / 2);
    return lower ? 1 : -1;
}

QuestionAnswer MouseRules::AnswerQuestion(bool waiting, Qt::MouseButton button)
{
    if (!waiting)
        return QuestionAnswer::None;
    if (button == Qt::RightButton)
        return QuestionAnswer::ShowNext;
    if (button == Qt::LeftButton)
        return QuestionAnswer::KeepShown;
    return QuestionAnswer::None;
}

#pragma once
// The rules of the mouse on the map that need no window: the pick tolerance,
// the Shift direction constraint, the order in which snapping looks for a
// point and the vertex type it gives, the rubber anchors, the drag of a data
// card, the cursor shown over the object under edit and the answers to the
// next-candidate question. The main window sequences them
// (TMapWindow_Mouse.cpp).
//
// Map X is north and Y east (map units). Directions here are measured from
// +X towards +Y, so (dX, dY) = d·(cos α, sin α).

#include "foundation/geometry/TDblPoint.h"
#include "mapmodel/draw/TObjDBViewData.h"
#include "mapmodel/store/EditVertex.h"

#include <Qt>
#include <functional>
#include <optional>

class MapViewInterface;

// Cursors of the map view by the numbers the editor compares: the
// platform's cross, arrow and diagonal sizing arrow, and the program's
// question (10) and snapping (11) cursors.
enum ViewCursorNumber : int {
    vcCross = -3,
    vcArrow = -2,
    vcSizing = -8,
    vcQuest = 10,
    vcLink = 11,
};

// Where the rubber lines run from: state 1 one line from A, 2 two lines
// A -> cursor -> B; state 0 leaves the window's state as it was.
struct RubberAnchors {
    int State = 0;
    int IndexA = -1;
    int IndexB = -1;
};

// The snap point's sources, each asked only when the ones before it found
// nothing. A source left empty finds nothing.
struct SnapSources {
    // A vertex of the object under edit (with its type and arc value).
    std::function<std::optional<EditVertex>()> OwnVertex;
    // A stored vertex on the map (its type tells an arc vertex).
    std::function<std::optional<EditVertex>()> MapVertex;
    // The nearest point on a stored outline.
    std::function<std::optional<EditVertex>()> Outline;
    // A link mark of the window.
    std::function<std::optional<TDblPoint>()> LinkMark;
};

// Which search a snap runs: a click adding a point, the release of a
// dragged vertex, the release of a dragged sign, or a click of a move.
enum class SnapUse { Click, VertexRelease, SignRelease, Move };

// What a press does to the next-candidate question.
enum class QuestionAnswer { None, ShowNext, KeepShown };

class MouseRules {
public:
    // Objects, vertices and handles within 8 screen pixels are hit.
    static constexpr int PICK_TOLERANCE_PIXELS = 8;
    // The operation label keeps this many characters while the question
    // borrows it.
    static constexpr int SAVED_OPER_TEXT_LENGTH = 60;

    // The pick tolerance in map units at the view's current scale.
    static double PickTolerance(const MapViewInterface& view);

    // Direction of (dX, dY) from +X towards +Y; on the Y axis (dX = 0) +π/2
    // for dY >= 0 and -π/2 below, so a segment along Y keeps its side.
    static double Direction(double dX, double dY);

    // Turns P about A to a multiple of 45 degrees, keeping its distance:
    // absolute with Alt, else relative to the segment that ends at A and
    // starts at `before` (none: relative to +X). Nothing without Shift.
    static void ConstrainDirection(TDblPoint& p, const TDblPoint& a, bool shift, bool alt,
                                   const std::optional<TDblPoint>& before);

    // The point a snap takes, with the vertex type it gets: a vertex of the
    // object under edit type 1 on a click and 0 after a drag, a stored vertex
    // 1, an outline point 4 (outlines only with `linkLines`, except for a
    // move, which takes them always), a link mark 0; an arc vertex keeps
    // type 3 and its arc value. Own vertices are not looked at for a sign.
    static std::optional<EditVertex> FindSnapPoint(SnapUse use, const SnapSources& sources, bool linkLines);

    // Rubber anchors of a contour or line with `count` vertices and the
    // current vertex; a current vertex outside the list counts as the last.
    static RubberAnchors AnchorsFor(bool contour, int count, int current);

    // The card position after its part (1 anchor, 2 box, 3 direction) was
    // dragged to m, c being the object's centre. `compensate` keeps the box
    // where it is on the map while the anchor moves; with Shift (and Alt)
    // the box is turned about the anchor point as a new segment would be.
    static void DragCard(TObjDBViewData& card, int part, const TDblPoint& centre, TDblPoint m, bool compensate,
                         bool shift, bool alt);

    // The cursor after a move over the object under edit. `handle` is the
    // handle or vertex under the mouse (-1 none), `currentOutlineVertex`
    // whether it is the current vertex of a contour or line.
    static int FeedbackCursor(int cursor, int handle, bool cardHit, bool currentOutlineVertex, bool snapping);

    // Sign angle for a direction handle at θ (text angle rule: 0 east).
    static double SignAngle(double theta);
    // Where a note's leader leaves its text line: 0 when the mouse is before
    // the anchor, 10 beyond the text's end, else 5 (tenths of the line).
    static int NoteAttach(double mouseY, double anchorY, double textEndY);

    // The rows offset of the blue copy of a rubber segment whose direction
    // (from +X towards +Y) is `angle`: 1 lower, -1 higher.
    static int RubberCopyRowOffset(double angle);

    // A press while the question waits (view mouse mode 0): the right
    // button shows the next candidate, the left keeps the one shown.
    static QuestionAnswer AnswerQuestion(bool waiting, Qt::MouseButton button);
    // The press that picked starts the question when a candidate exists.
    static bool StartsQuestion(bool selectMouseMode, bool candidate, Qt::MouseButton button)
    {
        return selectMouseMode && candidate && button == Qt::LeftButton;
    }
};

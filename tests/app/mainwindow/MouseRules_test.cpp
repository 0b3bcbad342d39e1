#include "app/mainwindow/MouseRules.h"

#include "mapmodel/map/MapViewInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace {

constexpr double pi = std::numbers::pi;

// A view of `unitsPerPixel` map units a pixel, columns growing east.
class LinearView : public MapViewInterface {
public:
    // A negative value makes the columns run west, which the tolerance test uses to see that a
    // length stays positive.
    explicit LinearView(double unitsPerPixel) : FUnits(unitsPerPixel) {}
    // Row 0 lies at X 1000, and X falls as rows go down the screen. At 0.25 units a pixel, row 8
    // is X 998.
    double RowToMapX(int row) const override { return 1000 - row * FUnits; }
    double ColToMapY(int col) const override { return 500 + col * FUnits; }
    // The inverse of RowToMapX, rounded to the nearest pixel because a map point seldom falls
    // exactly on a row.
    int MapXToRow(double x) const override { return int(std::lround((1000 - x) / FUnits)); }
    int MapYToCol(double y) const override { return int(std::lround((y - 500) / FUnits)); }
    int MapLenToPixels(double length) const override { return int(std::lround(length / FUnits)); }
    double GetCenterX() const override { return 0; }
    double GetCenterY() const override { return 0; }

private:
    double FUnits;
};

TEST(MouseRules, PickToleranceIsEightPixelsInMapUnits)
{
    // 8 pixels × 0.25 units = 2 units.
    EXPECT_DOUBLE_EQ(MouseRules::PickTolerance(LinearView(0.25)), 2.0);
    // A view whose columns run west still gives a positive length.
    EXPECT_DOUBLE_EQ(MouseRules::PickTolerance(LinearView(-0.5)), 4.0);
}

struct ConstrainCase {
    const char* Name;
    TDblPoint P;
    bool Shift;
    bool Alt;
    // The vertex before the anchor, which gives the direction of the previous segment. Without it
    // the 45° steps are counted from north.
    std::optional<TDblPoint> Before;
    TDblPoint Expected;
};

// Anchor at (0, 0). X north, Y east.
const ConstrainCase CONSTRAIN_CASES[] = {
    {"NoShiftLeavesThePoint", {3, 4}, false, false, TDblPoint{-10, 0}, {3, 4}},
    {"NoPreviousSegmentSnapsToNorth", {10, 3}, true, false, std::nullopt, {std::hypot(10, 3), 0}},
    // The previous segment runs north-east; a point a little off its
    // extension turns onto it.
    {"RelativeToPreviousSegment", {10, 8}, true, false, TDblPoint{-1, -1},
     {std::hypot(10, 8) * std::cos(pi / 4), std::hypot(10, 8) * std::sin(pi / 4)}},
    // 30° off a previous segment of 15°: relative snapping gives 60°,
    // absolute 45°.
    {"RelativeTurnOfFortyFive", {std::cos(pi / 4), std::sin(pi / 4)}, true, false,
     TDblPoint{-std::cos(pi / 12), -std::sin(pi / 12)}, {std::cos(pi / 3), std::sin(pi / 3)}},
    {"AltSnapsAbsolute", {std::cos(pi / 4), std::sin(pi / 4)}, true, true,
     TDblPoint{-std::cos(pi / 12), -std::sin(pi / 12)}, {std::cos(pi / 4), std::sin(pi / 4)}},
    {"AlongYKeepsEast", {0, 5}, true, true, std::nullopt, {0, 5}},
    {"AlongYKeepsWest", {0, -5}, true, true, std::nullopt, {0, -5}},
};

class ConstrainDirection : public ::testing::TestWithParam<ConstrainCase> {};

TEST_P(ConstrainDirection, TurnsToFortyFiveDegreesKeepingTheDistance)
{
    const ConstrainCase& c = GetParam();
    // A copy, because ConstrainDirection changes the point in place and the original is needed
    // below to compare distances.
    TDblPoint p = c.P;
    MouseRules::ConstrainDirection(p, TDblPoint{0, 0}, c.Shift, c.Alt, c.Before);
    EXPECT_NEAR(p.X, c.Expected.X, 1e-9);
    EXPECT_NEAR(p.Y, c.Expected.Y, 1e-9);
    // The point is turned about the anchor and not projected onto the ray: (10, 3) ends at about
    // (10.44, 0), not at (10, 0).
    EXPECT_NEAR(std::hypot(p.X, p.Y), std::hypot(c.P.X, c.P.Y), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(MouseRules, ConstrainDirection, ::testing::ValuesIn(CONSTRAIN_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MouseRules, ConstrainDirectionTurnsAboutTheAnchor)
{
    TDblPoint p{105, 201};
    MouseRules::ConstrainDirection(p, TDblPoint{100, 200}, true, true, std::nullopt);
    // The offset from the anchor is (5, 1), about 11° off north. It turns to due north and keeps
    // its length √26, so X becomes about 105.10 and Y goes back to the anchor's 200.
    EXPECT_NEAR(p.X, 100 + std::hypot(5, 1), 1e-9);
    EXPECT_NEAR(p.Y, 200, 1e-9);
}

// Which sources find something; each finds a point whose X names it.
struct SnapCase {
    const char* Name;
    SnapUse Use;
    bool Own;
    bool Map;
    bool Outline;
    bool Link;
    // Whether a click may snap to outlines. The Move row has it off and still expects the outline.
    bool LinkLines;
    double ExpectedX; // 0: nothing found
    uint8_t ExpectedType;
};

// The order is own vertex, map vertex, outline, link mark, and the use of the snap takes sources
// out of it. A sign release passes over own vertices, and a click passes over outlines unless link
// lines are on. Rows in which several sources find something prove the order; rows with a single
// find prove that the source is asked at all.
const SnapCase SNAP_CASES[] = {
    {"ClickTakesOwnFirstAsStored", SnapUse::Click, true, true, true, true, true, 1, VERTEX_FILLET},
    {"ClickThenMapVertex", SnapUse::Click, false, true, true, true, true, 2, VERTEX_FILLET},
    {"ClickThenOutline", SnapUse::Click, false, false, true, true, true, 3, VERTEX_PROJECTED},
    {"ClickSkipsOutlineWithoutLinkLines", SnapUse::Click, false, false, true, true, false, 4, VERTEX_PLAIN},
    {"ClickFindsNothingOnOutlineAlone", SnapUse::Click, false, false, true, false, false, 0, 0},
    {"ClickThenLinkMark", SnapUse::Click, false, false, false, true, true, 4, VERTEX_PLAIN},
    {"ReleaseOnOwnVertexIsPlain", SnapUse::VertexRelease, true, true, false, false, true, 1, VERTEX_PLAIN},
    {"ReleaseOnMapVertexIsStored", SnapUse::VertexRelease, false, true, false, false, true, 2, VERTEX_FILLET},
    {"ReleaseOnOutline", SnapUse::VertexRelease, false, false, true, false, true, 3, VERTEX_PROJECTED},
    {"SignIgnoresOwnVertices", SnapUse::SignRelease, true, false, false, true, true, 4, VERTEX_PLAIN},
    {"SignTakesMapVertex", SnapUse::SignRelease, true, true, false, false, true, 2, VERTEX_FILLET},
    {"MoveTakesOutlineAlways", SnapUse::Move, false, false, true, true, false, 3, VERTEX_PROJECTED},
    {"NothingAnywhere", SnapUse::Click, false, false, false, false, true, 0, 0},
};

class FindSnapPoint : public ::testing::TestWithParam<SnapCase> {};

TEST_P(FindSnapPoint, AsksTheSourcesInOrder)
{
    const SnapCase& c = GetParam();
    // Builds one source. The returned lambda holds copies of x and found, so it stays valid after
    // this call has returned.
    auto vertexAt = [](double x, bool found) {
        return [x, found]() -> std::optional<EditVertex> {
            if (!found)
                return std::nullopt;
            EditVertex v;
            v.X = x;
            v.Y = 7;
            // The vertex sources all hand over the same type, so a different type in the result
            // can only have been set by FindSnapPoint.
            v.Type = VERTEX_PLAIN;
            return v;
        };
    };
    SnapSources sources;
    sources.OwnVertex = vertexAt(1, c.Own);
    sources.MapVertex = vertexAt(2, c.Map);
    sources.Outline = vertexAt(3, c.Outline);
    sources.LinkMark = [&c]() -> std::optional<TDblPoint> {
        // A link mark is a bare point without a vertex type, so the VERTEX_PLAIN expected for it
        // also comes from the rule.
        return c.Link ? std::optional<TDblPoint>(TDblPoint{4, 7}) : std::nullopt;
    };
    const std::optional<EditVertex> snap = MouseRules::FindSnapPoint(c.Use, sources, c.LinkLines);
    // Zero can mark "nothing found" because the sources give X values from 1 to 4.
    if (c.ExpectedX == 0) {
        EXPECT_FALSE(snap);
        return;
    }
    // Stops the test before the result is dereferenced below.
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->X, c.ExpectedX);
    EXPECT_EQ(snap->Y, 7);
    EXPECT_EQ(snap->Type, c.ExpectedType);
}

INSTANTIATE_TEST_SUITE_P(MouseRules, FindSnapPoint, ::testing::ValuesIn(SNAP_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MouseRules, SnapKeepsAnArcVertexAndStopsAtTheFirstFind)
{
    int later = 0;
    // OwnVertex stays unset although a click asks it first, so the test also relies on an unset
    // source counting as nothing found.
    SnapSources sources;
    sources.MapVertex = [] {
        EditVertex v;
        v.X = 5;
        v.Type = VERTEX_ARC;
        v.ArcValue = 12.5;
        return std::optional<EditVertex>(v);
    };
    // This source and the next would find a point too; they count their calls so that the test can
    // see that neither was asked.
    sources.Outline = [&later] {
        ++later;
        return std::optional<EditVertex>(EditVertex{});
    };
    sources.LinkMark = [&later] {
        ++later;
        return std::optional<TDblPoint>(TDblPoint{});
    };
    const std::optional<EditVertex> snap = MouseRules::FindSnapPoint(SnapUse::Click, sources, true);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->Type, VERTEX_ARC);
    EXPECT_EQ(snap->ArcValue, 12.5);
    EXPECT_EQ(later, 0);

    // A plain point loses any arc value it carried.
    sources.MapVertex = [] {
        EditVertex v;
        // A leftover value on a vertex that is not an arc; it must come back as 0.
        v.ArcValue = 3;
        return std::optional<EditVertex>(v);
    };
    EXPECT_EQ(MouseRules::FindSnapPoint(SnapUse::Click, sources, true)->ArcValue, 0);
}

struct AnchorCase {
    const char* Name;
    bool Contour;
    int Count;
    int Current;
    // State is the number of anchors the rubber band hangs on, 0 to 2. An unused index is -1.
    RubberAnchors Expected;
};

// A contour has a segment on both sides of the new point, so after vertex 3 of 4 the second anchor
// wraps to 0. A line at its end has one anchor only. A current index of -1 stands for the last
// vertex, which is 2 when there are three.
const AnchorCase ANCHOR_CASES[] = {
    {"NoVerticesLeavesTheState", true, 0, -1, {0, -1, -1}},
    {"OneVertex", false, 1, 0, {1, 0, -1}},
    {"ContourWrapsToTheFirst", true, 4, 3, {2, 3, 0}},
    {"ContourMiddle", true, 4, 1, {2, 1, 2}},
    {"LineMiddle", false, 4, 1, {2, 1, 2}},
    {"LineAtItsEnd", false, 4, 3, {1, 3, -1}},
    {"NoCurrentCountsAsTheLast", false, 3, -1, {1, 2, -1}},
};

class AnchorsFor : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorsFor, GivesTheRubberStateAndAnchors)
{
    const AnchorCase& c = GetParam();
    const RubberAnchors a = MouseRules::AnchorsFor(c.Contour, c.Count, c.Current);
    EXPECT_EQ(a.State, c.Expected.State);
    EXPECT_EQ(a.IndexA, c.Expected.IndexA);
    EXPECT_EQ(a.IndexB, c.Expected.IndexB);
}

INSTANTIATE_TEST_SUITE_P(MouseRules, AnchorsFor, ::testing::ValuesIn(ANCHOR_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MouseRules, DraggingTheCardAnchorLeavesTheBoxInPlace)
{
    TObjDBViewData card;
    // Card offsets are whole hundredths of a map unit.
    card.CardDX = 1000; // the anchor 10 units north of the centre
    card.CardDY = 0;
    card.LeaderDX = 500;
    card.LeaderDY = 250;
    const TDblPoint centre{100, 200};
    // Captures by reference, so every call computes the box from the card as it is then. The box
    // point is the centre plus anchor offset plus leader offset, here (115, 202.5).
    auto box = [&] {
        return TDblPoint{centre.X + (card.CardDX + card.LeaderDX) / 100.0,
                         centre.Y + (card.CardDY + card.LeaderDY) / 100.0};
    };
    const TDblPoint before = box();
    MouseRules::DragCard(card, 1, centre, TDblPoint{103.456, 195.0}, true, false, false);
    // 103.456 - 100 = 3.456 units, or 345.6 hundredths, rounded to 346. The leader must take up
    // the difference, 1000 + 500 - 346 = 1154, for the box to stay where it was.
    EXPECT_EQ(card.CardDX, 346);
    EXPECT_EQ(card.CardDY, -500);
    EXPECT_EQ(box(), before);

    // The release sets the part again without moving the box back.
    MouseRules::DragCard(card, 1, centre, TDblPoint{104, 195}, false, false, false);
    EXPECT_EQ(card.CardDX, 400);
    // Unchanged from the call before: with the fifth argument false the leader is not adjusted, so
    // the box moves along with the anchor by 0.54 units.
    EXPECT_EQ(card.LeaderDX, 1154);
}

TEST(MouseRules, DraggingTheCardBoxAndDirection)
{
    TObjDBViewData card;
    card.CardDX = 200;
    card.CardDY = 100;
    const TDblPoint centre{0, 0};
    MouseRules::DragCard(card, 2, centre, TDblPoint{7.005, -3}, false, false, false);
    EXPECT_EQ(card.LeaderDX, 500); // 700.5 less the anchor's 200, the half to even
    EXPECT_EQ(card.LeaderDY, -400);

    // With Shift the box turns about the anchor point (2, 1) to 45 degrees.
    MouseRules::DragCard(card, 2, centre, TDblPoint{2 + 3, 1 + 2.9}, false, true, true);
    // The offset (3, 2.9) has a length of about 4.17, which at 45° gives about 2.95 on both axes,
    // or 295 hundredths each.
    EXPECT_EQ(card.LeaderDX, card.LeaderDY);

    // The direction from the mouse to the box point (2, 1): due east is 90°,
    // north-east 45°.
    card.LeaderDX = 0;
    card.LeaderDY = 0;
    MouseRules::DragCard(card, 3, centre, TDblPoint{2, -9}, false, false, false);
    // Angles are in ten-thousandths of a degree. The stored angle is the negated direction less a
    // quarter turn, so 90° becomes -180° and the 45° below becomes -135°.
    EXPECT_EQ(card.CardAngle, -900000 - 900000);
    MouseRules::DragCard(card, 3, centre, TDblPoint{-3, -4}, false, false, false);
    EXPECT_EQ(card.CardAngle, -450000 - 900000);
}

struct CursorCase {
    const char* Name;
    // The cursor shown before the move. The result depends on it, because free space changes the
    // cursor only when the mouse has just left a vertex.
    int Cursor;
    // Index of the handle under the mouse, or -1 for none.
    int Handle;
    bool CardHit;
    bool CurrentOutlineVertex;
    bool Snapping;
    int Expected;
};

// A card hit comes before any handle. Snapping matters only on leaving a vertex, where it chooses
// the link cursor instead of the cross; a cross or link already shown over free space stays,
// whatever the snapping state.
const CursorCase CURSOR_CASES[] = {
    {"CardHit", vcCross, -1, true, false, false, vcSizing},
    {"CardHitOverAHandle", vcArrow, 2, true, false, false, vcSizing},
    {"LeavingAVertex", vcArrow, -1, false, false, false, vcCross},
    {"LeavingTheCurrentVertexSnapping", vcSizing, -1, false, false, true, vcLink},
    {"FreeSpaceKeepsTheCross", vcCross, -1, false, false, true, vcCross},
    {"FreeSpaceKeepsTheLink", vcLink, -1, false, false, false, vcLink},
    {"OverTheCurrentVertex", vcCross, 3, false, true, false, vcSizing},
    {"OverAnotherHandle", vcCross, 1, false, false, false, vcArrow},
};

class FeedbackCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(FeedbackCursor, FollowsWhatIsUnderTheMouse)
{
    const CursorCase& c = GetParam();
    EXPECT_EQ(MouseRules::FeedbackCursor(c.Cursor, c.Handle, c.CardHit, c.CurrentOutlineVertex, c.Snapping),
              c.Expected);
}

INSTANTIATE_TEST_SUITE_P(MouseRules, FeedbackCursor, ::testing::ValuesIn(CURSOR_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MouseRules, RubberCopyOffsetBySegmentDirection)
{
    EXPECT_EQ(MouseRules::RubberCopyRowOffset(0), 1);
    EXPECT_EQ(MouseRules::RubberCopyRowOffset(pi / 2), 1);
    EXPECT_EQ(MouseRules::RubberCopyRowOffset(pi / 2 + 0.01), -1);
    EXPECT_EQ(MouseRules::RubberCopyRowOffset(pi), -1);
    // Opposite directions lie on the same line and take the same side: -π/2 agrees with π/2, and
    // -0.01 below agrees with directions just short of π.
    EXPECT_EQ(MouseRules::RubberCopyRowOffset(-pi / 2), 1);
    EXPECT_EQ(MouseRules::RubberCopyRowOffset(-0.01), -1);
}

TEST(MouseRules, NoteAttachAndSignAngle)
{
    EXPECT_EQ(MouseRules::NoteAttach(9, 10, 30), 0);
    // Both limits belong to the middle: 10 still gives 5, and only a value beyond 30 gives 10.
    EXPECT_EQ(MouseRules::NoteAttach(10, 10, 30), 5);
    EXPECT_EQ(MouseRules::NoteAttach(30.5, 10, 30), 10);
    // A direction handle due north (text angle π/2) turns the sign to -π.
    EXPECT_DOUBLE_EQ(MouseRules::SignAngle(pi / 2), -pi);
}

struct QuestionCase {
    const char* Name;
    // While no question is waiting, no answer may come out, even for the right button.
    bool Waiting;
    Qt::MouseButton Button;
    QuestionAnswer Expected;
};

const QuestionCase QUESTION_CASES[] = {
    {"RightShowsTheNext", true, Qt::RightButton, QuestionAnswer::ShowNext},
    {"LeftKeepsTheOneShown", true, Qt::LeftButton, QuestionAnswer::KeepShown},
    {"MiddleDoesNothing", true, Qt::MiddleButton, QuestionAnswer::None},
    {"NoQuestion", false, Qt::RightButton, QuestionAnswer::None},
};

class AnswerQuestion : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(AnswerQuestion, ByTheButton)
{
    const QuestionCase& c = GetParam();
    EXPECT_EQ(MouseRules::AnswerQuestion(c.Waiting, c.Button), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(MouseRules, AnswerQuestion, ::testing::ValuesIn(QUESTION_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MouseRules, OnlyTheLeftPickWithACandidateStartsTheQuestion)
{
    EXPECT_TRUE(MouseRules::StartsQuestion(true, true, Qt::LeftButton));
    // This line and the two below change one argument each of the accepted call, which shows that
    // all three conditions are needed.
    EXPECT_FALSE(MouseRules::StartsQuestion(true, true, Qt::RightButton));
    EXPECT_FALSE(MouseRules::StartsQuestion(true, false, Qt::LeftButton));
    EXPECT_FALSE(MouseRules::StartsQuestion(false, true, Qt::LeftButton));
}

} // namespace

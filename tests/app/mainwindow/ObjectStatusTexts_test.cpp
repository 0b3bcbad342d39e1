/*
 * Checks the texts of the status labels for the object being edited. StatusOf packs an object,
 * select mode, rubber state and cursor into the input and gets back a caption and a hint for each
 * label. A label has three possible outcomes: a new text, an empty text that clears it, or no
 * value, which leaves the label as it is. The tests therefore check both what is shown and what
 * must not be touched. Coordinates have X to the north and Y to the east, and directions run
 * clockwise from north.
 */
#include "app/mainwindow/ObjectStatusTexts.h"

#include "mapmodel/store/TEditObj.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <string>

namespace {

constexpr double PI = std::numbers::pi;

// Builds an edited object from its points. The current vertex is set last, so the index asked for
// holds whatever adding points does to it; -1 means no current vertex.
std::unique_ptr<TEditObj> Outline(uint8_t kind, std::initializer_list<TDblPoint> points, int current)
{
    auto obj = std::make_unique<TEditObj>();
    obj->ResetForKind(kind);
    for (const TDblPoint& p : points)
        obj->AddPoint(p.X, p.Y);
    obj->SetCurrent(current);
    return obj;
}

// The defaults describe an object at rest: edit mode, no rubber band, area in hectares. A test
// names only what it changes.
ObjectStatusTexts StatusOf(const TEditObj* obj, TMapSelectMode mode = smEdit, int rubber = 0,
                           TDblPoint cursor = {}, bool hectares = true)
{
    return MakeObjectStatusTexts(ObjectStatusInput{
        .Obj = obj, .SelectMode = mode, .RubberState = rubber, .RubberCursor = cursor, .AreaInHectares = hectares});
}

// No value is not the same as an empty string: an empty string would wipe text that another part
// of the status display may have put there.
void ExpectLeftAlone(const StatusLabelText& label)
{
    EXPECT_FALSE(label.Caption.has_value());
    EXPECT_FALSE(label.Hint.has_value());
}

} // namespace

TEST(ObjectStatusTexts, NothingUnderEditShowsNaAndEmptiesTheRest)
{
    const ObjectStatusTexts t = StatusOf(nullptr);
    EXPECT_EQ(t.Object.Caption, " n/a");
    for (const StatusLabelText* label : {&t.ObjectKoord, &t.Text1, &t.Text2, &t.Text3, &t.Points, &t.Square, &t.Perimetr})
        EXPECT_EQ(label->Caption, "");

    // An object of no kind names itself the same way and touches nothing else.
    TEditObj empty;
    // Unlike the null pointer above, which empties the other labels, an object without a kind
    // leaves them alone.
    const ObjectStatusTexts none = StatusOf(&empty);
    EXPECT_EQ(none.Object.Caption, " n/a");
    for (const StatusLabelText* label :
         {&none.ObjectKoord, &none.Text1, &none.Text2, &none.Text3, &none.Points, &none.Square, &none.Perimetr})
        ExpectLeftAlone(*label);
}

TEST(ObjectStatusTexts, ContourShowsCurrentVertexPerimeterAndArea)
{
    auto obj = Outline(EDIT_CONTOUR, {{0, 0}, {100, 0}, {100.125, 100}, {0, 100}}, 2);
    const ObjectStatusTexts t = StatusOf(obj.get());
    EXPECT_EQ(t.Object.Caption, "контур");
    // The index 2 is counted from zero, while the label counts from one.
    EXPECT_EQ(t.Points.Caption, "3 из 4");
    EXPECT_EQ(t.Points.Hint, "текущая точка");
    // 100.125 is exact in binary and so lies right between two results; the expected text takes
    // the even digit, 100.12.
    EXPECT_EQ(t.ObjectKoord.Caption, "100.12 : 100.00");
    EXPECT_EQ(t.Perimetr.Hint, "периметр контура");
    EXPECT_EQ(t.Square.Hint, "площадь контура");
    // Outside the segment modes the text labels are not touched.
    ExpectLeftAlone(t.Text1);
    ExpectLeftAlone(t.Text3);

    obj->SetCurrent(-1);
    const ObjectStatusTexts all = StatusOf(obj.get());
    EXPECT_EQ(all.Points.Caption, "всего: 4");
    for (const StatusLabelText* label : {&all.ObjectKoord, &all.Text1, &all.Text2, &all.Text3})
        EXPECT_EQ(label->Caption, "");
}

TEST(ObjectStatusTexts, AreaFollowsTheUnitSettingAndIgnoresTheWindingDirection)
{
    struct Case {
        const char* Name;
        bool Hectares;
        bool Clockwise;
        const char* Square;
    };
    // The square of 100 by 100 m holds 10000 m², which is 1 ha. The last case visits the same
    // corners in the opposite order, where a signed area sum changes its sign, yet the text must
    // be the same.
    for (const Case& c : {Case{"hectares", true, false, "1.0000 га"}, Case{"square metres", false, false, "10000.00 кв.м"},
                          Case{"clockwise", false, true, "10000.00 кв.м"}}) {
        SCOPED_TRACE(c.Name);
        auto obj = c.Clockwise ? Outline(EDIT_CONTOUR, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, 0)
                               : Outline(EDIT_CONTOUR, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 0);
        const ObjectStatusTexts t = StatusOf(obj.get(), smEdit, 0, {}, c.Hectares);
        EXPECT_EQ(t.Square.Caption, c.Square);
        EXPECT_EQ(t.Perimetr.Caption, "400.00 м");
    }
}

TEST(ObjectStatusTexts, LineShowsItsLengthWithoutClosingSegmentAndLeavesTheArea)
{
    auto obj = Outline(EDIT_LINE, {{0, 0}, {30, 40}, {30, 100}}, 0);
    const ObjectStatusTexts t = StatusOf(obj.get());
    EXPECT_EQ(t.Object.Caption, "линия");
    // 50 for the 3-4-5 segment plus 60 for the second one. Closing the outline would add about
    // 104.40.
    EXPECT_EQ(t.Perimetr.Caption, "110.00 м");
    EXPECT_EQ(t.Perimetr.Hint, "длина линии");
    ExpectLeftAlone(t.Square);
}

TEST(ObjectStatusTexts, NewSegmentShowsLengthDirectionAndTurn)
{
    struct Case {
        const char* Name;
        std::initializer_list<TDblPoint> Points;
        TDblPoint Cursor;
        const char* Length;
        const char* Direction;
        // The turn from the previous segment to the new one, written as 0° to 360°, so a left turn
        // of 90° reads 270°. With a single vertex there is no previous segment and the turn is
        // zero. In "across north" the old direction is about 354.29° and the new one 1.15°; the
        // difference taken round the circle is 6.86°, or 6°51.38'.
        const char* Deviation;
    };
    // X north, Y east: directions run clockwise from north.
    const Case cases[] = {
        {"straight on", {{0, 0}, {100, 0}}, {150, 0}, " 50.00м. ", "0°0.00'", "0°0.00'"},
        {"single vertex", {{10, 10}}, {10, 40}, " 30.00м. ", "90°0.00'", "0°0.00'"},
        {"right turn", {{0, 0}, {100, 0}}, {100, 25}, " 25.00м. ", "90°0.00'", "90°0.00'"},
        // A left turn must not read like the right one.
        {"left turn", {{0, 0}, {100, 0}}, {100, -25}, " 25.00м. ", "270°0.00'", "270°0.00'"},
        // Through north from the west-north-west side: a small right turn,
        // not one of nearly a whole circle.
        {"across north", {{0, 10}, {100, 0}}, {200, 2}, " 100.02м. ", "1°8.75'", "6°51.38'"},
        {"across north leftwards", {{0, -10}, {100, 0}}, {200, -2}, " 100.02м. ", "358°51.25'", "353°8.62'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The last vertex is made current because the new segment starts from it and runs to the
        // cursor.
        auto obj = Outline(EDIT_LINE, c.Points, static_cast<int>(c.Points.size()) - 1);
        // Whether the rubber band hangs on one vertex or on two, the labels describe the segment
        // from the current vertex and must agree.
        for (int rubber : {1, 2}) {
            const ObjectStatusTexts t = StatusOf(obj.get(), smEdit, rubber, c.Cursor);
            EXPECT_EQ(t.Text1.Caption, c.Length);
            EXPECT_EQ(t.Text2.Caption, c.Direction);
            EXPECT_EQ(t.Text3.Caption, c.Deviation);
            EXPECT_EQ(t.Text1.Hint, "длина нового сегмента");
            EXPECT_EQ(t.Text2.Hint, "направление нового сегмента");
            EXPECT_EQ(t.Text3.Hint, "отклонение нового сегмента");
        }
    }
    // Only the edit select mode shows the segment.
    auto obj = Outline(EDIT_LINE, {{0, 0}, {100, 0}}, 1);
    // Same object and rubber state as in a case that shows a length, so only the select mode can
    // make the difference.
    ExpectLeftAlone(StatusOf(obj.get(), smObject, 1, {150, 0}).Text1);
}

TEST(ObjectStatusTexts, DraggedVertexShowsTheSegmentFromThePreviousVertex)
{
    auto obj = Outline(EDIT_CONTOUR, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, 0);
    // The vertex before the first is the last one: due south to the first.
    const ObjectStatusTexts t = StatusOf(obj.get(), smEdit, 3);
    EXPECT_EQ(t.Text1.Caption, "100.00 м.");
    EXPECT_EQ(t.Text1.Hint, "длина текущего сегмента");
    EXPECT_EQ(t.Text2.Caption, "180°0.00'");
    EXPECT_EQ(t.Text2.Hint, "направление текущего сегмента");
    ExpectLeftAlone(t.Text3);

    // A line of one vertex has no segment before it, so the labels stay as they are.
    auto single = Outline(EDIT_LINE, {{0, 0}}, 0);
    ExpectLeftAlone(StatusOf(single.get(), smEdit, 3).Text1);
}

TEST(ObjectStatusTexts, TextsAndSignsShowBasePointAngleAndContents)
{
    TEditObj text;
    text.ResetForKind(EDIT_TEXT);
    text.SetText("Дом 5");
    text.Points().Base = {10, 20.005};
    // Same X and a larger Y than the base point, so the text runs due east and the label shows
    // 90°. A text gets its angle from these two points, whereas the sign below has its angle set
    // directly, in radians.
    text.Points().Direction = {10, 30};
    TEditObj sign;
    sign.ResetForKind(EDIT_CONV_SIGN);
    sign.Points().Base = {1.5, 2};
    sign.SetSignNumber(17);
    sign.SetSignAngle(PI);

    struct Case {
        const char* Name;
        const TEditObj* Obj;
        const char* Koord;
        const char* Text1;
        const char* Text1Hint;
        const char* Angle;
    };
    for (const Case& c : {Case{"text", &text, "10.00 : 20.00", "Дом 5", "текст", "90°0.00'"},
                          Case{"sign", &sign, "1.50 : 2.00", " 17", "код стиля", "180°0.00'"}}) {
        SCOPED_TRACE(c.Name);
        const ObjectStatusTexts t = StatusOf(c.Obj);
        EXPECT_EQ(t.ObjectKoord.Caption, c.Koord);
        EXPECT_EQ(t.Text1.Caption, c.Text1);
        EXPECT_EQ(t.Text1.Hint, c.Text1Hint);
        EXPECT_EQ(t.Points.Caption, c.Angle);
        EXPECT_EQ(t.Points.Hint, "угол наклона");
        // These labels are emptied, hints included, so nothing remains from a contour or line
        // shown before.
        for (const StatusLabelText* label : {&t.Square, &t.Perimetr, &t.Text2, &t.Text3}) {
            EXPECT_EQ(label->Caption, "");
            EXPECT_EQ(label->Hint, "");
        }
    }
}

TEST(ObjectStatusTexts, TurnDeviationStaysWithinHalfACircle)
{
    struct Case {
        double Direction;
        double Previous;
        double Expected;
    };
    // The result is brought into the range above -π up to and including π. For 0.1 after 2π - 0.1
    // the plain difference is 0.2 - 2π, and adding a full circle gives 0.2. A half turn comes out
    // as +π from either side, never as -π.
    for (const Case& c : {Case{0, 0, 0}, Case{0.1, 2 * PI - 0.1, 0.2}, Case{2 * PI - 0.1, 0.1, -0.2},
                          Case{PI, 0, PI}, Case{0, PI, PI}, Case{1.5 * PI, 0, -0.5 * PI}}) {
        SCOPED_TRACE(testing::Message() << c.Direction << " after " << c.Previous);
        EXPECT_NEAR(TurnDeviation(c.Direction, c.Previous), c.Expected, 1e-12);
    }
}

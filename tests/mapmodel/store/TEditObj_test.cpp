/*
 * Covers the object under edit apart from its drawing: the vertex list with its current index, the
 * measures and geometry worked out from the vertices, the placing on a view, and the state carried
 * by the locator. ResetForKind comes first in most uses: it empties the object and sets the kind,
 * which then decides whether the vertices mean a closed ring, an open line or nothing to measure.
 * A view is optional; with PlainView bound, vertices also get a row and column, and new objects
 * get default positions around the view's centre.
 */
#include "mapmodel/map/MapViewInterface.h"
#include "mapmodel/store/EditObjPtr.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "platform/core/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Top-left at (TopX, LeftY), UnitsPerPixel map units per pixel.
class PlainView : public MapViewInterface {
public:
    double TopX = 1000;
    double LeftY = 2000;
    double UnitsPerPixel = 0.5;
    int Width = 400;
    int Height = 300;

    double RowToMapX(int row) const override { return TopX - row * UnitsPerPixel; }
    double ColToMapY(int col) const override { return LeftY + col * UnitsPerPixel; }
    int MapXToRow(double x) const override { return RoundToInt((TopX - x) / UnitsPerPixel); }
    int MapYToCol(double y) const override { return RoundToInt((y - LeftY) / UnitsPerPixel); }
    int MapLenToPixels(double length) const override { return RoundToInt(length / UnitsPerPixel); }
    // Rows run along X and columns along Y, so the height goes with X: 1000 - 300 * 0.5 / 2 = 925,
    // and below 2000 + 400 * 0.5 / 2 = 2100.
    double GetCenterX() const override { return TopX - Height * UnitsPerPixel / 2; }
    double GetCenterY() const override { return LeftY + Width * UnitsPerPixel / 2; }
};

// The reset drops what an earlier fill left, so one object can serve several shapes in a row.
// Duplicate skipping is off so that the list holds exactly the points given.
void Fill(TEditObj& obj, uint8_t kind, const std::vector<TDblPoint>& points)
{
    obj.ResetForKind(kind);
    obj.SetSkipDuplicates(false);
    for (const TDblPoint& p : points)
        obj.AddPoint(p.X, p.Y);
}

std::vector<TDblPoint> Vertices(const TEditObj& obj)
{
    std::vector<TDblPoint> out;
    for (int i = 0; i < obj.Count(); ++i)
        out.push_back({obj.GetX(i), obj.GetY(i)});
    return out;
}

// A 10 x 10 square with a notch cut in from its west side (Y = 0) between
// X 2 and 8 up to Y 7: the line Y = 5 crosses it four times.
const std::vector<TDblPoint> NOTCHED = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {8, 0}, {8, 7}, {2, 7}, {2, 0}};
// Corners at (0, 5) and (10, 5) lie on the line Y = 5, which makes a crossing count there pass
// through vertices.
const std::vector<TDblPoint> DIAMOND = {{0, 5}, {5, 10}, {10, 5}, {5, 0}};

} // namespace

struct MeasureCase {
    const char* Name;
    uint8_t Kind;
    std::vector<TDblPoint> Points;
    // Length leaves out the closing side that the perimeter of a contour adds: the 3-4-5 triangle
    // has 3 + 5 = 8 against 12.
    double Length;
    double Perimeter;
    // Signed by direction, negative for clockwise rings, and 0 for a line.
    double Area;
};

class TEditObjMeasures : public testing::TestWithParam<MeasureCase> {};

TEST_P(TEditObjMeasures, LengthPerimeterArea)
{
    const MeasureCase& c = GetParam();
    TEditObj obj;
    Fill(obj, c.Kind, c.Points);
    EXPECT_DOUBLE_EQ(obj.GetLength(), c.Length);
    EXPECT_DOUBLE_EQ(obj.GetPerimeter(), c.Perimeter);
    EXPECT_DOUBLE_EQ(obj.GetArea(), c.Area);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TEditObjMeasures,
    testing::Values(
        MeasureCase{"SquareCounterClockwise", EDIT_CONTOUR, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 3, 4, 1},
        MeasureCase{"SquareClockwise", EDIT_CONTOUR, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, 3, 4, -1},
        MeasureCase{"SquareAsLine", EDIT_LINE, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 3, 3, 0},
        MeasureCase{"TriangleClockwise", EDIT_CONTOUR, {{0, 0}, {3, 0}, {0, 4}}, 8, 12, -6},
        MeasureCase{"TwoVertexContour", EDIT_CONTOUR, {{0, 0}, {3, 4}}, 5, 10, 0},
        MeasureCase{"OneVertex", EDIT_CONTOUR, {{7, 7}}, 0, 0, 0},
        MeasureCase{"TextHasNoMeasures", EDIT_TEXT, {{0, 0}, {0, 1}, {1, 1}}, 0, 0, 0}),
    [](const testing::TestParamInfo<MeasureCase>& info) { return std::string(info.param.Name); });

TEST(TEditObj, AddPointSkipsNearDuplicatesAddArcPointOnlyExactOnes)
{
    TEditObj obj;
    obj.ResetForKind(EDIT_LINE);
    EXPECT_TRUE(obj.AddPoint(10, 20));
    // 5e-7 is within the tolerance against the last vertex, so nothing is added.
    EXPECT_FALSE(obj.AddPoint(10 + 5e-7, 20));
    EXPECT_EQ(obj.Count(), 1);
    // The same offset passes here, because an arc vertex is refused just for an exact match of the
    // position, whatever its arc value.
    EXPECT_TRUE(obj.AddArcPoint(10 + 5e-7, 20, 2.5));
    EXPECT_EQ(obj.Count(), 2);
    EXPECT_EQ(obj.Current(), 1);
    EXPECT_EQ(obj.GetPoint(1).Type, VERTEX_ARC);
    EXPECT_DOUBLE_EQ(obj.GetArcValue(1), 2.5);
    EXPECT_FALSE(obj.AddArcPoint(10 + 5e-7, 20, 1));
    obj.SetSkipDuplicates(false);
    EXPECT_TRUE(obj.AddPoint(10 + 5e-7, 20));
    EXPECT_TRUE(obj.Modified());
    // The box widened with every vertex added.
    EXPECT_DOUBLE_EQ(obj.XMin(), 10);
    EXPECT_DOUBLE_EQ(obj.XMax(), 10 + 5e-7);
}

TEST(TEditObj, ArcValuesAndIndexChecks)
{
    TEditObj obj;
    Fill(obj, EDIT_LINE, {{0, 0}, {1, 1}});
    obj.SetArcValue(5, 3); // outside the list: nothing
    obj.SetArcValue(-1, 3);
    // The sign of an arc value is kept; a value as good as zero, like 1e-200 below, turns the
    // vertex back into a plain one.
    obj.SetArcValue(1, -3);
    EXPECT_EQ(obj.GetPoint(1).Type, VERTEX_ARC);
    EXPECT_DOUBLE_EQ(obj.GetArcValue(1), -3);
    obj.SetArcValue(1, 1e-200);
    EXPECT_EQ(obj.GetPoint(1).Type, VERTEX_PLAIN);
    EXPECT_DOUBLE_EQ(obj.GetArcValue(1), 0);
    // Reading and writing coordinates throws on a bad index, where SetArcValue above quietly
    // returns. For inserting, the count itself is still valid and means the end, so 2 would pass
    // here and 4 does not.
    EXPECT_THROW(obj.GetX(2), EStringListError);
    EXPECT_THROW(obj.SetY(-1, 0), EStringListError);
    EXPECT_THROW(obj.InsertPoint(4, 0, 0), EStringListError);
}

TEST(TEditObj, InsertSkipsACopyOfThePreviousVertexInside)
{
    TEditObj obj;
    obj.ResetForKind(EDIT_LINE);
    obj.AddPoint(0, 0);
    obj.AddPoint(5, 5);
    // The comparison is with the vertex before the insert position, here (0, 0); an insert at
    // index 0 has none to compare with.
    EXPECT_FALSE(obj.InsertPoint(1, 0, 0));
    EXPECT_TRUE(obj.InsertPoint(2, 5, 5)); // at the end the test does not apply
    EXPECT_TRUE(obj.InsertArcPoint(0, 9, 9, 4));
    EXPECT_EQ(obj.Current(), 0);
    EXPECT_EQ(obj.GetPoint(0).Type, VERTEX_ARC);
    EXPECT_EQ(Vertices(obj), (std::vector<TDblPoint>{{9, 9}, {0, 0}, {5, 5}, {5, 5}}));
    // Inserting does not widen the box.
    EXPECT_DOUBLE_EQ(obj.XMax(), 5);
}

TEST(TEditObj, SetNextPointInsertsOrOverwrites)
{
    TEditObj obj;
    Fill(obj, EDIT_LINE, {{0, 0}, {1, 0}, {2, 0}});
    obj.SetCurrent(0);
    // The new vertex goes in after the current one and becomes current, so repeated calls build a
    // run of vertices in order.
    obj.SetNextPoint(0.5, 0);
    EXPECT_EQ(obj.Current(), 1);
    obj.SetCurrent(3);
    obj.SetNextPoint(3, 0);
    EXPECT_EQ(Vertices(obj), (std::vector<TDblPoint>{{0, 0}, {0.5, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(obj.Current(), 4);

    obj.SetEditMode(EDIT_OVERWRITE);
    obj.SetNextPoint(7, 7); // wraps to the first vertex
    EXPECT_EQ(obj.Current(), 0);
    EXPECT_EQ(obj.GetPoint(0), (EditVertex{7, 7, 0, 0, VERTEX_PLAIN, 0}));
    EXPECT_EQ(obj.Count(), 5);
    EXPECT_DOUBLE_EQ(obj.YMax(), 7);
}

// After a delete the current index steps back: 1 to 0, then 0 to the last of what remains. Taking
// out the only vertex leaves -1, and further deletes do nothing.
TEST(TEditObj, DeleteCurrentPointMovesBack)
{
    TEditObj obj;
    Fill(obj, EDIT_CONTOUR, {{0, 0}, {1, 0}, {2, 0}});
    obj.SetCurrent(1);
    obj.DeleteCurrentPoint();
    EXPECT_EQ(obj.Current(), 0);
    obj.DeleteCurrentPoint(); // the first one: the last becomes current
    EXPECT_EQ(obj.Current(), 0);
    EXPECT_EQ(Vertices(obj), (std::vector<TDblPoint>{{2, 0}}));
    obj.SetCurrent(-1);
    obj.DeleteCurrentPoint(); // no current vertex: nothing
    EXPECT_EQ(obj.Count(), 1);
    obj.SetCurrent(0);
    obj.DeleteCurrentPoint();
    EXPECT_EQ(obj.Current(), -1);
    obj.DeleteCurrentPoint();
    EXPECT_EQ(obj.Count(), 0);
}

TEST(TEditObj, NextAndPrevIndexWrap)
{
    struct Case {
        int Count, Index, Next, Prev;
    };
    // An index outside the list acts as a fresh start: next is the first vertex, previous the
    // last. With no vertices both are -1.
    const Case cases[] = {{3, 0, 1, 2}, {3, 1, 2, 0}, {3, 2, 0, 1}, {3, -1, 0, 2}, {3, 7, 0, 2}, {0, 0, -1, -1}};
    for (const Case& c : cases) {
        TEditObj obj;
        obj.ResetForKind(EDIT_LINE);
        for (int i = 0; i < c.Count; ++i)
            obj.AddPoint(i, 0);
        EXPECT_EQ(obj.NextIndex(c.Index), c.Next) << c.Count << " " << c.Index;
        EXPECT_EQ(obj.PrevIndex(c.Index), c.Prev) << c.Count << " " << c.Index;
    }
    TEditObj obj;
    Fill(obj, EDIT_LINE, {{0, 0}, {1, 0}, {2, 0}});
    obj.SetCurrent(0);
    ASSERT_NE(obj.GetPrevPoint(), nullptr);
    EXPECT_DOUBLE_EQ(obj.GetPrevPoint()->X, 2);
    Fill(obj, EDIT_TEXT, {{0, 0}, {1, 0}});
    EXPECT_EQ(obj.GetPrevPoint(), nullptr);
}

TEST(TEditObj, InsertPerpendicularMakesARightAngleAtTheNextVertex)
{
    TEditObj obj;
    Fill(obj, EDIT_CONTOUR, {{5, 3}, {0, 0}, {0, 10}});
    obj.SetCurrent(0);
    // The new vertex goes between the current one (5, 3) and the next one (0, 0), so that the side
    // into (0, 0) stands square to the side leaving it along Y. The Y part is dropped and (5, 0)
    // remains.
    obj.InsertPerpendicular();
    ASSERT_EQ(obj.Count(), 4);
    EXPECT_EQ(obj.Current(), 1);
    EXPECT_NEAR(obj.GetX(1), 5, 1e-12);
    EXPECT_NEAR(obj.GetY(1), 0, 1e-12);

    // V already on the perpendicular: nothing to insert.
    Fill(obj, EDIT_CONTOUR, {{5, 0}, {0, 0}, {0, 10}});
    obj.SetCurrent(0);
    obj.InsertPerpendicular();
    EXPECT_EQ(obj.Count(), 3);
}

TEST(TEditObj, LabelPointByKind)
{
    TEditObj obj;
    Fill(obj, EDIT_CONTOUR, NOTCHED);
    // The middle of the ring's box, (5, 5), falls into the notch, so it would not do as a label
    // point.
    TDblPoint label = obj.GetLabelPoint();
    // Crossings of Y = 5 at X 0, 2, 8 and 10: between the two southernmost.
    EXPECT_DOUBLE_EQ(label.X, 1);
    EXPECT_DOUBLE_EQ(label.Y, 5);

    Fill(obj, EDIT_LINE, {{0, 0}, {4, 2}, {9, 9}});
    // The middle of the first segment, not of the whole line's length.
    EXPECT_EQ(obj.GetLabelPoint(), (TDblPoint{2, 1}));
    obj.ResetForKind(EDIT_TEXT);
    obj.Points().Base = TDblPoint{3, 4};
    EXPECT_EQ(obj.GetLabelPoint(), (TDblPoint{3, 4}));
    Fill(obj, EDIT_NOTE, {{1, 1}, {2, 2}});
    EXPECT_EQ(obj.GetLabelPoint(), (TDblPoint{0, 0}));
}

// Crossings of the line of constant Y through the point are counted: from (5, 5) two lie on either
// side, an even count and so outside; from (1, 5) one lies to the south and three to the north.
// Some cases use awkward lines, one running along the notch's inner edge and others through
// vertices, where counting a shared vertex twice would flip the answer.
TEST(TEditObj, ContainsPointByCrossingParity)
{
    struct Case {
        const char* Name;
        const std::vector<TDblPoint>* Ring;
        TDblPoint Point;
        bool Inside;
    };
    const Case cases[] = {
        {"SolidPart", &NOTCHED, {1, 5}, true},
        {"InTheNotch", &NOTCHED, {5, 5}, false},
        {"AboveTheNotch", &NOTCHED, {5, 7.5}, true},
        {"LevelWithTheNotchTop", &NOTCHED, {9, 7}, true},
        {"NorthOfAll", &NOTCHED, {11, 5}, false},
        {"ThroughTwoVertices", &DIAMOND, {7, 5}, true},
        {"TouchingOnlyAtAVertex", &DIAMOND, {7, 10}, false},
    };
    for (const Case& c : cases) {
        TEditObj obj;
        Fill(obj, EDIT_CONTOUR, *c.Ring);
        EXPECT_EQ(obj.ContainsPoint(c.Point.X, c.Point.Y), c.Inside) << c.Name;
    }
    TEditObj line;
    Fill(line, EDIT_LINE, DIAMOND);
    EXPECT_FALSE(line.ContainsPoint(5, 5));
}

TEST(TEditObj, PointAtDistanceAndSegmentAngle)
{
    TEditObj obj;
    Fill(obj, EDIT_LINE, {{0, 0}, {3, 4}, {3, 10}});
    struct Case {
        double Distance;
        TDblPoint Point;
        double Angle;
    };
    // The first segment is 5 long: 2.5 falls on its middle, and 8 is 3 past its end on the second
    // segment, at (3, 7).
    const Case cases[] = {
        {2.5, {1.5, 2}, std::atan2(4.0, 3.0)},
        {8, {3, 7}, std::numbers::pi / 2},
        {100, {3, 10}, 9}, // beyond the end: the last vertex, angle untouched
        {0, {0, 0}, 9},
        {-1, {0, 0}, 9},
    };
    for (const Case& c : cases) {
        // 9 is not an angle the call would produce, so it shows whether the argument was written.
        double angle = 9;
        TDblPoint point;
        obj.PointAtDistance(c.Distance, angle, point);
        EXPECT_NEAR(point.X, c.Point.X, 1e-12) << c.Distance;
        EXPECT_NEAR(point.Y, c.Point.Y, 1e-12) << c.Distance;
        EXPECT_DOUBLE_EQ(angle, c.Angle) << c.Distance;
    }
    // The segment after the last vertex closes to the first.
    EXPECT_DOUBLE_EQ(obj.GetSegmentAngle(2), std::atan2(-10.0, -3.0));
    Fill(obj, EDIT_LINE, {{1, 5}, {1, 2}});
    EXPECT_DOUBLE_EQ(obj.GetSegmentAngle(0), -std::numbers::pi / 2);
    Fill(obj, EDIT_LINE, {{1, 5}});
    EXPECT_DOUBLE_EQ(obj.GetSegmentAngle(0), 0);
}

TEST(TEditObj, NearestOnOutlineAndNearestVertex)
{
    TEditObj obj;
    Fill(obj, EDIT_CONTOUR, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // The closing segment of a contour counts.
    TDblPoint point;
    double distance = 0;
    obj.ProjectOnOutline(5, 1, point, distance);
    EXPECT_EQ(point, (TDblPoint{5, 0}));
    EXPECT_DOUBLE_EQ(distance, 1);
    EXPECT_FALSE(obj.NearestOnOutline(5, 1, 0.5).has_value());
    // The limit is inclusive: a distance of exactly 1 counts, while 0.5 above was too short.
    // FindNearestVertex below is strict instead, and a distance of 0 fails a tolerance of 0.
    std::optional<EditVertex> v = obj.NearestOnOutline(5, 1, 1);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->Type, VERTEX_PROJECTED);
    EXPECT_DOUBLE_EQ(v->X, 5);

    // A line has none: the nearest is its first vertex.
    Fill(obj, EDIT_LINE, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    obj.ProjectOnOutline(5, -1, point, distance);
    // (0, 0) and (10, 0) are equally far, about 5.1 units, and the first in the list is taken.
    EXPECT_EQ(point, (TDblPoint{0, 0}));

    EXPECT_EQ(obj.FindNearestVertex(0.5, 9, 2, false), 1);
    obj.SetCurrent(1);
    // With the current vertex left out, the next nearest is (0, 0) at about 9.01, beyond 2 but
    // within 12.
    EXPECT_EQ(obj.FindNearestVertex(0.5, 9, 2, true), -1);
    EXPECT_EQ(obj.FindNearestVertex(0.5, 9, 12, true), 0);
    EXPECT_EQ(obj.FindNearestVertex(0, 0, 0, false), -1); // less than the tolerance
    Fill(obj, EDIT_TEXT, {{0, 0}});
    EXPECT_EQ(obj.FindNearestVertex(0, 0, 5, false), -1);
    EXPECT_FALSE(obj.NearestOnOutline(0, 0, 5).has_value());
}

TEST(TEditObj, ResetForKindPlacesDefaultsOnTheView)
{
    PlainView view; // centre (925, 2100), 0.5 map units per pixel
    TEditObj obj(&view);
    obj.SetText("старый");
    obj.ResetForKind(EDIT_TEXT);
    EXPECT_EQ(obj.Text(), "");
    EXPECT_EQ(obj.Points().Base, (TDblPoint{925, 2100}));
    // 50 pixels along Y from the base, which at 0.5 units a pixel is 25 units.
    EXPECT_EQ(obj.Points().Direction, (TDblPoint{925, 2125}));
    EXPECT_DOUBLE_EQ(obj.GetTextAngle(), std::numbers::pi / 2);

    obj.ResetForKind(EDIT_SIGN);
    EXPECT_EQ(obj.Points().Direction, (TDblPoint{940, 2100}));
    obj.ResetForKind(EDIT_NOTE);
    EXPECT_EQ(obj.Note().Anchor, (TDblPoint{925, 2100}));
    EXPECT_EQ(obj.Note().Target, (TDblPoint{910, 2085}));
    EXPECT_DOUBLE_EQ(obj.Note().TextHeight, 10);

    TEditObj unbound;
    unbound.ResetForKind(EDIT_SIGN);
    EXPECT_EQ(unbound.Points().Base, (TDblPoint{0, 0}));
    // Without a view there is no scale, so a fixed distance of 4000 units is used.
    EXPECT_EQ(unbound.Points().Direction, (TDblPoint{4000, 0}));
    EXPECT_EQ(unbound.GetKindName(), "знак");
    EXPECT_EQ(TEditObj::KindName(EDIT_CONV_SIGN), "усл. знак");
}

TEST(TEditObj, ScreenPositionsFollowTheView)
{
    PlainView view;
    TEditObj obj(&view);
    obj.ResetForKind(EDIT_LINE);
    obj.AddPoint(990, 2010);
    EXPECT_EQ(obj.GetPoint(0).Col, 20);
    EXPECT_EQ(obj.GetPoint(0).Row, 20);
    // X down by 5 and Y up by 5 are 10 pixels each: row and column go from 20 to 30.
    obj.MoveBy(-5, 5);
    EXPECT_EQ(obj.GetPoint(0).Col, 30);
    EXPECT_EQ(obj.GetPoint(0).Row, 30);
    EXPECT_DOUBLE_EQ(obj.GetX(0), 985);

    obj.ResetForKind(EDIT_TEXT);
    obj.AddPoint(0, 0);
    obj.MoveBy(1, 1); // texts do not move
    EXPECT_DOUBLE_EQ(obj.GetX(0), 0);
}

TEST(TEditObj, LocatorCarriesCodeAndCardFlags)
{
    TEditObj obj;
    obj.ResetForKind(EDIT_CONTOUR);
    EXPECT_EQ(obj.GetObjectCode(), 0);
    obj.SetCardKept(true); // own flag without a locator
    EXPECT_TRUE(obj.GetCardKept());
    EXPECT_FALSE(obj.GetCardHidden());

    auto locator = std::make_unique<TFindPolyData>();
    locator->Kind = STORE_OUTLINE;
    locator->Image.SetWord(OUT_CODE, 5);
    locator->Image.SetWord(OUT_FLAGS, FLAG_CARD_HIDDEN);
    obj.SetLocator(std::move(locator));
    EXPECT_EQ(obj.GetObjectCode(), 5);
    EXPECT_EQ(obj.GetLocatorCode(), 5);
    EXPECT_FALSE(obj.GetCardKept()); // the locator's bit decides now
    EXPECT_TRUE(obj.GetCardHidden());
    // Setting or clearing one flag must leave the other's bit in the same word alone.
    obj.SetCardKept(true);
    EXPECT_EQ(obj.Locator()->Image.Word(OUT_FLAGS), FLAG_CARD_HIDDEN | FLAG_CARD_KEPT);
    obj.SetCardHidden(false);
    EXPECT_EQ(obj.Locator()->Image.Word(OUT_FLAGS), FLAG_CARD_KEPT);
    obj.SetObjectCode(9); // no layer to write back to
    EXPECT_EQ(obj.Locator()->Image.Word(OUT_CODE), 9);
    EXPECT_FALSE(obj.HasCard()); // no layer, no view forms

    // The show-link-line flag lives in the object only: the stored header
    // copy and the card data do not change with it.
    EXPECT_FALSE(obj.GetShowLinkLine());
    const RecordImage header = obj.Locator()->Image;
    obj.SetShowLinkLine(true);
    EXPECT_TRUE(obj.GetShowLinkLine());
    EXPECT_EQ(obj.Locator()->Image, header);
    EXPECT_EQ(obj.GetDBViewData(), TObjDBViewData());

    obj.GetDBViewData().CardDX = 4;
    // The reset drops the locator, the card data and the object's own flags together.
    obj.ResetForKind(EDIT_CONTOUR);
    EXPECT_EQ(obj.Locator(), nullptr);
    EXPECT_EQ(obj.GetDBViewData(), TObjDBViewData());
    EXPECT_FALSE(obj.GetCardKept());
    EXPECT_FALSE(obj.GetShowLinkLine());

    // Texts carry no card state.
    obj.ResetForKind(EDIT_TEXT);
    obj.SetCardKept(true);
    EXPECT_FALSE(obj.GetCardKept());
    TEditObjPtr owned = std::make_unique<TEditObj>();
    EXPECT_EQ(owned->Kind(), EDIT_NONE);
}

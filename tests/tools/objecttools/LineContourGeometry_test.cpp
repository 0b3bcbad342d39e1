// The contour built along a line: the strip's vertices for the simple
// shapes worked out by hand, the corner rules (mitre, fillets), the outline
// alone, and the strips of whole polylines and rings against shapely's
// buffers under Debian's Python.

#include "tools/objecttools/LineContourGeometry.h"

#include "mapmodel/store/TEditObj.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"
#include "tools/objecttools/TLineContourParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

constexpr double PI = std::numbers::pi;

// Objects are not copied: they come and go by pointer.
std::unique_ptr<TEditObj> Source(const Points& points, uint8_t kind = EDIT_LINE)
{
    auto obj = std::make_unique<TEditObj>();
    obj->ResetForKind(kind);
    obj->SetSkipDuplicates(false);
    for (auto [x, y] : points)
        obj->AddPoint(x, y);
    return obj;
}

TLineContourParams Params(double width, int construction, bool outlineOnly, bool byWidth = true, bool fillets = false)
{
    TLineContourParams params;
    params.Width = width;
    params.Construction = uint8_t(construction);
    params.OutlineOnly = outlineOnly;
    params.ByWidth = byWidth;
    params.FilletCorners = fillets;
    return params;
}

std::unique_ptr<TEditObj> Build(const TLineContourParams& params, const std::unique_ptr<TEditObj>& source)
{
    auto result = std::make_unique<TEditObj>();
    result->ResetForKind(EDIT_CONTOUR);
    BuildContourAlongLine(params, *source, *result);
    return result;
}

Points PointsOf(const std::unique_ptr<TEditObj>& obj)
{
    Points points;
    for (int i = 0; i < obj->Count(); ++i)
        points.emplace_back(obj->GetX(i), obj->GetY(i));
    return points;
}

std::vector<double> ArcValuesOf(const std::unique_ptr<TEditObj>& obj)
{
    std::vector<double> values;
    for (int i = 0; i < obj->Count(); ++i)
        values.push_back(obj->GetArcValue(i));
    return values;
}

void ExpectPoints(const Points& actual, const Points& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << what << ", vertex " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << what << ", vertex " << i;
    }
}

// A straight line 10 m long running north from the origin.
const Points NORTH_10{{0, 0}, {10, 0}};

TEST(LineContourGeometry, AStraightLineGivesTheRectangleOfEachConstruction)
{
    struct Case {
        const char* Name;
        int Construction;
        bool OutlineOnly;
        Points Expected;
    };
    // East (+Y) is to the right of the northward line.
    const std::vector<Case> cases{
        {"centred", 0, false, {{0, 2.5}, {10, 2.5}, {10, -2.5}, {0, -2.5}}},
        {"line as the left edge", 1, false, {{0, 5}, {10, 5}, {10, 0}, {0, 0}}},
        {"line as the right edge", 2, false, {{0, 0}, {10, 0}, {10, -5}, {0, -5}}},
        // The outline alone loses the first vertex's offset.
        {"outline of the right strip", 1, true, {{10, 5}}},
        {"outline of the left strip", 2, true, {{10, -5}}},
        {"outline of the centred strip", 0, true, {}},
    };
    const auto source = Source(NORTH_10);
    for (const Case& c : cases) {
        const auto result = Build(Params(5, c.Construction, c.OutlineOnly), source);
        ExpectPoints(PointsOf(result), c.Expected, c.Name);
        EXPECT_EQ(result->Kind(), EDIT_CONTOUR) << c.Name;
    }
}

TEST(LineContourGeometry, TheResultIsEmptiedFirstAndItsBoxCoversBothSides)
{
    TEditObj result;
    result.ResetForKind(EDIT_CONTOUR);
    result.AddPoint(100, 100);
    BuildContourAlongLine(Params(5, 0, false), *Source(NORTH_10), result);
    ASSERT_EQ(result.Count(), 4);
    // The far side goes in between the vertices, which widens no box by
    // itself.
    EXPECT_DOUBLE_EQ(result.XMin(), 0);
    EXPECT_DOUBLE_EQ(result.XMax(), 10);
    EXPECT_DOUBLE_EQ(result.YMin(), -2.5);
    EXPECT_DOUBLE_EQ(result.YMax(), 2.5);

    // A source of one vertex builds nothing, and leaves nothing behind.
    BuildContourAlongLine(Params(5, 0, false), *Source({{0, 0}}), result);
    EXPECT_EQ(result.Count(), 0);
    EXPECT_EQ(result.Current(), -1);
}

TEST(LineContourGeometry, CornersAreMitredByWidthAndNarrowWithoutButAHairpinKeepsThePlainWidth)
{
    // North 10 m, then east 10 m; the strip on the inner (right) side.
    const auto source = Source({{0, 0}, {10, 0}, {10, 10}});
    const double w = 4;
    const auto mitred = Build(Params(w, 1, true, true), source);
    ExpectPoints(PointsOf(mitred), {{10 - w, w}, {10 - w, 10}}, "by width");
    // The corner lies Width / cos 45° from the source's corner, Width from
    // both legs.
    EXPECT_NEAR(std::hypot(10 - mitred->GetX(0), mitred->GetY(0)), w / std::cos(PI / 4), 1e-9);

    const auto plain = Build(Params(w, 1, true, false), source);
    const double s = w * std::sin(PI / 4);
    ExpectPoints(PointsOf(plain), {{10 - s, s}, {10 - w, 10}}, "plain width");
    EXPECT_NEAR(std::hypot(10 - plain->GetX(0), plain->GetY(0)), w, 1e-9);

    // Centred, both sides of the corner keep half the width.
    const auto centred = Build(Params(w, 0, false, true), source);
    ExpectPoints(PointsOf(centred), {{0, 2}, {8, 2}, {8, 10}, {12, 10}, {12, -2}, {0, -2}}, "centred");

    // A hairpin's half-turn is a quarter: its mitre would run away, so the
    // turning vertex keeps the plain width.
    const auto hairpin = Build(Params(w, 1, true, true), Source({{0, 0}, {10, 0}, {0, 0}}));
    ExpectPoints(PointsOf(hairpin), {{10 - w, 0}, {0, -w}}, "hairpin");
}

TEST(LineContourGeometry, OnlyLeftTurnsAndRightTurnsOverFifteenDegreesGetFillets)
{
    // North 10 m, then a turn of `turn` radians (positive to the right,
    // towards east) and 10 m more. The last vertex keeps the corner flag of
    // the turn before it.
    auto bent = [](double turn) {
        return Source({{0, 0}, {10, 0}, {10 + 10 * std::cos(turn), 10 * std::sin(turn)}});
    };
    struct Case {
        const char* Name;
        double TurnDegrees;
        int Construction;
        bool Fillets;
        std::vector<double> Expected;
    };
    const std::vector<Case> cases{
        {"10° left", -10, 2, true, {4, 4}},
        {"10° right", 10, 2, true, {0, 0}},
        {"20° right", 20, 1, true, {4, 4}},
        {"10° left, centred", -10, 0, true, {0, 2, 2, 2, 2, 0}},
        {"10° left, fillets off", -10, 2, false, {0, 0}},
    };
    for (const Case& c : cases) {
        const bool outline = c.Construction != 0;
        const auto result = Build(Params(4, c.Construction, outline, true, c.Fillets), bent(c.TurnDegrees * PI / 180));
        EXPECT_EQ(ArcValuesOf(result), c.Expected) << c.Name;
    }
}

TEST(LineContourGeometry, AVertexEqualToThePreviousIsSkippedWhenTheResultAsksForIt)
{
    // A repeated vertex on a northward line: its offset repeats too.
    const auto source = Source({{0, 0}, {10, 0}, {10, 0}, {20, 0}});
    for (bool skip : {true, false}) {
        auto result = std::make_unique<TEditObj>();
        result->ResetForKind(EDIT_CONTOUR);
        result->SetSkipDuplicates(skip);
        BuildContourAlongLine(Params(3, 2, true), *source, *result);
        const Points expected =
            skip ? Points{{10, -3}, {20, -3}} : Points{{10, -3}, {10, -3}, {20, -3}};
        ExpectPoints(PointsOf(result), expected, skip ? "skipping" : "keeping");
    }
}

TEST(LineContourGeometry, AClosedSourceIsOffsetRoundItsFirstVertex)
{
    // A 20 × 20 square traced clockwise on the map: north, east, south,
    // west. Its corners turn right by 90°, so "by width" puts the inner
    // corners exactly 3 m in from both sides.
    const auto source = Source({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, EDIT_CONTOUR);
    TLineContourParams params = Params(3, 1, true);
    params.SourceClosed = true;
    const auto result = Build(params, source);
    ExpectPoints(PointsOf(result), {{17, 3}, {17, 17}, {3, 17}, {3, 3}}, "inner outline");
    EXPECT_EQ(result->Current(), 0);

    // The strip keeps the first vertex laid twice: across the first side
    // at the start and across its corner at the end of each side.
    params.OutlineOnly = false;
    ExpectPoints(PointsOf(Build(params, source)),
                 {{0, 3}, {17, 3}, {17, 17}, {3, 17}, {3, 3}, {0, 0}, {0, 20}, {20, 20}, {20, 0}, {0, 0}},
                 "strip");
}

// --- against shapely -------------------------------------------------------

struct Comparison {
    std::string Name;
    std::string Kind; // CENTRE, RIGHT, LEFT, INSET
    double Width;
    Points Source;
    Points Ours;
};

// Points as (east, north), so that shapely's x runs east and y north.
void WritePoints(std::ostream& out, const Points& points)
{
    out << ' ' << points.size();
    for (auto [x, y] : points)
        out << ' ' << y << ' ' << x;
}

// Each comparison's symmetric difference must stay below 1e-6 of shapely's
// strip area.
void CompareWithShapely(const std::vector<Comparison>& comparisons)
{
    TempDir dir;
    const std::string input = dir.File("strips.txt");
    {
        std::ofstream out(input);
        out.precision(17);
        for (size_t i = 0; i < comparisons.size(); ++i) {
            out << i << ' ' << comparisons[i].Kind << ' ' << comparisons[i].Width;
            WritePoints(out, comparisons[i].Source);
            WritePoints(out, comparisons[i].Ours);
            out << '\n';
        }
    }
    std::istringstream answers(RunPythonTool(std::string(VORLAN_CHECKS_DIR) + "/strip_buffer_check.py", "'" + input + "'"));
    size_t answered = 0;
    size_t id = 0;
    double difference = 0;
    double area = 0;
    while (answers >> id >> difference >> area) {
        ASSERT_LT(id, comparisons.size());
        EXPECT_GT(area, 0) << comparisons[id].Name;
        EXPECT_LT(difference, 1e-6 * area) << comparisons[id].Name << ": shapely's strip " << area;
        ++answered;
    }
    EXPECT_EQ(answered, comparisons.size()) << "shapely answered " << answers.str();
}

// Polylines and rings on the map (X north, Y east) whose turns stay under
// 90°, with turns both ways, and widths well under their segments.
const Points WINDING{{0, 0}, {30, 4}, {52, -8}, {80, 10}, {95, 40}};
const Points ZIGZAG{{0, 0}, {25, 20}, {45, 5}, {70, 12}};
const Points STRAIGHT_WITH_VERTEX{{0, 0}, {10, 10}, {20, 20}};
// Clockwise on the map; the second has one vertex turning the other way.
const Points HEXAGON{{0, 0}, {30, -5}, {50, 15}, {40, 45}, {10, 50}, {-8, 25}};
const Points NOTCHED{{0, 0}, {34, -6}, {52, 14}, {38, 30}, {36, 44}, {8, 48}, {-6, 22}};

TEST(LineContourGeometry, StripsAlongPolylinesEqualShapelysMitredFlatEndedBuffers)
{
    std::vector<Comparison> comparisons;
    struct Line {
        const char* Name;
        const Points& Vertices;
        double Width;
    };
    const Line lines[]{{"winding", WINDING, 4}, {"zigzag", ZIGZAG, 3}, {"straight", STRAIGHT_WITH_VERTEX, 2.5}};
    const std::pair<int, const char*> constructions[]{{0, "CENTRE"}, {1, "RIGHT"}, {2, "LEFT"}};
    for (const Line& line : lines) {
        for (auto [construction, kind] : constructions) {
            const auto result = Build(Params(line.Width, construction, false), Source(line.Vertices));
            comparisons.push_back({std::string(line.Name) + " " + kind, kind, line.Width, line.Vertices, PointsOf(result)});
        }
    }
    CompareWithShapely(comparisons);
}

TEST(LineContourGeometry, TheOutlineOfAClockwiseRingIsShapelysMitredInset)
{
    std::vector<Comparison> comparisons;
    for (auto [name, ring] : {std::pair<const char*, const Points*>{"hexagon", &HEXAGON}, {"notched", &NOTCHED}}) {
        const auto source = Source(*ring, EDIT_CONTOUR);
        ASSERT_LT(source->GetArea(), 0) << name << " runs clockwise";
        TLineContourParams params = Params(3, 1, true);
        params.SourceClosed = true;
        comparisons.push_back({name, "INSET", 3, *ring, PointsOf(Build(params, source))});
    }
    CompareWithShapely(comparisons);
}

} // namespace

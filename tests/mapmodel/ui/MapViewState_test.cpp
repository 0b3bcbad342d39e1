/*
 * Checks the arithmetic and the change rules of a map view without any window. A subclass counts
 * the two notifications the view sends, and tables of cases drive conversions, direct changes,
 * changes requested during a draw, and label texts. In these coordinates X falls as rows go down
 * and Y grows as columns go right, so with one unit per pixel a 400 × 300 view centred on (1000,
 * 2000) has its top at 1150 and its left edge at 1800. Many expected numbers below start from that
 * view.
 */
#include "mapmodel/map/MapViewState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Counts what the view asks of its widget.
class CountingView : public MapViewState {
public:
    int ScaleChanges = 0;
    int Invalidations = 0;
    void ScaleChanged() override { ++ScaleChanges; }

protected:
    void MapInvalidated() override { ++Invalidations; }
};

// 400 pixels wide and 300 high, 1 map unit per pixel, AutoRedraw on.
void Prepare(CountingView& view)
{
    // The size comes first because centring and zooming place the edges by half the client height
    // and width.
    view.SetClientSize(400, 300);
    view.SetAutoRedraw(true);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

// The first four numbers set up the view, Row to Length are the inputs, and the remaining ones are
// the expected results.
struct ConversionCase {
    const char* Name;
    double Scale, Correction, TopX, LeftY;
    int Row, Col;
    double X, Y, Length;
    double RowToMapX, ColToMapY;
    int MapXToRow, MapYToCol, LenPixels;
};

class MapViewStateConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(MapViewStateConversion, ConvertsBothWays)
{
    const ConversionCase& c = GetParam();
    CountingView view;
    Prepare(view);
    // Scale and correction go before the edges: changing either keeps the centre and so moves the
    // top and left, which would undo edges set earlier.
    ASSERT_TRUE(view.SetScaleCorrection(c.Correction));
    ASSERT_TRUE(view.SetScale(c.Scale));
    ASSERT_TRUE(view.SetTopX(c.TopX));
    ASSERT_TRUE(view.SetLeftY(c.LeftY));
    EXPECT_DOUBLE_EQ(view.UnitsPerPixel(), c.Scale * c.Correction);
    // Rows subtract from the top and columns add to the left. For Scale500, row 10 is 1000 - 10 *
    // 0.5 = 995 and column 20 is 2000 + 20 * 0.5 = 2010.
    EXPECT_DOUBLE_EQ(view.RowToMapX(c.Row), c.RowToMapX);
    EXPECT_DOUBLE_EQ(view.ColToMapY(c.Col), c.ColToMapY);
    // Back to pixels, halves go to the even neighbour. With 3 units per pixel, X -7.5 is row 2.5
    // and gives 2, Y 10.5 is column 3.5 and gives 4, and length 4.5 is 1.5 pixels and gives 2.
    EXPECT_EQ(view.MapXToRow(c.X), c.MapXToRow);
    EXPECT_EQ(view.MapYToCol(c.Y), c.MapYToCol);
    EXPECT_EQ(view.MapLenToPixels(c.Length), c.LenPixels);
}

// In the clamping case X -1e6 lies 1e12 rows below the top and Y -1e6 lies 1e12 columns left of
// the edge, both far outside int, so the results are the largest and the smallest int.
INSTANTIATE_TEST_SUITE_P(
    Table, MapViewStateConversion,
    ::testing::Values(
        ConversionCase{"UnitPixels", 1, 1, 0, 0, 10, 20, -10, 20, 10, -10, 20, 10, 20, 10},
        // 1:500: a map length of 10 is 20 pixels.
        ConversionCase{"Scale500", 0.5, 1, 1000, 2000, 10, 20, 995, 2010, 10, 995, 2010, 10, 20, 20},
        // 3 units per pixel; 2.5 and 1.5 round down to even, 3.5 up.
        ConversionCase{"CorrectionHalvesToEven", 2, 1.5, 0, 0, 1, 1, -7.5, 10.5, 4.5, -3, 3, 2, 4, 2},
        // A micro-unit per pixel: far points clamp instead of overflowing.
        ConversionCase{"FarPointsClamp", 0.001, 0.001, 0, 0, 100, 100, -1e6, -1e6, 1e6, -1e-4, 1e-4, IntMax, IntMin,
                       IntMax}),
    [](const auto& info) { return std::string(info.param.Name); });

// A refused case lists the starting state and zero for both counters, so it also proves that
// nothing was changed halfway.
struct ChangeCase {
    const char* Name;
    std::function<bool(MapViewState&)> Change;
    bool Accepted;
    double Scale, Correction, TopX, LeftY;
    int ScaleChanges, Invalidations;
};

class MapViewStateChange : public ::testing::TestWithParam<ChangeCase> {};

// Each case starts from the 400 × 300 view at 1:1000 centred on (1000, 2000).
TEST_P(MapViewStateChange, ChangesOrRefuses)
{
    const ChangeCase& c = GetParam();
    CountingView view;
    Prepare(view);
    ASSERT_TRUE(view.SetCenter(1000, 2000));
    // Centring has already invalidated the map once. It sends no scale event, so the other counter
    // is still zero.
    view.Invalidations = 0;
    EXPECT_EQ(c.Change(view), c.Accepted);
    EXPECT_NEAR(view.GetScale(), c.Scale, 1e-12);
    EXPECT_NEAR(view.ScaleCorrection(), c.Correction, 1e-12);
    EXPECT_NEAR(view.UnitsPerPixel(), c.Scale * c.Correction, 1e-12);
    EXPECT_NEAR(view.TopX(), c.TopX, 1e-9);
    EXPECT_NEAR(view.LeftY(), c.LeftY, 1e-9);
    EXPECT_EQ(view.ScaleChanges, c.ScaleChanges);
    EXPECT_EQ(view.Invalidations, c.Invalidations);
    // The visible frame follows every accepted change.
    EXPECT_DOUBLE_EQ(view.VisibleFrame().TopX, view.TopX());
    // 300 and 400 are the client height and width, so these are the bottom and right edges.
    EXPECT_DOUBLE_EQ(view.VisibleFrame().BottomX, view.RowToMapX(300));
    EXPECT_DOUBLE_EQ(view.VisibleFrame().RightY, view.ColToMapY(400));
}

// New edges follow from the kept centre: at scale 0.5 the top is 1000 + 150 * 0.5 = 1075 and the
// left 2000 - 200 * 0.5 = 1900. Zooming takes the larger of the two ratios: 1000 / 400 = 2.5 beats
// 100 / 300, and the top becomes 50 + 150 * 2.5 = 425. A frame with no extent keeps the scale and
// only recentres. The limit applies to the far edges too: a top of -21474836 is within it, but the
// bottom 300 units lower is not.
INSTANTIATE_TEST_SUITE_P(
    Table, MapViewStateChange,
    ::testing::Values(
        ChangeCase{"Unchanged", [](MapViewState&) { return true; }, true, 1, 1, 1150, 1800, 0, 0},
        ChangeCase{"SetScaleKeepsCentre", [](MapViewState& v) { return v.SetScale(0.5); }, true, 0.5, 1, 1075, 1900,
                   1, 1},
        ChangeCase{"SetScaleFloor", [](MapViewState& v) { return v.SetScale(0.0001); }, true, 0.001, 1, 1000.15,
                   1999.8, 1, 1},
        ChangeCase{"SetScaleZeroFloors", [](MapViewState& v) { return v.SetScale(0); }, true, 0.001, 1, 1000.15,
                   1999.8, 1, 1},
        ChangeCase{"CorrectionKeepsCentreWithoutScaleEvent",
                   [](MapViewState& v) { return v.SetScaleCorrection(2); }, true, 1, 2, 1300, 1600, 0, 1},
        ChangeCase{"CorrectionFloor", [](MapViewState& v) { return v.SetScaleCorrection(-5); }, true, 1, 0.001,
                   1000.15, 1999.8, 0, 1},
        ChangeCase{"SetTopX", [](MapViewState& v) { return v.SetTopX(500); }, true, 1, 1, 500, 1800, 0, 1},
        ChangeCase{"SetLeftY", [](MapViewState& v) { return v.SetLeftY(-70); }, true, 1, 1, 1150, -70, 0, 1},
        ChangeCase{"ScaleNaNRefused", [](MapViewState& v) { return v.SetScale(NaN); }, false, 1, 1, 1150, 1800, 0,
                   0},
        ChangeCase{"CorrectionInfRefused", [](MapViewState& v) { return v.SetScaleCorrection(Inf); }, false, 1, 1,
                   1150, 1800, 0, 0},
        ChangeCase{"CentreInfRefused", [](MapViewState& v) { return v.SetCenter(Inf, 0); }, false, 1, 1, 1150, 1800,
                   0, 0},
        // Bounds must fit 32-bit store units (hundredths): 21 474 836.47.
        ChangeCase{"CentreNearStoreLimit", [](MapViewState& v) { return v.SetCenter(2e7, -2e7); }, true, 1, 1,
                   20000150, -20000200, 0, 1},
        ChangeCase{"CentrePastStoreLimitRefused", [](MapViewState& v) { return v.SetCenter(0, 2.2e7); }, false, 1,
                   1, 1150, 1800, 0, 0},
        ChangeCase{"TopXPastStoreLimitRefused", [](MapViewState& v) { return v.SetTopX(-21474836); }, false, 1, 1,
                   1150, 1800, 0, 0},
        ChangeCase{"ScaleOverflowingBoundsRefused", [](MapViewState& v) { return v.SetScale(1e7); }, false, 1, 1,
                   1150, 1800, 0, 0},
        // The frame is wider than the view: Y fills the width, X is centred.
        ChangeCase{"ZoomToWideFrame", [](MapViewState& v) { return v.ZoomToFrame(100, 1000, 0, 0); }, true, 2.5, 1,
                   425, 0, 1, 1},
        // Taller: X fills the height, Y is centred.
        ChangeCase{"ZoomToTallFrame", [](MapViewState& v) { return v.ZoomToFrame(0, 0, 900, 100); }, true, 3, 1,
                   900, -550, 1, 1},
        // 1:0.5, below the SetScale floor: the frame is not clamped.
        ChangeCase{"ZoomToTinyFrameNoClamp", [](MapViewState& v) { return v.ZoomToFrame(0, 0, 0.15, 0.2); }, true,
                   0.0005, 1, 0.15, 0, 1, 1},
        ChangeCase{"ZoomToPointCentres", [](MapViewState& v) { return v.ZoomToFrame(10, 20, 10, 20); }, true, 1, 1,
                   160, -180, 0, 1},
        ChangeCase{"ZoomToHugeFrameRefused", [](MapViewState& v) { return v.ZoomToFrame(-1e300, 0, 1e300, 1); },
                   false, 1, 1, 1150, 1800, 0, 0},
        ChangeCase{"ZoomToNaNRefused", [](MapViewState& v) { return v.ZoomToFrame(NaN, 0, 1, 1); }, false, 1, 1,
                   1150, 1800, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MapViewState, CentreRoundTrips)
{
    CountingView view;
    Prepare(view);
    view.SetCenter(1000, 2000);
    EXPECT_DOUBLE_EQ(view.TopX(), 1150);
    EXPECT_DOUBLE_EQ(view.LeftY(), 1800);
    EXPECT_DOUBLE_EQ(view.GetCenterX(), 1000);
    EXPECT_DOUBLE_EQ(view.GetCenterY(), 2000);
    EXPECT_EQ(view.MapXToRow(1000), 150);
    EXPECT_EQ(view.MapYToCol(2000), 200);
    // A screen point holds the column first and the row second, while map pairs hold the vertical
    // X first. Column 400 and row 300 are therefore Y 2200 and X 850.
    view.SetCursorPoint({400, 300});
    EXPECT_DOUBLE_EQ(view.GetCursorX(), 850);
    EXPECT_DOUBLE_EQ(view.GetCursorY(), 2200);
}

TEST(MapViewState, PointVisibleStrictlyInsideFrame)
{
    CountingView view;
    Prepare(view);
    view.SetCenter(1000, 2000); // X 850..1150, Y 1800..2200
    EXPECT_TRUE(view.IsPointVisible(1000, 2000));
    EXPECT_TRUE(view.IsPointVisible(1149.9, 1800.1));
    // The next four points lie exactly on the top, bottom, left and right edges, and none of them
    // counts as visible.
    EXPECT_FALSE(view.IsPointVisible(1150, 2000));
    EXPECT_FALSE(view.IsPointVisible(850, 2000));
    EXPECT_FALSE(view.IsPointVisible(1000, 1800));
    EXPECT_FALSE(view.IsPointVisible(1000, 2200));
}

TEST(MapViewState, ZoomToFrameTurnsAutoRedrawOnUnlessRefused)
{
    CountingView view;
    // Prepare is not used here because it would already turn AutoRedraw on.
    view.SetClientSize(400, 300);
    EXPECT_FALSE(view.ZoomToFrame(NaN, 0, 100, 100));
    EXPECT_FALSE(view.AutoRedraw());
    EXPECT_TRUE(view.ZoomToFrame(0, 0, 100, 100));
    EXPECT_TRUE(view.AutoRedraw());
    // The single invalidation comes from the accepted zoom, so AutoRedraw must be on by the time
    // the view decides whether to invalidate.
    EXPECT_EQ(view.Invalidations, 1);
}

TEST(MapViewState, NoInvalidationWithoutAutoRedraw)
{
    CountingView view;
    view.SetClientSize(400, 300);
    view.SetScale(2);
    view.SetCenter(5, 5);
    EXPECT_EQ(view.Invalidations, 0);
    // The scale event does not depend on AutoRedraw. SetScale sends it, and SetCenter adds none.
    EXPECT_EQ(view.ScaleChanges, 1);
}

TEST(MapViewState, EmptyViewZoomsWithScaleOne)
{
    // No rows and no columns: both directions fall back to scale 1.
    CountingView view;
    // Starting from 4 shows that the 1 below is set by the zoom and not left over from before.
    view.SetScale(4);
    EXPECT_TRUE(view.ZoomToFrame(0, 0, 100, 100));
    EXPECT_DOUBLE_EQ(view.GetScale(), 1);
}

// The four numbers are checked twice: as the pending values during the draw and as the actual ones
// after it.
struct PendingCase {
    const char* Name;
    std::function<void(MapViewState&)> WhileDrawing;
    double CenterX, CenterY, Scale, Correction;
};

class MapViewStatePending : public ::testing::TestWithParam<PendingCase> {};

// From the 400 × 300 view at 1:1000 centred on (1000, 2000): requests made
// while drawing change nothing, then apply once.
TEST_P(MapViewStatePending, RecordedWhileDrawingAppliedOnce)
{
    const PendingCase& c = GetParam();
    CountingView view;
    Prepare(view);
    view.SetCenter(1000, 2000);
    view.ScaleChanges = 0;
    view.Invalidations = 0;
    {
        // The view counts as drawing until this object is destroyed, so the inner braces decide
        // when the requests may be applied.
        MapViewState::DrawingScope drawing(view);
        c.WhileDrawing(view);
        // Applying is refused during a draw and must not drop the request, which is why the
        // pending values are read after this call.
        EXPECT_FALSE(view.ApplyPendingChanges());
        EXPECT_DOUBLE_EQ(view.TopX(), 1150);
        EXPECT_DOUBLE_EQ(view.LeftY(), 1800);
        EXPECT_DOUBLE_EQ(view.GetScale(), 1);
        EXPECT_DOUBLE_EQ(view.ScaleCorrection(), 1);
        EXPECT_EQ(view.ScaleChanges, 0);
        EXPECT_EQ(view.Invalidations, 0);
        EXPECT_TRUE(view.PendingChanges());
        EXPECT_NEAR(view.PendingCenterX(), c.CenterX, 1e-9);
        EXPECT_NEAR(view.PendingCenterY(), c.CenterY, 1e-9);
        EXPECT_NEAR(view.PendingScale(), c.Scale, 1e-12);
        EXPECT_NEAR(view.PendingCorrection(), c.Correction, 1e-12);
    }
    EXPECT_FALSE(view.Drawing());
    EXPECT_TRUE(view.ApplyPendingChanges());
    EXPECT_FALSE(view.PendingChanges());
    EXPECT_NEAR(view.GetCenterX(), c.CenterX, 1e-9);
    EXPECT_NEAR(view.GetCenterY(), c.CenterY, 1e-9);
    EXPECT_NEAR(view.GetScale(), c.Scale, 1e-12);
    EXPECT_NEAR(view.ScaleCorrection(), c.Correction, 1e-12);
    // Applying sends one scale event even when only the centre or the correction was requested,
    // unlike the direct calls, which send none for those.
    EXPECT_EQ(view.ScaleChanges, 1);
    // The request was used up by the first call, so there is nothing left to apply.
    EXPECT_FALSE(view.ApplyPendingChanges());
}

// Pending values hold a centre, so edge requests are converted: a top of 500 gives centre 500 -
// 150 = 350, and a left edge of 0 gives 0 + 200 = 200.
INSTANTIATE_TEST_SUITE_P(
    Table, MapViewStatePending,
    ::testing::Values(
        PendingCase{"SetScale", [](MapViewState& v) { v.SetScale(0.5); }, 1000, 2000, 0.5, 1},
        PendingCase{"SetScaleCorrection", [](MapViewState& v) { v.SetScaleCorrection(1.25); }, 1000, 2000, 1,
                    1.25},
        PendingCase{"SetCenter", [](MapViewState& v) { v.SetCenter(10, 20); }, 10, 20, 1, 1},
        PendingCase{"SetTopX", [](MapViewState& v) { v.SetTopX(500); }, 350, 2000, 1, 1},
        PendingCase{"SetLeftY", [](MapViewState& v) { v.SetLeftY(0); }, 1000, 200, 1, 1},
        // A later request builds on the earlier ones of the same draw.
        PendingCase{"ScaleThenCentre",
                    [](MapViewState& v) {
                        v.SetScale(0.5);
                        v.SetCenter(10, 20);
                    },
                    10, 20, 0.5, 1},
        PendingCase{"ScaleThenScroll",
                    [](MapViewState& v) {
                        v.SetScale(2);
                        // The edge is converted with the pending scale 2, giving 1000 - 150 * 2 =
                        // 700. The scale still in force would give 850.
                        v.SetTopX(1000);
                    },
                    700, 2000, 2, 1},
        PendingCase{"ZoomToFrame", [](MapViewState& v) { v.ZoomToFrame(0, 0, 900, 100); }, 450, 50, 3, 1},
        PendingCase{"RefusedRequestKeepsEarlier",
                    [](MapViewState& v) {
                        v.SetCenter(10, 20);
                        // One coordinate that is not finite refuses the whole request, so the
                        // valid 0 is not taken either.
                        v.SetCenter(NaN, 0);
                    },
                    10, 20, 1, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MapViewState, DrawingScopeEndsOnException)
{
    CountingView view;
    try {
        MapViewState::DrawingScope drawing(view);
        EXPECT_TRUE(view.Drawing());
        // Unwinding destroys the scope and ends the drawing state. If the state stayed on, later
        // changes would only be recorded and never applied.
        throw std::runtime_error("layer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(view.Drawing());
}

// Shared by the scale and the coordinate labels, so Value is a scale in one table and a map
// coordinate in the other.
struct LabelCase {
    const char* Name;
    double Value;
    const char* Text;
};

class MapViewStateScaleLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(MapViewStateScaleLabel, Text)
{
    EXPECT_EQ(MapViewState::ScaleLabelText(GetParam().Value), GetParam().Text);
}

// The ratio is the scale times 1000, with spaces between groups of three digits. Below 0.001 the
// sides swap: 0.0005 * 1000 is 0.5, which reads 2:1. Zero has no ratio and gives an empty text.
INSTANTIATE_TEST_SUITE_P(Table, MapViewStateScaleLabel,
                         ::testing::Values(LabelCase{"Scale500", 0.5, "1:500"},
                                           LabelCase{"Thousands", 2000, "1:2 000 000"},
                                           LabelCase{"OneToOne", 0.001, "1:1"},
                                           LabelCase{"TwoToOne", 0.0005, "2:1"},
                                           LabelCase{"Zero", 0, ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

class MapViewStateCoordLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(MapViewStateCoordLabel, Text)
{
    EXPECT_EQ(MapViewState::CoordLabelText(GetParam().Value), GetParam().Text);
}

// Coordinates are rounded to two decimals and padded on the left to 12 characters. A longer value
// is not cut: 12345678.5 takes 13.
INSTANTIATE_TEST_SUITE_P(Table, MapViewStateCoordLabel,
                         ::testing::Values(LabelCase{"Padded", 1150, "    1 150.00"},
                                           LabelCase{"Negative", -3.14159, "       -3.14"},
                                           LabelCase{"FullWidth", 1234567.891, "1 234 567.89"},
                                           LabelCase{"Wider", 12345678.5, "12 345 678.50"}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace

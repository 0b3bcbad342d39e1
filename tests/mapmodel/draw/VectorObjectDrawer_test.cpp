/*
 * Draws contours and lines onto a canvas that records its calls, and compares the recorded
 * coordinates, text and pens with values worked out by hand. Each test first sets the styles, pass
 * flags, selection and marker switches on the context, since the drawer takes its settings from
 * there, and then calls the drawer. Small helpers turn the recorded calls into one string per path
 * or polygon. The log keeps growing, so a test that compares a second drawing clears it first. The
 * last tests check that drawing from stored words gives the same calls as drawing from loaded
 * points, also on a very large view.
 */
#include "mapmodel/draw/VectorObjectDrawer.h"

#include "foundation/styles/TFSSymContur.h"
#include "mapmodel/draw/TEasyStyle.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/mapmodel/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The view of the clipper tests: store 0..1000 in X and Y on a 100 × 100
// device; a store point (X, Y) is drawn at (Y / 10, (1000 − X) / 10).
class DrawView : public ::testing::Test {
protected:
    void SetUp() override
    {
        TMapDrawParams params;
        params.DC = &Dc;
        params.Frame = TRectDouble{10, 0, 10, 0};
        params.x2 = 100;
        params.y2 = 100;
        params.Pass = 0;
        // A refused view returns here, before the selection pen is made, and gtest then skips the
        // test body.
        ASSERT_TRUE(Context.SetView(params));
        Context.CreateSelectionPen();
    }

    // Paths drawn by MoveTo/LineTo with the given pen colour, one string per
    // MoveTo.
    std::vector<std::string> Paths(uint32_t penColor) const
    {
        std::vector<std::string> paths;
        for (const CanvasCall& call : Dc.Calls()) {
            if (call.Name != "MoveTo" && call.Name != "LineTo")
                continue;
            // The pen is the one recorded with each call, so a MoveTo made under another pen is
            // left out, and a LineTo after it would join the path before. The strings are right
            // only if the pen is selected before the MoveTo.
            if (!call.Pen || call.Pen->Color() != penColor)
                continue;
            std::string point = "(" + std::to_string(call.Args[0]) + "," + std::to_string(call.Args[1]) + ")";
            // The second condition also keeps back() from being called on an empty vector when a
            // LineTo comes first.
            if (call.Name == "MoveTo" || paths.empty())
                paths.push_back(point);
            else
                paths.back() += point;
        }
        return paths;
    }

    // Selection outlines and markers are both recorded as MoveTo and LineTo, so the pen colour is
    // what separates them; the two colours have to differ.
    std::vector<std::string> SelectionPaths() const { return Paths(Switches().SelLineColor); }
    std::vector<std::string> MarkerPaths() const { return Paths(0x000080); }

    std::vector<std::string> Polygons() const
    {
        std::vector<std::string> polygons;
        for (const CanvasCall& call : Dc.CallsNamed("Polygon")) {
            std::string s;
            for (const TPoint& p : call.Points)
                s += "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
            polygons.push_back(s);
        }
        return polygons;
    }

    // The context receives the address of Dc through SetView and the drawer is built on the
    // context, so this order lets each one outlive what depends on it.
    RecordingCanvas Dc{100, 100, 96};
    VectorDrawContext Context;
    VectorObjectDrawer Drawer{Context};
};

// The code is what the drawer writes as the object number when ObjectNumbers is on.
TAMObject Object(const std::vector<PointSpec>& points, int32_t code = 0)
{
    return MakeOutline(points, code);
}

} // namespace

TEST_F(DrawView, ContourAroundTheViewFillsTheWholeView)
{
    TEasyStyle easy;
    easy.CreateTools(1, 4, 500);
    // The context is given the address of a local, so all drawing has to happen before the test
    // body ends.
    Context.EasyStyle = &easy;
    Context.PassLine = false;
    Drawer.DrawContourObject(Object({{-500, -500}, {-500, 1500}, {1500, 1500}, {1500, -500}}));
    EXPECT_EQ(Polygons(), std::vector<std::string>{"(0,0)(0,100)(100,100)(100,0)(0,0)"});
}

TEST_F(DrawView, ContourInOneOutsideRegionDrawsNothing)
{
    TEasyStyle easy;
    easy.CreateTools(1, 4, 500);
    Context.EasyStyle = &easy;
    // Selection is on so that the empty log also rules out a selection outline. The first contour
    // stays south of the view; the second stays in the south-west corner region, where the fill
    // walk yields just the point (0,100), too little for a polygon.
    Context.Selected = true;
    Drawer.DrawContourObject(Object({{-100, 100}, {-200, 500}, {-100, 900}}));
    Drawer.DrawContourObject(Object({{-100, -100}, {-200, -500}, {-300, -100}}));
    EXPECT_TRUE(Dc.Calls().empty());
}

// The segment from {200, 200} to {800, 800} lies wholly inside the view, so it is the number of
// points and not clipping that stops the drawing.
TEST_F(DrawView, ContourOfTwoPointsIsNotDrawn)
{
    TEasyStyle easy;
    easy.CreateTools(1, 4, 500);
    Context.EasyStyle = &easy;
    Drawer.DrawContourObject(Object({{200, 200}, {800, 800}}));
    EXPECT_TRUE(Dc.Calls().empty());
}

TEST_F(DrawView, InsideContourOutlineClosesOnItsFirstVertex)
{
    // An area style variant without elements draws nothing, which leaves
    // the selection outline to show the outline's points.
    TFSSymContur area;
    Context.AreaStyle = &area;
    Context.Selected = true;
    Drawer.DrawContourObject(Object({{200, 200}, {200, 800}, {800, 800}, {800, 200}}));
    // Store (200, 200) is drawn at 200 / 10 = 20 across and (1000 − 200) / 10 = 80 down. The
    // outline is made of single strokes, so the first vertex has to come again at the end to draw
    // the closing edge.
    EXPECT_EQ(SelectionPaths(), std::vector<std::string>{"(20,80)(80,80)(80,20)(20,20)(20,80)"});
    ASSERT_FALSE(Dc.CallsNamed("LineTo").empty());
    EXPECT_EQ(Dc.CallsNamed("LineTo")[0].Pen, Context.SelectionPen);
}

TEST_F(DrawView, InsideContourWithEasyStyleIsOnePolygon)
{
    TEasyStyle easy;
    easy.CreateTools(1, 4, 500);
    Context.EasyStyle = &easy;
    Drawer.DrawContourObject(Object({{200, 200}, {200, 800}, {800, 800}, {800, 200}}));
    // Polygon joins the last point to the first by itself, so four vertices are enough here,
    // unlike in the stroked outline.
    EXPECT_EQ(Polygons(), std::vector<std::string>{"(20,80)(80,80)(80,20)(20,20)"});
    EXPECT_TRUE(SelectionPaths().empty());
}

TEST_F(DrawView, BorderContourOutlineIsDrawnInRunsInsideTheView)
{
    Context.PassFirst = false;
    Context.Selected = true;
    // Half below the view: the outline leaves through the south and comes
    // back; the edge along the south outside is not drawn.
    Drawer.DrawContourObject(Object({{500, 200}, {500, 800}, {-500, 800}, {-500, 200}}));
    // Vertices are not cut at the view: store X -500 is drawn at (1000 + 500) / 10 = 150, below
    // the device. The edge from (80,150) to (20,150) lies wholly outside and is skipped, so the
    // way back starts a new path with its own MoveTo.
    EXPECT_EQ(SelectionPaths(), (std::vector<std::string>{"(20,50)(80,50)(80,150)", "(20,150)(20,50)"}));
}

TEST_F(DrawView, BorderContourFillIsTheClippedPolygon)
{
    TEasyStyle easy;
    easy.CreateTools(1, 4, 500);
    Context.EasyStyle = &easy;
    Context.PassLine = false;
    Drawer.DrawContourObject(Object({{500, 200}, {500, 800}, {-500, 800}, {-500, 200}}));
    // The same contour as in the outline test, but the fill is cut at the bottom edge: its lower
    // points lie at 100 instead of 150.
    EXPECT_EQ(Polygons(), std::vector<std::string>{"(20,100)(20,50)(80,50)(80,100)"});
}

TEST_F(DrawView, LineWithOnlyOneCrossingSegmentDrawsThatSegment)
{
    Context.Selected = true;
    Context.DrawFlags |= DRAW_VERTEX_MARKERS;
    Context.LayerActive = true;
    // South, south, north, north: only the middle segment passes the view.
    Drawer.DrawLineObject(Object({{-100, 100}, {-200, 500}, {1100, 500}, {1200, 900}}));
    // The ends are the segment's own vertices, not its crossings with the view: X -200 gives 120
    // and X 1100 gives -10.
    EXPECT_EQ(SelectionPaths(), std::vector<std::string>{"(50,120)(50,-10)"});
    // A segment drawn alone gets no vertex markers.
    EXPECT_TRUE(MarkerPaths().empty());
}

TEST_F(DrawView, CloseVerticesGiveOneScreenPoint)
{
    Context.Selected = true;
    // 0.5 and 0.7 pixels from the first vertex: both dropped; the first is
    // kept.
    Drawer.DrawLineObject(Object({{500, 500}, {505, 505}, {507, 500}, {500, 600}}));
    EXPECT_EQ(SelectionPaths(), std::vector<std::string>{"(50,50)(60,50)"});
    Dc.Clear();
    // The second point lies at 50.5 across and 49.5 down; both halves round to the even 50, so it
    // falls on the first point, and one point makes no line.
    Drawer.DrawLineObject(Object({{500, 500}, {505, 505}}));
    EXPECT_TRUE(Dc.Calls().empty());
    // Steps of 1 pixel: each point is measured from the last one kept, not
    // from the one dropped before it.
    Dc.Clear();
    // On the device the points stand at 50, 51, 52, 53 and 54: 51 is too close to 50, 52 is 2 away
    // and kept, 53 is too close to 52, 54 is kept. Measured from the dropped neighbour, every step
    // would be 1 and only the first point would remain.
    Drawer.DrawLineObject(Object({{500, 500}, {500, 510}, {500, 520}, {500, 530}, {500, 540}}));
    EXPECT_EQ(SelectionPaths(), std::vector<std::string>{"(50,50)(52,50)(54,50)"});
}

TEST_F(DrawView, VertexMarkersOnVerticesAndFilletCornersOnTheDevice)
{
    Context.DrawFlags |= DRAW_VERTEX_MARKERS;
    Context.LayerActive = true;
    // The vertices are drawn at (20, 50), (50, 50) and (50, 150). The first two get an upright
    // cross reaching 5 pixels each way. The fillet corner gets diagonals and a smaller cross; as
    // GDI's LineTo leaves out its end pixel, a stroke from 76 to 85 covers 76 to 84, evenly around
    // 80.
    TAMObject line = Object({{500, 200}, {500, 500}, {-500, 500}});
    line.FilletCorners().AddDblXY(800, 800);   // (80, 20)
    line.FilletCorners().AddDblXY(-800, 800);  // below the device
    Drawer.DrawLineObject(line);
    // The vertex below the device rectangle gets no cross.
    EXPECT_EQ(MarkerPaths(), (std::vector<std::string>{"(20,45)(20,55)", "(15,50)(25,50)", "(50,45)(50,55)",
                                                      "(45,50)(55,50)", "(76,16)(85,25)", "(76,24)(85,15)",
                                                      "(78,20)(83,20)", "(80,18)(80,23)"}));
    const std::vector<CanvasCall> lines = Dc.CallsNamed("LineTo");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].Pen->Width(), 1);
    EXPECT_EQ(lines[0].Rop2, R2_COPYPEN);
}

TEST_F(DrawView, NoMarkersWithoutMarkerModeOrWhenTheLayerIsInactive)
{
    // Markers need both the flag and an active layer. The first drawing lacks the flag and the
    // second the active layer; neither may leave a marker, so the log need not be cleared between
    // them.
    Context.LayerActive = true;
    Drawer.DrawLineObject(Object({{500, 200}, {500, 500}}));
    Context.DrawFlags |= DRAW_VERTEX_MARKERS;
    Context.LayerActive = false;
    Drawer.DrawLineObject(Object({{500, 200}, {500, 500}}));
    EXPECT_TRUE(MarkerPaths().empty());
}

TEST_F(DrawView, ObjectNumberAtTheBoxCentreWithOffsets)
{
    Context.ObjectNumbers = true;
    Context.NumberOffsetX = 3;
    Context.NumberOffsetY = -2;
    // The box spans X 200 to 800 and Y 200 to 600, so its centre (500, 400) is drawn at (40, 50),
    // and the offsets 3 and -2 move it to (43, 48). The mean of the three vertices would lie at
    // about 47 across instead.
    Drawer.DrawContourObject(Object({{200, 200}, {200, 600}, {800, 600}}, 17));
    const std::vector<CanvasCall> texts = Dc.CallsNamed("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "17");
    EXPECT_EQ(texts[0].Args, (std::vector<int64_t>{43, 48}));
    EXPECT_EQ(texts[0].TextAlign, TA_CENTER | TA_BASELINE);

    Dc.Clear();
    Context.PassDB = false;
    Drawer.DrawContourObject(Object({{200, 200}, {200, 600}, {800, 600}}, 17));
    EXPECT_TRUE(Dc.CallsNamed("TextOut").empty());
}

TEST_F(DrawView, LayerStateFollowsThePassAndTheActiveFlag)
{
    TMapLayer layer(nullptr);
    layer.SetDrawPass(3);
    layer.SetActive(false);
    TMapDrawParams params;
    params.DC = &Dc;
    params.Frame = TRectDouble{10, 0, 10, 0};
    params.x2 = 100;
    params.y2 = 100;
    params.Pass = 1;
    ASSERT_TRUE(Context.SetView(params));
    // The pass of the view arrives through SetView and is matched here with the layer's own, so
    // this call has to follow SetView: view pass 1 against layer pass 3 clears the three pass
    // flags, 3 against 3 sets them.
    Context.TakeLayerState(layer);
    EXPECT_FALSE(Context.PassFirst);
    EXPECT_FALSE(Context.PassLine);
    EXPECT_FALSE(Context.PassDB);
    EXPECT_FALSE(Context.LayerActive);
    params.Pass = 3;
    layer.SetActive(true);
    ASSERT_TRUE(Context.SetView(params));
    Context.TakeLayerState(layer);
    EXPECT_TRUE(Context.PassFirst);
    EXPECT_TRUE(Context.PassLine);
    EXPECT_TRUE(Context.PassDB);
    EXPECT_TRUE(Context.LayerActive);
}

namespace {

// The store's words of an object's points: Y, X per point.
std::vector<int32_t> StoredWords(const std::vector<PointSpec>& points)
{
    // Two words per point with Y first, the reverse of PointSpec: {200, 800} becomes 800, 200. The
    // cast drops fractions, so only whole coordinates survive unchanged.
    std::vector<int32_t> words;
    for (const PointSpec& p : points) {
        words.push_back(int32_t(p.Y));
        words.push_back(int32_t(p.X));
    }
    return words;
}

// Every call with its points, arguments, text and pen colour.
std::vector<std::string> CallTrace(const RecordingCanvas& dc)
{
    // Two equal traces agree in the order, name, arguments, points, text and pen colour of the
    // calls; pen width, drawing mode and text alignment are not part of them.
    std::vector<std::string> trace;
    for (const CanvasCall& call : dc.Calls()) {
        std::string s = call.Name;
        for (int64_t a : call.Args)
            s += " " + std::to_string(a);
        for (const TPoint& p : call.Points)
            s += " (" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
        s += " " + call.Text;
        if (call.Pen)
            s += " pen " + std::to_string(call.Pen->Color());
        trace.push_back(s);
    }
    return trace;
}

} // namespace

// Objects drawn from the store's words draw exactly as the same objects
// loaded: wholly inside (close vertices dropped), across the view's edge
// (clipped from the points loaded then), with markers, selection and the
// object number; the work object holds another object's points before.
TEST_F(DrawView, StoredWordsDrawAsTheLoadedObject)
{
    struct Case {
        const char* Name;
        bool Contour;
        std::vector<PointSpec> Points;
    };
    // In the first case {204, 803} lies at 80.3 across and 79.6 down, which rounds to the same
    // pixel as {200, 800}, so both ways of drawing have to drop it.
    const Case cases[] = {
        {"inside contour", true, {{200, 200}, {200, 800}, {204, 803}, {800, 800}, {800, 200}}},
        {"border contour", true, {{500, 200}, {500, 800}, {-500, 800}, {-500, 200}}},
        {"two-point contour", true, {{200, 200}, {800, 800}}},
        {"inside line", false, {{500, 500}, {505, 505}, {507, 500}, {500, 600}, {500, 610}, {500, 630}}},
        {"line across the view", false, {{-100, 100}, {-200, 500}, {1100, 500}, {1200, 900}}},
        {"one-point line", false, {{300, 300}}},
    };
    TFSSymContur area;
    Context.AreaStyle = &area;
    Context.Selected = true;
    Context.DrawFlags |= DRAW_VERTEX_MARKERS;
    Context.LayerActive = true;
    Context.ObjectNumbers = true;
    // Makes sure the quick conversion is in use; otherwise the inside cases would pass through the
    // checked rounding and compare nothing new.
    ASSERT_TRUE(Context.QuickView());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TAMObject loaded = Object(c.Points, 17);
        Dc.Clear();
        if (c.Contour)
            Drawer.DrawContourObject(loaded);
        else
            Drawer.DrawLineObject(loaded);
        std::vector<std::string> expected = CallTrace(Dc);

        // Its points differ from those of every case, so reading them instead of the words would
        // change the trace. The code is 17 in both objects because the number is drawn too. A new
        // object is made for each case, as drawing may load points into it.
        TAMObject stale = Object({{900, 900}, {950, 950}, {990, 900}}, 17);
        std::vector<int32_t> words = StoredWords(c.Points);
        Dc.Clear();
        if (c.Contour)
            Drawer.DrawContourObject(stale, words);
        else
            Drawer.DrawLineObject(stale, words);
        EXPECT_EQ(CallTrace(Dc), expected);
    }
}

// A view whose pixels reach beyond the quick range of the rounding takes
// the checked rounding for objects wholly inside too, with the same close
// vertex drop.
TEST_F(DrawView, HugeViewConvertsWithTheCheckedRounding)
{
    TMapDrawParams params;
    params.DC = &Dc;
    params.Frame = TRectDouble{10, 0, 10, 0};
    // 1'000'000'000 pixels over 1000 store units make 1'000'000 pixels per unit, so a step of one
    // unit is far from being a close vertex; of the four points below only the exact repeat of
    // {500, 501} is dropped. The coordinates still fit into 32 bits.
    params.x2 = 1'000'000'000;
    params.y2 = 1'000'000'000;
    ASSERT_TRUE(Context.SetView(params));
    EXPECT_FALSE(Context.QuickView());
    Context.Selected = true;
    Drawer.DrawLineObject(Object({{500, 500}, {500, 501}, {500, 501}, {501, 501}}));
    EXPECT_EQ(SelectionPaths(), std::vector<std::string>{"(500000000,500000000)(501000000,500000000)"
                                                         "(501000000,499000000)"});
    Dc.Clear();
    TAMObject stale = Object({{900, 900}, {950, 950}});
    // The vector of words is a temporary that lives until the end of this statement, long enough
    // for the call. The expected path is the same as for the loaded object above.
    Drawer.DrawLineObject(stale, StoredWords({{500, 500}, {500, 501}, {500, 501}, {501, 501}}));
    EXPECT_EQ(SelectionPaths(), std::vector<std::string>{"(500000000,500000000)(501000000,500000000)"
                                                         "(501000000,499000000)"});
}

// The edit overlay of the object under edit: handle positions, the note
// layout, what the overlay draws (recorded), that drawing it twice restores
// the view (QImage), and the handle and card hit tests.

#include "tests/mapmodel/store/StoreTestSupport.h"

#include "mapmodel/draw/TextMeasure.h"
#include "mapmodel/map/MapViewInterface.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/Numbers.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// One map unit per pixel: column = Y - 2000, row = 1000 - X.
class UnitView : public MapViewInterface {
public:
    double RowToMapX(int row) const override { return 1000.0 - row; }
    double ColToMapY(int col) const override { return 2000.0 + col; }
    int MapXToRow(double x) const override { return RoundToInt(1000 - x); }
    int MapYToCol(double y) const override { return RoundToInt(y - 2000); }
    int MapLenToPixels(double length) const override { return RoundToInt(length); }
    double GetCenterX() const override { return 900; }
    double GetCenterY() const override { return 2100; }
};

// Map point of a screen position on UnitView.
double XOfRow(int row)
{
    return 1000.0 - row;
}
double YOfCol(int col)
{
    return 2000.0 + col;
}

// A vertex in screen terms, column first. The map takes X from the row and Y from the column, so
// the order flips when it is added; leaving out the last two fields gives a plain vertex.
struct ScreenVertex {
    int Col = 0;
    int Row = 0;
    uint8_t Type = VERTEX_PLAIN;
    double Arc = 0;
};

// Duplicate skipping is off so that vertices sharing a position, as in the hit test, are kept. The
// map coordinates passed on come back from UnitView as the same pixels, which lets the tests state
// expected values in pixels.
void FillOutline(TEditObj& obj, uint8_t kind, const std::vector<ScreenVertex>& vertices)
{
    obj.ResetForKind(kind);
    obj.SetSkipDuplicates(false);
    for (const ScreenVertex& v : vertices) {
        // An arc vertex needs its value along with the position; the other types are a mark set on
        // a plain vertex once it is in the list.
        if (v.Type == VERTEX_ARC) {
            obj.AddArcPoint(XOfRow(v.Row), YOfCol(v.Col), v.Arc);
        } else {
            obj.AddPoint(XOfRow(v.Row), YOfCol(v.Col));
            obj.Items(obj.Count() - 1)->Type = v.Type;
        }
    }
    obj.UpdateBounds();
}

// A layer whose objects have data cards.
class CardLayer : public TMapLayer {
public:
    CardLayer() : TMapLayer(nullptr) {}
    std::unique_ptr<TObjList> Create() const override { return std::make_unique<CardLayer>(); }
    bool HasViewForms() override { return true; }
};

// A line on screen row 50 from column 20 to 120 (its middle at column 70)
// with a locator of code 7 on a layer with cards.
void MakeCardLine(TEditObj& obj, CardLayer& layer)
{
    FillOutline(obj, EDIT_LINE, {{20, 50}, {120, 50}});
    // The locator supplies the code and the layer. The card position expected below follows from
    // the middle of the edited line, (70, 50), not from the locator's points.
    obj.SetLocator(std::make_unique<TFindPolyData>(MakeOutline({{0, 0}, {100, 100}}, 7), 0, 0, &layer));
    // A fatal assertion in a helper leaves just the helper; the calling test is marked as failed
    // but runs on.
    ASSERT_TRUE(obj.HasCard());
}

// Collects where strokes end, in drawing order. Starting points are left out, so an expected list
// reads as one entry a stroke.
std::vector<TPoint> LineEnds(const RecordingCanvas& canvas)
{
    std::vector<TPoint> ends;
    for (const CanvasCall& call : canvas.CallsNamed("LineTo"))
        ends.push_back(TPoint{int32_t(call.Args[0]), int32_t(call.Args[1])});
    return ends;
}

} // namespace

// The overlay combines its pen with the screen by R2_NOTXORPEN, the inverse of exclusive or, which
// undoes itself when repeated. For one byte, pen 0x0F over 0x55 gives 0xA5, and 0x0F over 0xA5
// gives 0x55 again. A second pass that differs from the first leaves a trace on the image.
TEST(TEditObj, OverlayDrawnTwiceLeavesTheViewAsItWas)
{
    UnitView view;
    CardLayer layer;
    struct Case {
        const char* Name;
        std::function<void(TEditObj&)> Set;
    };
    const Case cases[] = {
        {"contour with an arc vertex",
         [](TEditObj& o) {
             FillOutline(o, EDIT_CONTOUR, {{20, 20}, {150, 30, VERTEX_ARC, 30}, {140, 150}, {30, 120}});
             o.SetCurrent(2);
         }},
        {"line of two vertices", [](TEditObj& o) { FillOutline(o, EDIT_LINE, {{10, 10}, {100, 170}}); }},
        {"line with a data card",
         [&layer](TEditObj& o) {
             FillOutline(o, EDIT_LINE, {{20, 50}, {120, 50}, {150, 120}});
             o.SetLocator(std::make_unique<TFindPolyData>(MakeOutline({{0, 0}, {100, 100}}, 7), 0, 0, &layer));
             // Card offsets are in hundredths of a map unit and angles in ten-thousandths of a
             // degree: the leader goes 20 units south and the card is turned by 45 degrees.
             o.GetDBViewData().LeaderDX = -2000;
             o.GetDBViewData().CardAngle = 450000;
         }},
        {"text",
         [](TEditObj& o) {
             o.ResetForKind(EDIT_TEXT);
             o.SetText("Улица");
             o.Points().Base = TDblPoint{900, 2050};
             o.Points().Direction = TDblPoint{880, 2120};
         }},
        {"conventional sign",
         [](TEditObj& o) {
             o.ResetForKind(EDIT_CONV_SIGN);
             o.Points().Base = TDblPoint{900, 2100};
             o.SetSignAngle(0.7);
         }},
        {"note",
         [](TEditObj& o) {
             o.ResetForKind(EDIT_NOTE);
             o.SetText("Школа");
             o.Note().Anchor = TDblPoint{900, 2050};
             o.Note().Target = TDblPoint{850, 2020};
             o.Note().TextHeight = 12;
             o.Note().Attach = 5;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditObj obj(&view);
        c.Set(obj);
        QImage image(200, 200, QImage::Format_RGB32);
        // Red follows x, green y and blue their sum, so neighbouring pixels differ and one
        // restored to the wrong colour shows up.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
        const QImage before = image.copy();
        // The painter ends with the call, so the drawing is finished before the image is compared.
        auto draw = [&] {
            QPainter painter(&image);
            QtCanvas canvas(painter);
            obj.DrawOverlay(canvas, TEditObj::OverlayTextParams{}, TEditObj::OVERLAY_MODE_NO_TEXT);
        };
        draw();
        // Without this check an overlay that draws nothing would pass.
        EXPECT_NE(image, before);
        draw();
        EXPECT_EQ(image, before);
    }
}

// Four vertices show four markers: the current one, an arc, a fillet and a projected point. The
// recorded calls carry the pen, brush and raster operation, so the look of a marker is checked
// along with its place.
TEST(TEditObj, OverlayMarkersAndPens)
{
    UnitView view;
    TEditObj obj(&view);
    FillOutline(obj, EDIT_LINE,
                {{100, 100}, {200, 100, VERTEX_ARC, 5}, {300, 100, VERTEX_FILLET}, {400, 150, VERTEX_PROJECTED}});
    obj.SetCurrent(0);
    RecordingCanvas canvas;
    PenHandle before = canvas.Pen();
    obj.DrawOverlay(canvas, TEditObj::OverlayTextParams{}, 0);

    auto rectangles = canvas.CallsNamed("Rectangle");
    ASSERT_EQ(rectangles.size(), 1u);
    // The current vertex: a large square in the red 2-pixel pen, no fill.
    EXPECT_EQ(rectangles[0].Args, (std::vector<int64_t>{95, 95, 106, 106}));
    // Colours hold red in the low byte and blue in the high one, so 0x0000FF is red and 0xFF0000
    // below is blue.
    EXPECT_EQ(rectangles[0].Pen->Color(), 0x0000FFu);
    EXPECT_EQ(rectangles[0].Pen->Width(), 2);
    EXPECT_EQ(rectangles[0].Brush, CanvasBrush::StockNull());
    EXPECT_EQ(rectangles[0].Rop2, R2_NOTXORPEN);
    // Others: small markers in the black 1-pixel pen with a solid fill.
    auto ellipses = canvas.CallsNamed("Ellipse");
    ASSERT_EQ(ellipses.size(), 1u);
    // 200 - 4 to 200 + 5, the far edge being one past the last pixel: nine pixels across, two
    // fewer than the large marker.
    EXPECT_EQ(ellipses[0].Args, (std::vector<int64_t>{196, 96, 205, 105}));
    EXPECT_EQ(ellipses[0].Pen->Color(), 0u);
    EXPECT_EQ(ellipses[0].Pen->Width(), 1);
    EXPECT_NE(ellipses[0].Brush, CanvasBrush::StockNull());
    // The fillet point a diagonal cross, the projected point an upright one.
    EXPECT_EQ(LineEnds(canvas), (std::vector<TPoint>{{305, 105}, {295, 105}, {405, 150}, {400, 155}}));
    // The outline in the blue 4-pixel pen, the arc vertex replaced by its
    // fillet (the corner is flat, so the fillet is empty and the vertex stays).
    auto polylines = canvas.CallsNamed("Polyline");
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].Pen->Color(), 0xFF0000u);
    EXPECT_EQ(polylines[0].Pen->Width(), 4);
    // The first three vertices lie on row 100, so the corner at column 200 has no turn to round
    // off.
    EXPECT_EQ(polylines[0].Points.size(), 4u);
    // The caller's pen is back.
    EXPECT_EQ(canvas.Pen(), before);
}

TEST(TEditObj, OverlayReplacesInnerArcVerticesByTheirFillets)
{
    UnitView view;
    TEditObj obj(&view);
    // A right angle at (100, 0) with radius 20: the arc touches the sides at (80, 0) and (100,
    // 20).
    FillOutline(obj, EDIT_CONTOUR, {{0, 0}, {100, 0, VERTEX_ARC, 20}, {100, 100}});
    RecordingCanvas canvas;
    obj.DrawOverlay(canvas, TEditObj::OverlayTextParams{}, 0);
    auto polygons = canvas.CallsNamed("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    // A quarter of that circle is about 31.4 pixels long, which at 2 pixels a point comes to some
    // 16 points, above the limit checked.
    const auto& points = polygons[0].Points;
    // A quarter circle of radius 20 pixels at 2 pixels a point.
    EXPECT_GT(points.size(), 12u);
    EXPECT_EQ(std::count(points.begin(), points.end(), TPoint{100, 0}), 0);
    EXPECT_EQ(points.front(), (TPoint{0, 0}));
    EXPECT_EQ(points.back(), (TPoint{100, 100}));
}

TEST(TEditObj, OverlayOutlineStopsAtTheEndOfItsPointTable)
{
    UnitView view;
    TEditObj obj(&view);
    // A zigzag of sharp corners rounded with huge radii: far more fillet
    // points than the table holds.
    std::vector<ScreenVertex> vertices;
    for (int i = 0; i < 200; ++i)
        vertices.push_back({10 * i, i % 2 == 0 ? 0 : 100, VERTEX_ARC, 5000});
    FillOutline(obj, EDIT_LINE, vertices);
    RecordingCanvas canvas;
    obj.DrawOverlay(canvas, TEditObj::OverlayTextParams{}, 0);
    auto polylines = canvas.CallsNamed("Polyline");
    ASSERT_EQ(polylines.size(), 1u);
    // The outline is cut off at the table's 12001 points; it is neither dropped whole nor written
    // past the end.
    EXPECT_EQ(polylines[0].Points.size(), 12001u);
}

// The vertex position decides, not the area its marker covers: a marker centred on column 50 is
// drawn although part of it lies outside the clip rectangle, while one on column 51 is left out
// although it would reach back inside. Both edges, 10 and 50, count as inside.
TEST(TEditObj, MarkerOnTheClipEdgeIsDrawnOnePixelOutIsNot)
{
    UnitView view;
    struct Case {
        int Col, Row;
        bool Drawn;
    };
    const Case cases[] = {{50, 30, true}, {51, 30, false}, {10, 30, true}, {9, 30, false},
                          {30, 50, true}, {30, 51, false}, {30, 10, true}, {30, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Col << "," << c.Row);
        TEditObj obj(&view);
        FillOutline(obj, EDIT_LINE, {{c.Col, c.Row}});
        obj.SetCurrent(-1); // a lone vertex shows the large marker anyway
        RecordingCanvas canvas;
        canvas.IntersectClipRect(10, 10, 50, 50);
        obj.DrawOverlay(canvas, TEditObj::OverlayTextParams{}, 0);
        auto squares = canvas.CallsNamed("Rectangle");
        ASSERT_EQ(squares.size(), c.Drawn ? 1u : 0u);
        if (c.Drawn) {
            EXPECT_EQ(squares[0].Args[2] - squares[0].Args[0], 11);
        }
    }
}

// Distance is taken on rows and columns apart, so the reach is a square: an offset of (4, 4) hits
// although it is 5.7 pixels away in a straight line.
TEST(TEditObj, HitTestPicksWithinFourPixels)
{
    UnitView view;
    TEditObj obj(&view);
    // Vertices 0 and 1 share a position; vertex 1 is current and wins.
    FillOutline(obj, EDIT_LINE, {{100, 100}, {100, 100}, {200, 100}});
    obj.SetCurrent(1);
    struct Case {
        int DCol, DRow;
        int Expected;
    };
    // Offsets count from vertices 0 and 1 at (100, 100), so 104 lies four columns past vertex 2 at
    // column 200, and 105 is one too far.
    const Case cases[] = {{0, 0, 1}, {4, 4, 1}, {-4, -4, 1}, {5, 0, -1}, {0, -5, -1}, {104, 3, 2}, {105, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.DCol << "," << c.DRow);
        EXPECT_EQ(obj.HitTest(XOfRow(100 + c.DRow), YOfCol(100 + c.DCol)), c.Expected);
    }
    obj.SetCurrent(-1);
    EXPECT_EQ(obj.HitTest(XOfRow(100), YOfCol(100)), 0);

    TEditObj text(&view);
    text.ResetForKind(EDIT_TEXT);
    text.Points().Base = TDblPoint{XOfRow(10), YOfCol(10)};
    text.Points().Direction = TDblPoint{XOfRow(10), YOfCol(60)};
    // Base and direction were assigned directly, so their screen positions are worked out before
    // the hit test.
    text.UpdateScreenPoints();
    // For a text, 0 stands for the base and 1 for the direction point; column 35, halfway between,
    // belongs to neither.
    EXPECT_EQ(text.HitTest(XOfRow(12), YOfCol(8)), 0);
    EXPECT_EQ(text.HitTest(XOfRow(10), YOfCol(63)), 1);
    EXPECT_EQ(text.HitTest(XOfRow(10), YOfCol(35)), -1);

    // No view means no screen positions to compare, so even an exact match misses.
    TEditObj noView;
    noView.ResetForKind(EDIT_LINE);
    noView.AddPoint(0, 0);
    EXPECT_EQ(noView.HitTest(0, 0), -1);
}

TEST(TEditObj, TextOverlayCharacterWidthAndEscapement)
{
    UnitView view;
    struct Case {
        const char* Name;
        int DCol, DRow;
        bool Rotatable;
        // The base line length over the ten characters, cut down to a whole number: 57 / 10 and,
        // on the diagonal, 56.57 / 10 both give 5.
        int Width;
        // Tenths of a degree, counted against the clock; rows grow downwards, so a negative DRow
        // points up and gives 900.
        int Escapement;
    };
    // Ten characters on a base line of 57 pixels: 5 pixels a character.
    const Case cases[] = {
        {"flat, rotatable", 57, 0, true, 5, 1},  // an escapement of 0 becomes 1
        {"upwards", 0, -57, true, 5, 900},       // straight up on the screen
        {"downwards", 0, 57, true, 5, -900},
        {"diagonal", 40, -40, true, 5, 450},
        {"not rotatable", 40, -40, false, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditObj obj(&view);
        obj.ResetForKind(EDIT_TEXT);
        obj.SetText("0123456789");
        obj.Points().Base = TDblPoint{XOfRow(100), YOfCol(100)};
        obj.Points().Direction = TDblPoint{XOfRow(100 + c.DRow), YOfCol(100 + c.DCol)};
        TEditObj::OverlayTextParams text;
        text.Font.FaceName = "Arial";
        text.FixedWidth = true;
        text.Rotatable = c.Rotatable;
        // Height comes from the width: 5 * 1.7 is 8.5, and this tie goes to 8, not 9.
        text.HeightFactor = 1.7;
        RecordingCanvas canvas;
        obj.DrawOverlay(canvas, text, 0);
        auto out = canvas.CallsNamed("TextOut");
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].Args, (std::vector<int64_t>{100, 100}));
        EXPECT_EQ(out[0].Text, "0123456789");
        EXPECT_EQ(out[0].TextColor, 0xFF0000u);
        EXPECT_EQ(out[0].TextAlign, TA_BASELINE | TA_LEFT);
        const LogFont& font = out[0].Font->Description();
        EXPECT_EQ(font.Width, c.Width);
        EXPECT_EQ(font.Height, 8); // round(5 * 1.7) = 8
        EXPECT_EQ(font.Escapement, c.Escapement);
        EXPECT_EQ(font.FaceName, "Arial");

        canvas.Clear();
        obj.DrawOverlay(canvas, text, TEditObj::OVERLAY_MODE_NO_TEXT);
        EXPECT_TRUE(canvas.CallsNamed("TextOut").empty());
    }
}

// An angle of 0 puts the handle 50 pixels below the sign, and a growing angle turns it clockwise
// on the screen: a quarter turn brings it to the left, from (200, 150) to (150, 100).
TEST(TEditObj, ConventionalSignRotationHandleStandsFiftyPixelsOff)
{
    UnitView view;
    TEditObj obj(&view);
    obj.ResetForKind(EDIT_CONV_SIGN);
    obj.Points().Base = TDblPoint{XOfRow(100), YOfCol(200)};
    obj.SetSignAngle(0);
    obj.UpdateScreenPoints();
    EXPECT_EQ(obj.Points().BaseScreen, (TPoint{200, 100}));
    EXPECT_EQ(obj.Points().DirectionScreen, (TPoint{200, 150}));
    obj.SetSignAngle(std::numbers::pi / 2);
    obj.UpdateScreenPoints();
    EXPECT_EQ(obj.Points().DirectionScreen, (TPoint{150, 100}));
}

// Handles 0 to 3 are the anchor, the text end, the target and the start of the leader. The anchor
// (900, 2100) shows at column 100, row 100; the text end and the leader start follow from the text
// width and angle.
TEST(TEditObj, NoteLayoutFollowsTheTextWidth)
{
    UnitView view;
    TEditObj obj(&view);
    obj.ResetForKind(EDIT_NOTE);
    obj.Note().Anchor = TDblPoint{900, 2100};
    obj.Note().Target = TDblPoint{800, 2000};
    obj.Note().TextHeight = 10;
    // At 5 the leader starts halfway along the text, at 2110 between 2100 and 2120; at 10, further
    // down, it starts at the text end.
    obj.Note().Attach = 5;
    obj.Note().Font.FaceName = "Arial";
    obj.UpdateScreenPoints();
    const auto& h = obj.Note().Handles;
    EXPECT_EQ(obj.Note().Font.Height, 10);
    EXPECT_EQ(h[0], (TPoint{100, 100}));
    EXPECT_EQ(h[2], (TPoint{0, 200}));
    // An empty text counts 20 pixels wide.
    EXPECT_EQ(h[1], (TPoint{120, 100}));
    EXPECT_EQ(obj.Note().TextEnd, (TDblPoint{900, 2120}));
    EXPECT_EQ(obj.Note().LeaderStart, (TDblPoint{900, 2110}));
    EXPECT_EQ(h[3], (TPoint{110, 100}));

    // Upright text: the text end goes up the screen by the measured width.
    obj.SetText("Библиотека");
    obj.Note().TextAngle = std::numbers::pi / 2;
    obj.Note().Attach = 10;
    obj.UpdateScreenPoints();
    // Glyph widths depend on the fonts installed, so the expected width is measured with the same
    // text, height and font.
    int w = MeasureText("Библиотека", 10, obj.Note().Font).cx;
    ASSERT_GT(w, 20);
    EXPECT_EQ(h[1], (TPoint{100, 100 - w}));
    EXPECT_EQ(h[3], h[1]);
}

TEST(TEditObj, CardHandleWithoutLeaderStartsItsStrokeAtTheCardPoint)
{
    UnitView view;
    CardLayer layer;
    TEditObj obj(&view);
    MakeCardLine(obj, layer);
    // The card point 10 map units north of the line's middle: (70, 40).
    obj.GetDBViewData().CardDX = 1000;
    RecordingCanvas canvas;
    obj.DrawCardHandle(canvas);
    // The first two ends belong to the upright cross on the card point, the third to a stroke of
    // 100 pixels to the right, and the last two to the diagonal cross at its far end, (170, 40).
    EXPECT_EQ(LineEnds(canvas), (std::vector<TPoint>{{75, 40}, {70, 45}, {170, 40}, {175, 45}, {165, 45}}));
    auto strokes = canvas.CallsNamed("LineTo");
    EXPECT_EQ(strokes[2].Pen->Color(), 0x008000u);

    // With a leader 10 units south the stroke leaves from its end (70, 50).
    obj.GetDBViewData().LeaderDX = -1000;
    obj.GetDBViewData().CardAngle = 2700000; // 270 degrees: down the screen
    canvas.Clear();
    obj.DrawCardHandle(canvas);
    // The third end is the leader's, at (70, 50). The last three show the stroke running 100
    // pixels down from there to (70, 150) and the diagonal cross at its end.
    EXPECT_EQ(LineEnds(canvas), (std::vector<TPoint>{{75, 40},
                                                     {70, 45},
                                                     {70, 50},
                                                     {75, 50},
                                                     {70, 56},
                                                     {70, 150},
                                                     {75, 155},
                                                     {65, 155}}));
}

// Result 2 is the point the stroke leaves from and 3 its far end; 1 is the card point once a
// leader has moved that start elsewhere. So the same spot, (960, 2071), answers 2 without a leader
// and 1 with one. The direction handle lies 100 units along Y from the start, at 2170.
TEST(TEditObj, CardHitTest)
{
    UnitView view;
    CardLayer layer;
    TEditObj obj(&view);
    MakeCardLine(obj, layer);
    obj.GetDBViewData().CardDX = 1000; // card point at X 960, Y 2070
    struct Case {
        const char* Name;
        int32_t LeaderDX;
        double X, Y;
        int Expected;
    };
    const Case cases[] = {
        {"card point, no leader", 0, 960, 2071, 2},
        {"direction handle, no leader", 0, 960, 2169, 3},
        {"nothing", 0, 930, 2070, 0},
        {"card point with a leader", -1000, 960, 2071, 1},
        {"leader end", -1000, 951, 2070, 2},
        {"direction handle at the leader end", -1000, 950, 2168, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        obj.GetDBViewData().LeaderDX = c.LeaderDX;
        EXPECT_EQ(obj.HitTestCard(c.X, c.Y, 5), c.Expected);
    }
    TEditObj contour(&view);
    contour.ResetForKind(EDIT_CONTOUR);
    contour.AddPoint(900, 2000);
    contour.AddPoint(950, 2000);
    EXPECT_EQ(contour.HitTestCard(925, 2000, 5), 0); // no card
}

TEST(TEditObj, NoteOverlayTextStandsOffItsAnchor)
{
    UnitView view;
    TEditObj obj(&view);
    obj.ResetForKind(EDIT_NOTE);
    obj.SetText("Школа");
    obj.Note().Anchor = TDblPoint{900, 2100};
    obj.Note().Target = TDblPoint{800, 2000};
    obj.Note().TextHeight = 40;
    obj.Note().TextAngle = std::numbers::pi / 6;
    obj.Note().HAlign = 6;
    obj.Note().VAlign = 24;
    TEditObj::OverlayTextParams text;
    text.Rotatable = true;
    RecordingCanvas canvas;
    obj.DrawOverlay(canvas, text, 0);
    auto out = canvas.CallsNamed("TextOut");
    ASSERT_EQ(out.size(), 1u);
    // Height 40 pixels; a tenth of it off the anchor (100, 100) across the
    // text direction of 30 degrees.
    EXPECT_EQ(out[0].Font->Description().Height, 40);
    EXPECT_EQ(out[0].Font->Description().Escapement, 300);
    // Four pixels across 30 degrees: 4 * sin 30 = 2 to the left and 4 * cos 30 = 3.46, rounded to
    // 3, upwards.
    EXPECT_EQ(out[0].Args, (std::vector<int64_t>{100 - 2, 100 - 3}));
    EXPECT_EQ(out[0].TextAlign, 6u | 24u);
    EXPECT_EQ(out[0].TextColor, 0xFF0000u);
    EXPECT_EQ(out[0].Text, "Школа");
}

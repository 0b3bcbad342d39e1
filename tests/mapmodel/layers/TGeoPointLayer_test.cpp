/*
 * Checks a map layer that shows points read from a text file, from loading through drawing to
 * settings. Most tests write the file into a temporary directory, give its name to the layer and
 * then compare state, messages or canvas calls. The file is read either by an explicit Open or on
 * demand, since drawing and snapping work here without one. Error messages reach a recorder that
 * is never handed to the layer and only has to exist while the layer works. Exact pixel positions
 * are checked on a recording canvas, and one test renders a real image.
 */
#include "mapmodel/layers/TGeoPointLayer.h"
#include "mapmodel/layers/TLayerGeoPoint.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/map/MapTestSupport.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three points inside the view 0..100 × 0..100 and one outside it; drawn on
// 200 × 200 pixels, a point (X, Y) lands on (2Y, 200 − 2X).
const char* const POINTS = "4 points\r\n"
                           "A        50.00   50.00  12.345\r\n"
                           "B        100.00  0.00   0\r\n"
                           "C        10.00   80.00  0.0005\r\n"
                           "D        150.00  50.00  1\r\n";

// Only the file name is set here, so each test decides what triggers loading. Members are built in
// declared order and destroyed in reverse, so the directory and the message recorder exist before
// the layer and outlive it.
struct LayerFixture {
    explicit LayerFixture(const std::string& bytes = POINTS)
    {
        WriteFileBytes(Dir.File("points.txt"), bytes);
        Layer.SetFileName(Dir.File("points.txt"));
    }
    TempDir Dir;
    RecordingUi Ui;
    TGeoPointLayer Layer{nullptr};
};

// The parameters hold a pointer to the canvas, so dc must outlive them.
TMapDrawParams Params(Canvas& dc, int pass = 0)
{
    return SquareViewParams(&dc, 500, pass);
}

} // namespace

TEST(TGeoPointLayer, OpenReadsThePointsAndTheirExtent)
{
    LayerFixture f;
    f.Layer.Open();
    EXPECT_TRUE(f.Layer.StoreOpen());
    EXPECT_FALSE(f.Layer.LoadFailed());
    EXPECT_TRUE(f.Ui.Messages.empty());
    ASSERT_EQ(f.Layer.Points().Count(), 4);
    TRectDouble e = f.Layer.GetExtent();
    EXPECT_EQ(e.TopX, 150);
    EXPECT_EQ(e.BottomX, 10);
    EXPECT_EQ(e.RightY, 80);
    EXPECT_EQ(e.LeftY, 0);
}

// A point count of zero makes loading fail. The layer remembers that, so neither the Draw nor the
// second Open adds another message. Otherwise every repaint would bring the error up again.
TEST(TGeoPointLayer, FailedLoadIsReportedOnceAndNotRetried)
{
    LayerFixture f("0 points\r\n");
    f.Layer.Open();
    EXPECT_FALSE(f.Layer.StoreOpen());
    EXPECT_TRUE(f.Layer.LoadFailed());
    ASSERT_EQ(f.Ui.Messages.size(), 1u);
    EXPECT_EQ(f.Ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(f.Ui.Messages[0].Text, "Файл не содержит точек!");
    RecordingCanvas dc;
    TMapDrawParams p = Params(dc);
    f.Layer.Draw(p);
    f.Layer.Open();
    EXPECT_EQ(f.Ui.Messages.size(), 1u);
    EXPECT_TRUE(dc.CallsNamed("Ellipse").empty());
    TRectDouble e = f.Layer.GetExtent();
    // The extent of a layer without points is inverted, top below bottom and left beyond right, so
    // joining it by minimum and maximum to another extent leaves that one unchanged.
    EXPECT_EQ(e.TopX, -1.7e307);
    EXPECT_EQ(e.LeftY, 1.7e307);

    // A new file name clears the failure.
    WriteFileBytes(f.Dir.File("good.txt"), POINTS);
    // Cleared first, so that the flag found set below can only come from OpenFile.
    f.Layer.SetModified(false);
    f.Layer.OpenFile(f.Dir.File("good.txt"));
    EXPECT_TRUE(f.Layer.StoreOpen());
    EXPECT_TRUE(f.Layer.Modified());
    EXPECT_EQ(f.Layer.Points().Count(), 4);
}

// Reading stops at the second point, whose Y is not a number, so the valid third line is not taken
// either. The error is shown, yet the layer counts as open with the one point read before it.
TEST(TGeoPointLayer, BadLineShowsThePointsBeforeIt)
{
    LayerFixture f("3\r\nA        1 1 1\r\nB        2 two 2\r\nC        3 3 3\r\n");
    f.Layer.Open();
    ASSERT_EQ(f.Ui.Messages.size(), 1u);
    EXPECT_EQ(f.Ui.Messages[0].Text, "Ошибка считывания точки 2");
    EXPECT_TRUE(f.Layer.StoreOpen());
    EXPECT_EQ(f.Layer.Points().Count(), 1);
}

// A missing file is neither a success nor a remembered failure: the layer stays closed, shows no
// message and does not set LoadFailed.
TEST(TGeoPointLayer, MissingFileIsLeftAlone)
{
    RecordingUi ui;
    TGeoPointLayer layer(nullptr);
    layer.SetFileName("/nonexistent/points.txt");
    layer.Open();
    EXPECT_FALSE(layer.StoreOpen());
    EXPECT_FALSE(layer.LoadFailed());
    EXPECT_TRUE(ui.Messages.empty());
}

// The settings carry the file name, and LoadHeader opens the file at once. The fixture must stay
// alive meanwhile, because its directory holds the file that the copy reads.
TEST(TGeoPointLayer, LoadingTheSettingsOpensTheLayer)
{
    LayerFixture f;
    MemoryStream stream;
    f.Layer.SaveHeader(stream);
    // Writing left the position at the end, so the stream is rewound before reading.
    stream.SetPosition(0);
    TGeoPointLayer copy(nullptr);
    copy.LoadHeader(stream);
    EXPECT_TRUE(copy.StoreOpen());
    EXPECT_EQ(copy.Points().Count(), 4);
}

TEST(TGeoPointLayer, SnapsToTheNearestPoint)
{
    LayerFixture f;
    TEditObjPtr obj;
    // A is about 2.24 away from (49, 52), the root of 1 + 4. From (30, 30) it is about 28.3 away
    // and the other points are farther still, so the second search finds nothing.
    auto point = f.Layer.FindNearestVertex(obj, 49, 52, 5, 500);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->X, 50);
    EXPECT_EQ(point->Y, 50);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(f.Layer.FindNearestVertex(obj, 30, 30, 5, 500));
}

TEST(TGeoPointLayer, MarkersByShape)
{
    // 1.5 mm at 96 pixels per inch: a = b = round(2.83) = 3, c = round(2.7)
    // = 3, d = 1. Point A is drawn at (100, 100).
    struct Case {
        // Shapes drawn by a box fill Args and polygons fill Points. Both are compared in every
        // case, so the unused one must stay empty.
        uint8_t Shape;
        const char* Call;
        std::vector<int64_t> Args;
        std::vector<TPoint> Points;
    };
    const Case cases[] = {
        {0, "Ellipse", {97, 97, 104, 104}, {}},
        {1, "Polygon", {}, {{97, 101}, {100, 97}, {103, 101}}},
        {2, "Polygon", {}, {{97, 99}, {100, 103}, {103, 99}}},
        {3, "Rectangle", {97, 97, 103, 103}, {}},
        {4, "Polygon", {}, {{100, 97}, {103, 100}, {100, 103}, {97, 100}}},
    };
    for (const Case& c : cases) {
        LayerFixture f("1\r\nA        50 50 0\r\n");
        f.Layer.MarkerShape = c.Shape;
        RecordingCanvas dc;
        TMapDrawParams p = Params(dc);
        f.Layer.Draw(p);
        auto calls = dc.CallsNamed(c.Call);
        ASSERT_EQ(calls.size(), 1u) << int(c.Shape);
        EXPECT_EQ(calls[0].Args, c.Args) << int(c.Shape);
        EXPECT_EQ(calls[0].Points, c.Points) << int(c.Shape);
        EXPECT_EQ(calls[0].Rop2, R2_COPYPEN);
    }
    // An unknown shape number draws no marker at all instead of falling back to one of the known
    // shapes.
    LayerFixture none("1\r\nA        50 50 0\r\n");
    none.Layer.MarkerShape = 9;
    RecordingCanvas dc;
    TMapDrawParams p = Params(dc);
    none.Layer.Draw(p);
    EXPECT_TRUE(dc.CallsNamed("Ellipse").empty());
    EXPECT_TRUE(dc.CallsNamed("Polygon").empty());
    EXPECT_TRUE(dc.CallsNamed("Rectangle").empty());
}

// Each point gives up to three text rows: name, height and coordinates. The heights of B (0) and C
// (0.0005) are not written, but their row stays reserved, so the coordinates remain two steps
// down.
TEST(TGeoPointLayer, LabelsAndFill)
{
    LayerFixture f;
    f.Layer.LabelFlags = GEOPOINT_SHOW_NAME | GEOPOINT_SHOW_HEIGHT | GEOPOINT_SHOW_COORDINATES;
    f.Layer.Fill = 1;
    f.Layer.NameFont.Font.ColorText = -1;
    f.Layer.SetLayerColor(0x00FF00);
    RecordingCanvas dc;
    TMapDrawParams p = Params(dc);
    f.Layer.Draw(p);
    // A (100, 100), B on the top-left corner (0, 0), C (160, 180); D is
    // outside the view.
    auto ellipses = dc.CallsNamed("Ellipse");
    ASSERT_EQ(ellipses.size(), 3u);
    EXPECT_EQ(ellipses[0].Brush, ellipses[1].Brush);
    auto dots = dc.CallsNamed("SetPixel");
    ASSERT_EQ(dots.size(), 3u);
    // Colours keep red in the lowest byte, so 255 is pure red, and the dot sits exactly on the
    // point.
    EXPECT_EQ(dots[0].Args, (std::vector<int64_t>{100, 100, 255}));

    // The line step: round(96 × 0.3 / 25.4) = 1 plus the width of "W" in the
    // device's own font (the recording model: 16 / 2 = 8 pixels).
    const int s = 1 + 8;
    auto texts = dc.CallsNamed("TextOut");
    std::vector<std::string> shown;
    for (const CanvasCall& t : texts)
        shown.push_back(t.Text + "@" + std::to_string(t.Args[0]) + "," + std::to_string(t.Args[1]));
    const std::vector<std::string> expected = {
        "A@106,97",
        "12.35@106," + std::to_string(100 + s),
        "50.00 : 50.00@106," + std::to_string(100 + 2 * s),
        "B@6,-3",
        "100.00 : 0.00@6," + std::to_string(2 * s),
        "C@166,177",
        "10.00 : 80.00@166," + std::to_string(180 + 2 * s),
    };
    // Comparing the whole list also fixes the drawing order and proves that no height text appears
    // for B and C and nothing for D.
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(texts[0].TextAlign, uint32_t(TA_BOTTOM | TA_LEFT));
    EXPECT_EQ(texts[0].TextColor, 0x00FF00u); // the layer colour for colour -1
    EXPECT_EQ(texts[1].TextColor, 0u);
    // The device's objects and modes are given back.
    EXPECT_TRUE(dc.Pen()->IsStock());
    EXPECT_TRUE(dc.Brush()->IsStock());
    EXPECT_EQ(dc.TextAlign(), uint32_t(TA_LEFT | TA_TOP));
}

// GeopointDrawCount names the pass in which the points are drawn: with 2, pass 1 leaves the canvas
// without markers and pass 2 draws the three visible ones.
TEST(TGeoPointLayer, DrawsOnlyInItsPass)
{
    LayerFixture f;
    const int old = Switches().GeopointDrawCount;
    Switches().GeopointDrawCount = 2;
    RecordingCanvas dc;
    TMapDrawParams first = Params(dc, 1);
    f.Layer.Draw(first);
    EXPECT_TRUE(dc.CallsNamed("Ellipse").empty());
    TMapDrawParams second = Params(dc, 2);
    f.Layer.Draw(second);
    EXPECT_EQ(dc.CallsNamed("Ellipse").size(), 3u);
    // The switches are shared by all tests, so the old value must be put back. The checks above
    // use EXPECT, which carries on after a failure, whereas a failed ASSERT would return before
    // this line.
    Switches().GeopointDrawCount = old;

    // Drops the markers recorded in pass 2, which would otherwise spoil the check of the hidden
    // layer.
    dc.Clear();
    f.Layer.SetVisible(false);
    TMapDrawParams any = Params(dc);
    f.Layer.Draw(any);
    EXPECT_TRUE(dc.CallsNamed("Ellipse").empty());
}

TEST(TGeoPointLayer, DegenerateViewDrawsNothing)
{
    LayerFixture f;
    RecordingCanvas dc;
    TMapDrawParams p = Params(dc);
    // Top and bottom are both 50, so the view has no height to scale by. Point A lies on that very
    // line, so the empty result does not come from the points being out of view.
    p.Frame = TRectDouble{50, 50, 100, 0};
    f.Layer.Draw(p);
    EXPECT_TRUE(dc.CallsNamed("Ellipse").empty());
}

TEST(TGeoPointLayer, RendersMarkersAndNames)
{
    LayerFixture f;
    f.Layer.MarkerShape = 3;
    f.Layer.Fill = 2;
    f.Layer.MarkerColor = 0xFF0000; // blue
    f.Layer.MarkerSize = 4;
    f.Layer.NameFont.Font.FontName = "DejaVu Sans";
    f.Layer.NameFont.Font.FontHeight = 9;
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter, and the canvas before it, so that drawing is finished
        // when the pixels are read.
        QPainter painter(&image);
        QtCanvas canvas(painter);
        TMapDrawParams p = Params(canvas);
        f.Layer.Draw(p);
    }
    // Squares of half size round(96 × 4 / 50.8) = 8, filled blue.
    EXPECT_EQ(image.pixel(100, 100), qRgb(0, 0, 255));
    // This pixel is 6 off the centre both ways, about 8.5 in all, so a circle of radius 8 would
    // miss it and only the square covers it.
    EXPECT_EQ(image.pixel(94, 106), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(110, 100), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(160, 180), qRgb(0, 0, 255));
    // The name label stands right of and above the marker.
    int ink = 0;
    for (int y = 80; y < 92; ++y)
        for (int x = 116; x < 140; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++ink;
    // Only a minimum of inked pixels is asked for, because the exact glyph shapes depend on the
    // font.
    EXPECT_GT(ink, 5);

    // Text antialiasing may differ a little between font builds.
    ExpectMatchesReference(image, std::string(VORLAN_TEST_DATA_DIR) + "/expected/geopoint_layer.png", 48, 30);
}

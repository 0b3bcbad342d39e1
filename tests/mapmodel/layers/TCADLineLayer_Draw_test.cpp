/*
 * Checks what a line layer draws, in which passes, and how it reports a record it cannot draw.
 * Stores are built from raw records, then the layer is either rendered to an image whose pixels
 * are probed or drawn on a recording canvas whose calls are compared. In these views 50 store
 * units make one pixel: the second coordinate runs to the right and the first runs upwards, so
 * (5000, 1000) lands on pixel (20, 100) of a canvas 200 pixels high.
 */
#include "mapmodel/layers/TCADLineLayer.h"

#include "mapmodel/store/TSelectGroupList.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/mapmodel/layers/LayerDrawTestSupport.h"

#include <string>
#include <vector>

namespace {

using LineDraw = LayerDrawTest;

// Polylines the line style drew, as "(x,y)..." strings.
std::vector<std::string> StylePolylines(const RecordingCanvas& dc)
{
    std::vector<std::string> lines;
    // Calls of other kinds are ignored. Points keep their drawing order, so a run joined in the
    // wrong direction would give a different string.
    for (const CanvasCall& call : dc.CallsNamed("Polyline")) {
        std::string s;
        for (const TPoint& p : call.Points)
            s += "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
        lines.push_back(s);
    }
    return lines;
}

TEST_F(LineDraw, PolylineDrawsWithItsLineStyleInTheLinePass)
{
    // A layer with own pass 0 draws in pass 2 because of this setting, and also in pass 0; pass 1
    // leaves the image white. An own pass of 3 takes the place of the setting, so pass 2 then
    // draws nothing.
    Switches().LineDrawCount = 2;
    std::string file = MakeStore("l", STORE_OUTLINE, {MakeOutline({{5000, 1000}, {5000, 9000}})});
    struct Case {
        const char* Name;
        int OwnPass;
        int Pass;
        uint32_t OnLine;
    } cases[] = {
        {"single pass", 0, 0, LINE_COLOR},
        {"line pass", 0, 2, LINE_COLOR},
        {"first pass", 0, 1, WHITE},
        {"own pass", 3, 3, LINE_COLOR},
        {"another pass than its own", 3, 2, WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* layer = AddLayer<TCADLineLayer>(file, LINE_CODE);
        layer->SetDrawPass(c.OwnPass);
        QImage image = Render(*layer, c.Pass);
        EXPECT_EQ(Pixel(image, 100, 100), c.OnLine);
        // Ten pixels below the line, to show that the colour comes from a line and not from a
        // filled area.
        EXPECT_EQ(Pixel(image, 100, 110), WHITE);
        // Skipping a pass is not an error, so this holds for the white cases too.
        EXPECT_EQ(layer->LastDrawError(), nullptr);
    }
}

TEST_F(LineDraw, PassesFollowTheLayerAndTheSettings)
{
    Switches().LineDrawCount = 3;
    Switches().DBDrawCount = 4;
    TCADLineLayer layer(nullptr);
    // The rows differ in own pass, flag and current pass, with the expected answer last. Own pass
    // 0 falls back to the line setting, 3, while own pass 5 draws in 5 and not in 3. With the flag
    // set, pass 4 from the other setting draws whatever the own pass is; without it, own pass 5 is
    // refused in pass 4.
    ExpectPasses(layer, {
        {0, false, 0, true}, {0, false, 1, false}, {0, false, 3, true}, {0, true, 4, true},
        {5, false, 5, true}, {5, false, 3, false}, {5, true, 4, true},  {5, false, 4, false},
    });
}

TEST_F(LineDraw, SegmentsThatContinueOnTheScreenJoinIntoOnePolyline)
{
    // Three segments end to start, then one after a gap, then one outside
    // the view.
    std::string file = MakeStore("s", STORE_SEGMENT,
                                 {MakeSegment(5000, 1000, 5000, 3000), MakeSegment(5000, 3000, 7000, 3000),
                                  MakeSegment(7000, 3000, 7000, 5000), MakeSegment(2000, 6000, 2000, 9000),
                                  MakeSegment(20000, 1000, 20000, 9000)});
    auto* layer = AddLayer<TCADLineLayer>(file, LINE_CODE);
    RecordingCanvas dc(200, 200, 96);
    TMapDrawParams p = Params(&dc);
    layer->Draw(p);
    // The first three segments share end points and become one polyline of four points instead of
    // three of two. The fourth starts elsewhere, at (120, 160), and so opens a new polyline. The
    // fifth would lie at y = 200 - 20000 / 50 = -200 and is not drawn.
    EXPECT_EQ(StylePolylines(dc), (std::vector<std::string>{"(20,100)(60,100)(60,60)(100,60)", "(120,160)(180,160)"}));
    EXPECT_EQ(layer->LastDrawError(), nullptr);

    // Not in the line pass: nothing.
    Switches().LineDrawCount = 2;
    RecordingCanvas other(200, 200, 96);
    // Pass 1 is neither the single pass 0 nor line pass 2, so the canvas must receive no call at
    // all.
    p = Params(&other, 1);
    layer->Draw(p);
    EXPECT_TRUE(other.Calls().empty());
}

TEST_F(LineDraw, SelectedSegmentRunGetsTheSelectionOutline)
{
    Switches().SelLineWidth = 3;
    std::string file = MakeStore("s", STORE_SEGMENT,
                                 {MakeSegment(5000, 1000, 5000, 3000), MakeSegment(2000, 6000, 2000, 9000)});
    auto* layer = AddLayer<TCADLineLayer>(file, LINE_CODE);
    ASSERT_TRUE(layer->EnsureStoreOpen());
    layer->SelectionGroup().AddEntry(0);
    // Value 1 under entry 0 picks the second segment, the one drawn at y = 160. The first, at y =
    // 100, must keep the plain line colour.
    layer->SelectionGroup().AddValue(0, 1);
    layer->SetSelectedCount(1);
    QImage image = Render(*layer);
    EXPECT_EQ(Pixel(image, 40, 100), LINE_COLOR);
    EXPECT_EQ(Pixel(image, 150, 160), SELECTION);
}

TEST_F(LineDraw, PolylineWithADamagedRecordLeavesTheOthersDrawn)
{
    // The extra real with key 7 is what spoils this record. It comes first in the block, so the
    // test also shows that drawing goes on past a failure to the records after it.
    std::vector<int32_t> badReal = OutlineWords({{5000, 1000}, {5000, 9000}}, 0, {{7, 1.0}});
    std::string file =
        WriteStore("l", STORE_OUTLINE, {{KEY_LOW, KEY_HIGH, 2000, 8000, 0}},
                   {BlockOf({badReal, OutlineWords({{2000, 1000}, {2000, 9000}}),
                             OutlineWords({{8000, 1000}, {8000, 9000}})})});
    auto* layer = AddLayer<TCADLineLayer>(file, LINE_CODE);
    QImage image = Render(*layer);
    // The damaged outline would have run along y = 100. The two sound ones lie at y = 160 and y =
    // 40, from first coordinates 2000 and 8000.
    EXPECT_EQ(Pixel(image, 100, 100), WHITE);
    EXPECT_EQ(Pixel(image, 100, 160), LINE_COLOR);
    EXPECT_EQ(Pixel(image, 100, 40), LINE_COLOR);
    ASSERT_NE(layer->LastDrawError(), nullptr);
    // The error names the record by its position in the block, 0, and counts one failure.
    EXPECT_EQ(layer->LastDrawError()->Record, 0);
    EXPECT_EQ(layer->LastDrawError()->Count, 1);
}

} // namespace

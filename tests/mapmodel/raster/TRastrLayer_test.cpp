// The raster layer: opening its catalogue (and failing to), extent, passes,
// the colours it hands to the sheet drawing, and DXF of sheet frames read
// back by ezdxf (tests/checks/dxf_check.py).

#include "mapmodel/raster/TRastrLayer.h"

#include "mapmodel/draw/DxfWriter.h"
#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/FileStream.h"
#include "tests/mapmodel/draw/DxfCheck.h"
#include "tests/mapmodel/raster/SheetDrawTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>

#include <map>

namespace {

// Compares without tolerance. That works because the bounds expected here are whole numbers, which
// a double holds exactly.
bool SameExtent(const TRectDouble& a, const TRectDouble& b)
{
    return a.TopX == b.TopX && a.BottomX == b.BottomX && a.RightY == b.RightY && a.LeftY == b.LeftY;
}

SheetFileBuilder InkLeftHalf()
{
    SheetFileBuilder sheet;
    // Only the first TILE_COUNT records get a block; the rest of the table stays empty. Tiles are
    // 40 pixels wide with ink in columns 0 to 19.
    for (int t = 0; t < TRastrBlockRec::TILE_COUNT; ++t)
        sheet.SetBlock(t, MonoBlock(40, [](int x, int) { return x < 20; }));
    return sheet;
}

// The first sheet on 250 × 250 pixels, one map unit a pixel.
TMapDrawParams SheetDraw(Canvas* dc, int32_t pass = 0)
{
    TMapDrawParams params;
    params.DC = dc;
    // The bounds go in the order top X, bottom X, right Y, left Y. X grows upwards and Y to the
    // right, so the top is the larger X.
    params.Frame = TRectDouble{SHEET_TOP_X, SHEET_TOP_X - SHEET_SIDE, SHEET_SIDE, 0};
    params.x2 = 250;
    params.y2 = 250;
    params.ViewScale = 500;
    params.Pass = pass;
    return params;
}

QImage RenderLayer(TRastrLayer& layer)
{
    QImage image(260, 260, QImage::Format_RGB32);
    // The green has to match GREEN_BELOW, which the transparent cases expect wherever the layer
    // leaves the background alone.
    image.fill(QColor(0, 0xC0, 0));
    QPainter painter(&image);
    QtCanvas canvas(painter);
    TMapDrawParams params = SheetDraw(&canvas);
    layer.Draw(params);
    // Painting is ended before the image is handed out, so the painter no longer holds it when the
    // caller reads pixels.
    painter.end();
    return image;
}

// The switch is global to the process. Restoring it in the destructor also covers a test left
// early by a failed ASSERT, so the next case starts from the old setting.
class InvertScope {
public:
    explicit InvertScope(bool on) : FOld(Switches().InvertRasterColors) { Switches().InvertRasterColors = on; }
    ~InvertScope() { Switches().InvertRasterColors = FOld; }

private:
    bool FOld;
};

// The entities of one export call wrapped in an ENTITIES section.
template <class Export>
std::string WriteDxf(const std::string& fileName, Export exportEntities)
{
    {
        // The inner block destroys the writer and then the stream before the name is returned; the
        // checker opens the file by that name and needs it complete.
        FileStream file(fileName, FileMode::Create);
        DxfWriter out(file, "plan");
        out.WritePair(0, "SECTION");
        out.WritePair(2, "ENTITIES");
        exportEntities(out);
        out.WritePair(0, "ENDSEC");
        out.WriteLine("0");
        out.WriteLine("EOF");
    }
    return fileName;
}

} // namespace

// Follows one layer through its states: never opened, opened without success, found, and closed.
// The extent changes from unbounded to empty to the real bounds, so callers can tell "not known
// yet" from "nothing there".
TEST(TRastrLayer, MissingCatalogueIsEmptyAndPickedUpOnceItAppears)
{
    TempDir dir;
    RecordingUi ui;
    TRastrLayer layer(nullptr);
    layer.SetFileName(dir.File("plan.mrs"));
    // Never opened: the sheets may lie anywhere.
    EXPECT_TRUE(SameExtent(layer.GetExtent(), UnboundedExtent()));

    RecordingCanvas canvas(260, 260);
    TMapDrawParams params = SheetDraw(&canvas);
    // Drawing is what tries to open the catalogue. Failure draws nothing and shows no message, and
    // the next Draw tries again, so the file written below is picked up without another
    // SetFileName.
    layer.Draw(params);
    EXPECT_FALSE(layer.FileFound());
    EXPECT_TRUE(SameExtent(layer.GetExtent(), EmptyExtent()));
    EXPECT_TRUE(canvas.Calls().empty());
    EXPECT_TRUE(ui.Messages.empty());

    WriteSheetCatalogue(dir.Path(), InkLeftHalf(), {2, 3, TRastr::FLAG_FRAMES});
    layer.Draw(params);
    EXPECT_TRUE(layer.FileFound());
    EXPECT_EQ(layer.GetObjectCount(), 6);
    // Two rows and three columns of 250-unit sheets: X runs from 1000 down to 1000 - 2 × 250 =
    // 500, and Y from 0 to 3 × 250 = 750.
    EXPECT_TRUE(SameExtent(layer.GetExtent(), (TRectDouble{1000, 500, 750, 0})));
    // Of the six sheets only the first lies within the frame, so just its 25 tiles are drawn; the
    // neighbours merely touch the edge.
    EXPECT_EQ(canvas.CallsNamed("StretchBlt").size(), 25u);

    layer.Close();
    EXPECT_EQ(layer.GetObjectCount(), 0);
    // Closing drops the sheets but keeps the result of the last attempt to open the file.
    EXPECT_TRUE(layer.FileFound());
}

TEST(TRastrLayer, OpenFileTakesTheNewCatalogue)
{
    TempDir dir;
    std::string name = WriteSheetCatalogue(dir.Path(), InkLeftHalf(), {1, 2});
    TRastrLayer layer(nullptr);
    layer.OpenFile(name);
    EXPECT_TRUE(layer.GetModified());
    EXPECT_EQ(layer.GetObjectCount(), 2);
    EXPECT_TRUE(SameExtent(layer.GetExtent(), (TRectDouble{1000, 750, 500, 0})));
    // Opening a name that does not exist must also discard the catalogue loaded before, or its old
    // extent would remain.
    layer.OpenFile(dir.File("nothing.mrs"));
    EXPECT_FALSE(layer.FileFound());
    EXPECT_TRUE(SameExtent(layer.GetExtent(), EmptyExtent()));
}

TEST(TRastrLayer, DrawsInASinglePassOrTheFirstOnly)
{
    TempDir dir;
    TRastrLayer layer(nullptr);
    layer.SetFileName(WriteSheetCatalogue(dir.Path(), InkLeftHalf(), {1, 1, TRastr::FLAG_FRAMES}));
    std::map<int32_t, size_t> frames;
    for (int32_t pass : {0, 1, 2, 3}) {
        // A new canvas for each pass keeps the counts apart. The sheet's frame is the only
        // rectangle, so its count tells whether the layer drew at all.
        RecordingCanvas canvas(260, 260);
        TMapDrawParams params = SheetDraw(&canvas, pass);
        layer.Draw(params);
        frames[pass] = canvas.CallsNamed("Rectangle").size();
    }
    EXPECT_EQ(frames, (std::map<int32_t, size_t>{{0, 1}, {1, 1}, {2, 0}, {3, 0}}));
}

struct LayerColourCase {
    const char* Name;
    bool Transparent;
    bool Invert;
    uint32_t Ink;
    uint32_t Paper;
};

// Each case gives the colours expected at one ink and one paper pixel, for both settings of
// transparency and inversion.
class RastrLayerColours : public ::testing::TestWithParam<LayerColourCase> {};

// Over green: the first tile's ink at pixel 5, its paper at pixel 40.
TEST_P(RastrLayerColours, InkAndPaperOverTheLayersBeneath)
{
    const LayerColourCase& c = GetParam();
    // Set before the layer is created and drawn, and held until the test ends.
    InvertScope invert(c.Invert);
    TempDir dir;
    TRastrLayer layer(nullptr);
    layer.SetFileName(WriteSheetCatalogue(dir.Path(), InkLeftHalf()));
    layer.SetTransparent(c.Transparent);
    if (c.Transparent)
        layer.ImageColor = RED_INK;
    QImage image = RenderLayer(layer);
    // A tile is 40 pixels stretched over 250 / 5 = 50, so image column 5 comes from tile column 4,
    // which is ink, and column 40 from tile column 32, which is paper.
    EXPECT_EQ(PixelAt(image, 5, 10), c.Ink) << c.Name;
    EXPECT_EQ(PixelAt(image, 40, 10), c.Paper) << c.Name;
}

// Solid drawing swaps ink and paper when inverted. Transparent drawing gives the same result
// either way, with the paper showing the green beneath. Test names use the index because
// googletest does not accept the spaces and commas in Name.
INSTANTIATE_TEST_SUITE_P(
    Layers, RastrLayerColours,
    ::testing::Values(LayerColourCase{"solid", false, false, 0x000000, WHITE_PAPER},
                      LayerColourCase{"transparent", true, false, RED_INK, GREEN_BELOW},
                      LayerColourCase{"solid, inverted", false, true, WHITE_PAPER, 0x000000},
                      // The overlay's ink colour is taken as set.
                      LayerColourCase{"transparent, inverted", true, true, RED_INK, GREEN_BELOW}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TRastrLayer, DxfOfOneSheetReadByEzdxf)
{
    TempDir dir;
    TRastrLayer layer(nullptr);
    layer.SetFileName(WriteSheetCatalogue(dir.Path(), InkLeftHalf(),
                                          {1, 1, TRastr::FLAG_FRAMES | TRastr::FLAG_SUBGRID, TRastr::LABEL_TOP_LEFT}));
    // The counter supplies the number at the front of the DXF layer name, hence "3-plan" below.
    int32_t counter = 3;
    std::string fileName = WriteDxf(dir.File("out.dxf"), [&](DxfWriter& out) {
        layer.ExportDXFEntities(out, counter, 500, TRectDouble{2000, 0, 2000, -1000});
    });
    QJsonObject doc = RunDxfCheck(fileName);
    EXPECT_TRUE(doc["audit_errors"].toArray().isEmpty());
    QJsonArray entities = doc["entities"].toArray();
    int polylines = 0;
    int texts = 0;
    for (const QJsonValue& value : entities) {
        QJsonObject e = value.toObject();
        EXPECT_EQ(e["layer"].toString().toStdString(), "3-plan");
        polylines += e["type"].toString() == "POLYLINE";
        texts += e["type"].toString() == "TEXT";
    }
    // One frame plus three row lines and three column lines make 7 polylines; the sheet label plus
    // the numbers of 4 × 4 cells make 17 texts.
    EXPECT_EQ(polylines, 7);
    EXPECT_EQ(texts, 17);
    // Stops the test here if the number is wrong, since the checks below pick entities by
    // position.
    ASSERT_EQ(entities.size(), 24);

    QJsonObject frame = entities[0].toObject();
    EXPECT_TRUE(frame["closed"].toBool());
    // DXF points are horizontal first, so map Y comes before map X. The corners run from bottom
    // left through bottom right and top right to top left.
    EXPECT_EQ(frame["vertices"].toArray(),
              (QJsonArray{QJsonArray{0, 750, 0}, QJsonArray{250, 750, 0}, QJsonArray{250, 1000, 0}, QJsonArray{0, 1000, 0}}));
    QJsonObject label = entities[1].toObject();
    EXPECT_EQ(label["text"].toString().toStdString(), "Лист 1-1");
    // The label sits 10 units in from the left edge at 0 and 25 below the top edge at 1000.
    EXPECT_EQ(label["insert"].toArray(), (QJsonArray{10, 975, 0}));
    EXPECT_EQ(label["height"].toDouble(), 15);
    // Cell row 0: its south line, the three column lines, then numbers 1..4.
    QJsonObject south = entities[2].toObject();
    // A cell is 250 / 4 = 62.5 units high, so the first row ends at 1000 - 62.5 = 937.5.
    EXPECT_EQ(south["vertices"].toArray(), (QJsonArray{QJsonArray{0, 937.5, 0}, QJsonArray{250, 937.5, 0}}));
    QJsonObject one = entities[4].toObject();
    EXPECT_EQ(one["text"].toString(), "1");
    // Numbers stand near the lower right corner of their cell: 62.5 - 10 across and 937.5 + 5 up.
    // The two-digit 16 starts further left, at 250 - 15 = 235.
    EXPECT_EQ(one["insert"].toArray(), (QJsonArray{52.5, 942.5, 0}));
    EXPECT_EQ(one["height"].toDouble(), 7);
    QJsonObject sixteen = entities.last().toObject();
    EXPECT_EQ(sixteen["text"].toString(), "16");
    EXPECT_EQ(sixteen["insert"].toArray(), (QJsonArray{235, 755, 0}));
}

TEST(TRastrLayer, DxfOutsideTheScaleLimitsOrAnotherPassWritesNothing)
{
    TempDir dir;
    TRastrLayer layer(nullptr);
    layer.SetFileName(WriteSheetCatalogue(dir.Path(), InkLeftHalf(), {1, 1, TRastr::FLAG_FRAMES}));
    const TRectDouble area{2000, 0, 2000, -1000};
    int32_t counter = 0;
    // Each call rewrites the same out.dxf, and the checker has read it before the next call
    // begins.
    auto entities = [&](double scale) {
        std::string name = WriteDxf(dir.File("out.dxf"), [&](DxfWriter& out) {
            layer.ExportDXFEntities(out, counter, scale, area);
        });
        return RunDxfCheck(name)["entities"].toArray().size();
    };
    EXPECT_EQ(entities(500), 1);
    layer.SetMaxScale(200);
    EXPECT_EQ(entities(500), 0);
    // The limit of 200 is replaced before the draw pass changes, so it can't be the cause of the
    // last zero.
    layer.SetMaxScale(-1);
    layer.SetDrawPass(2);
    EXPECT_EQ(entities(500), 0);
}

TEST(TRastr, DxfWalksEnabledSheetsMeetingTheArea)
{
    TempDir dir;
    TRastr rastr;
    // The raster files hold no tiles at all; frames are exported from the sheet positions alone.
    rastr.LoadFromFile(WriteSheetCatalogue(dir.Path(), SheetFileBuilder(), {2, 2, TRastr::FLAG_FRAMES}));
    auto frames = [&](const TRectDouble& area) {
        std::string name =
            WriteDxf(dir.File("walk.dxf"), [&](DxfWriter& out) { rastr.ExportDXF(out, area, "0-plan"); });
        return RunDxfCheck(name)["entities"].toArray().size();
    };
    // The first sheet's own bounds: its neighbours only touch them.
    EXPECT_EQ(frames(TRectDouble{1000, 750, 250, 0}), 1);
    EXPECT_EQ(frames(TRectDouble{1000, 500, 500, 0}), 4);
    // The area still covers all four sheets, so the drop to three comes only from the disabled
    // one.
    rastr.Plans(1)->Enabled = 0;
    EXPECT_EQ(frames(TRectDouble{1000, 500, 500, 0}), 3);
    // This area lies wholly above the grid, whose top is at 1000.
    EXPECT_EQ(frames(TRectDouble{3000, 2000, 500, 0}), 0);
}

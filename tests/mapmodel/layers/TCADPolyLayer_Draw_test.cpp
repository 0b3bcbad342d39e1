#include "mapmodel/layers/TCADPolyLayer.h"

#include "mapmodel/draw/DBCardDrawing.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/store/TSelectGroupList.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBOformLayer.h"
#include "mapmodel/tables/TFilters.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/mapmodel/layers/LayerDrawTestSupport.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace {

using ContourDraw = LayerDrawTest;

constexpr uint32_t EASY_FILL = 0x008000;
// Half side of the small squares: 10 pixels.
constexpr int32_t HALF = 500;

TEST_F(ContourDraw, AreaStyleFillsTheContourWhenTheLayerDraws)
{
    std::string file = MakeStore("c", STORE_OUTLINE, {Square(5000, 5000, 3000)});
    struct Case {
        const char* Name;
        std::function<void(TCADPolyLayer&)> Change;
        int Pass;
        uint32_t Centre;
    } cases[] = {
        {"drawn", [](TCADPolyLayer&) {}, 0, AREA_FILL},
        {"first pass", [](TCADPolyLayer&) {}, 1, AREA_FILL},
        {"style without variant", [](TCADPolyLayer& l) { l.SetLayerStyleCode(999); }, 0, WHITE},
        {"kept but not drawn (mode 3)", [](TCADPolyLayer& l) { l.SetStorageMode(3); }, 0, WHITE},
        {"hidden", [](TCADPolyLayer& l) { l.SetVisible(false); }, 0, WHITE},
        {"beyond its scale limits", [](TCADPolyLayer& l) { l.SetMaxScale(200); }, 0, WHITE},
        {"another pass of its own", [](TCADPolyLayer& l) { l.SetDrawPass(3); }, 1, WHITE},
        {"easy style", [](TCADPolyLayer& l) { l.Extension().SetUseEasyStyle(true); }, 0, EASY_FILL},
        {"no file", [](TCADPolyLayer& l) { l.SetFileName(l.GetFileName() + "x"); }, 0, WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
        c.Change(*layer);
        QImage image = Render(*layer, c.Pass);
        EXPECT_EQ(Pixel(image, 100, 100), c.Centre);
        EXPECT_EQ(Pixel(image, 20, 100), WHITE);
        EXPECT_EQ(layer->LastDrawError(), nullptr);
    }
}

TEST_F(ContourDraw, PassesFollowTheLayerAndTheSettings)
{
    Switches().LineDrawCount = 3;
    Switches().DBDrawCount = 4;
    TCADPolyLayer layer(nullptr);
    ExpectPasses(layer, {
        {0, false, 0, true}, {0, false, 1, true},  {0, false, 2, false}, {0, false, 3, true},
        {0, false, 4, false}, {0, true, 4, true},  {5, true, 4, false},  {5, false, 5, true},
        {5, false, 1, false},
    });
    layer.SetVisible(false);
    TMapDrawParams p = Params(nullptr, 0);
    EXPECT_FALSE(layer.DrawsInPass(p));
}

// Block 0 holds objects north of the view (X 150..160 map units) and is
// damaged; block 1 holds a record whose header box lies east of the view
// and whose point count is broken, then a sound square in the view. A draw
// of the view reads neither: no error, the square drawn.
TEST_F(ContourDraw, BlocksAndRecordsOutsideTheViewAreNotRead)
{
    std::vector<int32_t> damaged{2, 3, 0, 0, 0, 0, 0, 0};
    std::vector<int32_t> eastward = OutlineWords(SquarePoints(5000, 15000, HALF));
    eastward[2] = 5000; // a point count no block holds
    std::string file = WriteStore("c", STORE_OUTLINE,
                                  {{KEY_LOW, 14999, 15000, 16000, 0}, {15000, KEY_HIGH, 4500, 5500, 0}},
                                  {BlockOf({damaged}), BlockOf({eastward, OutlineWords(SquarePoints(5000, 5000, HALF))})});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    QImage image = Render(*layer);
    EXPECT_EQ(Pixel(image, 100, 100), AREA_FILL);
    EXPECT_EQ(layer->LastDrawError(), nullptr);

    // A view reaching both places reads both and meets both faults.
    ViewScale = VIEW_SCALE;
    RecordingCanvas dc(200, 200, 96);
    TMapDrawParams p = Params(&dc);
    p.Frame = TRectDouble{200, 0, 200, 0};
    layer->Draw(p);
    ASSERT_NE(layer->LastDrawError(), nullptr);
    EXPECT_EQ(layer->LastDrawError()->Count, 2);
    EXPECT_TRUE(layer->LastDrawError()->ReadError);
}

// One block: A sound, B with a real naming a point it does not have, C
// sound, D with a size word too small for a record, E sound; a second block
// with F. B is skipped, D ends its block (E is not drawn), F is drawn; the
// first failure is kept with the count of both.
TEST_F(ContourDraw, ReadErrorEndsTheBlockOtherFailuresSkipTheObject)
{
    auto at = [](int column) { return SquarePoints(5000, 1000 + 1600 * column, HALF); };
    std::vector<int32_t> tooSmall{4, 0, 0, 0, 0, 0, 0, 0};
    std::string file = WriteStore("c", STORE_OUTLINE,
                                  {{KEY_LOW, 4999, 4500, 5500, 0}, {5000, KEY_HIGH, 4500, 5500, 0}},
                                  {BlockOf({OutlineWords(at(0)), OutlineWords(at(1), 0, {{9, 1.0}}),
                                            OutlineWords(at(2)), tooSmall, OutlineWords(at(3))}),
                                   BlockOf({OutlineWords(at(4))})});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    QImage image = Render(*layer);
    auto centre = [&](int column) { return Pixel(image, (1000 + 1600 * column) / 50, 100); };
    EXPECT_EQ(centre(0), AREA_FILL);
    EXPECT_EQ(centre(1), WHITE);
    EXPECT_EQ(centre(2), AREA_FILL);
    EXPECT_EQ(centre(3), WHITE);
    EXPECT_EQ(centre(4), AREA_FILL);
    const LayerDrawError* error = layer->LastDrawError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Message, "Ошибка вывода слоя " + Dir.File("c.q&z") + " блок 0 объект 1");
    EXPECT_FALSE(error->ReadError);
    EXPECT_EQ(error->Count, 2);

    // The next draw without failures clears it.
    layer->SetVisible(false);
    Render(*layer);
    EXPECT_EQ(layer->LastDrawError(), nullptr);
}

TEST_F(ContourDraw, SelectedObjectGetsTheSelectionOutline)
{
    Switches().SelLineWidth = 3;
    std::string file =
        MakeStore("c", STORE_OUTLINE, {Square(5000, 3000, HALF * 2), Square(5000, 7000, HALF * 2)});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    ASSERT_TRUE(layer->EnsureStoreOpen());
    layer->SelectionGroup().AddEntry(0);
    layer->SelectionGroup().AddValue(0, 1);
    layer->SetSelectedCount(1);
    QImage image = Render(*layer);
    // The left edges (Y − 1000) of the two squares: the second one stored
    // is selected.
    EXPECT_EQ(Pixel(image, 40, 100), AREA_FILL);
    EXPECT_EQ(Pixel(image, 120, 100), SELECTION);
    EXPECT_EQ(Pixel(image, 140, 100), AREA_FILL);
}

TEST_F(ContourDraw, DisplayFilterHidesRejectedObjects)
{
    DrawTableRegistry registry;
    registry.Set.Fields = {"Площадь"};
    registry.Set.Rows[3] = {{"Площадь", "150"}};
    registry.Set.Rows[4] = {{"Площадь", "50"}};
    std::string file =
        MakeStore("c", STORE_OUTLINE, {Square(5000, 3000, HALF, 3), Square(5000, 7000, HALF, 4)});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    Link(*layer);
    auto filter = std::make_unique<TFilters>();
    filter->LinkName = "Участки";
    TFilterCondition area;
    area.Kind = COND_NUMBER;
    area.MinValue = 100;
    area.FieldName = "Площадь";
    filter->Conditions.push_back(area);
    layer->EnsureFilters().push_back(std::move(filter));
    layer->SetCurrentFilter(0);
    layer->SetFilterOn(true);
    QImage image = Render(*layer);
    EXPECT_EQ(Pixel(image, 60, 100), AREA_FILL);
    EXPECT_EQ(Pixel(image, 140, 100), WHITE);

    layer->SetFilterOn(false);
    image = Render(*layer);
    EXPECT_EQ(Pixel(image, 140, 100), AREA_FILL);
}

TEST_F(ContourDraw, FilletsRoundTheirCorners)
{
    // The north-east corner (screen 160, 40) has a radius of 20 map units
    // (40 pixels): the fill stays away from it.
    std::vector<int32_t> rounded = OutlineWords(SquarePoints(5000, 5000, 3000), 0, {{2, 20.0}});
    std::string file = WriteStore("c", STORE_OUTLINE, {{KEY_LOW, KEY_HIGH, 2000, 8000, 0}},
                                  {BlockOf({rounded, OutlineWords(SquarePoints(5000, 5000, 1000))})});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    QImage image = Render(*layer);
    EXPECT_EQ(Pixel(image, 157, 43), WHITE);
    EXPECT_EQ(Pixel(image, 43, 43), AREA_FILL);
    EXPECT_EQ(Pixel(image, 157, 157), AREA_FILL);
    EXPECT_EQ(layer->LastDrawError(), nullptr);
}

// A slope: top line west to east at X = 70 (screen y 60), a repeated
// vertex, then the bottom line back along X = `bottomX`.
std::vector<PointSpec> SlopeObject(int32_t bottomX)
{
    return {{7000, 2000}, {7000, 5000}, {7000, 8000}, {7000, 8000}, {double(bottomX), 8000}, {double(bottomX), 2000}};
}

TEST_F(ContourDraw, SlopeHatchingStrokesFromTheTopLineToTheBottomLine)
{
    std::string file = MakeStore("c", STORE_OUTLINE, {MakeOutline(SlopeObject(4000))});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    layer->SetSlope(true);
    QImage image = Render(*layer);
    constexpr uint32_t BLACK = 0;
    // Long strokes (to 2 mm short of the bottom line) cross the middle;
    // short ones end a third of the way down, so fewer cross y = 70.
    int middle = CountInRow(image, 100, 45, 155, BLACK);
    int nearTop = CountInRow(image, 70, 45, 155, BLACK);
    EXPECT_GE(middle, 5);
    EXPECT_GT(nearTop, middle);
    EXPECT_EQ(CountInRow(image, 125, 0, 199, BLACK), 0);
    EXPECT_NE(Pixel(image, 100, 100), AREA_FILL);

    // A slope narrower than two gaps gets no strokes.
    std::string narrow = MakeStore("n", STORE_OUTLINE, {MakeOutline(SlopeObject(6900))});
    auto* thin = AddLayer<TCADPolyLayer>(narrow, AREA_CODE);
    thin->SetSlope(true);
    image = Render(*thin);
    for (int y = 0; y < 200; ++y)
        ASSERT_EQ(CountInRow(image, y, 0, 199, WHITE), 200) << y;
}

TEST_F(ContourDraw, ObjectNumbersAtTheBoxCentreInTheDatabasePass)
{
    Switches().DBDrawCount = 2;
    DrawTableRegistry registry;
    registry.Set.OffsetX = 2.54; // 10 pixels at 96 dpi
    registry.Set.OffsetY = -1.27;
    std::string file =
        MakeStore("c", STORE_OUTLINE, {Square(5000, 3000, HALF, 17), Square(5000, 7000, HALF, 0)});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    Link(*layer);
    layer->SetDBActive(true);
    struct Case {
        int Pass;
        std::vector<std::string> Texts;
    } cases[] = {{2, {"17"}}, {1, {}}, {0, {"17"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pass);
        RecordingCanvas dc(200, 200, 96);
        TMapDrawParams p = Params(&dc, c.Pass);
        layer->Draw(p);
        std::vector<std::string> texts;
        for (const CanvasCall& call : dc.CallsNamed("TextOut")) {
            texts.push_back(call.Text);
            EXPECT_EQ(call.Args[0], 60 + 10);
            EXPECT_EQ(call.Args[1], 100 - 5);
        }
        EXPECT_EQ(texts, c.Texts);
    }
    layer->SetDBActive(false);
    RecordingCanvas dc(200, 200, 96);
    TMapDrawParams p = Params(&dc, 0);
    layer->Draw(p);
    EXPECT_TRUE(dc.CallsNamed("TextOut").empty());
}

TEST_F(ContourDraw, ThematicChildrenChooseObjectsAndStyles)
{
    DrawTableRegistry registry;
    for (int32_t code : {5, 6, 7})
        registry.Set.Rows[code] = {};
    // Unlinked (0), restyled (5), a style without variant (6), the layer's
    // own style again (7).
    std::string file = MakeStore("c", STORE_OUTLINE,
                                 {Square(5000, 1000, HALF, 0), Square(5000, 3000, HALF, 5),
                                  Square(5000, 5000, HALF, 6), Square(5000, 7000, HALF, 7)});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    Link(*layer);
    auto child = std::make_unique<TDBOformLayer>(layer);
    TDBOformLayer* thematic = child.get();
    layer->Add(std::move(child));
    ThematicObjectStyle() = [&](TDBOformLayer& asked, int32_t& styleCode, uint32_t&) {
        EXPECT_EQ(&asked, thematic);
        if (registry.Set.Record == 5)
            styleCode = OTHER_AREA_CODE;
        if (registry.Set.Record == 6)
            styleCode = 999;
        return true;
    };
    auto centres = [&](const QImage& image) {
        return std::vector<uint32_t>{Pixel(image, 20, 100), Pixel(image, 60, 100), Pixel(image, 100, 100),
                                     Pixel(image, 140, 100)};
    };
    EXPECT_EQ(centres(Render(*layer)), (std::vector<uint32_t>{WHITE, OTHER_FILL, WHITE, AREA_FILL}));
    thematic->SetShowUnlinked(true);
    EXPECT_EQ(centres(Render(*layer))[0], AREA_FILL);
    thematic->SetShowUnlinked(false);
    EXPECT_EQ(centres(Render(*layer, 0, DRAW_ALWAYS | DRAW_VERTEX_MARKERS))[0], AREA_FILL);

    // A hidden thematic child decides nothing.
    thematic->SetVisible(false);
    EXPECT_EQ(centres(Render(*layer)), (std::vector<uint32_t>{AREA_FILL, AREA_FILL, AREA_FILL, AREA_FILL}));
}

TEST_F(ContourDraw, FieldLabelsOnlyInTheDatabasePassAndScale)
{
    Switches().DBDrawCount = 2;
    DrawTableRegistry registry;
    registry.Set.Fields = {"Владелец"};
    registry.Set.Rows[3] = {{"Владелец", "Петров"}};
    auto label = std::make_unique<TDBPoleMap>();
    label->FieldName = "Владелец";
    label->LabelText = "Владелец:";
    label->ValueLayout.X = 5; // millimetres: 19 pixels at 96 dpi
    label->NameLayout.X = 0;
    label->NameLayout.Y = -2;
    label->NameLayout.Flags = LAYOUT_TRANSPARENT;
    registry.Set.Labels.push_back(std::move(label));
    auto other = std::make_unique<TDBPoleMap>();
    other->FieldName = "Нет такого поля";
    registry.Set.Labels.push_back(std::move(other));
    std::string file = MakeStore("c", STORE_OUTLINE, {Square(5000, 3000, HALF, 3), Square(5000, 7000, HALF, 9)});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    Link(*layer);
    layer->SetDataView(true);
    layer->Extension().DBViewParam.DataMaxScale = 1000;
    struct Case {
        int Pass;
        double Scale;
        std::vector<std::string> Texts;
    } cases[] = {{2, 500, {"Петров", "Владелец:"}}, {1, 500, {}}, {2, 2000, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Pass) + " 1:" + std::to_string(c.Scale));
        ViewScale = c.Scale;
        RecordingCanvas dc(200, 200, 96);
        TMapDrawParams p = Params(&dc, c.Pass);
        layer->Draw(p);
        std::vector<std::string> texts;
        for (const CanvasCall& call : dc.CallsNamed("TextOut"))
            texts.push_back(call.Text + "@" + std::to_string(call.Args[0]) + "," + std::to_string(call.Args[1]));
        std::vector<std::string> expected;
        if (!c.Texts.empty())
            expected = {c.Texts[0] + "@79,100", c.Texts[1] + "@60,92"};
        EXPECT_EQ(texts, expected);
    }
    // The set is sent back to the record it stood on.
    EXPECT_EQ(registry.Set.Record, 0);
}

TEST_F(ContourDraw, StopRequestEndsTheDrawAfterTheBlock)
{
    std::string file = WriteStore("c", STORE_OUTLINE,
                                  {{KEY_LOW, 4999, 4000, 6000, 0}, {5000, KEY_HIGH, 4000, 6000, 0}},
                                  {BlockOf({OutlineWords(SquarePoints(5000, 3000, HALF))}),
                                   BlockOf({OutlineWords(SquarePoints(5000, 7000, HALF))})});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    UiHooks hooks = CurrentUiHooks();
    int processed = 0;
    hooks.ProcessMessages = [&] {
        ++processed;
        StopRequest() = true;
    };
    UiHooks old = InstallUiHooks(hooks);
    LetMessagesRun() = true;
    QImage image = Render(*layer);
    InstallUiHooks(old);
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(Pixel(image, 60, 100), AREA_FILL);
    EXPECT_EQ(Pixel(image, 140, 100), WHITE);
}

} // namespace

namespace {

// A dataset of the database tree with one view form that records the cards
// it is asked to draw; records exist for the codes given.
class CardDataSet : public MapDataSet, public DataSetDrawing, public DBCardDataSet, public DBCardForm {
public:
    void AddLayer(TMapLayer*) override {}
    void RemoveLayer(TMapLayer*) override {}
    int ViewFormCount() const override { return 1; }
    DBCardDataSet& CardData() override { return *this; }
    DBCardForm* FirstViewForm(const TMapDrawParams& request) override
    {
        RequestPass = request.Pass;
        return this;
    }
    void DisableControls() override { ++Disabled; }
    void EnableControls() override { ++Enabled; }
    void GotoRecordCode(int32_t code) override { Code = Codes.count(code) ? code : Code; }
    int32_t GetRecordCode() override { return Code; }
    DBCardPlacement Placement() const override { return {}; }
    void DrawCard(const DBCard& card) override { Cards.push_back({card.X, card.Y}); }

    std::set<int32_t> Codes;
    int32_t Code = -1;
    int RequestPass = -1;
    int Disabled = 0;
    int Enabled = 0;
    std::vector<std::pair<double, double>> Cards;
};

class CardDataSetTree : public MapDataSetTree {
public:
    CardDataSetTree() { Switches().DataSets = this; }
    ~CardDataSetTree() override { Switches().DataSets = nullptr; }
    MapDataSet* FindDataSet(const std::string& fullName) override { return fullName == "База.Участки" ? &Set : nullptr; }
    CardDataSet Set;
};

TEST_F(ContourDraw, DataSetCardsForEveryObjectWithARecord)
{
    CardDataSetTree tree;
    tree.Set.Codes = {3, 4, 7};
    tree.Set.Code = 7;
    // Code 4 lies north of the view: the cards are not culled by the view.
    std::string file = MakeStore("c", STORE_OUTLINE,
                                 {Square(5000, 3000, HALF, 3), Square(5000, 7000, HALF, 9), Square(15000, 3000, HALF, 4)});
    auto* layer = AddLayer<TCADPolyLayer>(file, AREA_CODE);
    layer->Links().SetDataSetLink(true);
    layer->Links().SetDataSetName("База.Участки");
    layer->SetDataView(true);
    QImage image = Render(*layer);
    EXPECT_EQ(Pixel(image, 60, 100), AREA_FILL);
    std::vector<std::pair<double, double>> cards = tree.Set.Cards;
    std::sort(cards.begin(), cards.end());
    EXPECT_EQ(cards, (std::vector<std::pair<double, double>>{{50, 30}, {150, 30}}));
    EXPECT_EQ(tree.Set.RequestPass, 0);
    EXPECT_EQ(tree.Set.Code, 7);
    EXPECT_GT(tree.Set.Disabled, 0);
    EXPECT_EQ(tree.Set.Disabled, tree.Set.Enabled);

    // Without the data view on in the tree: no cards.
    tree.Set.Cards.clear();
    layer->SetDataView(false);
    Render(*layer);
    EXPECT_TRUE(tree.Set.Cards.empty());
    // The layer goes before the dataset it is bound to.
    Map.DeleteItem(Map.Count() - 1);
}

} // namespace

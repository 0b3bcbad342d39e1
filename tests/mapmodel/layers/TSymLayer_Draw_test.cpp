// Drawing of the sign layer on QImage renders and a recording canvas: the
// sign variants by number, the layer sign, the window border, selection,
// thematic children, record numbers and data labels.

#include "mapmodel/layers/TSymLayer.h"

#include "foundation/styleitems/TPIRect.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymbol.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/store/TSelectGroupList.h"
#include "mapmodel/tables/TDBOformLayer.h"
#include "platform/canvas/RecordingCanvas.h"
#include "tests/mapmodel/layers/LayerDrawTestSupport.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t RED_SIGN = 501;
constexpr int32_t GREEN_SIGN = 502;
constexpr uint32_t RED = 0x0000FF;
constexpr uint32_t GREEN = 0x00C000;

// A point style whose one variant (for the fixture's scale) is a filled
// square of 4 mm around the sign's point.
std::unique_ptr<TFSPoint> SquareSign(int32_t code, uint32_t color)
{
    auto style = std::make_unique<TFSPoint>();
    style->SetCod(code);
    auto variant = std::make_unique<TFSSymbol>();
    variant->SetScale(VIEW_SCALE);
    auto rect = std::make_unique<TPIRect>(variant.get());
    rect->x1 = -2;
    rect->y1 = -2;
    rect->x2 = 2;
    rect->y2 = 2;
    rect->SetStat(TPointItem::STAT_FILLED);
    rect->SetLineColor(int32_t(color));
    rect->SetFonColor(int32_t(color));
    variant->Add(std::move(rect));
    style->Add(std::move(variant));
    return style;
}

class SignDraw : public LayerDrawTest {
protected:
    SignDraw()
    {
        Map.GetStyleFile()->Root().Add(SquareSign(RED_SIGN, RED));
        Map.GetStyleFile()->Root().Add(SquareSign(GREEN_SIGN, GREEN));
    }

    TSymLayer* AddSigns(const std::string& name, std::vector<TAMObject> signs)
    {
        std::string file = MakeStore(name, STORE_SIGN, std::move(signs));
        return AddLayer<TSymLayer>(file, 0);
    }

    std::vector<std::string> Texts(TSymLayer& layer, int pass = 0)
    {
        RecordingCanvas dc(200, 200, 96);
        TMapDrawParams p = Params(&dc, pass);
        layer.Draw(p);
        std::vector<std::string> texts;
        for (const CanvasCall& call : dc.CallsNamed("TextOut"))
            texts.push_back(call.Text + "@" + std::to_string(call.Args[0]) + "," + std::to_string(call.Args[1]));
        return texts;
    }
};

// Store point (X, Y) in hundredths is drawn at (Y / 50, (10000 − X) / 50).
TEST_F(SignDraw, EachSignWithTheVariantOfItsNumber)
{
    struct Case {
        const char* Name;
        std::function<void(TSymLayer&)> Change;
        int Pass;
        uint32_t Left;  // the sign at (60, 100)
        uint32_t Right; // the sign at (140, 100)
        uint32_t Centre; // the sign at (100, 100), a number without a style
    } cases[] = {
        {"own numbers", [](TSymLayer&) {}, 0, RED, GREEN, WHITE},
        {"sign pass", [](TSymLayer&) {}, 2, RED, GREEN, WHITE},
        {"another pass", [](TSymLayer&) {}, 1, WHITE, WHITE, WHITE},
        {"layer sign for all",
         [](TSymLayer& l) {
             l.LayerSign = GREEN_SIGN;
             l.SetUseLayerSign(true);
         },
         0, GREEN, GREEN, GREEN},
        {"layer sign without the flag", [](TSymLayer& l) { l.LayerSign = GREEN_SIGN; }, 0, RED, GREEN, WHITE},
        {"hidden", [](TSymLayer& l) { l.SetVisible(false); }, 0, WHITE, WHITE, WHITE},
        {"beyond its scale limits", [](TSymLayer& l) { l.SetMaxScale(200); }, 0, WHITE, WHITE, WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* layer =
            AddSigns(c.Name, {MakeSign(5000, 3000, 0, RED_SIGN), MakeSign(5000, 7000, 0, GREEN_SIGN), MakeSign(5000, 5000, 0, 999)});
        c.Change(*layer);
        QImage image = Render(*layer, c.Pass);
        EXPECT_EQ(Pixel(image, 60, 100), c.Left);
        EXPECT_EQ(Pixel(image, 140, 100), c.Right);
        EXPECT_EQ(Pixel(image, 100, 100), c.Centre);
        EXPECT_EQ(layer->LastDrawError(), nullptr);
    }
}

TEST_F(SignDraw, SignsOnTheWindowBorderAreDrawnOutsideItNot)
{
    // On the top border (X 100), on the left border (Y 0), just outside the
    // right border: half a square shows for the first two, none for the last.
    auto* layer = AddSigns("b", {MakeSign(10000, 5000, 0, RED_SIGN), MakeSign(5000, 0, 0, RED_SIGN),
                                 MakeSign(5000, 10001, 0, RED_SIGN)});
    QImage image = Render(*layer);
    EXPECT_EQ(Pixel(image, 100, 1), RED);
    EXPECT_EQ(Pixel(image, 1, 100), RED);
    EXPECT_EQ(Pixel(image, 198, 100), WHITE);
}

TEST_F(SignDraw, SelectedSignGetsTheSelectionSquare)
{
    Switches().SelLineColor = SELECTION;
    Switches().SelLineWidth = 2;
    auto* layer = AddSigns("s", {MakeSign(5000, 3000, 0, RED_SIGN), MakeSign(5000, 7000, 0, RED_SIGN)});
    layer->SelectInRect(TRectDouble{60, 40, 40, 20}, 0);
    ASSERT_EQ(layer->SelectedCount(), 1);
    QImage image = Render(*layer);
    // From (px − 2, py − 2), the right and bottom edges left out.
    EXPECT_EQ(Pixel(image, 58, 98), SELECTION);
    EXPECT_EQ(Pixel(image, 61, 101), SELECTION);
    EXPECT_EQ(Pixel(image, 62, 100), RED);
    EXPECT_EQ(Pixel(image, 140, 100), RED);
}

TEST_F(SignDraw, ThematicChildrenChooseSignsAndNumbers)
{
    DrawTableRegistry registry;
    for (int32_t code : {5, 6})
        registry.Set.Rows[code] = {};
    // Unlinked (0), rechosen (5), kept (6), beyond the table (9).
    auto* layer = AddSigns("t", {MakeSign(5000, 1000, 0, RED_SIGN, 0), MakeSign(5000, 3000, 0, RED_SIGN, 5),
                                 MakeSign(5000, 5000, 0, RED_SIGN, 6), MakeSign(5000, 7000, 0, RED_SIGN, 9)});
    Link(*layer);
    auto child = std::make_unique<TDBOformLayer>(layer);
    TDBOformLayer* thematic = child.get();
    layer->Add(std::move(child));
    ThematicObjectStyle() = [&](TDBOformLayer&, int32_t& number, uint32_t&) {
        if (registry.Set.Record == 5)
            number = GREEN_SIGN;
        return true;
    };
    auto row = [&](const QImage& image) {
        return std::vector<uint32_t>{Pixel(image, 20, 100), Pixel(image, 60, 100), Pixel(image, 100, 100),
                                     Pixel(image, 140, 100)};
    };
    EXPECT_EQ(row(Render(*layer)), (std::vector<uint32_t>{WHITE, GREEN, RED, WHITE}));
    // The children decide even with the layer sign for all.
    layer->LayerSign = GREEN_SIGN;
    layer->SetUseLayerSign(true);
    EXPECT_EQ(row(Render(*layer)), (std::vector<uint32_t>{WHITE, GREEN, RED, WHITE}));
    thematic->SetShowUnlinked(true);
    EXPECT_EQ(row(Render(*layer))[0], RED);
    thematic->SetShowUnlinked(false);
    EXPECT_EQ(row(Render(*layer, 0, DRAW_ALWAYS | DRAW_VERTEX_MARKERS))[0], RED);
    // A hidden child: no thematic mode, the layer sign for all.
    thematic->SetVisible(false);
    EXPECT_EQ(row(Render(*layer)), (std::vector<uint32_t>{GREEN, GREEN, GREEN, GREEN}));
}

TEST_F(SignDraw, RecordNumbersAndDataLabelsOfLinkedSigns)
{
    DrawTableRegistry registry;
    registry.Set.OffsetX = 2.54; // 10 pixels at 96 dpi
    registry.Set.OffsetY = -1.27;
    registry.Set.Fields = {"Номер"};
    registry.Set.Rows[3] = {{"Номер", "A-3"}};
    auto label = std::make_unique<TDBPoleMap>();
    label->FieldName = "Номер";
    label->LabelText = "Номер:";
    label->ValueLayout.X = 5; // millimetres: 19 pixels at 96 dpi
    label->ValueLayout.Y = 2; // also by the horizontal density: 8 pixels
    label->NameLayout.Y = -2;
    registry.Set.Labels.push_back(std::move(label));
    // Linked (3), unlinked (0), linked beyond the table (9).
    auto* layer = AddSigns("n", {MakeSign(5000, 3000, 0, RED_SIGN, 3), MakeSign(5000, 5000, 0, RED_SIGN, 0),
                                 MakeSign(5000, 7000, 0, RED_SIGN, 9)});
    Link(*layer);
    registry.Set.GotoRecord(3);

    EXPECT_TRUE(Texts(*layer).empty());
    layer->SetDBActive(true);
    EXPECT_EQ(Texts(*layer), (std::vector<std::string>{"3@70,95", "9@150,95"}));
    layer->SetDBActive(false);
    layer->SetDataView(true);
    EXPECT_EQ(Texts(*layer), (std::vector<std::string>{"A-3@79,108", "Номер:@60,92"}));
    // The set goes back to the record it stood on.
    EXPECT_EQ(registry.Set.Record, 3);
}

} // namespace

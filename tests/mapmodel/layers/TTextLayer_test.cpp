// The text layer: drawing (font size from the baseline, escapement, what is
// skipped), editing through objects under edit, finding, selection,
// transforms, fitting, settings record and DXF TEXT entities (with an ezdxf
// cross-check).
//
// The view of the drawing tests: map units 0..100 in X and Y on a 400 × 400
// device, so a store point (X, Y) in hundredths is drawn at (Y / 25,
// (10000 − X) / 25).

#include "tests/mapmodel/layers/LayerEditTestSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"

#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TTextStyle.h"
#include "mapmodel/draw/DxfWriter.h"
#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/TSelectGroupList.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasFont.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/draw/DxfCheck.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// No drawing test gives its layer this code, so it must equal the style code a new text layer
// starts with, or nothing would be drawn.
constexpr int32_t STYLE = 399999;
// Red sits in the low byte, the reverse of Qt's order; the rendering test looks for it as
// qRgb(255, 0, 0).
constexpr uint32_t TEXT_COLOR = 0x0000FF; // red
// The order is top X, bottom X, right Y, left Y. X grows up the screen and Y to the right.
const TRectDouble VIEW{100, 0, 100, 0};
// 400 pixels for 100 map units make 4 pixels per unit, the scale that the drawing helpers pass on.
constexpr int DEVICE = 400;

// The program's simple style file with one text style, for one test.
class TextStyleScope {
public:
    explicit TextStyleScope(bool scalable = true, bool rotatable = true, int32_t size = 16)
        : FOld(Switches().SimpleStyleFile)
    {
        auto style = std::make_unique<TTextStyle>();
        style->Code = STYLE;
        style->Scalable = scalable ? 1 : 0;
        style->Rotatable = rotatable ? 1 : 0;
        style->Size = size;
        style->FaceName = "DejaVu Sans";
        style->TextColor = TEXT_COLOR;
        // The raw pointer is taken before ownership moves to the file. It stays valid because
        // FFile lives as long as this object.
        FStyle = style.get();
        FFile.Add(std::move(style));
        Switches().SimpleStyleFile = &FFile;
    }
    // The old style file is put back because the switches would otherwise point to FFile after it
    // is gone.
    ~TextStyleScope() { Switches().SimpleStyleFile = FOld; }
    TTextStyle& Style() { return *FStyle; }

private:
    TFileStyle FFile;
    TTextStyle* FStyle = nullptr;
    TFileStyle* FOld;
};

// A text layer named "Надписи" on a new store holding the texts.
struct TextLayerOn {
    // The layer goes through its setup in order: name and file first, then the new store, then the
    // texts written directly into that store, without objects under edit.
    explicit TextLayerOn(std::vector<TAMObject> texts = {})
    {
        layer = std::make_unique<TTextLayer>(nullptr);
        layer->SetName("Надписи");
        layer->SetFileName(dir.File("labels.&qz"));
        layer->SetVisible(true);
        layer->CreateFile();
        for (TAMObject& text : texts)
            EXPECT_TRUE(layer->Store()->AddObject(text, true));
        layer->Store()->SetDataOpen(false);
        // The date is taken after the last write, so it belongs to the filled store.
        layer->RememberFileDate();
    }
    // Members are destroyed in reverse order, so standing before the layer keeps the folder in
    // place until the layer is gone.
    TempDir dir;
    std::unique_ptr<TTextLayer> layer;
};

struct DrawnText {
    std::string Text;
    int X = 0;
    int Y = 0;
    LogFont Font;
};

std::vector<DrawnText> DrawRecorded(TTextLayer& layer, RecordingCanvas& dc)
{
    layer.DrawToDC(dc, VIEW, 4, 0, 0, DEVICE, DEVICE);
    std::vector<DrawnText> drawn;
    // The font is taken from each recorded call, so it is the one in use at that moment and not
    // the one left on the canvas at the end.
    for (const CanvasCall& call : dc.CallsNamed("TextOut"))
        drawn.push_back({call.Text, int(call.Args[0]), int(call.Args[1]), call.Font->Description()});
    return drawn;
}

std::vector<DrawnText> DrawRecorded(TTextLayer& layer)
{
    RecordingCanvas dc(DEVICE, DEVICE);
    return DrawRecorded(layer, dc);
}

// The direction is the other end of the baseline, not an angle. Only a text with a code above 0
// gets a locator, which names no layer yet.
TEditObjPtr NewText(const std::string& text, TDblPoint base, TDblPoint direction, int32_t code = 0)
{
    auto obj = std::make_unique<TEditObj>();
    obj->ResetForKind(EDIT_TEXT);
    obj->SetText(text);
    obj->Points().Base = base;
    obj->Points().Direction = direction;
    if (code > 0) {
        auto locator = std::make_unique<TFindPolyData>();
        locator->Kind = STORE_TEXT;
        locator->SetObjectCode(code);
        obj->SetLocator(std::move(locator));
    }
    return obj;
}

struct StoredText {
    int32_t Code;
    std::string Text;
    int32_t X1, Y1, X2, Y2;
    friend bool operator==(const StoredText&, const StoredText&) = default;
};

std::ostream& operator<<(std::ostream& os, const StoredText& t)
{
    return os << t.Code << " '" << t.Text << "' (" << t.X1 << "," << t.Y1 << ")-(" << t.X2 << "," << t.Y2 << ")";
}

std::vector<StoredText> StoredTexts(TTalvLayer& store)
{
    std::vector<StoredText> out;
    // The data file may be open or closed when this is called; the state is noted here and
    // restored at the end, so looking at the store does not change it.
    bool wasOpen = store.DataOpen();
    store.SetDataOpen(true);
    TAMObject object;
    for (int e = 0; e < store.Count(); ++e) {
        store.SelectBlock(e);
        // ReadText takes no index: SelectBlock goes to the start of a block and each read moves on
        // by one text, so exactly CurrentCount reads belong to a block.
        for (int32_t r = 0; r < store.CurrentCount(); ++r) {
            store.ReadText(object);
            const RecordImage& i = object.Image();
            out.push_back({object.GetCode(), object.Text(), i.Word(TXT_X1), i.Word(TXT_Y1), i.Word(TXT_X2),
                           i.Word(TXT_Y2)});
        }
    }
    store.SetDataOpen(wasOpen);
    return out;
}

// Keeps a copy of all switches and restores it at the end of the test, even when an ASSERT leaves
// the test early.
class SwitchScope {
public:
    SwitchScope() : FOld(Switches()) {}
    ~SwitchScope() { Switches() = FOld; }

private:
    MapSwitches FOld;
};

} // namespace

// --- drawing -------------------------------------------------------------------

TEST(TTextLayer, FontSizeFollowsTheBaselineLength)
{
    // 300 pixels over 10 characters: width 30. The style's 16-pixel
    // characters get a 20-pixel cell 10 pixels wide on the recording canvas
    // (r = 2).
    struct Case {
        bool correction;
        int width, height;
    };
    // Without correction the cell is 30 wide and 30 * 2 = 60 high. With it the width is 0.7 * 30 =
    // 21 and the height again twice that, 42.
    for (const Case& c : {Case{false, 30, 60}, Case{true, 21, 42}}) {
        TextStyleScope style;
        TextLayerOn on({MakeText(5000, 1000, 5000, 8500, "ABCDEFGHIJ")});
        on.layer->SetSizeCorrection(c.correction);
        std::vector<DrawnText> drawn = DrawRecorded(*on.layer);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].Text, "ABCDEFGHIJ");
        // The text starts at 1000 / 25 = 40 across and (10000 - 5000) / 25 = 200 down.
        EXPECT_EQ(drawn[0].X, 40);
        EXPECT_EQ(drawn[0].Y, 200);
        EXPECT_EQ(drawn[0].Font.Width, c.width) << c.correction;
        EXPECT_EQ(drawn[0].Font.Height, c.height) << c.correction;
        EXPECT_EQ(drawn[0].Font.Escapement, 0);
        EXPECT_EQ(drawn[0].Font.FaceName, "DejaVu Sans");
    }
}

TEST(TTextLayer, EscapementFollowsTheBaselineOnTheScreen)
{
    struct Case {
        const char* name;
        int32_t x1, y1, x2, y2;
        bool rotatable;
        // Escapement is in tenths of a degree, counted counterclockwise, so 900 is a quarter turn
        // that makes the text run upward.
        int escapement;
    };
    // The last case has the same baseline as the second, so only the style's flag can account for
    // its 0.
    const Case cases[] = {
        {"down the screen", 8000, 5000, 2000, 5000, true, -900},
        {"up the screen", 2000, 5000, 8000, 5000, true, 900},
        {"up and right", 2000, 2000, 8000, 8000, true, 450},
        {"leftward", 5000, 8000, 5000, 2000, true, -1800},
        {"not rotatable", 2000, 5000, 8000, 5000, false, 0},
    };
    for (const Case& c : cases) {
        TextStyleScope style(true, c.rotatable);
        TextLayerOn on({MakeText(c.x1, c.y1, c.x2, c.y2, "Text")});
        std::vector<DrawnText> drawn = DrawRecorded(*on.layer);
        ASSERT_EQ(drawn.size(), 1u) << c.name;
        // -A of 180 degrees: atan2(0, -240) is +pi.
        EXPECT_EQ(drawn[0].Font.Escapement, c.escapement) << c.name;
    }
}

TEST(TTextLayer, ATinyTextShowsOnlyInAFixedSizeStyleTurnedByItsStoredDirection)
{
    // 0.1 map units upward: under half a pixel on the screen.
    TAMObject tiny = MakeText(5000, 5000, 5010, 5000, "Tiny");
    {
        // This scope ends before the next one begins, so the second saves the original style file
        // and not the one destroyed here.
        TextStyleScope style(true);
        TextLayerOn on({tiny});
        EXPECT_TRUE(DrawRecorded(*on.layer).empty());
    }
    TextStyleScope style(false, true, 14);
    TextLayerOn on({tiny});
    std::vector<DrawnText> drawn = DrawRecorded(*on.layer);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Font.Height, 14) << "the style's own size, a cell height";
    // A width of 0 leaves the choice to the font, which then keeps its natural proportions.
    EXPECT_EQ(drawn[0].Font.Width, 0);
    EXPECT_EQ(drawn[0].Font.Escapement, 900) << "upward in the stored coordinates";
}

TEST(TTextLayer, TextsWhollyOffTheViewAreSkipped)
{
    TextStyleScope style;
    // On the device "Left" runs from -200 to -40 across and "Above" from -80 to -40 down, so both
    // end before the view begins.
    TextLayerOn on({
        MakeText(5000, -2000, 5000, 3000, "In"),    // base left of the view, end inside
        MakeText(5000, -5000, 5000, -1000, "Left"), // both left
        MakeText(12000, 3000, 11000, 6000, "Above"), // both above
        MakeText(6000, 3000, 6000, 3000, "Empty"), // box of 0 pixels
    });
    std::vector<DrawnText> drawn = DrawRecorded(*on.layer);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Text, "In");
    // The start lies off the device at -2000 / 25 = -80 and is passed on as it is. Moving it to
    // the edge would shift the visible part.
    EXPECT_EQ(drawn[0].X, -80);
}

TEST(TTextLayer, DrawsOnlyInItsPassAndInStorageMode2)
{
    SwitchScope switches;
    // With this count the text is drawn in pass 3 and in pass 0, but not in 2 or -1. Storage mode
    // 3 suppresses it even in pass 0.
    Switches().TextDrawCount = 3;
    TextStyleScope style;
    TextLayerOn on({MakeText(5000, 1000, 5000, 8500, "Pass")});
    struct Case {
        int pass;
        uint16_t mode;
        size_t drawn;
    };
    for (const Case& c : {Case{2, 2, 0}, Case{0, 2, 1}, Case{3, 2, 1}, Case{0, 3, 0}, Case{-1, 2, 0}}) {
        on.layer->SetStorageMode(c.mode);
        RecordingCanvas dc(DEVICE, DEVICE);
        TMapDrawParams params;
        params.DC = &dc;
        params.Frame = VIEW;
        params.x2 = DEVICE;
        params.y2 = DEVICE;
        params.ViewScale = 500;
        params.Pass = c.pass;
        // The pass is checked on the way through Draw. The other drawing tests call DrawToDC,
        // which is given no pass.
        on.layer->Draw(params);
        EXPECT_EQ(dc.CallsNamed("TextOut").size(), c.drawn) << "pass " << c.pass << " mode " << c.mode;
    }
}

TEST(TTextLayer, ADamagedBlockEndsOnlyItselfAndIsReported)
{
    TextStyleScope style;
    TempDir dir;
    // Block 0: a good text, then one whose length word (300) no text can
    // have; block 1: a good text.
    auto text = [](int32_t x, int32_t length) {
        // The baseline is stored as Y, X, Y, X, so this text runs from Y 10 to 85 at the given X.
        // The last word holds "AB", low byte first.
        return std::vector<int32_t>{9, 0, length, 1000, x, 8500, x, 0, 0x4241};
    };
    // The count word promises two texts, so the walk has to meet the bad one after drawing the
    // good one.
    std::vector<int32_t> block0{2}, first = text(5000, 2), bad = text(6000, 300);
    block0.insert(block0.end(), first.begin(), first.end());
    block0.insert(block0.end(), bad.begin(), bad.end());
    std::vector<int32_t> block1{1}, second = text(2000, 2);
    block1.insert(block1.end(), second.begin(), second.end());
    WriteFileBytes(dir.File("damaged.&qz"),
                   DirectoryBytes(STORE_TEXT, {{KEY_LOW, 4000, 2000, 6000, 0}, {4001, KEY_HIGH, 2000, 6000, 0}}));
    WriteFileBytes(dir.File("damaged.q&z"), BlockBytes(WordBytes(block0)) + BlockBytes(WordBytes(block1)));

    TTextLayer layer(nullptr);
    layer.SetFileName(dir.File("damaged.&qz"));
    layer.Open();
    std::vector<DrawnText> drawn = DrawRecorded(layer);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].Y, 200);
    // 320 is (10000 - 2000) / 25, the text of block 1: drawing went on after the damaged block.
    EXPECT_EQ(drawn[1].Y, 320);
    // An ASSERT, because the lines below dereference the value.
    ASSERT_TRUE(layer.LastDrawError());
    EXPECT_TRUE(layer.LastDrawError()->ReadError);
    EXPECT_EQ(layer.LastDrawError()->Block, 0);
    // Blocks and records are counted from 0, so this is the second text of the first block.
    EXPECT_EQ(layer.LastDrawError()->Record, 1);

    // The other walks pass the damaged block's rest over too.
    EXPECT_TRUE(layer.FindText("AB", 0));
    // The rectangle covers the whole view, and the result counts one good text from each block.
    EXPECT_EQ(layer.SelectInRect(TRectDouble{100, 0, 100, 0}, 0), 2);
}

TEST(TTextLayer, DrawsNothingWithoutItsStyle)
{
    TextStyleScope style;
    TextLayerOn on({MakeText(5000, 1000, 5000, 8500, "Text")});
    // No style has this code, so the layer has to skip its texts instead of falling back on
    // another font.
    on.layer->SetStyleCode(STYLE + 1);
    EXPECT_TRUE(DrawRecorded(*on.layer).empty());
}

TEST(TTextLayer, SelectedTextsAreUnderlinedWithTheSelectionPen)
{
    SwitchScope switches;
    Switches().SelLineColor = 0x00FF00;
    Switches().SelLineWidth = 3;
    TextStyleScope style;
    TextLayerOn on({MakeText(5000, 1000, 5000, 8500, "One"), MakeText(2000, 1000, 2000, 8500, "Two")});
    // The rectangle spans X 10 to 30 and Y 5 to 90. It holds "Two" at X 20 from Y 10 to 85, while
    // "One" at X 50 stays outside.
    EXPECT_EQ(on.layer->SelectInRect(TRectDouble{30, 10, 90, 5}, 0), 1);

    RecordingCanvas dc(DEVICE, DEVICE);
    // This pen differs from the selection pen in style, width and colour, so a pen that is not
    // restored would show in the check below.
    PenHandle ownPen = CanvasPen::Create(PS_DOT, 1, 0x123456);
    dc.SelectPen(ownPen);
    DrawRecorded(*on.layer, dc);
    std::vector<CanvasCall> lines = dc.CallsNamed("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    // The underline ends where the baseline does, at 8500 / 25 = 340 across and (10000 - 2000) /
    // 25 = 320 down.
    EXPECT_EQ(lines[0].Args, (std::vector<int64_t>{340, 320}));
    EXPECT_EQ(lines[0].Pen->Color(), 0x00FF00u);
    EXPECT_EQ(lines[0].Pen->Width(), 3);
    EXPECT_EQ(dc.Pen(), ownPen) << "the device gets its own pen back";
    EXPECT_EQ(dc.TextAlign(), 0u);
}

namespace {

QImage Render(TTextLayer& layer)
{
    QImage image(DEVICE, DEVICE, QImage::Format_RGB32);
    // A new QImage has undefined contents, and InkBox counts whatever is not pure white as ink, so
    // the fill must come first.
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        // The inner block destroys the canvas before the painter it draws with is ended.
        QtCanvas canvas(painter);
        layer.DrawToDC(canvas, VIEW, 4, 0, 0, DEVICE, DEVICE);
    }
    painter.end();
    return image;
}

// Grows a box around the pixels that are not white, including the pale edges of smoothed glyphs.
// An all-white image gives an empty box, which callers test before measuring.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(TTextLayer, RendersAlongTheBaseline)
{
    TextStyleScope style;
    TextLayerOn horizontal({MakeText(5000, 1000, 5000, 8500, "ABCDEFGHIK")});
    QImage image = Render(*horizontal.layer);
    QRect box = InkBox(image);
    ASSERT_FALSE(box.isEmpty());
    // Spread over 300 pixels from x = 40, standing on the baseline y = 200.
    EXPECT_NEAR(box.left(), 40, 8);
    // The tolerance is wide on this side because the end depends on the real glyph widths of the
    // font, while the start is fixed by the base point.
    EXPECT_NEAR(box.right(), 340, 60);
    EXPECT_NEAR(box.bottom(), 200, 4);
    EXPECT_GE(box.top(), 200 - 70);
    EXPECT_GT(box.width(), 3 * box.height());
    // One pixel of the full colour is enough, since smoothed edges are blends of red and white.
    bool red = false;
    for (int y = box.top(); y <= box.bottom() && !red; ++y)
        for (int x = box.left(); x <= box.right() && !red; ++x)
            red = image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red) << "the style's text colour";

    // Upward from (360, 320): the glyphs lie left of the baseline.
    TextLayerOn vertical({MakeText(2000, 9000, 9000, 9000, "VERTICAL")});
    QRect turned = InkBox(Render(*vertical.layer));
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_GT(turned.height(), 3 * turned.width());
    EXPECT_NEAR(turned.bottom(), 320, 8);
    EXPECT_NEAR(turned.right(), 360, 4);
}

// --- editing -------------------------------------------------------------------

TEST(TTextLayer, AddFindReplaceAndDeleteKeepTheStoreConsistent)
{
    TextLayerOn on;
    TTextLayer& layer = *on.layer;
    TEditObjPtr obj = NewText("Школа", {50, 10}, {50, 40}, 17);
    layer.AddObject(*obj);
    ASSERT_TRUE(obj->Locator());
    EXPECT_EQ(obj->Locator()->Layer, &layer);
    EXPECT_EQ(StoredTexts(*layer.Store()), (std::vector<StoredText>{{17, "Школа", 5000, 1000, 5000, 4000}}));

    // The search point lies on the baseline between its ends at Y 10 and 40, so the body of the
    // text has to be hit and not just an end point.
    TEditObjPtr found = layer.FindFirstAt(50, 20, 1, 500);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Kind(), EDIT_TEXT);
    EXPECT_EQ(found->Text(), "Школа");
    EXPECT_EQ(found->Points().Base.X, 50);
    EXPECT_EQ(found->Points().Base.Y, 10);
    EXPECT_EQ(found->Points().Direction.Y, 40);
    EXPECT_FALSE(found->GetCardKept());
    // An object fresh from a find must count as unchanged, although the layer has just filled in
    // its text and points.
    EXPECT_FALSE(found->Modified());

    found->SetText("Больница");
    found->Points().Direction = TDblPoint{60, 40};
    layer.ReplaceObject(*found);
    // The text and the end point are new, but the code is still 17: the edits above did not touch
    // it and the replacement keeps it.
    EXPECT_EQ(StoredTexts(*layer.Store()), (std::vector<StoredText>{{17, "Больница", 5000, 1000, 6000, 4000}}));
    EXPECT_EQ(layer.GetObjectCount(), 1);

    // The first object's locator names a record that was replaced.
    EXPECT_EQ(MessageOf([&] { layer.DeleteObject(*obj); }), MSG_STALE_LOCATOR);
    // The replacement renewed the locator of this object, so it can still be deleted, while the
    // one made at the first add cannot.
    layer.DeleteObject(*found);
    EXPECT_TRUE(StoredTexts(*layer.Store()).empty());
    EXPECT_FALSE(layer.FindByCode(17));
}

TEST(TTextLayer, EditRefusals)
{
    TextLayerOn on;
    TextLayerOn other;
    TEditObjPtr obj = NewText("A", {1, 1}, {1, 5}, 3);
    // Adding it to the other layer makes the object's locator name that layer, which is what the
    // next two calls have to notice.
    other.layer->AddObject(*obj);
    EXPECT_EQ(MessageOf([&] { on.layer->DeleteObject(*obj); }), "Несовпадение слоя объекта");
    EXPECT_EQ(MessageOf([&] { on.layer->ReplaceObject(*obj); }), "Несовпадение слоя объекта");

    TTextLayer unnamed(nullptr);
    unnamed.SetName("Подписи");
    EXPECT_EQ(MessageOf([&] { unnamed.AddObject(*NewText("A", {1, 1}, {1, 5})); }),
              "Файл для слоя Подписи не задан!");
    unnamed.SetFileName(on.dir.File("missing.&qz"));
    EXPECT_EQ(MessageOf([&] { unnamed.AddObject(*NewText("A", {1, 1}, {1, 5})); }),
              "Файл для слоя Подписи не открыт!");

    // A point the store cannot hold changes nothing.
    TEditObjPtr stored = NewText("B", {2, 2}, {2, 6}, 4);
    on.layer->AddObject(*stored);
    // 1e12 units are 1e14 hundredths, far beyond a 32-bit word.
    stored->Points().Direction = TDblPoint{1e12, 0};
    EXPECT_EQ(MessageOf([&] { on.layer->ReplaceObject(*stored); }), MSG_COORDINATE_RANGE);
    // The old text is still there, so the range has to be checked before the stored record is
    // taken out.
    EXPECT_EQ(StoredTexts(*on.layer->Store()).size(), 1u);
}

TEST(TTextLayer, NearestVertexFindsNoVertexOfATextAndLeavesTheObject)
{
    // The store's vertex search answers nothing for texts.
    TextLayerOn on({MakeText(5000, 1000, 5000, 4000, "Text")});
    TEditObjPtr obj = NewText("Old", {0, 0}, {0, 1}, 5);
    EXPECT_FALSE(on.layer->FindNearestVertex(obj, 50, 10, 1, 500));
    ASSERT_TRUE(obj);
    // As with a miss in the sign layer, the caller keeps the object, with its contents unchanged.
    EXPECT_EQ(obj->Text(), "Old");
}

TEST(TTextLayer, FindTextNeedsTheTextAndTheCode)
{
    TextLayerOn on({MakeText(5000, 1000, 5000, 4000, "ул. Ленина", 7), MakeText(100, 200, 300, 400, "ул. Мира", 8)});
    std::optional<TDblPoint> found = on.layer->FindText("ул. Мира", 8);
    ASSERT_TRUE(found);
    // The point comes back in the hundredths of the store, 100 and 200, and not in map units as an
    // object under edit has it.
    EXPECT_EQ(found->X, 100);
    EXPECT_EQ(found->Y, 200);
    // Code 7 does exist, but on the other text: both conditions have to hold for the same record.
    EXPECT_FALSE(on.layer->FindText("ул. Мира", 7));
    // The comparison respects letter case.
    EXPECT_FALSE(on.layer->FindText("ул. мира", 8));
}

TEST(TTextLayer, SelectsByTheBoxOfItsPointsAndDeletesTheSelection)
{
    TextLayerOn on({MakeText(1000, 1000, 1000, 3000, "Inside", 1), MakeText(1000, 1000, 1000, 9000, "Across", 2),
                    MakeText(8000, 8000, 9000, 9000, "Outside", 3)});
    TTextLayer& layer = *on.layer;
    // The rectangle spans X 0 to 20 and Y 0 to 50. "Inside" fits whole, while "Across" starts at Y
    // 10 and ends outside at Y 90.
    TRectDouble rect{20, 0, 50, 0};
    // Mode 0 wants the whole box of the text inside; mode 1 below is content with one corner.
    EXPECT_EQ(layer.SelectInRect(rect, 0), 1);
    layer.ClearSelection();
    EXPECT_EQ(layer.SelectInRect(rect, 1), 2) << "a corner strictly inside";
    layer.DeleteSelected();
    std::vector<StoredText> left = StoredTexts(*layer.Store());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].Text, "Outside");
    EXPECT_EQ(layer.SelectedCount(), 0);

    // Nothing selected: nothing changes.
    layer.DeleteSelected();
    EXPECT_EQ(StoredTexts(*layer.Store()).size(), 1u);
}

TEST(TTextLayer, TransformMovesBothPointsAndKeepsTextAndCode)
{
    TextLayerOn source({MakeText(1000, 2000, 3000, 4000, "Мост", 9)});
    TextLayerOn target;
    // X' = X + 5, Y' = 2Y.
    source.layer->TransformAffine(*target.layer, 1, 0, 0, 2, 5, 0);
    EXPECT_EQ(StoredTexts(*target.layer->Store()), (std::vector<StoredText>{{9, "Мост", 1500, 4000, 3500, 8000}}));
}

TEST(TTextLayer, FitTextSizesSpreadsTextsAlongTheirDirection)
{
    TextStyleScope style;
    TextLayerOn on({MakeText(0, 0, 1000, 1000, "ABCDE"), MakeText(500, 500, 500, 900, "")});
    RecordingCanvas canvas;
    // r = 2 on the recording canvas: 5 characters of height 4 need 10 units.
    on.layer->FitTextSizes(canvas, 4, 4);
    std::vector<StoredText> texts = StoredTexts(*on.layer->Store());
    ASSERT_EQ(texts.size(), 2u);
    // The text runs at 45 degrees from the origin, so its 10 units split into 10 * 0.7071 = 7.071
    // along each axis, stored as 707.
    int32_t expected = int32_t(std::nearbyint(10 * std::sqrt(0.5) * 100));
    EXPECT_EQ(texts[0].X2, expected);
    EXPECT_EQ(texts[0].Y2, expected);
    EXPECT_EQ(texts[1].Y2, 900) << "an empty text keeps its points";
    // The fit has to leave the store writing through, so that later edits reach the file.
    EXPECT_TRUE(on.layer->Store()->WriteThrough());
}

// --- settings record and extent ------------------------------------------------

TEST(TTextLayer, LoadingTheSettingsOpensTheStore)
{
    TextLayerOn on({MakeText(5000, 1000, 5000, 4000, "Text")});
    // The layer is closed before saving, so the record alone, not a store still open, has to lead
    // the loaded layer to its file.
    on.layer->Close();
    MemoryStream stream;
    on.layer->SaveHeader(stream);

    TTextLayer loaded(nullptr);
    stream.SetPosition(0);
    loaded.LoadHeader(stream);
    EXPECT_TRUE(loaded.StoreOpen());
    ASSERT_TRUE(loaded.Store());
    EXPECT_TRUE(loaded.Store()->IsOpen());

    // A store that cannot be read leaves the layer closed; loading goes on.
    WriteFileBytes(on.dir.File("labels.&qz"), "\x02");
    // The directory file is now a single byte long. The same saved record is read again, so only
    // the store differs from the load above.
    TTextLayer damaged(nullptr);
    stream.SetPosition(0);
    EXPECT_NO_THROW(damaged.LoadHeader(stream));
    EXPECT_FALSE(damaged.StoreOpen());
    // The record is read to its end even though the store failed, so whatever follows it in a
    // stream would still be found at the right place.
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(TTextLayer, ExtentByStorageMode)
{
    TextLayerOn on({MakeText(1000, 0, 3000, 0, "A")});
    TRectDouble e = on.layer->GetExtent();
    EXPECT_EQ(e.TopX, 30);
    EXPECT_EQ(e.BottomX, 10);
    // Only X is bounded by the store; Y gets limits close to the largest double, which stand for
    // no bound at all.
    EXPECT_EQ(e.RightY, 1.7e308);
    EXPECT_EQ(e.LeftY, -1.7e308);
    on.layer->SetStorageMode(STORAGE_STORE_HIDDEN);
    e = on.layer->GetExtent();
    // An empty extent is written as a reversed one, with its top below its bottom, so callers must
    // compare the two before using it.
    EXPECT_LT(e.TopX, e.BottomX) << "mode 3: empty";
    on.layer->Close();
    on.layer->SetFileName(on.dir.File("none.&qz"));
    e = on.layer->GetExtent();
    // Note that the bound used for a closed layer is 1.7e307, ten times smaller than the open
    // sides above.
    EXPECT_EQ(e.TopX, 1.7e307) << "closed: unbounded";
}

// --- DXF -----------------------------------------------------------------------

TEST(TTextLayer, ExportsTextEntitiesWithTheBaselineAngle)
{
    TextLayerOn on({MakeText(600000025, 40000050, 600001025, 40000050, "North", 1),
                    MakeText(600000000, 40000000, 600000000, 40001000, "East", 2),
                    MakeText(700000000, 40000000, 700000000, 40001000, "Far", 3)});
    MemoryStream stream;
    {
        // The writer goes out of scope before the stream is read, so the comparison sees its
        // finished output.
        DxfWriter out(stream, "map");
        // The counter becomes the prefix of the DXF layer name, here "4-labels".
        int32_t counter = 4;
        // The rectangle reaches up to X 6500000, so "Far" at X 7000000 is left out of the file.
        on.layer->ExportDXFEntities(out, counter, 500, TRectDouble{6500000, 5000000, 500000, 300000});
    }
    std::string text = stream.Bytes();
    // The axes change places: DXF group 10 gets the map's Y and group 20 its X. "North" grows in X
    // and is turned by 90 degrees, while "East" grows in Y and stays at 0.
    EXPECT_EQ(text, "0\r\nTEXT\r\n8\r\n4-labels\r\n40\r\n10.0\r\n50\r\n90\r\n10\r\n400000.5\r\n20\r\n6000000.25\r\n"
                    "30\r\n0.0\r\n1\r\nNorth\r\n"
                    "0\r\nTEXT\r\n8\r\n4-labels\r\n40\r\n10.0\r\n50\r\n0\r\n10\r\n400000\r\n20\r\n6000000\r\n"
                    "30\r\n0.0\r\n1\r\nEast\r\n");
}

TEST(TTextLayer, ExportedTextsReadBackInEzdxf)
{
    TextLayerOn on({MakeText(10000, 20000, 15000, 25000, "Bridge", 1), MakeText(30000, 40000, 30000, 30000, "Road")});
    std::string fileName = on.dir.File("out.dxf");
    on.layer->ExportDXF(fileName, TRectDouble{1000, -1000, 1000, -1000}, 500);

    QJsonObject doc = RunDxfCheck(fileName);
    const std::string out = QJsonDocument(doc).toJson().toStdString();
    EXPECT_TRUE(doc["audit_errors"].toArray().isEmpty()) << out;
    QJsonArray entities = doc["entities"].toArray();
    ASSERT_EQ(entities.size(), 2) << out;
    struct Expect {
        const char* text;
        double x, y, rotation;
    };
    // "Bridge" starts at X 100, Y 200 and is expected at 200, 100; both coordinates grow by 50,
    // hence 45 degrees. "Road" goes back in Y from 400 to 300, hence 180.
    const Expect expect[] = {{"Bridge", 200, 100, 45}, {"Road", 400, 300, 180}};
    for (int i = 0; i < 2; ++i) {
        QJsonObject e = entities[i].toObject();
        EXPECT_EQ(e["type"].toString(), "TEXT");
        // Exporting a whole file starts the counter at 0, and the rest of the name is the store's
        // file name without its extension.
        EXPECT_EQ(e["layer"].toString(), "0-labels");
        EXPECT_EQ(e["text"].toString().toStdString(), expect[i].text);
        QJsonArray insert = e["insert"].toArray();
        EXPECT_DOUBLE_EQ(insert[0].toDouble(), expect[i].x);
        EXPECT_DOUBLE_EQ(insert[1].toDouble(), expect[i].y);
        EXPECT_NEAR(e["rotation"].toDouble(), expect[i].rotation, 1e-9);
        EXPECT_DOUBLE_EQ(e["height"].toDouble(), 10.0);
    }
}

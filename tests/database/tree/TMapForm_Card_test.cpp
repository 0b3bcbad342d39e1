// The database card of a map form: its geometry on the recording canvas,
// visibility, drawing order, leader and the base scale text.

#include "database/tree/CardDrawing.h"
#include "database/tree/MapFormCard.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"

#include "foundation/cards/TCarrier.h"
#include "foundation/cards/TMCard.h"
#include "foundation/drawing/TMFontInfo.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/CanvasFont.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/Exception.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "tests/database/tree/FixedValueField.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

// A form whose cards keep their millimetre size, with no leader and no
// frame unless a test asks for them.
struct Card {
    TMapForm Form{nullptr};

    Card()
    {
        Form.SetScaled(false);
        Form.Carrier().SetOutputMode(TCarrier::OUTPUT_NEVER);
        Form.Card().SetBackgroundType(TMCard::BACKGROUND_NONE);
    }

    // A view field with a value box only (caption hidden), 5 mm fonts.
    FixedValueField& AddValue(const std::string& value, double x, double y, double w, double h, uint8_t horz = 0,
                              uint8_t vert = 0)
    {
        auto field = std::make_unique<FixedValueField>(&Form, value);
        FixedValueField& f = *field;
        Form.Fields().Add(std::move(field));
        f.SetName("Подпись");
        f.SetDataX(x);
        f.SetDataY(y);
        f.SetDataW(w);
        f.SetDataH(h);
        f.DataFont().SetHeight(5);
        f.DataFont().SetHorzAlign(horz);
        f.DataFont().SetVertAlign(vert);
        f.NameFont().SetHeight(5);
        f.NameFont().SetVisible(false);
        return f;
    }
};

// One metre a pixel: the screen (0, 0)-(1000, 1000) shows map Y 0..1000
// (east) and map X 1000..0 (north). The object and the card origin stand at
// the screen point (x, y).
TCardDrawContext Context(Canvas* dc, double pixelsPerMM, double x, double y)
{
    TCardDrawContext c;
    c.DC = dc;
    c.ViewLeft = 0;
    c.ViewRight = 1000;
    c.ViewTop = 1000;
    c.ViewBottom = 0;
    c.ScreenLeft = 0;
    c.ScreenTop = 0;
    c.ScreenRight = 1000;
    c.ScreenBottom = 1000;
    c.MapScale = 2000;
    c.PixelsPerMM = pixelsPerMM;
    c.AnchorX = 1000 - y;
    c.AnchorY = x;
    return c;
}

std::vector<int64_t> Rect(int64_t l, int64_t t, int64_t r, int64_t b)
{
    return {l, t, r, b};
}

std::vector<int64_t> TextRect(const CanvasCall& call)
{
    return {call.Args.begin(), call.Args.begin() + 4};
}

int IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

} // namespace

TEST(TMapFormCard, ValueBoxBecomesTheTextRectangleByItsAlignments)
{
    struct Case {
        uint8_t Horz, Vert;
        std::vector<int64_t> Expected;
    } cases[] = {
        {0, 0, Rect(100, 50, 220, 70)}, // left, top
        {3, 0, Rect(100, 50, 220, 70)}, // 3 is left too
        {1, 1, Rect(40, 40, 160, 60)},  // centre both ways
        {2, 2, Rect(-20, 30, 100, 50)}, // right, bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignments " << int(c.Horz) << "," << int(c.Vert));
        Card card;
        card.AddValue("Лесная", 0, 0, 30, 5, c.Horz, c.Vert);
        RecordingCanvas dc;
        card.Form.DrawCard(Context(&dc, 4, 100, 50));
        auto texts = dc.CallsNamed("DrawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Text, "Лесная");
        EXPECT_EQ(TextRect(texts[0]), c.Expected);
        EXPECT_TRUE(dc.CallsNamed("TextOut").empty());
    }
}

TEST(TMapFormCard, ScaledCardFollowsTheMapScaleAndUnscaledKeepsItsSize)
{
    struct Case {
        bool Scaled;
        double MapScale;
        std::vector<int64_t> Expected;
    } cases[] = {
        {true, 4000, Rect(100, 50, 160, 60)},  // base 1:2000 at 1:4000: half size
        {true, 1000, Rect(100, 50, 340, 90)},  // at 1:1000: twice the size
        {true, 2000, Rect(100, 50, 220, 70)},  // at the base scale: as in millimetres
        {false, 4000, Rect(100, 50, 220, 70)}, // unscaled: millimetres at every scale
        {false, 1000, Rect(100, 50, 220, 70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scaled " << c.Scaled << " at 1:" << c.MapScale);
        Card card;
        card.Form.SetScaled(c.Scaled);
        card.AddValue("1", 0, 0, 30, 5).DataFont().SetHeight(1);
        RecordingCanvas dc;
        TCardDrawContext context = Context(&dc, 4, 100, 50);
        context.MapScale = c.MapScale;
        card.Form.DrawCard(context);
        auto texts = dc.CallsNamed("DrawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(TextRect(texts[0]), c.Expected);
    }
}

TEST(TMapFormCard, DrawsFrameThenCaptionAndValueThenLeader)
{
    Card card;
    FixedValueField& field = card.AddValue("12", 0, 6, 30, 5);
    field.SetNameW(30);
    field.SetNameH(5);
    field.NameFont().SetVisible(true);
    card.Form.Card().SetBackgroundType(TMCard::BACKGROUND_SHAPE);
    card.Form.Card().Shape().SetKind(TMShape::KIND_RECTANGLE);
    card.Form.Card().Shape().SetDimensions(20, 10, 0);
    card.Form.Card().Shape().SetShadowType(TMShape::SHADOW_NONE);
    card.Form.Card().SetBaseX(2);
    card.Form.Card().SetBaseY(3);
    card.Form.Carrier().SetOutputMode(TCarrier::OUTPUT_ALWAYS);
    card.Form.Carrier().SetLength(10);
    card.Form.Carrier().EndSign().SetKind(TEndSign::KIND_NONE);
    RecordingCanvas dc;
    TCardDrawContext context = Context(&dc, 4, 100, 50);
    // The object 30 px left of and 40 px below the card origin.
    context.OffsetX = 40;
    context.OffsetY = 30;
    context.AnchorX -= 40;
    context.AnchorY -= 30;
    card.Form.DrawCard(context);

    std::vector<std::string> names = dc.Names();
    int frame = IndexOf(names, "Polygon");
    int text = IndexOf(names, "DrawText");
    int leader = IndexOf(names, "LineTo");
    ASSERT_GE(frame, 0);
    ASSERT_GE(text, 0);
    ASSERT_GE(leader, 0);
    EXPECT_LT(frame, text);
    EXPECT_LT(text, leader);

    // The frame stands about the local point (-2, -3) mm: (92, 38).
    auto polygon = dc.CallsNamed("Polygon");
    ASSERT_EQ(polygon.size(), 1u);
    EXPECT_EQ(polygon[0].Points, (std::vector<TPoint>{{52, 18}, {52, 58}, {132, 58}, {132, 18}}));

    // Caption (the view field's name) first, then the value.
    auto texts = dc.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, "Подпись");
    EXPECT_EQ(TextRect(texts[0]), Rect(100, 50, 220, 70));
    EXPECT_EQ(texts[1].Text, "12");
    EXPECT_EQ(TextRect(texts[1]), Rect(100, 74, 220, 94));

    // Shelf from the card origin 10 mm (40 px) along the card, then the link
    // line from the object to the origin.
    auto moves = dc.CallsNamed("MoveTo");
    auto lines = dc.CallsNamed("LineTo");
    ASSERT_EQ(moves.size(), 2u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(moves[0].Args, (std::vector<int64_t>{100, 50}));
    EXPECT_EQ(lines[0].Args, (std::vector<int64_t>{140, 50}));
    EXPECT_EQ(moves[1].Args, (std::vector<int64_t>{70, 90}));
    EXPECT_EQ(lines[1].Args, (std::vector<int64_t>{100, 50}));
}

TEST(TMapFormCard, LeaderDrawnByOutputModeWithAFixedShelfWhenAutoLength)
{
    struct Case {
        uint8_t Mode;
        bool Drawn;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, true}, {4, false}, {255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode));
        Card card;
        card.Form.Carrier().SetOutputMode(c.Mode);
        RecordingCanvas dc;
        card.Form.DrawCard(Context(&dc, 4, 100, 50));
        EXPECT_EQ(dc.CallsNamed("LineTo").empty(), !c.Drawn);
    }

    // Auto length: 100 px whatever the scale and the stored length; turned
    // with the card.
    for (double mapScale : {500.0, 2000.0, 50000.0}) {
        for (double angle : {0.0, PI / 2}) {
            SCOPED_TRACE(testing::Message() << "1:" << mapScale << " angle " << angle);
            Card card;
            card.Form.SetScaled(true);
            card.Form.Carrier().SetOutputMode(TCarrier::OUTPUT_AUTO);
            card.Form.Carrier().SetAutoLength(true);
            card.Form.Carrier().SetLength(3);
            RecordingCanvas dc;
            TCardDrawContext context = Context(&dc, 4, 100, 50);
            context.MapScale = mapScale;
            context.Angle = angle;
            card.Form.DrawCard(context);
            auto lines = dc.CallsNamed("LineTo");
            ASSERT_FALSE(lines.empty());
            std::vector<int64_t> end = angle == 0 ? std::vector<int64_t>{200, 50} : std::vector<int64_t>{100, 150};
            EXPECT_EQ(lines[0].Args, end);
        }
    }
}

TEST(TMapFormCard, HiddenOrHeightlessPartsAreNotDrawnAndHiddenValuesAreNotRead)
{
    Card card;
    FixedValueField& hidden = card.AddValue("скрыто", 0, 0, 30, 5);
    hidden.DataFont().SetVisible(false);
    FixedValueField& flat = card.AddValue("плоско", 0, 10, 30, 5);
    flat.DataFont().SetHeight(0);
    flat.NameFont().SetVisible(true);
    flat.NameFont().SetHeight(-1);
    RecordingCanvas dc;
    card.Form.DrawCard(Context(&dc, 4, 100, 50));
    EXPECT_TRUE(dc.CallsNamed("DrawText").empty());
    EXPECT_TRUE(dc.CallsNamed("TextOut").empty());
    EXPECT_EQ(hidden.Reads, 0);
}

TEST(TMapFormCard, TurnedCardDrawsTextsAtTheTurnedAnchorWithTheFontTurned)
{
    Card card;
    FixedValueField& field = card.AddValue("Сад", 10, 0, 30, 5, 1, 1);
    field.DataFont().SetAngle(0.25);
    card.Form.SetModified(false);
    RecordingCanvas dc;
    TCardDrawContext context = Context(&dc, 4, 100, 50);
    context.Angle = PI / 2;
    card.Form.DrawCard(context);

    auto texts = dc.CallsNamed("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    // The anchor (10, 0) mm turned a quarter clockwise: 40 px down.
    EXPECT_EQ(texts[0].Args, (std::vector<int64_t>{100, 90}));
    ASSERT_TRUE(texts[0].Font);
    EXPECT_EQ(texts[0].Font->Description().Escapement, -900);
    EXPECT_TRUE(dc.CallsNamed("DrawText").empty());
    // Drawing changes nothing in the form.
    EXPECT_EQ(field.DataFont().Angle(), 0.25);
    EXPECT_FALSE(field.DataFont().GetModified());
    EXPECT_FALSE(card.Form.GetModified());
}

TEST(TMapFormCard, VisibleWhenAnyBoxOrTheObjectPointMeetsTheScreen)
{
    struct Case {
        const char* What;
        double X, Y;        // object and card origin on the screen
        double OffsetX;     // card offset, map X (north), metres
        double Angle;
        bool HideValue;
        bool Visible;
    } cases[] = {
        {"card on the screen", 500, 500, 0, 0, false, true},
        {"card left of the screen, reaching in", -100, 500, 0, 0, false, true},
        {"card and point left of the screen", -200, 500, 0, 0, false, false},
        {"card and point below", 500, 1050, 0, 0, false, false},
        // The card 2000 m north, wholly above the screen; the point on it.
        {"only the object point on the screen", 500, 500, 2000, 0, false, true},
        {"hidden value still counts", -100, 500, 0, 0, true, true},
        // Turned half round, the box reaches from the point to the left.
        {"turned into the screen", 1100, 500, 0, PI, false, true},
        {"turned away from the screen", 1100, 500, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Card card;
        // 120 px wide at 4 px/mm, right of the origin.
        FixedValueField& field = card.AddValue("v", 0, 0, 30, 5);
        field.DataFont().SetVisible(!c.HideValue);
        TCardDrawContext context = Context(nullptr, 4, c.X, c.Y);
        context.OffsetX = c.OffsetX;
        context.Angle = c.Angle;
        EXPECT_EQ(card.Form.IsCardVisible(context), c.Visible);
    }
}

// A printer of 600 × 300 dpi: the vertical scale is half the horizontal. A
// card near the bottom of the sheet is on it; measured with the horizontal
// scale it would lie below the sheet.
TEST(TMapFormCard, VerticalExtentUsesTheVerticalScale)
{
    Card card;
    card.AddValue("v", 0, 0, 10, 2);
    TCardDrawContext context;
    context.ViewLeft = 0;
    context.ViewRight = 100;
    context.ViewTop = 100;
    context.ViewBottom = 0;
    context.ScreenRight = 600; // 6 px a metre across
    context.ScreenBottom = 300; // 3 px a metre down
    context.MapScale = 2000;
    context.PixelsPerMM = 600 / 25.4;
    context.AnchorX = 5; // 95 m below the top: 285 px, 570 with the wrong scale
    context.AnchorY = 50;
    EXPECT_TRUE(card.Form.IsCardVisible(context));

    context.AnchorX = -1; // 303 px: below the sheet
    EXPECT_FALSE(card.Form.IsCardVisible(context));

    // Where both scales are equal nothing changes.
    context.ScreenBottom = 600;
    context.AnchorX = 5;
    EXPECT_TRUE(card.Form.IsCardVisible(context));
}

TEST(TMapFormCard, ViewWithoutExtentShowsAndDrawsNothing)
{
    Card card;
    card.AddValue("v", 0, 0, 30, 5);
    card.Form.Carrier().SetOutputMode(TCarrier::OUTPUT_ALWAYS);
    RecordingCanvas dc;
    TCardDrawContext context = Context(&dc, 4, 100, 50);
    context.ViewRight = context.ViewLeft;
    EXPECT_FALSE(card.Form.IsCardVisible(context));
    card.Form.DrawCard(context);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(RotatePoint, TurnsAboutTheCentreAndLeavesThePointAtAngleZero)
{
    MMPoint quarter = RotatePoint({1, 0}, 0, 0, PI / 2);
    EXPECT_NEAR(quarter.X, 0, 1e-12);
    EXPECT_NEAR(quarter.Y, 1, 1e-12);
    MMPoint half = RotatePoint({2, 1}, 1, 1, PI);
    EXPECT_NEAR(half.X, 0, 1e-12);
    EXPECT_NEAR(half.Y, 1, 1e-12);
    MMPoint same = RotatePoint({3.5, -2}, 10, 10, 0);
    EXPECT_EQ(same.X, 3.5);
    EXPECT_EQ(same.Y, -2);
}

TEST(TMapFormBaseScale, TextIsTheDenominatorAndAlmostZeroResetsTo2000)
{
    TMapForm form(nullptr);
    EXPECT_EQ(form.GetBaseScaleText(), "2000");
    form.SetBaseScaleText(" 500 ");
    EXPECT_DOUBLE_EQ(form.BaseScale(), 0.002);
    EXPECT_EQ(form.GetBaseScaleText(), "500");

    form.SetModified(false);
    form.SetBaseScaleText("  ");
    EXPECT_DOUBLE_EQ(form.BaseScale(), 0.002);
    EXPECT_FALSE(form.GetModified());

    form.SetBaseScale(1e-25);
    EXPECT_EQ(form.GetBaseScaleText(), "2000");
    EXPECT_EQ(form.BaseScale(), 0.0005);
}

TEST(TMapFormBaseScale, TextThatGivesNoPositiveScaleIsRefused)
{
    for (const char* text : {"abc", "0", "-0", "-2000", "0.0", "12a", "1e-400"}) {
        SCOPED_TRACE(text);
        TMapForm form(nullptr);
        form.SetBaseScaleText("1000");
        form.SetModified(false);
        EXPECT_THROW(form.SetBaseScaleText(text), EConvertError);
        EXPECT_DOUBLE_EQ(form.BaseScale(), 0.001);
        EXPECT_FALSE(form.GetModified());
    }
}

TEST(TMViewField, FindsItsFieldByNameAndLetsGoOfARemovedOne)
{
    TMTable table(nullptr);
    table.SetName("Участки");
    auto* address = static_cast<TMField*>(table.Fields().AddNewByCode(4104));
    ASSERT_NE(address, nullptr);
    address->SetName("Адрес");
    auto* form = static_cast<TMapForm*>(table.ViewForms().AddNew());
    auto* viewField = static_cast<TMViewField*>(form->Fields().AddNew());

    EXPECT_EQ(viewField->GetField(), nullptr); // no field name
    EXPECT_EQ(viewField->GetFullName(), "");
    viewField->SetFieldName("Адрес");
    EXPECT_EQ(viewField->GetField(), address);
    EXPECT_EQ(viewField->GetFullName(), "Адрес");
    viewField->SetName("Улица");
    EXPECT_EQ(viewField->GetFullName(), "Улица");

    // Renamed: the kept field no longer answers to the name.
    address->SetName("Адрес2");
    EXPECT_EQ(viewField->GetField(), nullptr);
    address->SetName("Адрес");
    EXPECT_EQ(viewField->GetField(), address);

    // Removed and freed: never read through the kept pointer.
    table.Fields().Remove(address).reset();
    EXPECT_EQ(viewField->GetField(), nullptr);
    EXPECT_EQ(viewField->GetValueText(), "");

    // A view field outside any dataset finds nothing.
    TMapForm lone(nullptr);
    auto* loneField = static_cast<TMViewField*>(lone.Fields().AddNew());
    loneField->SetFieldName("Адрес");
    EXPECT_EQ(loneField->GetField(), nullptr);
    EXPECT_EQ(loneField->GetValueText(), "");
}

TEST(TMViewField, ValueTextFollowsTheBoundFieldsRecord)
{
    TempDir dir;
    const std::string file = dir.File("owners.dbf");
    CreateTable(file, {{"NAME", FieldKind::String, 20, 0}});
    TableDataSet data(file);
    data.Open();
    for (const char* owner : {"Иванов", "Петров"}) {
        data.Append();
        data.Fields(0).SetAsText(owner);
        data.Post();
    }
    data.First();

    TMTable table(nullptr);
    auto* owner = static_cast<TMField*>(table.Fields().AddNewByCode(4104));
    ASSERT_NE(owner, nullptr);
    owner->SetName("Владелец");
    owner->BindField(data.FindField("NAME"));
    auto* form = static_cast<TMapForm*>(table.ViewForms().AddNew());
    auto* viewField = static_cast<TMViewField*>(form->Fields().AddNew());
    viewField->SetFieldName("Владелец");
    EXPECT_EQ(viewField->GetValueText(), "Иванов");
    data.Next();
    EXPECT_EQ(viewField->GetValueText(), "Петров");
    owner->BindField(nullptr);
}

// A card whose view field has no field draws its caption and an empty value.
TEST(TMViewField, MissingFieldShowsTheCaptionOnly)
{
    TMTable table(nullptr);
    auto* form = static_cast<TMapForm*>(table.ViewForms().AddNew());
    form->SetScaled(false);
    form->Carrier().SetOutputMode(TCarrier::OUTPUT_NEVER);
    auto* viewField = static_cast<TMViewField*>(form->Fields().AddNew());
    viewField->SetName("Площадь");
    viewField->SetFieldName("нет такого");
    viewField->SetNameW(20);
    viewField->SetNameH(5);
    viewField->SetDataY(6);
    viewField->SetDataW(20);
    viewField->SetDataH(5);
    RecordingCanvas dc;
    form->DrawCard(Context(&dc, 4, 100, 50));
    auto texts = dc.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, "Площадь");
    EXPECT_EQ(texts[1].Text, "");
}

TEST(MapFormCard, FillsTheContextFromTheRequestAndTheCard)
{
    Card card;
    card.Form.SetScaled(true);
    card.Form.SetBaseScale(0.001); // 1:1000
    card.AddValue("7", 0, 0, 10, 2);
    RecordingCanvas dc(1000, 1000, 254);
    TMapDrawParams request;
    request.DC = &dc;
    request.Frame = {/*TopX*/ 600, /*BottomX*/ 400, /*RightY*/ 300, /*LeftY*/ 100};
    request.x1 = 0;
    request.y1 = 0;
    request.x2 = 800;
    request.y2 = 800;
    request.ViewScale = 2000;
    request.PixelsPerInchX = 254; // 10 px/mm: 5 px/mm on the card at 1:2000
    request.PixelsPerInchY = 254;
    std::unique_ptr<DBCardForm> adapter = MakeMapFormCard(card.Form, request);

    // 4 px a metre: the card at (150 + 5, 500 - 10) map Y, X.
    DBCard placed{/*X*/ 500, /*Y*/ 150, /*dX*/ -10, /*dY*/ 5, /*Angle*/ 0};
    adapter->DrawCard(placed);
    auto texts = dc.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextRect(texts[0]), Rect(220, 440, 270, 450));

    // A card far off the view is not drawn.
    dc.Clear();
    adapter->DrawCard(DBCard{5000, 5000, 0, 0, 0});
    EXPECT_TRUE(dc.Calls().empty());

    card.Form.SetLineCarrierMode(TMapForm::LINE_REPEAT);
    card.Form.SetStartDelta(2);
    card.Form.SetStep(15);
    card.Form.SetFixedDelta(4);
    card.Form.SetPercent(30);
    card.Form.SetCardByLine(true);
    DBCardPlacement placement = adapter->Placement();
    EXPECT_EQ(placement.Mode, 4);
    EXPECT_EQ(placement.Start, 2);
    EXPECT_EQ(placement.Step, 15);
    EXPECT_EQ(placement.Distance, 4);
    EXPECT_EQ(placement.Percent, 30);
    EXPECT_TRUE(placement.AlongLine);
    EXPECT_FALSE(placement.Upright);
}

// A database card drawn on a real canvas, unturned and turned, against a
// reference picture.

#include "database/tree/CardDrawing.h"
#include "database/tree/TMViewForm.h"

#include "foundation/cards/TCarrier.h"
#include "foundation/cards/TMCard.h"
#include "foundation/drawing/TMFontInfo.h"
#include "platform/canvas/QtCanvas.h"
#include "tests/database/tree/FixedValueField.h"
#include "tests/support/ImageCompare.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace {

void AddRow(TMapForm& form, const std::string& caption, const std::string& value, double y)
{
    auto field = std::make_unique<FixedValueField>(&form, value);
    field->SetName(caption);
    field->SetNameX(1);
    field->SetNameY(y);
    field->SetNameW(18);
    field->SetNameH(5);
    field->SetDataX(20);
    field->SetDataY(y);
    field->SetDataW(20);
    field->SetDataH(5);
    for (TMFontInfo* font : {&field->NameFont(), &field->DataFont()}) {
        font->SetName("DejaVu Sans");
        font->SetHeight(3.5);
    }
    field->DataFont().SetStyle(TMFontInfo::STYLE_BOLD);
    field->DataFont().SetColor(0x00800000); // dark blue
    form.Fields().Add(std::move(field));
}

int Ink(const QImage& image, int left, int top, int right, int bottom)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++ink;
    return ink;
}

} // namespace

TEST(TMapFormRender, CardAtAngleZeroAndTurnedMatchesTheReference)
{
    TMapForm form(nullptr);
    form.SetScaled(false);
    AddRow(form, "Участок", "17", 1);
    AddRow(form, "Площадь", "1250 м²", 7);
    // A rectangle about the middle of the two rows.
    form.Card().SetBackgroundType(TMCard::BACKGROUND_SHAPE);
    form.Card().Shape().SetKind(TMShape::KIND_RECTANGLE);
    form.Card().Shape().SetDimensions(42, 14, 0);
    form.Card().Shape().SetRotate(true);
    form.Card().SetBaseX(-20.5);
    form.Card().SetBaseY(-6.5);
    form.Carrier().SetOutputMode(TCarrier::OUTPUT_ALWAYS);
    form.Carrier().SetLength(42);

    QImage image(460, 280, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        // One pixel a metre; the card 96 dpi.
        TCardDrawContext context;
        context.DC = &canvas;
        context.ViewLeft = 0;
        context.ViewRight = 460;
        context.ViewTop = 280;
        context.ViewBottom = 0;
        context.ScreenRight = 460;
        context.ScreenBottom = 280;
        context.MapScale = 2000;
        context.PixelsPerMM = 96 / 25.4;
        // The object at (20, 130), its card 100 px higher and 20 px right.
        context.AnchorX = 150;
        context.AnchorY = 20;
        context.OffsetX = 100;
        context.OffsetY = 20;
        ASSERT_TRUE(form.IsCardVisible(context));
        form.DrawCard(context);
        // The object at (250, 250), the card turned by 30 degrees.
        context.AnchorX = 30;
        context.AnchorY = 250;
        context.OffsetX = 150;
        context.OffsetY = 30;
        context.Angle = std::numbers::pi / 6;
        ASSERT_TRUE(form.IsCardVisible(context));
        form.DrawCard(context);
    }
    // Captions and values stand inside the frames.
    EXPECT_GT(Ink(image, 45, 35, 105, 50), 20);
    EXPECT_GT(Ink(image, 120, 58, 180, 72), 20);
    // Nothing below the unturned card but the leader.
    EXPECT_EQ(Ink(image, 60, 100, 200, 125), 0);

    ExpectMatchesReference(image, std::string(VORLAN_FIXTURES_DIR) + "/database/map_card.png", 48, 40);
}

/*
 * Fills a rectangle, or a turned polygon, behind the text. Like the frame, it leaves finding and
 * measuring the font to DrawWithTextBox and works on the box handed to its callback, so the brush
 * must have been made by CreateTools beforehand. Margins are applied in unturned text coordinates,
 * and the result is turned only when the text is.
 */
#include "foundation/styleitems/TTIRect.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMBrush.h"
#include "foundation/styleitems/TPointItem.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/Numbers.h"

#include <algorithm>

TTIRect::TTIRect(TObject* owner) : TTextItem(owner, 0, 4, "Фон")
{
    // The base starts the colour at 0, so white has to be set here; a header that is read replaces
    // it.
    FColor = 0xFFFFFF;
}

void TTIRect::CreateTools(double pixelsPerMM)
{
    // The brush does not depend on pixelsPerMM. No pen is made, so SelectTools falls back to the
    // null pen and the box gets no outline.
    FreeTools();
    auto brush = std::make_unique<TMBrush>(nullptr);
    brush->SetColor(FColor);
    brush->SetStyle(BrushStyle);
    brush->CreateHandle(FColor);
    FBrush = std::move(brush);
}

void TTIRect::Draw(TDrawInfo& info, const TTextPlacement& placement, const std::string& text)
{
    DrawWithTextBox(info, placement, text, PenMode, [&](const TextBox& box) {
        double left = box.X - MarginLeft;
        double right = box.X + MarginRight + box.Width;
        double lower = box.Y + MarginBottom + box.Descent - box.ExternalLeading;
        double upper = box.Y - MarginTop - box.Height + box.Ascent;
        Canvas& dc = *info.DC;
        if (std::fabs(box.Angle) <= 0.001) {
            int l = RoundToInt(left);
            int r = RoundToInt(right);
            int b = RoundToInt(lower);
            int t = RoundToInt(upper);
            // Negative margins can swap the edges: with a width of 40 and both side margins at
            // -30, left is X + 30 and right is X + 10. Sorting them keeps the rectangle upright.
            dc.Rectangle(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
            return;
        }
        auto turned = [&](double x, double y) {
            return TPoint{RoundToInt(RotateX(x, y, box.Angle)), RoundToInt(RotateY(x, y, box.Angle))};
        };
        // The corners go round the box in order; another order would make the polygon cross
        // itself.
        const TPoint corners[] = {turned(left, lower), turned(right, lower), turned(right, upper),
                                  turned(left, upper)};
        dc.Polygon(corners);
    });
}

void TTIRect::UnpackHeader()
{
    TTextItem::UnpackHeader();
    if (GetValue(BrushStyle) || GetValue(PenMode) || GetValue(MarginLeft) || GetValue(MarginRight) ||
        GetValue(MarginTop))
        return;
    GetValue(MarginBottom);
}

void TTIRect::PackHeader()
{
    TTextItem::PackHeader();
    PutValue(BrushStyle);
    PutValue(PenMode);
    PutValue(MarginLeft);
    PutValue(MarginRight);
    PutValue(MarginTop);
    PutValue(MarginBottom);
}

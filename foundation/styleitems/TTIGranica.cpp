/*
 * Strokes the chosen sides of a box measured around the text. CreateTools has to run before Draw,
 * because the measuring pass in TTextItem selects whatever pen the element holds at that moment.
 * The pass hands back a box in unturned text coordinates; the edges are moved there and only then
 * turned to the device. UnpackHeader and PackHeader walk the same fields in the same order, which
 * must stay so for stored blocks to remain readable.
 */
#include "foundation/styleitems/TTIGranica.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/styleitems/TPointItem.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/Numbers.h"

#include <algorithm>

void TTIGranica::CreateTools(double pixelsPerMM)
{
    FreeTools();
    auto pen = std::make_unique<TMPen>(nullptr);
    pen->SetColor(FColor);
    pen->SetStyle(0);
    // At 1 pixel per mm a width of 0.2 mm rounds to 0 and is raised to 1; at 10 pixels per mm it
    // gives 2.
    pen->SetWidth(PenWidth <= 1e-4 ? 0 : std::max(1, RoundToInt(pixelsPerMM * PenWidth)));
    pen->CreateHandle(FColor, pixelsPerMM);
    FPen = std::move(pen);
}

void TTIGranica::Draw(TDrawInfo& info, const TTextPlacement& placement, const std::string& text)
{
    DrawWithTextBox(info, placement, text, PenMode, [&](const TextBox& box) {
        double left = box.X + EdgeLeft;
        double right = box.X + box.Width + EdgeRight;
        double lower = box.Y + box.Descent - box.ExternalLeading + EdgeLower;
        double upper = box.Y + EdgeUpper - box.Height + box.Ascent;
        bool turned = std::fabs(box.Angle) > 0.001;
        // The box anchor was turned back by the angle, so each corner is turned forward again
        // before rounding. Up to 0.001 radians the turn is skipped: it would move a point 1000
        // pixels away by about one pixel.
        auto corner = [&](double x, double y) {
            if (!turned)
                return TPoint{RoundToInt(x), RoundToInt(y)};
            return TPoint{RoundToInt(RotateX(x, y, box.Angle)), RoundToInt(RotateY(x, y, box.Angle))};
        };
        TPoint c1 = corner(left, lower);
        TPoint c2 = corner(right, lower);
        TPoint c3 = corner(right, upper);
        TPoint c4 = corner(left, upper);
        Canvas& dc = *info.DC;
        auto side = [&](TPoint a, TPoint b) {
            dc.MoveTo(a.X, a.Y);
            dc.LineTo(b.X, b.Y);
        };
        // Each side is a stroke of its own, so the bits combine freely: Sides 5 (1 + 4) draws left
        // and upper.
        if (Sides & 1)
            side(c1, c4);
        if (Sides & 2)
            side(c2, c3);
        if (Sides & 4)
            side(c3, c4);
        if (Sides & 8)
            side(c1, c2);
    });
}

void TTIGranica::UnpackHeader()
{
    TTextItem::UnpackHeader();
    // A true result ends the chain, and the fields not reached keep the values they had.
    if (GetValue(PenMode) || GetValue(EdgeLeft) || GetValue(EdgeRight) || GetValue(EdgeUpper) ||
        GetValue(EdgeLower) || GetValue(Sides) || GetValue(PenWidth) || GetValue(Reserved[0]) ||
        GetValue(Reserved[1]))
        return;
    GetValue(Reserved[2]);
}

void TTIGranica::PackHeader()
{
    TTextItem::PackHeader();
    PutValue(PenMode);
    PutValue(EdgeLeft);
    PutValue(EdgeRight);
    PutValue(EdgeUpper);
    PutValue(EdgeLower);
    PutValue(Sides);
    PutValue(PenWidth);
    PutValue(Reserved[0]);
    PutValue(Reserved[1]);
    PutValue(Reserved[2]);
}

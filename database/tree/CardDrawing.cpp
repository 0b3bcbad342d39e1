/*
 * Places, tests and draws the card of one map object. CardGeometry turns the map point, the card's
 * offset, the scales and the angle into screen values; IsCardVisible and DrawCard each build one
 * from their context, so the same input is judged and drawn with the same numbers. Card parts go
 * from local millimetres through ToScreen and become integers only at the drawing calls. DrawCard
 * paints the frame first, then captions and values, then the leader, and does not ask
 * IsCardVisible itself.
 */
#include "database/tree/CardDrawing.h"

#include "database/tree/TMViewForm.h"
#include "foundation/cards/TCarrier.h"
#include "foundation/cards/TMCard.h"
#include "foundation/cards/TMDrawInfo.h"
#include "foundation/drawing/TMFontInfo.h"
#include "platform/canvas/PixelRound.h"
#include "platform/canvas/TRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

MMPoint RotatePoint(MMPoint p, double cx, double cy, double angle)
{
    // Gives the point back untouched, where cx + (p.X - cx) could lose digits.
    if (angle == 0)
        return p;
    double c = std::cos(angle);
    double s = std::sin(angle);
    double dx = p.X - cx;
    double dy = p.Y - cy;
    return {cx + c * dx - s * dy, cy + s * dx + c * dy};
}

namespace {

// What both the visibility test and the drawing compute first for a card.
// Screen values are whole numbers kept as reals, so that a card far off the
// device neither overflows nor throws before it is judged.
class CardGeometry {
public:
    CardGeometry(const TMapForm& form, const TCardDrawContext& c)
    {
        // A view from 1000 to 2000 on 500 pixels gives kx = 0.5, so a point at map Y 1200 lies 100
        // pixels right of ScreenLeft. ky takes top minus bottom because north grows upwards and
        // pixels downwards.
        double kx = (c.ScreenRight - c.ScreenLeft) / (c.ViewRight - c.ViewLeft);
        double ky = (c.ScreenBottom - c.ScreenTop) / (c.ViewTop - c.ViewBottom);
        Px = RoundPixelReal((c.AnchorY - c.ViewLeft) * kx) + c.ScreenLeft;
        Py = RoundPixelReal((c.ViewTop - c.AnchorX) * ky) + c.ScreenTop;
        Cx = RoundPixelReal((c.AnchorY + c.OffsetY - c.ViewLeft) * kx) + c.ScreenLeft;
        Cy = RoundPixelReal((c.ViewTop - (c.AnchorX + c.OffsetX)) * ky) + c.ScreenTop;
        // A scaled form shrinks as the map scale denominator grows: PixelsPerMM 4, MapScale 2000
        // and BaseScale() 0.001 give P = 2. Otherwise the card keeps its millimetre size on the
        // device.
        P = form.Scaled() ? c.PixelsPerMM / c.MapScale / form.BaseScale() : c.PixelsPerMM;
        Angle = c.Angle;
        // A view of zero width or height, or a zero map scale on a scaled form, divides by zero
        // above; such a card counts as not visible and is not drawn.
        Valid = std::isfinite(Px) && std::isfinite(Py) && std::isfinite(Cx) && std::isfinite(Cy) &&
                std::isfinite(P) && std::isfinite(Angle);
    }

    // A card-local point (mm) on the screen, turned with the card.
    MMPoint ToScreen(MMPoint local) const
    {
        MMPoint turned = RotatePoint(local, 0, 0, Angle);
        // The distance from the card origin is rounded apart from the origin itself, so the card
        // keeps its shape wherever it lands.
        return {RoundPixelReal(turned.X * P) + Cx, RoundPixelReal(turned.Y * P) + Cy};
    }

    double Px = 0;
    double Py = 0;
    double Cx = 0;
    double Cy = 0;
    double P = 0;
    double Angle = 0;
    bool Valid = false;
};

int32_t Pixel(double v)
{
    return RoundPixelClamped(v);
}

// The box of a caption or value part, card-local, placed against its anchor
// by the font's alignments.
struct PartBox {
    MMPoint Anchor;
    double Left;
    double Top;
    double Right;
    double Bottom;
};

PartBox BoxOf(double x, double y, double w, double h, const TMFontInfo& font)
{
    PartBox box{};
    box.Anchor = {x, y};
    // 1 centres the box on the anchor, 2 puts its right edge there, other values the left edge: x
    // = 10 and w = 4 give Left 8, 6 or 10.
    switch (font.HorzAlign()) {
    case 1: box.Left = x - w / 2; break;
    case 2: box.Left = x - w; break;
    default: box.Left = x; break;
    }
    box.Right = box.Left + w;
    switch (font.VertAlign()) {
    case 1: box.Top = y - h / 2; break;
    case 2: box.Top = y - h; break;
    default: box.Top = y; break;
    }
    box.Bottom = box.Top + h;
    return box;
}

PartBox NameBox(const TMViewField& field)
{
    return BoxOf(field.NameX(), field.NameY(), field.NameW(), field.NameH(), field.NameFont());
}

PartBox DataBox(const TMViewField& field)
{
    return BoxOf(field.DataX(), field.DataY(), field.DataW(), field.DataH(), field.DataFont());
}

// The font turned with the card while one text is drawn. Drawing does not
// change the form, so the font's modified flag is put back with the angle.
class FontAngleScope {
public:
    FontAngleScope(TMFontInfo& font, double angle)
        : FFont(font), FAngle(font.Angle()), FModified(font.GetModified())
    {
        FFont.SetAngle(angle);
    }
    ~FontAngleScope()
    {
        // The angle goes back first, as setting it may raise the modified flag; the flag is then
        // lowered only if it was down before.
        FFont.SetAngle(FAngle);
        if (!FModified)
            FFont.SetModified(false);
    }
    FontAngleScope(const FontAngleScope&) = delete;
    FontAngleScope& operator=(const FontAngleScope&) = delete;

private:
    TMFontInfo& FFont;
    double FAngle;
    bool FModified;
};

void DrawPart(Canvas& dc, const CardGeometry& g, TMFontInfo& font, const std::string& text, const PartBox& box)
{
    // Turned text is drawn from its anchor with the angle set in the font, since a TRect can only
    // describe an upright box.
    if (g.Angle != 0) {
        MMPoint at = g.ToScreen(box.Anchor);
        FontAngleScope turned(font, g.Angle);
        if (font.Height() > 0)
            font.DrawTextAt(dc, text, g.P, Pixel(at.X), Pixel(at.Y));
        return;
    }
    MMPoint topLeft = g.ToScreen({box.Left, box.Top});
    MMPoint bottomRight = g.ToScreen({box.Right, box.Bottom});
    if (font.Height() > 0)
        font.DrawTextInRectDC(dc, text, g.P,
                              TRect{Pixel(topLeft.X), Pixel(topLeft.Y), Pixel(bottomRight.X), Pixel(bottomRight.Y)});
}

} // namespace

bool TMapForm::IsCardVisible(const TCardDrawContext& context) const
{
    CardGeometry g(*this, context);
    if (!g.Valid)
        return false;
    // The bounds start as the object's point, so the card counts as visible while that point is in
    // view. All four corners of a box are added because a turn can make any of them the outermost.
    double minX = g.Px;
    double maxX = g.Px;
    double minY = g.Py;
    double maxY = g.Py;
    auto add = [&](const PartBox& box) {
        for (MMPoint corner : {MMPoint{box.Left, box.Top}, MMPoint{box.Left, box.Bottom},
                               MMPoint{box.Right, box.Top}, MMPoint{box.Right, box.Bottom}}) {
            MMPoint s = g.ToScreen(corner);
            minX = std::min(minX, s.X);
            maxX = std::max(maxX, s.X);
            minY = std::min(minY, s.Y);
            maxY = std::max(maxY, s.Y);
        }
    };
    TMViewFieldList& fields = Fields();
    for (int i = 0; i < fields.GetCount(); ++i) {
        if (TMViewField* field = fields.GetField(i)) {
            add(NameBox(*field));
            add(DataBox(*field));
        }
    }
    return minX <= context.ScreenRight && maxX >= context.ScreenLeft && minY <= context.ScreenBottom &&
           maxY >= context.ScreenTop;
}

void TMapForm::DrawCard(const TCardDrawContext& context)
{
    if (!context.DC)
        return;
    CardGeometry g(*this, context);
    if (!g.Valid)
        return;
    Canvas& dc = *context.DC;
    TMDrawInfo info;
    info.DC = context.DC;
    info.PixelsPerMM = g.P;
    info.Angle = g.Angle;

    TMCard& frame = Card();
    if (frame.BackgroundType() != TMCard::BACKGROUND_NONE) {
        // The frame's point (BaseX, BaseY) falls on the card origin: with 5 and 3, P = 2 and no
        // turn, the frame starts at (Cx - 10, Cy - 6).
        MMPoint origin = g.ToScreen({-frame.BaseX(), -frame.BaseY()});
        info.OriginX = Pixel(origin.X);
        info.OriginY = Pixel(origin.Y);
        if (frame.BackgroundType() == TMCard::BACKGROUND_SHAPE) {
            // The elements change the record they draw with.
            TMDrawInfo frameInfo = info;
            frame.Draw(frameInfo);
        }
    }

    TMViewFieldList& fields = Fields();
    for (int i = 0; i < fields.GetCount(); ++i) {
        TMViewField* field = fields.GetField(i);
        if (!field)
            continue;
        if (field->NameFont().GetVisible())
            DrawPart(dc, g, field->NameFont(), field->GetName(), NameBox(*field));
        if (field->DataFont().GetVisible())
            DrawPart(dc, g, field->DataFont(), field->GetValueText(), DataBox(*field));
    }

    TCarrier& leader = Carrier();
    uint8_t mode = leader.OutputMode();
    if (mode == TCarrier::OUTPUT_ALWAYS || mode == TCarrier::OUTPUT_BY_OBJECT || mode == TCarrier::OUTPUT_AUTO) {
        // The automatic length is 100 pixels at every scale; a set length is in millimetres and
        // follows P.
        double r = leader.AutoLength() ? 100 : RoundPixelReal(leader.Length() * g.P);
        TMDrawInfo leaderInfo = info;
        // The line runs from the object's point to the card origin and on along the card's x axis.
        // Subtracting the sine of the negated angle equals adding sin(Angle) * r: a quarter turn
        // with r = 100 ends 100 pixels below the origin.
        leaderInfo.PixelPoints = {
            {Pixel(g.Px), Pixel(g.Py)},
            {Pixel(g.Cx), Pixel(g.Cy)},
            {Pixel(g.Cx + RoundPixelReal(std::cos(-g.Angle) * r)), Pixel(g.Cy - RoundPixelReal(std::sin(-g.Angle) * r))},
        };
        leader.Draw(leaderInfo);
    }
}

/*
 * Fills an area with a brush in pass 0 and strokes its outline with a pen in pass 1, or does both
 * in one call through DrawFilledOutline. CreateTools builds brush and pen from the stored fields;
 * CreateToolsColored rebuilds them with one colour replaced, and restores them when a later
 * drawing has no override. Both drawing methods select these tools first, so the tools must have
 * been made before.
 */
#include "foundation/styleitems/TCINorm.h"

#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMBrush.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styles/StyleLibrary.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Numbers.h"

#include <algorithm>

bool TCINorm::DrawsInPass(const TDrawInfo& info) const
{
    if (info.Pass == 1)
        return OutlineWidth > 0.001;
    if (info.Pass == 0)
        return BrushStyle != TMBrush::STYLE_CLEAR;
    return false;
}

void TCINorm::CreateTools(TFSSymContur& variant, double mapScale, double pixelsPerMM)
{
    FreeTools();
    // Cleared on every making; CreateToolsColored sets it again afterwards.
    FToolsOverridden = false;
    FToolsMapScale = mapScale;
    FToolsPixelsPerMM = pixelsPerMM;
    MakeSolidBrush();
    FBrush->SetStyle(BrushStyle);
    FBrush->CreateHandle(FBrush->Color());
    auto pen = std::make_unique<TMPen>(nullptr);
    if (OutlineWidth <= 1e-5) {
        pen->SetStyle(TMPen::STYLE_NONE);
    } else {
        pen->SetColor(int32_t(StylePaletteColor(StylePalette(), uint32_t(OutlineColor))));
        // At least one pixel: 0.1 mm at 4 pixels per mm is 0.4, which would round to 0.
        pen->SetWidth(std::max(1, RoundClamped(pixelsPerMM * OutlineWidth)));
        pen->SetStyle(0);
    }
    pen->CreateHandle(pen->Color(), pixelsPerMM);
    FPen = std::move(pen);
}

void TCINorm::CreateToolsColored(const TDrawInfo& info, TFSSymContur& variant)
{
    uint8_t target = GetOverrideTarget();
    // Tools are remade only if they still hold an override, so a run of plain drawings keeps the
    // same ones.
    if (info.Color == -1 || target == 2) {
        if (FToolsOverridden)
            CreateTools(variant, FToolsMapScale, FToolsPixelsPerMM);
        return;
    }
    int32_t storedFill = FColor;
    int32_t storedOutline = OutlineColor;
    if (target == 0)
        OutlineColor = info.Color;
    else
        FColor = info.Color;
    // The fields are borrowed only while the tools are made. The destructor puts the stored
    // colours back even if CreateTools throws, so PackHeader never writes an override.
    struct PutBack {
        TCINorm& Element;
        int32_t Fill, Outline;
        ~PutBack()
        {
            Element.FColor = Fill;
            Element.OutlineColor = Outline;
        }
    } putBack{*this, storedFill, storedOutline};
    CreateTools(variant, info.MapScale, info.LinePixelsPerMM);
    // Has to follow CreateTools, which clears the flag.
    FToolsOverridden = true;
}

void TCINorm::SelectTools(Canvas& dc)
{
    TConturItem::SelectTools(dc);
    if (FStat & STAT_OPAQUE_HATCH) {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(PaletteColor(uint32_t(OutlineColor)));
    } else {
        dc.SetBkMode(TRANSPARENT);
    }
}

void TCINorm::Draw(TDrawInfo& info, TFSSymContur& variant)
{
    if (!info.DC || !info.Points)
        return;
    Canvas& dc = *info.DC;
    SelectTools(dc);
    dc.SetROP2(R2_COPYPEN);
    // Each pass blanks the other tool, so the fill gets no border and the outline no filling.
    if (info.Pass == 1)
        dc.SelectBrush(CanvasBrush::StockNull());
    else
        dc.SelectPen(CanvasPen::StockNull());
    RoundIntoStyleBuffer(*info.Points, 0, info.Points->Count() - 1);
    const StyleDrawPoints& buffer = StyleDrawBuffer();
    // A line needs two points; fewer can be left after rounding into the buffer.
    if (buffer.Count() <= 1)
        return;
    if (info.Pass == 1)
        dc.Polyline(buffer.Points());
    else
        dc.Polygon(buffer.Points());
}

bool TCINorm::DrawFilledOutline(TDrawInfo& info, TFSSymContur& variant)
{
    if (!info.DC || !info.Points || info.Points->Count() < 3)
        return false;
    Canvas& dc = *info.DC;
    SelectTools(dc);
    dc.SetROP2(R2_COPYPEN);
    RoundIntoStyleBuffer(*info.Points, 0, info.Points->Count() - 1);
    if (!dc.FilledOutline(StyleDrawBuffer().Points()))
        return false;
    // The device is left as the outline pass leaves it.
    dc.SelectBrush(CanvasBrush::StockNull());
    return true;
}

void TCINorm::UnpackHeader()
{
    TConturItem::UnpackHeader();
    // Reading stops at the first true result, and the fields after it keep their values.
    if (GetValue(BrushStyle) || GetValue(OutlineWidth))
        return;
    GetValue(OutlineColor);
}

void TCINorm::PackHeader()
{
    TConturItem::PackHeader();
    PutValue(BrushStyle);
    PutValue(OutlineWidth);
    PutValue(OutlineColor);
}

/*
 * Writes a short text at an anchor with a font whose height and angle are settled only while
 * drawing. CreateTools loads TextAttr into FFont without making a handle; DrawBody computes height
 * and angle, makes the handle, writes the text and selects the stock font again.
 * CreateToolsColored stores a colour that DrawingAttr mixes into a copy of TextAttr, so the saved
 * attributes stay as they were.
 */
#include "foundation/styleitems/TPIText.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMFont.h"
#include "foundation/styles/StyleLibrary.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"
#include "platform/files/MemoryStream.h"

#include <algorithm>
#include <numbers>

TPIText::TPIText(TObject* owner) : TPointItem(owner, LIST_CODE, 8, "Текст"), TextAttr(DefaultFontDesc()) {}

void TPIText::SetText(std::string_view value)
{
    FText = Utf8Left(value, TEXT_CAPACITY);
    SetModified();
}

TFontDesc TPIText::DrawingAttr() const
{
    TFontDesc attr = TextAttr;
    // -1 means no override; a target other than 0 or 1 also leaves both colours as they are.
    if (FOverrideColor != -1) {
        uint8_t target = GetOverrideTarget();
        if (target == 0)
            attr.ColorText = FOverrideColor;
        else if (target == 1)
            attr.ColorFon = FOverrideColor;
    }
    return attr;
}

void TPIText::CreateToolsColored(int32_t color, double pixelsPerMM)
{
    FOverrideColor = color;
}

void TPIText::SelectTools(Canvas& dc)
{
    if (FFont) {
        FFont->Select(dc);
        // After the font, whose selection sets its own colours.
        SetDCTextColors(dc, DrawingAttr());
    } else {
        SetDCTextColors(dc, DrawingAttr());
        dc.SelectFont(CanvasFont::StockSystem());
    }
}

void TPIText::CreateTools(double pixelsPerMM)
{
    if (FFont)
        FFont->FreeHandle();
    else
        FFont = std::make_unique<TMFont>(nullptr);
    // No handle yet: the height needs the densities of the TDrawInfo that DrawBody receives.
    FFont->AssignFontDesc(TextAttr);
}

void TPIText::DrawBody(TDrawInfo& info)
{
    double a = info.Angle + Angle * std::numbers::pi / 180;
    TPoint anchor = MapPoint(info, a, x, y);
    // Upright text is measured along Y alone, turned text takes the smaller density. With
    // PixelsPerMMX 8, PixelsPerMMY 10 and Size 2 the height is 20 upright and 16 turned.
    double density = std::fabs(a) >= 0.001 ? std::min(info.PixelsPerMMX, info.PixelsPerMMY) : info.PixelsPerMMY;
    if (!FFont)
        return;
    Canvas& dc = *info.DC;
    TFontDesc attr = DrawingAttr();
    SetTextAlignment(dc, Align);
    LogFont font = FFont->GetLogFont();
    font.Height = RoundToInt(Size * density);
    FFont->SetLogFont(font);
    FFont->SetAngle(a);
    FFont->CreateHandle(attr.ColorText);
    FFont->Select(dc);
    SetDCTextColors(dc, attr);
    dc.TextOut(anchor.X, anchor.Y, FText);
    // Leaves the canvas without FFont's handle selected, since a later FreeHandle or FreeTools
    // releases it.
    dc.SelectFont(CanvasFont::StockSystem());
}

double TPIText::GetX(int i) const
{
    return i == 0 ? x : i == 1 ? Angle : 0;
}

double TPIText::GetY(int i) const
{
    return i == 0 ? y : i == 1 ? Size : 0;
}

void TPIText::SetX(int i, double value)
{
    if (i == 0)
        x = value;
    else if (i == 1)
        Angle = value;
}

void TPIText::SetY(int i, double value)
{
    if (i == 0)
        y = value;
    else if (i == 1)
        Size = value;
}

void TPIText::CalcBounds()
{
    FXMin = FXMax = x;
    FYMin = FYMax = y;
}

void TPIText::Translate(double dx, double dy)
{
    TPointItem::Translate(dx, dy);
    x += dx;
    y += dy;
}

void TPIText::ScaleBy(double k)
{
    TPointItem::ScaleBy(k);
    Size *= k;
    x *= k;
    y *= k;
}

void TPIText::Rotate(double degrees)
{
    TPointItem::Rotate(degrees);
    // The anchor needs no change, since DrawBody maps it with this angle too: at Angle 90 and an
    // unturned drawing, an anchor of (2, 0) is drawn at (0, 2) mm.
    Angle += degrees;
}

void TPIText::UnpackHeader()
{
    TPointItem::UnpackHeader();
    if (GetValue(x) || GetValue(y) || GetValue(Size) || GetValue(Align))
        return;
    uint8_t attr[TFontDesc::STORED_SIZE];
    if (GetBytes(attr, sizeof attr))
        return;
    MemoryStream attrStream(attr, sizeof attr);
    TextAttr = TFontDesc::ReadFrom(attrStream);
    if (GetValue(Angle))
        return;
    uint8_t text[TEXT_CAPACITY + 1];
    if (!GetBytes(text, sizeof text))
        FText = ShortTextFromBytes(text, TEXT_CAPACITY);
}

// The order and sizes must match UnpackHeader and add up to the 244 bytes HeaderSize() reports.
void TPIText::PackHeader()
{
    TPointItem::PackHeader();
    PutValue(x);
    PutValue(y);
    PutValue(Size);
    PutValue(Align);
    MemoryStream attr;
    TextAttr.WriteTo(attr);
    std::string bytes = attr.Bytes();
    PutBytes(bytes.data(), bytes.size());
    PutValue(Angle);
    std::string text = ShortTextBytes(FText, TEXT_CAPACITY);
    PutBytes(text.data(), text.size());
}

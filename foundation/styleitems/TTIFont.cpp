/*
 * Writes a text with a font whose size and angle come either from the item itself or from the
 * placement of each text. CreateTools must run first: it builds FFont from the default size at
 * angle 0, and Draw does nothing without it. Depending on FontFlags, Draw remakes the handle
 * before it aligns and writes the text. The header methods add the font fields after those of
 * TTextItem.
 */
#include "foundation/styleitems/TTIFont.h"

#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMFont.h"
#include "foundation/styleitems/TTextPlacement.h"
#include "foundation/styles/StyleLibrary.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Numbers.h"

void TTIFont::CreateTools(double pixelsPerMM)
{
    FreeTools();
    auto font = std::make_unique<TMFont>(nullptr);
    font->SetName(FontName);
    font->SetStyle(FontStyle);
    LogFont description = font->GetLogFont();
    // With 10 pixels per mm, DefaultSize 3 and HeightFactor 1.5 the height is 45.
    description.Height = RoundToInt(pixelsPerMM * DefaultSize * HeightFactor);
    font->SetLogFont(description);
    font->SetAngle(0);
    font->SetColor(FColor);
    font->CreateHandle(FColor);
    FFont = std::move(font);
}

void TTIFont::Draw(TDrawInfo& info, const TTextPlacement& placement, const std::string& text)
{
    // Clears MeasureOnly on every way out, the early return included, so the flag holds for one
    // call only.
    struct ClearOnExit {
        bool& Flag;
        ~ClearOnExit() { Flag = false; }
    } clear{MeasureOnly};
    if (!FFont || !info.DC)
        return;
    // Bit 0x1 or 0x8 takes the size from the placement, bit 0x2 the angle; with none of them set,
    // the handle made by CreateTools is used as it is.
    bool sizeFromPlacement = (FontFlags & 0x9) != 0;
    bool angleFromPlacement = (FontFlags & 0x2) != 0;
    if (sizeFromPlacement) {
        LogFont description = FFont->GetLogFont();
        description.Height = RoundToInt(placement.Size * info.LinePixelsPerMM * HeightFactor);
        FFont->SetLogFont(description);
    }
    if (angleFromPlacement)
        FFont->SetAngle(placement.Angle);
    if (sizeFromPlacement || angleFromPlacement)
        FFont->CreateHandle(FColor);
    int x = RoundToInt((placement.X + DX + RefShiftX) * info.PixelsPerMMX);
    int y = RoundToInt((placement.Y + DY + RefShiftY) * info.PixelsPerMMY);
    Canvas& dc = *info.DC;
    FFont->SetColor(FColor);
    FFont->Select(dc);
    uint32_t align = HAlign == 1 ? TA_RIGHT : HAlign == 2 ? TA_CENTER : TA_LEFT;
    align |= VAlign == 1 ? TA_BOTTOM : VAlign == 2 ? TA_BASELINE : TA_TOP;
    dc.SetTextAlign(align);
    dc.SetTextColor(PaletteColor(uint32_t(FColor)));
    dc.SetROP2(R2_COPYPEN);
    dc.SetBkMode(TRANSPARENT);
    // A measuring call leaves out the output only: font, colour and alignment are already set on
    // the canvas by now.
    if (!MeasureOnly)
        dc.TextOut(x, y, text);
}

void TTIFont::UnpackHeader()
{
    TTextItem::UnpackHeader();
    uint8_t name[FONT_NAME_CAPACITY + 1];
    if (GetBytes(name, sizeof name))
        return;
    FontName = ShortTextFromBytes(name, FONT_NAME_CAPACITY);
    if (GetValue(HAlign) || GetValue(VAlign) || GetValue(FontFlags) || GetValue(FontStyle) ||
        GetValue(HeightFactor) || GetValue(DX) || GetValue(DY))
        return;
    GetValue(DefaultSize);
}

void TTIFont::PackHeader()
{
    TTextItem::PackHeader();
    std::string name = ShortTextBytes(FontName, FONT_NAME_CAPACITY);
    PutBytes(name.data(), name.size());
    PutValue(HAlign);
    PutValue(VAlign);
    PutValue(FontFlags);
    PutValue(FontStyle);
    PutValue(HeightFactor);
    PutValue(DX);
    PutValue(DY);
    PutValue(DefaultSize);
}

/*
 * Draws the texts of a field with a font built afresh for each drawing. Both drawing paths run in
 * the same order: SelectFont computes the description and puts the font into the canvas, SetColors
 * and the alignment follow, the text is drawn, and RestoreFont puts the old font back, also when
 * drawing raises. FFont, FOldFont and FPixelHeight hold the state of one drawing, so a second
 * SelectFont must not come before RestoreFont. As nothing is kept between drawings, a property
 * change shows at the next one.
 */
#include "foundation/drawing/TMFontInfo.h"

#include "foundation/drawing/MObjectHelpers.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"

const TMObjectClass& TMFontInfo::StaticClass()
{
    static const TMClassImpl<TMFontInfo, MetaClass> cls("TMFontInfo", &TMObject::StaticClass());
    return cls;
}

TMFontInfo::TMFontInfo(TMObject* owner, const TMObjectClass& cls) : TMObject(owner, cls)
{
    // The object's name is the face name, which UpdateLogFont takes from GetName.
    FName = "Arial";
}

namespace {
template <class T>
void Change(TMFontInfo& font, T& field, T value)
{
    if (field == value)
        return;
    field = value;
    font.MarkModified();
}
} // namespace

void TMFontInfo::SetOpaque(bool value) { Change(*this, FOpaque, value); }
void TMFontInfo::SetAngle(double value) { Change(*this, FAngle, value); }
void TMFontInfo::SetHeight(double value) { Change(*this, FHeight, value); }
void TMFontInfo::SetBackColor(int32_t value) { Change(*this, FBackColor, value); }
void TMFontInfo::SetColor(int32_t value) { Change(*this, FColor, value); }
void TMFontInfo::SetCharset(uint8_t value) { Change(*this, FCharset, value); }
void TMFontInfo::SetStyle(uint8_t value) { Change(*this, FStyle, value); }
void TMFontInfo::SetHorzAlign(uint8_t value) { Change(*this, FHorzAlign, value); }
void TMFontInfo::SetVertAlign(uint8_t value) { Change(*this, FVertAlign, value); }

int TMFontInfo::GetSizePoints() const
{
    // Rounded only for reading: SetSizePoints(10.4) stores about 3.669 mm, and this returns 10.
    // The stored height keeps the fraction.
    return RoundToInt(FHeight * 72 / 25.4);
}

void TMFontInfo::SetSizePoints(double points)
{
    SetHeight(points * 25.4 / 72);
}

int32_t TMFontInfo::GetFieldsSize() const
{
    // One Opaque byte, two doubles (16), two colours (8) and four single bytes make 29.
    // WriteFields must write the same amount, because the size is stored ahead of the fields.
    return TMObject::GetFieldsSize() + 29;
}

bool TMFontInfo::ReadFields(TMBlockCursor& cursor)
{
    // The chain stops at the first field the record has no room for; that field and the ones after
    // it keep the values they had. The order must match WriteFields.
    return TMObject::ReadFields(cursor) || ReadBool(cursor, FOpaque) || ReadValue(cursor, FAngle) ||
           ReadValue(cursor, FHeight) || ReadValue(cursor, FBackColor) || ReadValue(cursor, FColor) ||
           ReadValue(cursor, FCharset) || ReadValue(cursor, FStyle) || ReadValue(cursor, FHorzAlign) ||
           ReadValue(cursor, FVertAlign);
}

void TMFontInfo::WriteFields(TMBlockCursor& cursor)
{
    TMObject::WriteFields(cursor);
    WriteBool(cursor, FOpaque);
    WriteValue(cursor, FAngle);
    WriteValue(cursor, FHeight);
    WriteValue(cursor, FBackColor);
    WriteValue(cursor, FColor);
    WriteValue(cursor, FCharset);
    WriteValue(cursor, FStyle);
    WriteValue(cursor, FHorzAlign);
    WriteValue(cursor, FVertAlign);
}

void TMFontInfo::Assign(TMObject* source)
{
    // The base part marks the object modified, so the fields below are copied without their
    // setters. The state of the last drawing is not copied; the next UpdateLogFont computes it
    // again.
    TMObject::Assign(source);
    if (auto* font = dynamic_cast<TMFontInfo*>(source)) {
        FOpaque = font->FOpaque;
        FAngle = font->FAngle;
        FHeight = font->FHeight;
        FBackColor = font->FBackColor;
        FColor = font->FColor;
        FCharset = font->FCharset;
        FStyle = font->FStyle;
        FHorzAlign = font->FHorzAlign;
        FVertAlign = font->FVertAlign;
    }
}

void TMFontInfo::UpdateLogFont(double pixelsPerMM)
{
    // The face-name buffer of the font description holds 31 characters and
    // the terminating zero.
    FLogFont.FaceName = Utf8Left(GetName(), LogFont::FACE_SIZE - 1);
    // Radians counterclockwise to tenths of a degree, turned the other way.
    FLogFont.Escapement = RoundToInt(-FAngle * 572.9577951308232);
    FLogFont.Orientation = FLogFont.Escapement;
    FLogFont.CharSet = FCharset;
    // Kept apart from the description because DrawTextInRectDC places the text by it. A positive
    // height is a cell height, unlike the negative character height that TMFont::SetSizePoints
    // sets.
    FPixelHeight = MMToPixels(FHeight, pixelsPerMM);
    FLogFont.Height = FPixelHeight;
    FLogFont.Weight = (FStyle & STYLE_BOLD) ? FW_BOLD : FW_NORMAL;
    FLogFont.Italic = (FStyle & STYLE_ITALIC) ? 255 : 0;
    FLogFont.Underline = (FStyle & STYLE_UNDERLINE) ? 255 : 0;
    FLogFont.StrikeOut = (FStyle & STYLE_STRIKEOUT) ? 255 : 0;
}

void TMFontInfo::SelectFont(Canvas& dc, double pixelsPerMM)
{
    UpdateLogFont(pixelsPerMM);
    FFont.reset();
    FFont = CanvasFont::Create(FLogFont);
    // Raised before the canvas is touched, so there is nothing to restore; this is why the drawing
    // methods call SelectFont outside their try blocks.
    if (!FFont)
        throw Exception("Error create FONT handle");
    FOldFont = dc.SelectFont(FFont);
}

void TMFontInfo::RestoreFont(Canvas& dc)
{
    // The old font goes back before the made one is released, so the canvas is not left with a
    // font this object has let go. A second call finds both handles empty and does nothing.
    if (FOldFont)
        dc.SelectFont(FOldFont);
    FOldFont.reset();
    FFont.reset();
}

void TMFontInfo::SetColors(Canvas& dc)
{
    if (FOpaque) {
        dc.SetBkMode(OPAQUE);
        // The background colour matters only in opaque mode. Both colours go in as stored, without
        // the palette mapping that TMFont::Select applies to its background.
        dc.SetBkColor(uint32_t(FBackColor));
    } else {
        dc.SetBkMode(TRANSPARENT);
    }
    dc.SetTextColor(uint32_t(FColor));
}

void TMFontInfo::DrawTextInRect(Canvas& canvas, const std::string& text, double pixelsPerMM, const TRect& rect)
{
    DrawTextInRectDC(canvas, text, pixelsPerMM, rect);
}

void TMFontInfo::DrawTextInRectDC(Canvas& dc, const std::string& text, double pixelsPerMM, TRect rect)
{
    SelectFont(dc, pixelsPerMM);
    try {
        SetColors(dc);
        // DrawTextAt leaves its alignment flags in the canvas, and they would shift the text
        // DrawText places; 0 is left and top.
        dc.SetTextAlign(0);
        switch (FHorzAlign) {
        case 1: FDrawFormat = DT_CENTER; break;
        case 2: FDrawFormat = DT_RIGHT; break;
        default: FDrawFormat = DT_LEFT; break;
        }
        // The text is placed by moving the rectangle's top, not by the
        // vertical format flags (which need a single line).
        switch (FVertAlign) {
        // With Top 100, Bottom 200 and a pixel height of 20, centring gives 140 and bottom
        // alignment 180. The sum is taken in 64 bits so that large coordinates cannot overflow.
        // Only the local copy of the rectangle moves.
        case 1:
        case 3: rect.Top = int32_t((int64_t(rect.Top) + rect.Bottom - FPixelHeight) / 2); break;
        case 2: rect.Top = rect.Bottom - FPixelHeight; break;
        default: break;
        }
        dc.DrawText(text, rect, FDrawFormat);
    } catch (...) {
        RestoreFont(dc);
        throw;
    }
    RestoreFont(dc);
}

void TMFontInfo::DrawTextAt(Canvas& dc, const std::string& text, double pixelsPerMM, int x, int y)
{
    SelectFont(dc, pixelsPerMM);
    try {
        SetColors(dc);
        // This switch assigns the flags and the vertical one adds to them, so the horizontal one
        // must run first. HorzAlign 1 with VertAlign 2 gives TA_CENTER | TA_BOTTOM.
        switch (FHorzAlign) {
        case 1: FTextAlignFlags = TA_CENTER; break;
        case 2: FTextAlignFlags = TA_RIGHT; break;
        default: FTextAlignFlags = TA_LEFT; break;
        }
        switch (FVertAlign) {
        // Here 1 puts the baseline on y, whereas in a rectangle it centres the text.
        case 1: FTextAlignFlags |= TA_BASELINE; break;
        case 2: FTextAlignFlags |= TA_BOTTOM; break;
        // 0x20 is no vertical alignment flag: the text keeps the top.
        case 3: FTextAlignFlags |= 0x20; break;
        default: break;
        }
        dc.SetTextAlign(FTextAlignFlags);
        dc.TextOut(x, y, text);
    } catch (...) {
        RestoreFont(dc);
        throw;
    }
    RestoreFont(dc);
}

/*
 * Stores a text style and turns it into font settings. The size, packing and unpacking methods
 * describe one field block and must change together. For drawing, ApplyToCanvas comes first: it
 * selects the font and records the pixel height from which DrawTextInRect places the text.
 * ToLogFont builds a separate description that includes the angle, and leaves the recorded height
 * alone.
 */
#include "foundation/drawing/TFontParam.h"

#include "foundation/persistence/StreamUtils.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"

int32_t TFontParam::FieldsSize() const
{
    // 24 is two doubles (16), the colour (4) and four single bytes.
    return StrSize(Name) + 24;
}

void TFontParam::PackFields()
{
    PutStr(Name);
    PutValue(Height);
    PutValue(Style);
    PutValue(Color);
    PutValue(HorzAlign);
    PutValue(VertAlign);
    PutValue(Charset);
    PutValue(Angle);
}

void TFontParam::UnpackFields()
{
    // The first true result ends the chain, so that the fields after it keep their values.
    if (GetStr(Name) || GetValue(Height) || GetValue(Style) || GetValue(Color) || GetValue(HorzAlign) ||
        GetValue(VertAlign) || GetValue(Charset))
        return;
    GetValue(Angle);
}

void TFontParam::Assign(TStreamObject& source)
{
    auto* other = dynamic_cast<TFontParam*>(&source);
    if (!other)
        throw Exception("несовместимый тип данных");
    if (other != this) {
        Name = other->Name;
        Height = other->Height;
        Style = other->Style;
        Color = other->Color;
        HorzAlign = other->HorzAlign;
        VertAlign = other->VertAlign;
        Charset = other->Charset;
        Angle = other->Angle;
        FPixelHeight = other->FPixelHeight;
    }
    // Set even when the object is assigned to itself.
    SetModified(true);
}

int TFontParam::GetSizePoints() const
{
    // The default 3.5 mm gives 9.92, so 10 points; setting 10 points gives about 3.53 mm, so a
    // round trip may shift the height.
    return RoundToInt(Height * 72 / 25.4);
}

void TFontParam::SetSizePoints(double points)
{
    Height = points * 25.4 / 72;
}

uint8_t TFontParam::CharsetCode() const
{
    return Charset == 1 ? RUSSIAN_CHARSET : DEFAULT_CHARSET;
}

void TFontParam::ApplyToCanvas(Canvas& canvas, double pixelsPerMM)
{
    // 3.5 mm at 4 pixels per millimetre is 14 pixels.
    FPixelHeight = RoundToInt(Height * pixelsPerMM);
    LogFont font;
    font.FaceName = Utf8Left(Name, LogFont::FACE_SIZE - 1);
    // Positive: the height of the character cell.
    font.Height = FPixelHeight;
    font.Weight = (Style & STYLE_BOLD) ? FW_BOLD : FW_NORMAL;
    font.Italic = (Style & STYLE_ITALIC) ? 1 : 0;
    font.Underline = (Style & STYLE_UNDERLINE) ? 1 : 0;
    font.StrikeOut = (Style & STYLE_STRIKEOUT) ? 1 : 0;
    font.CharSet = CharsetCode();
    canvas.SelectFont(CanvasFont::Create(font));
    canvas.SetTextColor(uint32_t(Color));
    canvas.SetTextAlign(0);
    canvas.SetBkMode(TRANSPARENT);
}

void TFontParam::DrawTextInRect(Canvas& canvas, const std::string& text, TRect rect)
{
    switch (VertAlign) {
    case 1:
    // The sum is taken in 64 bits so that large coordinates do not overflow. For top 100, bottom
    // 160 and a height of 14, the new top is (260 - 14) / 2 = 123.
    case 3: rect.Top = int32_t((int64_t(rect.Top) + rect.Bottom - FPixelHeight) / 2); break;
    case 2: rect.Top = rect.Bottom - FPixelHeight; break;
    default: break;
    }
    canvas.DrawText(text, rect, GetDrawTextFormat());
}

void TFontParam::ToLogFont(LogFont& logFont, double pixelsPerMM) const
{
    logFont = LogFont{};
    logFont.FaceName = Utf8Left(Name, LogFont::FACE_SIZE - 1);
    logFont.Height = RoundToInt(Height * pixelsPerMM);
    logFont.Width = 0;
    // Degrees to tenths of a degree.
    logFont.Escapement = RoundToInt(Angle * 10);
    // The same angle as the baseline, so that the characters turn with the line.
    logFont.Orientation = logFont.Escapement;
    logFont.Weight = (Style & STYLE_BOLD) ? FW_BOLD : FW_NORMAL;
    logFont.Italic = (Style & STYLE_ITALIC) ? 1 : 0;
    logFont.Underline = (Style & STYLE_UNDERLINE) ? 1 : 0;
    logFont.StrikeOut = (Style & STYLE_STRIKEOUT) ? 1 : 0;
    logFont.CharSet = CharsetCode();
    logFont.OutPrecision = 0;
    logFont.ClipPrecision = 0;
    logFont.Quality = PROOF_QUALITY;
    logFont.PitchAndFamily = 0;
}

uint32_t TFontParam::GetDrawTextFormat() const
{
    // VertAlign 3 adds no vertical flag; its centring comes from the top moved in DrawTextInRect.
    uint32_t format = HorzAlign == 1 ? DT_CENTER : HorzAlign == 2 ? DT_RIGHT : DT_LEFT;
    if (VertAlign == 1)
        format |= DT_VCENTER;
    else if (VertAlign == 2)
        format |= DT_BOTTOM;
    return format;
}

/*
 * Turns a text style into a font and text colours, and moves it to and from its record.
 * ApplyToCanvas selects a font sized by the drawing factor, while GetLogFont only fills in a
 * description with the unscaled size; both take weight and style bits from SetStyleBits.
 * ReadRecord and WriteRecord have to keep the same field order.
 */
#include "foundation/styles/TTextStyle.h"

#include "foundation/drawing/Palette.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"
#include "platform/files/Stream.h"

// Touches only its own bit: clearing it in flags 5 leaves 1.
void TTextStyle::SetCyrillic(bool value)
{
    if (value)
        Flags |= FLAG_CYRILLIC;
    else
        Flags &= uint16_t(~FLAG_CYRILLIC);
}

namespace {
// Sets all four fields whether or not the bits are present; style 5 gives bold and underlined.
void SetStyleBits(LogFont& font, uint8_t style)
{
    font.Weight = (style & TTextStyle::STYLE_BOLD) ? FW_BOLD : FW_NORMAL;
    font.Italic = (style & TTextStyle::STYLE_ITALIC) ? 1 : 0;
    font.Underline = (style & TTextStyle::STYLE_UNDERLINE) ? 1 : 0;
    font.StrikeOut = (style & TTextStyle::STYLE_STRIKEOUT) ? 1 : 0;
}
} // namespace

void TTextStyle::ApplyToCanvas(Canvas& canvas, double factor)
{
    LogFont font;
    font.FaceName = Utf8Left(FaceName, LogFont::FACE_SIZE - 1);
    // Positive: the cell height. Clamped: a huge zoom factor must not turn
    // into a range error while drawing.
    font.Height = RoundClamped(double(Size) * factor / 10);
    SetStyleBits(font, FontStyle);
    font.CharSet = GetCyrillic() ? RUSSIAN_CHARSET : ANSI_CHARSET;
    canvas.SelectFont(CanvasFont::Create(font));
    SetDCColors(canvas);
}

void TTextStyle::SetDCColors(Canvas& dc) const
{
    dc.SetTextColor(PaletteColor(TextColor));
    if (Transparent) {
        dc.SetBkMode(TRANSPARENT);
    } else {
        dc.SetBkMode(OPAQUE);
        // Set only for opaque text, as transparent mode does not use the background colour.
        dc.SetBkColor(PaletteColor(BackColor));
    }
}

void TTextStyle::GetLogFont(LogFont& logFont) const
{
    // Clears whatever the caller's structure held, since only some of the fields are set below.
    logFont = LogFont{};
    // -Size of the most negative size would overflow; such a size is no
    // font anyway.
    const int32_t size = Size == INT32_MIN ? INT32_MAX : Size;
    // In a font description a negative height means character height, a positive one cell height:
    // size 16 gives -16 when scalable, else 16.
    logFont.Height = Scalable ? -size : Size;
    SetStyleBits(logFont, FontStyle);
    logFont.CharSet = GetCyrillic() ? RUSSIAN_CHARSET : DEFAULT_CHARSET;
    logFont.Quality = PROOF_QUALITY;
    logFont.FaceName = Utf8Left(FaceName, LogFont::FACE_SIZE - 1);
}

void TTextStyle::WriteRecord(Stream& stream) const
{
    TMapStyle::WriteRecord(stream);
    stream.WriteU8(Scalable);
    stream.WriteU8(Transparent);
    stream.WriteU8(Rotatable);
    stream.WriteI32(Size);
    // The name fills 256 bytes whatever its length, so the record stays at 87 + 3 + 4 + 256 + 8 +
    // 2 = 360 bytes.
    stream.WriteShortString(FaceName, FACE_CAPACITY);
    stream.WriteU32(TextColor);
    stream.WriteU32(BackColor);
    stream.WriteU8(FontStyle);
    stream.WriteU8(Reserved);
}

void TTextStyle::ReadRecord(Stream& stream)
{
    TMapStyle::ReadRecord(stream);
    Scalable = stream.ReadU8();
    Transparent = stream.ReadU8();
    Rotatable = stream.ReadU8();
    Size = stream.ReadI32();
    FaceName = stream.ReadShortString(FACE_CAPACITY);
    TextColor = stream.ReadU32();
    BackColor = stream.ReadU32();
    FontStyle = stream.ReadU8();
    Reserved = stream.ReadU8();
}

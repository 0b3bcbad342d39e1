/*
 * Reads, writes and sets up the fixed-size layout record of a form control, and turns its font
 * part into a LogFont. Read and Write pass the fields in the same order and widths, so a change to
 * one must be made in the other and in STORED_SIZE. The font name's stored bytes and the padding
 * travel in private members between the two.
 */
#include "mapmodel/tables/ControlLayout.h"

#include "mapmodel/tables/SetFileText.h"
#include "platform/files/Stream.h"

void ControlLayout::Read(Stream& stream)
{
    // The reads below add up to this size: 8 + 252 + 4 + 8 + 4 = 276 bytes.
    stream.Require(int64_t(STORED_SIZE));
    X = stream.ReadI16();
    Y = stream.ReadI16();
    Width = stream.ReadI16();
    Height = stream.ReadI16();
    FontName = ReadKeptText(stream, LAYOUT_FONT_NAME_CAPACITY, FFontNameRaw);
    FontHeight = stream.ReadI16();
    FPadding = stream.ReadU16();
    FontColor = stream.ReadI32();
    BackColor = stream.ReadI32();
    FontStyle = stream.ReadU8();
    Alignment = stream.ReadU8();
    Flags = stream.ReadI16();
}

void ControlLayout::Write(Stream& stream) const
{
    stream.WriteI16(X);
    stream.WriteI16(Y);
    stream.WriteI16(Width);
    stream.WriteI16(Height);
    WriteKeptText(stream, FontName, LAYOUT_FONT_NAME_CAPACITY, FFontNameRaw);
    stream.WriteI16(FontHeight);
    stream.WriteU16(FPadding);
    stream.WriteI32(FontColor);
    stream.WriteI32(BackColor);
    stream.WriteU8(FontStyle);
    stream.WriteU8(Alignment);
    stream.WriteI16(Flags);
}

void InitControlLayout(ControlLayout& layout)
{
    // Assigning a fresh value also clears the kept name bytes and padding, so nothing of an
    // earlier record is written out with the defaults.
    layout = ControlLayout();
    layout.Width = 100;
    layout.Height = 20;
    layout.FontName = "Arial";
    layout.FontHeight = 8;
    layout.FontColor = 0;
    layout.BackColor = 0xFFFFFF;
    layout.Flags = LAYOUT_CYRILLIC;
}

void SetFontFromLayout(LogFont& font, int32_t& color, const ControlLayout& layout)
{
    font.FaceName = layout.FontName;
    font.Height = layout.FontHeight;
    font.Weight = (layout.FontStyle & 0x1) ? 700 : 400;
    font.Italic = (layout.FontStyle & 0x2) ? 1 : 0;
    font.Underline = (layout.FontStyle & 0x4) ? 1 : 0;
    font.StrikeOut = (layout.FontStyle & 0x8) ? 1 : 0;
    color = layout.FontColor;
}

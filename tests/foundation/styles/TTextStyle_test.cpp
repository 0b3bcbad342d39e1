/*
 * Checks how a text style becomes a font and colours, and how its fields survive a trip through
 * the fixed-size record. ApplyToCanvas sets both font and colours, SetDCColors the colours alone,
 * and GetLogFont only fills a font description. The two font paths differ: the first scales the
 * size by a factor and divides by ten, the second takes it as it stands with a sign that depends
 * on Scalable. Both cut the face name to 31 characters. A recording canvas keeps the resulting
 * state and calls for comparison.
 */
#include "foundation/styles/TTextStyle.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/foundation/drawing/DrawTestSupport.h"
#include "tests/foundation/styles/TFileStyleSamples.h"

#include <gtest/gtest.h>

TEST(TTextStyle, Defaults)
{
    TTextStyle style;
    EXPECT_EQ(style.Kind(), TMapStyle::KIND_TEXT);
    EXPECT_EQ(style.Scalable, 1);
    EXPECT_EQ(style.Transparent, 1);
    EXPECT_EQ(style.Rotatable, 1);
    EXPECT_EQ(style.Size, 16);
    EXPECT_EQ(style.FaceName, "System");
    EXPECT_EQ(style.TextColor, 0u);
    EXPECT_EQ(style.BackColor, 0xFFFFFFu);
    EXPECT_EQ(style.FontStyle, 0);
    EXPECT_EQ(style.Reserved, 0);
    EXPECT_FALSE(style.GetCyrillic());
}

TEST(TTextStyle, CyrillicIsBitTwoOfTheFlags)
{
    TTextStyle style;
    // Bits 0, 1 and 15 are set beforehand to show that SetCyrillic touches only the bit worth 4:
    // 0x8003 becomes 0x8007 and then 0x8003 again.
    style.Flags = 0x8003;
    style.SetCyrillic(true);
    EXPECT_EQ(style.Flags, 0x8007);
    EXPECT_TRUE(style.GetCyrillic());
    style.SetCyrillic(false);
    EXPECT_EQ(style.Flags, 0x8003);
    EXPECT_FALSE(style.GetCyrillic());
}

TEST(TTextStyle, RecordRoundTrips)
{
    // The entry has two bytes in front of the record, which ReadRecord does not expect, so they
    // are dropped.
    const std::string record = mst::TextEntry().substr(2);
    ASSERT_EQ(record.size(), size_t(TTextStyle::RECORD_SIZE));
    MemoryStream in(record);
    TTextStyle style;
    style.ReadRecord(in);
    EXPECT_EQ(style.FaceName, "Arial");
    EXPECT_EQ(style.BackColor, 0xFFFFFFu);
    style.Reserved = 0x5A; // carried as read
    MemoryStream out;
    style.WriteRecord(out);
    // Reserved is the last byte of the 360, so the first 359 must come back unchanged and only the
    // final one differs.
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(record.substr(0, 359) + "\x5A"));
}

TEST(TTextStyle, ApplyToCanvas)
{
    DrawStateGuard state;
    TTextStyle style;
    style.Size = 25;
    style.FaceName = "Times New Roman Cyr with a long family name"; // 43 characters
    style.FontStyle = TTextStyle::STYLE_ITALIC | TTextStyle::STYLE_STRIKEOUT;
    style.TextColor = 0x0000FF;
    style.BackColor = 0x00FFFF;
    RecordingCanvas canvas;
    style.ApplyToCanvas(canvas, 3.78);
    LogFont expected;
    expected.Height = 9; // round(25 × 3.78 / 10), a cell height
    expected.Weight = FW_NORMAL;
    expected.Italic = 1;
    expected.StrikeOut = 1;
    expected.CharSet = ANSI_CHARSET;
    // The name is cut after 31 characters, as a Windows face name has room for 32 including the
    // terminator.
    expected.FaceName = "Times New Roman Cyr with a long";
    EXPECT_EQ(canvas.Font()->Description(), expected);
    EXPECT_EQ(canvas.TextColor(), 0x0000FFu);
    // Transparent is still at its default of 1, so the mode stays transparent although a
    // background colour was set.
    EXPECT_EQ(canvas.BkMode(), TRANSPARENT);

    style.SetCyrillic(true);
    style.Transparent = 0;
    style.FontStyle = TTextStyle::STYLE_BOLD;
    style.Size = 15;
    SetProgramPalette(RampPalette());
    // In palette mode colours go out as palette indices, marked by 0x01 in the top byte. The
    // background matches ramp entry 5 and becomes 0x01000005; for the text colour only the mark is
    // checked.
    SetPaletteMode(1);
    style.BackColor = 0x02FA05; // ramp entry 5
    style.ApplyToCanvas(canvas, 1);
    EXPECT_EQ(canvas.Font()->Description().Height, 2); // round(1.5)
    EXPECT_EQ(canvas.Font()->Description().Weight, FW_BOLD);
    EXPECT_EQ(canvas.Font()->Description().CharSet, RUSSIAN_CHARSET);
    EXPECT_EQ(canvas.BkMode(), OPAQUE);
    EXPECT_EQ(canvas.BkColor(), 0x01000005u);
    EXPECT_EQ(canvas.TextColor() & 0xFF000000u, 0x01000000u);
}

TEST(TTextStyle, SetDCColorsLeavesTheFont)
{
    TTextStyle style;
    style.Transparent = 0;
    style.TextColor = 0x112233;
    style.BackColor = 0x445566;
    RecordingCanvas canvas;
    style.SetDCColors(canvas);
    // The whole call list is compared, so selecting a font would show up as an extra entry and
    // fail.
    EXPECT_EQ(canvas.Names(), (std::vector<std::string>{"SetTextColor", "SetBkMode", "SetBkColor"}));
    EXPECT_EQ(canvas.TextColor(), 0x112233u);
    EXPECT_EQ(canvas.BkColor(), 0x445566u);
    EXPECT_EQ(canvas.BkMode(), OPAQUE);
}

TEST(TTextStyle, GetLogFont)
{
    TTextStyle style;
    style.Size = 40;
    style.FaceName = std::string(40, 'F');
    // 15 sets all four style bits at once: bold, italic, underline and strikeout.
    style.FontStyle = 15;
    style.SetCyrillic(true);
    LogFont font;
    // Stale values are put in first. GetLogFont must overwrite them, or the comparison with a
    // fresh description fails.
    font.Width = 7;
    font.Escapement = 900;
    style.GetLogFont(font);
    LogFont expected;
    // A scalable style gives a negative height, which Windows reads as character height; with
    // Scalable 0 the same size gives +40, a cell height.
    expected.Height = -40;
    expected.Weight = FW_BOLD;
    expected.Italic = expected.Underline = expected.StrikeOut = 1;
    expected.CharSet = RUSSIAN_CHARSET;
    expected.Quality = PROOF_QUALITY;
    expected.FaceName = std::string(31, 'F');
    EXPECT_EQ(font, expected);

    style.Scalable = 0;
    style.SetCyrillic(false);
    style.FontStyle = 0;
    style.FaceName = "Курсив"; // Cyrillic face: characters, not UTF-8 bytes, count
    // The description from the first call is used again, so bold and italic must be actively
    // cleared. Without the Cyrillic flag the character set here is the default one, not ANSI as in
    // ApplyToCanvas.
    style.GetLogFont(font);
    EXPECT_EQ(font.Height, 40);
    EXPECT_EQ(font.Weight, FW_NORMAL);
    EXPECT_EQ(font.Italic, 0);
    EXPECT_EQ(font.CharSet, DEFAULT_CHARSET);
    EXPECT_EQ(font.FaceName, "Курсив");
}

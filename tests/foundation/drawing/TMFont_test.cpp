/*
 * Checks a font object built around a LogFont, with its own text colour, background colour and
 * transparency. The setters change the description; CreateHandle or Select then makes a canvas
 * font from it. Select also sets the canvas's text colour and background mode, and FreeHandle puts
 * the stock system font back into the canvas. Screen density, program palette and palette mode are
 * shared settings, so the tests that change them hold a DrawStateGuard.
 */
#include "foundation/drawing/TMFont.h"

#include "foundation/drawing/TFontDesc.h"
#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

TEST(TMFont, DefaultsOfTheDescription)
{
    TMFont font(nullptr);
    EXPECT_EQ(font.ClassCode(), 1027);
    EXPECT_EQ(font.GetName(), "System");
    const LogFont& f = font.GetLogFont();
    // A height of 0 leaves the choice of size to the font system.
    EXPECT_EQ(f.Height, 0);
    EXPECT_EQ(f.Weight, 400);
    EXPECT_EQ(f.CharSet, 204);
    EXPECT_EQ(f.OutPrecision, 5);
    EXPECT_EQ(f.Quality, 1);
    EXPECT_EQ(f.FaceName, "System");
    EXPECT_EQ(font.Color(), 0);
    EXPECT_EQ(font.BackColor(), 0xFFFFFF);
    EXPECT_TRUE(font.Transparent());
    EXPECT_FALSE(font.Handle());
    // The last 69 bytes are a 60-byte LOGFONT, two four-byte colours and the transparency byte;
    // the name takes 4 + 6 + 1 = 11.
    EXPECT_EQ(font.GetFieldsSize(), 4 + 11 + 5 + 1 + 69);
}

TEST(TMFont, StoredRecordRoundTrips)
{
    const std::string stored = HexBytes(
        "03 04 00 00  59 00 00 00  00 00 00 00"
        "06 00 00 00 41 72 69 61 6c 00  01 00 00 00  01"
        // LOGFONT: height -13, width 0, escapement and orientation 900, weight 700
        "f3 ff ff ff  00 00 00 00  84 03 00 00  84 03 00 00  bc 02 00 00"
        "01 00 00 cc 05 00 01 00"
        "41 72 69 61 6c 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
        "00 ff 00 00  ff ff ff 00  00"
        "00 00 00 00");
    MemoryStream in(stored);
    TMFont font(nullptr);
    font.LoadFromStream(in, true);
    const LogFont& f = font.GetLogFont();
    // f3 ff ff ff is read as a signed little-endian number. A negative height means the height of
    // the characters, a positive one that of the whole line cell.
    EXPECT_EQ(f.Height, -13);
    EXPECT_EQ(f.Escapement, 900);
    EXPECT_EQ(f.Weight, 700);
    EXPECT_EQ(f.Italic, 1);
    EXPECT_EQ(f.FaceName, "Arial");
    EXPECT_EQ(font.Color(), 0x00FF00);
    EXPECT_FALSE(font.Transparent());
    MemoryStream out;
    font.SaveToStream(out);
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(stored));
}

TEST(TMFont, DrawingSettersChangeLogFontWithoutMarking)
{
    DrawStateGuard state;
    TMFont font(nullptr);
    font.SetModified(false);
    font.SetSizePoints(10, 96);
    // 10 * 96 / 72 = 13.33, rounded to 13 and stored as negative.
    EXPECT_EQ(font.GetLogFont().Height, -13);
    SetScreenPixelsPerInch(120);
    // A density of 0 stands for the screen's, set to 120 just above: 12 * 120 / 72 = 20.
    font.SetSizePoints(12, 0);
    EXPECT_EQ(font.GetLogFont().Height, -20);
    font.SetAngle(std::numbers::pi / 2);
    // The angle comes in radians and goes out in tenths of a degree with the sign turned round, so
    // a quarter turn is -900.
    EXPECT_EQ(font.GetLogFont().Escapement, -900);
    EXPECT_EQ(font.GetLogFont().Orientation, -900);
    font.SetStyle(TMFont::STYLE_BOLD | TMFont::STYLE_UNDERLINE);
    EXPECT_EQ(font.GetLogFont().Weight, 700);
    EXPECT_EQ(font.GetLogFont().Italic, 0);
    EXPECT_EQ(font.GetLogFont().Underline, 255);
    font.SetItalic(true);
    font.SetStrikeOut(true);
    EXPECT_EQ(font.GetLogFont().Italic, 255);
    EXPECT_EQ(font.GetLogFont().StrikeOut, 255);
    EXPECT_FALSE(font.GetModified());

    // Unlike the setters above, SetLogFont marks the font as modified, even when the description
    // is the same as before.
    font.SetLogFont(font.GetLogFont());
    EXPECT_TRUE(font.GetModified());
}

TEST(TMFont, NameIsTheFaceCutTo31Characters)
{
    TMFont font(nullptr);
    std::string longName(40, 'x');
    font.SetName(longName);
    // The object keeps the full name; just the face name is cut, since a LOGFONT holds 31
    // characters and a terminator.
    EXPECT_EQ(font.GetName(), longName);
    EXPECT_EQ(font.GetLogFont().FaceName, std::string(31, 'x'));
}

TEST(TMFont, AssignFontDescTakesTheHeightRaw)
{
    TMFont font(nullptr);
    RecordingCanvas canvas;
    // Puts the font into the canvas first, so the test can see that AssignFontDesc drops the old
    // handle and takes it out of the canvas.
    font.Select(canvas);
    TFontDesc desc{"Times New Roman", 12, TMFont::STYLE_ITALIC, 0x0000FF, 0x00FFFF, 0};
    font.AssignFontDesc(desc);
    EXPECT_FALSE(font.Handle());
    EXPECT_EQ(canvas.Font(), CanvasFont::StockSystem());
    EXPECT_EQ(font.GetName(), "Times New Roman");
    EXPECT_EQ(font.GetLogFont().FaceName, "Times New Roman");
    // The 12 is copied as it stands, positive and without the conversion from points that
    // SetSizePoints does.
    EXPECT_EQ(font.GetLogFont().Height, 12);
    EXPECT_EQ(font.GetLogFont().Italic, 255);
    EXPECT_EQ(font.GetLogFont().Weight, 400);
    EXPECT_EQ(font.Color(), 0x0000FF);
    EXPECT_EQ(font.BackColor(), 0x00FFFF);
    EXPECT_FALSE(font.Transparent());

    TMFont copy(nullptr);
    copy.Assign(&font);
    EXPECT_EQ(copy.GetLogFont(), font.GetLogFont());
    EXPECT_EQ(copy.BackColor(), 0x00FFFF);
    EXPECT_FALSE(copy.Transparent());
}

TEST(TMFont, SelectSetsTextColourAndBackground)
{
    DrawStateGuard state;
    RecordingCanvas canvas;
    TMFont font(nullptr);
    font.SetColor(-1);
    // With colour -1 the text takes the caller's colour, which CreateHandle remembers and Select
    // uses later. So CreateHandle has to come first here.
    font.CreateHandle(0x00FF00);
    EXPECT_EQ(font.CallerColor(), 0x00FF00);
    FontHandle before = canvas.Font();
    EXPECT_EQ(font.Select(canvas), before);
    EXPECT_EQ(canvas.Font(), font.Handle());
    EXPECT_EQ(canvas.TextColor(), 0x00FF00u);
    EXPECT_EQ(canvas.BkMode(), TRANSPARENT);

    // Opaque: the background colour is palette-mapped; the text colour is not.
    SetProgramPalette(RampPalette());
    SetPaletteMode(1);
    font.SetColor(0x123456);
    font.SetTransparent(false);
    font.SetBackColor(0x02FA05); // entry 5 is (5, 250, 2)
    font.Select(canvas);
    EXPECT_EQ(canvas.TextColor(), 0x123456u);
    EXPECT_EQ(canvas.BkMode(), OPAQUE);
    // The 1 in the top byte marks a palette index, and the low part is entry 5. ResolveColor looks
    // the entry up and gives the plain colour again.
    EXPECT_EQ(canvas.BkColor(), 0x01000005u);
    EXPECT_EQ(canvas.ResolveColor(canvas.BkColor()), 0x02FA05u);

    font.FreeHandle();
    EXPECT_EQ(canvas.Font(), CanvasFont::StockSystem());
}

TEST(TMFont, SelectWithoutHandleMakesOneFromLogFont)
{
    RecordingCanvas canvas;
    TMFont font(nullptr);
    font.SetName("DejaVu Sans");
    font.SetSizePoints(10, 96);
    // No CreateHandle call came before, so Select itself has to make the handle.
    font.Select(canvas);
    ASSERT_TRUE(font.Handle());
    EXPECT_EQ(font.Handle()->Description(), font.GetLogFont());
    canvas.TextOut(5, 5, "12");
    // The recorded call must carry the very handle the font made, not just an equal description.
    EXPECT_EQ(canvas.CallsNamed("TextOut").at(0).Font, font.Handle());
}

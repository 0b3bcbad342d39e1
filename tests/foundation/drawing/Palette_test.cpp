/*
 * Checks reading palette files and mapping colours to palette entries. Files are written to a
 * temporary directory and loaded as red, green and blue numbers, while the mapping test sets the
 * program palette and palette mode that PaletteColor works from. PaletteColorOf takes its palette
 * as an argument instead.
 */
#include "foundation/drawing/Palette.h"

#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

TEST(Palette, FileEntriesAndBlackRest)
{
    TempDir dir;
    WriteFileBytes(dir.File("two.pal"), "255 0 0\r\n0 0 255\r\n");
    PaletteHandle palette = LoadPaletteFile(dir.File("two.pal"));
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->Entry(0), 0x0000FFu);
    EXPECT_EQ(palette->Entry(1), 0xFF0000u);
    for (int i = 2; i < 256; ++i)
        ASSERT_EQ(palette->Entry(i), 0u) << i;

    // Numbers may be spread over lines; a short last entry reads zeros.
    WriteFileBytes(dir.File("loose.pal"), "  1\t2\n3 4 5 6\n7");
    palette = LoadPaletteFile(dir.File("loose.pal"));
    EXPECT_EQ(palette->Entry(0), 0x030201u);
    EXPECT_EQ(palette->Entry(1), 0x060504u);
    // The lone 7 is the red part; green and blue are filled with 0.
    EXPECT_EQ(palette->Entry(2), 0x000007u);
}

TEST(Palette, OnlyTheFirst255EntriesAreRead)
{
    TempDir dir;
    std::string text;
    // Red equals the line index, so an entry that landed in the wrong place would show.
    for (int i = 0; i < 300; ++i)
        text += std::to_string(i % 256) + " 1 2\n";
    WriteFileBytes(dir.File("many.pal"), text);
    PaletteHandle palette = LoadPaletteFile(dir.File("many.pal"));
    EXPECT_EQ(palette->Entry(254), uint32_t(254 | 1 << 8 | 2 << 16));
    // The file does have a line for entry 255, but it is not read and the entry stays black.
    EXPECT_EQ(palette->Entry(255), 0u);
}

TEST(Palette, UnreadableFilesRaiseInOutErrors)
{
    TempDir dir;
    // A missing file, text that is no number and a number too large for 32 bits all raise the same
    // exception type.
    EXPECT_THROW(LoadPaletteFile(dir.File("missing.pal")), EInOutError);
    WriteFileBytes(dir.File("bad.pal"), "255 0 0\n12 x 3\n");
    EXPECT_THROW(LoadPaletteFile(dir.File("bad.pal")), EInOutError);
    WriteFileBytes(dir.File("huge.pal"), "99999999999 0 0\n");
    EXPECT_THROW(LoadPaletteFile(dir.File("huge.pal")), EInOutError);
}

TEST(Palette, PaletteModeMapsToTheNearestEntry)
{
    DrawStateGuard state;
    SetProgramPalette(RampPalette());
    SetPaletteMode(0);
    EXPECT_EQ(PaletteColor(0x02FA05), 0x02FA05u);
    SetPaletteMode(1);
    EXPECT_EQ(PaletteColor(0x02FA05), 0x01000005u);
    // Without a palette the colour comes back unchanged.
    EXPECT_EQ(PaletteColorOf(nullptr, 0x123456), 0x123456u);
    // Pure green equals entry 0 of the ramp, (0, 255, 0). The temporary palette lives until the
    // end of this statement, so the raw pointer stays valid during the call.
    EXPECT_EQ(PaletteColorOf(RampPalette().get(), 0x00FF00), 0x01000000u);
    // A palette-index colour is compared by the colour it shows.
    EXPECT_EQ(PaletteColorOf(RampPalette().get(), 0x01000007), 0x01000007u);

    // The canvas resolves the index through the program palette.
    RecordingCanvas canvas;
    EXPECT_EQ(canvas.ResolveColor(PaletteColor(0x02FA05)), 0x02FA05u);
    // Palette mode is still 1 here, but without a program palette there is nothing to map to.
    SetProgramPalette(nullptr);
    EXPECT_EQ(PaletteColor(0x02FA05), 0x02FA05u);
}

// The library's module state: the shared point buffer, the palette mapping
// of style colours and the bound on chains of references.

#include "foundation/drawing/Palette.h"
#include "foundation/styles/StyleLibrary.h"

#include <gtest/gtest.h>

namespace {

TEST(StyleLibrary, DrawBufferGrowsKeepingItsPoints)
{
    StyleDrawPoints& buffer = StyleDrawBuffer();
    buffer.Clear();
    EXPECT_GE(buffer.Capacity(), StyleDrawPoints::INITIAL_CAPACITY);
    for (int i = 0; i < 70000; ++i)
        buffer.Add({i, -i});
    EXPECT_EQ(buffer.Count(), 70000);
    EXPECT_GE(buffer.Capacity(), 70000);
    EXPECT_EQ(buffer[29999], (TPoint{29999, -29999}));
    EXPECT_EQ(buffer[69999], (TPoint{69999, -69999}));
    buffer.SetCount(10);
    EXPECT_EQ(buffer.Points().size(), 10u);
    // The buffer is shared, so it is left empty for whoever uses it next.
    buffer.Clear();
}

TEST(StyleLibrary, StyleColoursMapToThePaletteOnlyInPaletteMode)
{
    auto palette = std::make_shared<ColorPalette>();
    palette->SetEntry(3, 0x0000FE);
    // The mode is global, so it is kept here and put back at the end.
    uint8_t mode = PaletteMode();
    SetPaletteMode(0);
    EXPECT_EQ(StylePaletteColor(palette, 0x0000FF), 0x0000FFu);
    SetPaletteMode(1);
    // The high byte 01 marks a palette index and the low byte is entry 3, whose 0x0000FE is close
    // to the colour asked for, not equal to it.
    EXPECT_EQ(StylePaletteColor(palette, 0x0000FF), 0x01000003u);
    EXPECT_EQ(StylePaletteColor(nullptr, 0x0000FF), 0x0000FFu);
    SetPaletteMode(mode);
}

TEST(StyleLibrary, ReferenceGuardCutsDepthAndFanOut)
{
    std::vector<std::unique_ptr<StyleReferenceGuard>> nested;
    for (int i = 0; i < StyleReferenceGuard::MAX_DEPTH; ++i) {
        nested.push_back(std::make_unique<StyleReferenceGuard>());
        EXPECT_TRUE(nested.back()->Entered());
    }
    {
        StyleReferenceGuard tooDeep;
        EXPECT_FALSE(tooDeep.Entered());
    }
    // The nested guards must end first, or outer would not be the outermost one with a budget of
    // its own.
    nested.clear();

    StyleReferenceGuard outer;
    int entered = 0;
    // Each step ends before the next begins, so the depth never grows and only the number of steps
    // can stop them. The outer guard uses one, which leaves MAX_STEPS - 1.
    for (int i = 0; i < 2 * StyleReferenceGuard::MAX_STEPS; ++i) {
        StyleReferenceGuard step;
        entered += step.Entered();
    }
    EXPECT_EQ(entered, StyleReferenceGuard::MAX_STEPS - 1);
    StyleReferenceGuard fresh;
    EXPECT_FALSE(fresh.Entered()) << "the budget lasts until the outermost resolution ends";
}

} // namespace

/*
 * Checks that a colour combo box keeps its selected entry and its colour in step. The table cases
 * set one colour on a fresh combo and read back index, text and value. The last test drives a
 * single combo through several changes, so its expectations depend on the order of the calls.
 */
#include "foundation/ui/ColorCombo.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct ColorCase {
    const char* Name;
    uint32_t Color;
    int Index;      // entry selected after SetColor
    const char* Text;
};

// Red is in the low byte, so 0x000080 is entry 1 while 0x800000 is entry 4. Index 16 is the first
// place after the standard entries.
const ColorCase COLOR_CASES[] = {
    {"Black", 0x000000, 0, "Черный"},
    {"MaroonIsRedInLowByte", 0x000080, 1, "Бордовый"},
    {"NavyIsBlueInHighByte", 0x800000, 4, "Темно-синий"},
    {"Silver", 0xC0C0C0, 8, "Серебристый"},
    {"Red", 0x0000FF, 9, "Красный"},
    {"Blue", 0xFF0000, 12, "Синий"},
    {"White", 0xFFFFFF, 15, "Белый"},
    {"UnknownGetsOwnEntry", 0x123456, 16, "$00123456"},
    {"PaletteIndexKeptWhole", 0x01000007, 16, "$01000007"},
};

class ColorComboCase : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorComboCase, SetColorSelectsEntryAndReadsBackSameValue)
{
    const ColorCase& c = GetParam();
    ColorCombo combo;
    combo.SetColor(c.Color);
    EXPECT_EQ(combo.currentIndex(), c.Index);
    EXPECT_EQ(combo.currentText().toStdString(), c.Text);
    EXPECT_EQ(combo.Color(), c.Color);
}

INSTANTIATE_TEST_SUITE_P(ColorCombo, ColorComboCase, testing::ValuesIn(COLOR_CASES),
                         [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.Name); });

TEST(ColorCombo, HoldsSixteenColoursAndAtMostOneOwnEntry)
{
    ColorCombo combo;
    EXPECT_EQ(combo.count(), 16);
    EXPECT_EQ(combo.Color(), 0u);

    // The first colour adds entry 16 and the second replaces it, so the count stops at 17.
    combo.SetColor(0x010203);
    combo.SetColor(0x040506);
    EXPECT_EQ(combo.count(), 17);
    EXPECT_EQ(combo.Color(), 0x040506u);

    // Going back to a standard colour keeps the own entry but selects the standard one.
    combo.SetColor(0x00FFFF);
    EXPECT_EQ(combo.currentIndex(), 11);
    EXPECT_EQ(combo.Color(), 0x00FFFFu);

    combo.setCurrentIndex(2);
    EXPECT_EQ(combo.Color(), 0x008000u);
}

} // namespace

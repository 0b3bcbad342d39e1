/*
 * Checks a set of small helpers: snapping angles to eighths of a turn, angle text, file date and
 * size, a sixteen-colour table and conversion between OEM bytes and UTF-8 text. The helpers do not
 * depend on each other, and each test prepares its own data. Attention goes mainly to sector
 * edges, out-of-range input and length limits.
 */
#include "foundation/persistence/StUtils.h"
#include "platform/core/Exception.h"
#include "platform/files/FileSystem.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {
constexpr double PI = std::numbers::pi;
}

TEST(StUtils, SnapAngle45PicksNearestEighthTurn)
{
    // Each sector includes its upper edge and excludes its lower one: pi/8 snaps to 0, while -pi/8
    // snaps to -pi/4. Half a turn is reported as pi, never as -pi, so angles just below -7pi/8
    // also give pi. Whole turns are removed first, which takes -6pi - pi/2 to -pi/2.
    struct Case {
        const char* Name;
        double In;
        double Out;
    } cases[] = {
        {"zero", 0, 0},
        {"upper edge of zero sector", PI / 8, 0},
        {"just above it", PI / 8 + 1e-9, PI / 4},
        {"lower edge belongs below", -PI / 8, -PI / 4},
        {"just above lower edge", -PI / 8 + 1e-9, 0},
        {"north-east", 0.7, PI / 4},
        {"below 7pi/8", 7 * PI / 8 - 1e-9, 3 * PI / 4},
        {"above 7pi/8", 7 * PI / 8 + 1e-9, PI},
        {"at or below -7pi/8", -7 * PI / 8 - 1e-9, PI},
        {"above -7pi/8", -7 * PI / 8 + 1e-9, -3 * PI / 4},
        {"one turn up", 2 * PI + 0.1, 0},
        {"three turns down", -6 * PI - PI / 2, -PI / 2},
    };
    for (const Case& c : cases) {
        double a = c.In;
        SnapAngle45(a);
        EXPECT_NEAR(a, c.Out, 1e-12) << c.Name;
    }
}

TEST(StUtils, SnapAngle45EndsOnHugeAndInfiniteAngles)
{
    // At this size subtracting one turn does not change a double, so a loop that takes off single
    // turns would never end. An infinite angle has no remainder and is handed back infinite.
    double huge = 1e300;
    SnapAngle45(huge);
    EXPECT_LE(std::fabs(huge), PI);
    double inf = std::numeric_limits<double>::infinity();
    SnapAngle45(inf);
    EXPECT_TRUE(std::isinf(inf));
}

TEST(StUtils, DegMinTextShowsDegreesAndDecimalMinutes)
{
    EXPECT_EQ(DegMinText(45.5 * PI / 180), "45°30.00'");
    // Negative angles are brought into the range from 0 to 360 degrees first, so minus a quarter
    // turn reads as 270.
    EXPECT_EQ(DegMinText(-PI / 2), "270°0.00'");
    EXPECT_EQ(DegMinText((12 + 3.25 / 60) * PI / 180), "12°3.25'");
}

TEST(StUtils, FileDateAndSize)
{
    TempDir dir;
    const std::string name = dir.File("a.bin");
    WriteFileBytes(name, "12345");
    ASSERT_TRUE(SetFileModTime(name, 1700000000.0));
    EXPECT_NEAR(FileDateOf(name), UnixToDateTime(1700000000.0), 1e-9);
    EXPECT_EQ(FileSizeOf(name), 5);
    EXPECT_THROW(FileSizeOf(dir.File("missing")), EFOpenError);
    EXPECT_THROW(FileDateOf(dir.File("missing")), EFOpenError);
}

TEST(StUtils, SixteenColourTable)
{
    const uint32_t table[16] = {0,        0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // Index 0 is left out because 0 is also the answer for unknown input in both directions; it is
    // checked separately below.
    for (int i = 1; i < 16; ++i) {
        EXPECT_EQ(Index16ToColor(i), table[i]) << i;
        EXPECT_EQ(ColorToIndex16(table[i]), i) << i;
    }
    EXPECT_EQ(ColorToIndex16(0), 0);
    EXPECT_EQ(ColorToIndex16(0x123456), 0);
    // The low three bytes equal entry 1, so the top byte has to take part in the comparison.
    EXPECT_EQ(ColorToIndex16(0x01000080), 0); // palette-index colour, not RGB
    for (int i : {0, 16, -1})
        EXPECT_EQ(Index16ToColor(i), 0u) << i;
}

TEST(StUtils, OemTextConversionCutsTo255)
{
    const std::string oemPrivet = HexBytes("8F E0 A8 A2 A5 E2");
    EXPECT_EQ(StrOemToAnsi(oemPrivet), "Привет");
    EXPECT_EQ(StrAnsiToOem("Привет"), oemPrivet);

    std::string longOem(300, char(0x8F));
    std::string text = StrOemToAnsi(longOem);
    std::string expected;
    for (int i = 0; i < 255; ++i)
        expected += "П";
    // The limit counts characters, not bytes: 300 OEM bytes become 255 letters, which occupy 510
    // bytes in UTF-8. On the way back 257 letters are cut to 255 again.
    EXPECT_EQ(text, expected);
    EXPECT_EQ(StrAnsiToOem(text + "ПП"), std::string(255, char(0x8F)));
}

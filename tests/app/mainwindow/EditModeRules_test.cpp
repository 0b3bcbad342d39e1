/*
 * Checks the editing rules as plain functions of numbers and flags: when input may be finished,
 * which angle a text gets, how text height and base length convert, and when cancelling asks
 * first. The refusal and angle rules run from tables, one generated test per row, and the other
 * two rules are called directly.
 */
#include "app/mainwindow/EditModeRules.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <string>

namespace {

constexpr double pi = std::numbers::pi;

struct RefusalCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* Name;
    TMapEditMode Mode;
    int Vertices;
    bool TextEmpty;
    // No value means that finishing is allowed.
    std::optional<std::string> Message;
};

const RefusalCase REFUSAL_CASES[] = {
    {"ContourOfTwo", emContour, 2, true, "Контур должен иметь\rбольше 2 точек!"},
    {"ContourOfThree", emContour, 3, true, std::nullopt},
    {"LineOfOne", emLine, 1, true, "Линия должна иметь\rбольше 1 точки!"},
    {"LineOfTwo", emLine, 2, true, std::nullopt},
    {"EmptyText", emText, 5, true, "Вы забыли ввести текст!"},
    {"Text", emText, 0, false, std::nullopt},
    {"EmptyNote", emNote, 0, true, "Вы забыли ввести текст сноски!"},
    {"Note", emNote, 0, false, std::nullopt},
    {"SignWithNothing", emSymbol, 0, true, std::nullopt},
    {"NoMode", emNone, 0, true, std::nullopt},
};

class FinishRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FinishRefusal, WarnsOnlyForTooFewPointsOrAnEmptyText)
{
    const RefusalCase& c = GetParam();
    EXPECT_EQ(EditModeRules::FinishRefusal(c.Mode, c.Vertices, c.TextEmpty), c.Message);
}

INSTANTIATE_TEST_SUITE_P(EditModeRules, FinishRefusal, ::testing::ValuesIn(REFUSAL_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

struct AngleCase {
    const char* Name;
    double DX;
    double DY;
    // Radians, counted from east through north: north-east is π/4 and west π. East itself reads 2π
    // rather than 0, and south -π/2 rather than 3π/2.
    double Angle;
};

// X is north, Y east.
const AngleCase ANGLE_CASES[] = {
    {"North", 5, 0, pi / 2},       {"South", -5, 0, -pi / 2},      {"West", 0, -5, pi},
    {"East", 0, 5, 2 * pi},        {"NorthEast", 3, 3, pi / 4},    {"SouthWest", -3, -3, 5 * pi / 4},
    {"SouthEast", -3, 3, 7 * pi / 4}, {"ZeroLength", 0, 0, pi / 2},
};

class TextAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(TextAngle, LiesInZeroToTwoPiExceptOnTheNorthSouthLine)
{
    const AngleCase& c = GetParam();
    EXPECT_NEAR(EditModeRules::TextAngle(c.DX, c.DY), c.Angle, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(EditModeRules, TextAngle, ::testing::ValuesIn(ANGLE_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(EditModeRules, TextHeightAndLengthShareTheBaseLineAmongTheCharacters)
{
    // A 3-4-5 base line of 4 characters at a width ratio of 2.
    EXPECT_DOUBLE_EQ(EditModeRules::TextHeight(3, 4, 4, 2.0), 2.5);
    // An empty text counts as ten characters.
    EXPECT_DOUBLE_EQ(EditModeRules::TextHeight(3, 4, 0, 2.0), 1.0);
    // Length is the inverse: the height back into the base line.
    EXPECT_DOUBLE_EQ(EditModeRules::TextLength(4, 2.5, 2.0), 5.0);
    // The empty text counts as ten characters here too: 10 × 1.0 / 2.0 = 5.
    EXPECT_DOUBLE_EQ(EditModeRules::TextLength(0, 1.0, 2.0), 5.0);
}

TEST(EditModeRules, OnlyAModifiedObjectWithVerticesAsksBeforeCancelling)
{
    EXPECT_TRUE(EditModeRules::CancelNeedsConfirmation(true, 1));
    // Being modified is not enough: with no vertices there is nothing to ask about.
    EXPECT_FALSE(EditModeRules::CancelNeedsConfirmation(true, 0));
    EXPECT_FALSE(EditModeRules::CancelNeedsConfirmation(false, 4));
}

} // namespace

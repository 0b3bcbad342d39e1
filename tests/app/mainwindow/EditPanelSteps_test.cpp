/*
 * Pins the values that one step down or up leads to, band by band. Both functions return the new
 * value and not the increment, so 5 gives 4.5 and 5.5. Zero and negative values stay put on the
 * way down, while up still adds 0.01.
 */
#include "app/mainwindow/EditPanelSteps.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct StepCase {
    const char* Name;
    double Value;
    double Down;
    double Up;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.Name;
}

class HeightSteps : public ::testing::TestWithParam<StepCase> {};

// Down uses "above" and up "from" thresholds, so every band boundary steps
// down by the smaller and up by the larger step.
TEST_P(HeightSteps, StepDependsOnTheBandOfTheValue)
{
    const StepCase& c = GetParam();
    EXPECT_NEAR(EditPanelSteps::StepDown(c.Value), c.Down, 1e-9);
    EXPECT_NEAR(EditPanelSteps::StepUp(c.Value), c.Up, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    EditPanelSteps, HeightSteps,
    ::testing::Values(StepCase{"Zero", 0, 0, 0.01}, StepCase{"Negative", -1, -1, -0.99},
                      StepCase{"Hundredth", 0.01, 0.01, 0.02}, StepCase{"FiveHundredths", 0.05, 0.04, 0.06},
                      StepCase{"Tenth", 0.1, 0.09, 0.15}, StepCase{"Half", 0.5, 0.45, 0.55},
                      StepCase{"One", 1, 0.95, 1.5}, StepCase{"Five", 5, 4.5, 5.5}, StepCase{"Ten", 10, 9.5, 11},
                      StepCase{"Twenty", 20, 19, 22}, StepCase{"Fifty", 50, 48, 52},
                      StepCase{"Hundred", 100, 98, 110}, StepCase{"Thousand", 1000, 990, 1100},
                      StepCase{"AboveThousand", 1500, 1400, 1600}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace

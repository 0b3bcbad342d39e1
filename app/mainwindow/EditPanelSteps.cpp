#include "app/mainwindow/EditPanelSteps.h"

#include <array>

namespace EditPanelSteps {
namespace {

struct Band {
    double Threshold;
    double Step;
};

// Largest threshold first; below the last one the step is SMALLEST_STEP.
constexpr std::array<Band, 6> BANDS{{
    {1000, 100},
    {100, 10},
    {20, 2},
    {10, 1},
    {1, 0.5},
    {0.1, 0.05},
}};
constexpr double SMALLEST_STEP = 0.01;

} // namespace

double StepDown(double value)
{
    // The box must not reach zero or below: a text or an arc of no height.
    if (!(value > SMALLEST_STEP))
        return value;
    for (const Band& band : BANDS)
        if (value > band.Threshold)
            return value - band.Step;
    return value - SMALLEST_STEP;
}

double StepUp(double value)
{
    for (const Band& band : BANDS)
        if (value >= band.Threshold)
            return value + band.Step;
    return value + SMALLEST_STEP;
}

} // namespace EditPanelSteps

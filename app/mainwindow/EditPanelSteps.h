#pragma once
// The spin button beside the editing panel's height box: the step depends
// on the size of the value, so that a text height of 0.5 and an arc value
// of 2000 are both reached in a few clicks. Values are map units.

namespace EditPanelSteps {

// The value one step down. Steps use "above" thresholds, so 1000 goes to
// 990; a value of 0.01 or less is returned unchanged (no step applies).
double StepDown(double value);
// The value one step up. Steps use "from" thresholds, so 1000 goes to 1100.
double StepUp(double value);

} // namespace EditPanelSteps

#pragma once
// The spin edits for whole numbers of the callout dialogs: a real of the
// layer is shown rounded and comes back as that whole number.

#include <QSpinBox>

#include <cmath>

inline void SetWholeNumberRange(QSpinBox& edit)
{
    constexpr int LIMIT = 1000000;
    edit.setRange(-LIMIT, LIMIT);
}

inline void ShowWholeNumber(QSpinBox& edit, double value)
{
    edit.setValue(int(std::lround(value)));
}

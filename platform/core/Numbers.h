#pragma once
// Real-to-integer conversions and integer division with their ranges checked.
// Halves round to the even neighbour (2.5 → 2, 3.5 → 4), as every stored
// coordinate and pixel of the system is rounded.

#include "platform/core/Exception.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Nearest integer, halves to even; ERangeError when out of range or NaN.
int32_t RoundToInt(double v);
int64_t RoundToInt64(double v);
// Toward zero; ERangeError when out of range or NaN.
int32_t TruncToInt(double v);
// Integer division; ERangeError on a zero divisor or on overflow.
int32_t CheckedDiv(int32_t a, int32_t b);
int64_t CheckedDiv64(int64_t a, int64_t b);
// Nearest integer clamped into the range (pixels far off screen).
int32_t RoundClamped(double v);

#pragma once
// Rounding of real screen coordinates to whole pixels, inline: the drawing
// loops round every vertex and dash end. Halves go to the even neighbour, as
// RoundToInt and RoundClamped round; values beyond the device range (and
// NaN) take those checked conversions, so they throw or clamp as before.

#include "platform/core/Numbers.h"

#include <cmath>
#include <cstdint>

namespace pixel_round {
// Values this far from the origin are no pixel of any device.
constexpr double QUICK_LIMIT = 1073741824.0; // 2^30

// Adding and taking away 1.5 * 2^52 leaves no bits below the units, so the
// processor's own rounding (to nearest, halves to even) does the work without
// a branch: the halves of screen coordinates fall at random, and branches on
// them mispredict. Exact for |v| < 2^51, far beyond QUICK_LIMIT.
inline double QuickReal(double v)
{
    constexpr double SHIFT = 6755399441055744.0; // 1.5 * 2^52
    return (v + SHIFT) - SHIFT;
}

inline int32_t Quick(double v)
{
    return int32_t(QuickReal(v));
}

inline bool InQuickRange(double v)
{
    return v > -QUICK_LIMIT && v < QUICK_LIMIT; // false for NaN
}
} // namespace pixel_round

// RoundToInt: ERangeError out of range or for NaN.
inline int32_t RoundPixel(double v)
{
    return pixel_round::InQuickRange(v) ? pixel_round::Quick(v) : RoundToInt(v);
}

// The nearest whole number as a real, for coordinates that may lie far off
// the device (the device clips them later).
inline double RoundPixelReal(double v)
{
    return pixel_round::InQuickRange(v) ? pixel_round::QuickReal(v) : std::nearbyint(v);
}

// RoundClamped: out-of-range values clamp, NaN gives 0.
inline int32_t RoundPixelClamped(double v)
{
    return pixel_round::InQuickRange(v) ? pixel_round::Quick(v) : RoundClamped(v);
}

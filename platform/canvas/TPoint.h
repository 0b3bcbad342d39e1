#pragma once
// An integer point: screen pixels, or coordinates rounded from reals.
// x first, as the platform's own point record.

#include <cstdint>

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

#pragma once
// An integer rectangle in device pixels: left and top inside, right and
// bottom just outside, as the platform's rectangle record (so a rectangle
// from 0 to 10 is 10 pixels wide).

#include <cstdint>

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

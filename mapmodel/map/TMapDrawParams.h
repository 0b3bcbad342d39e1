#pragma once
// The draw request handed to every map element's Draw and DrawsInPass.

#include "foundation/geometry/TRectDouble.h"

#include <cstdint>

class Canvas;

// DrawFlags bits.
constexpr uint8_t DRAW_TO_PRINTER = 0x01;
constexpr uint8_t DRAW_ALWAYS = 0x02;
constexpr uint8_t DRAW_VERTEX_MARKERS = 0x04;
constexpr uint8_t DRAW_COLOR_PRINT = 0x20;

struct TMapDrawParams {
    Canvas* DC = nullptr; // not owned
    TRectDouble Frame;    // world rectangle (top X, bottom X, right Y, left Y)
    int32_t x1 = 0;       // device rectangle that corresponds to Frame
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    double ViewScale = 0; // map scale denominator
    int32_t PixelsPerInchX = 96;
    int32_t PixelsPerInchY = 96;
    uint8_t DrawFlags = DRAW_ALWAYS;
    // -1: the map runs the configured passes; 0: one pass in which every
    // layer draws; 1..6: the current pass of a multi-pass draw.
    int32_t Pass = -1;
};

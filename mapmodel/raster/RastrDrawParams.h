#pragma once
// What the raster layer hands to the catalogue for one draw: the target, the
// view in map units and in pixels, and the colours and raster operations of
// the image pass (and of the second pass of a transparent overlay).

#include <cstdint>

class Canvas;
class TRastr;

struct RastrDrawParams {
    Canvas* TargetDC = nullptr; // not owned
    // Set by TRastr::Draw for the sheets it draws.
    const TRastr* Catalogue = nullptr;
    double ViewTopX = 0;
    double ViewBottomX = 0;
    double ViewRightY = 0;
    double ViewLeftY = 0;
    int32_t PixelLeft = 0;
    int32_t PixelTop = 0;
    int32_t PixelRight = 0;
    int32_t PixelBottom = 0;
    // The map draw's DrawFlags: bit 0 printing, bit 0x20 negative output.
    uint8_t DrawFlags = 0;
    uint32_t Rop = 0;
    int32_t StretchMode = 3;
    bool ShowSubgrid = false;
    // Set bits of monochrome tiles take ImageColor, clear bits BackColor.
    uint32_t ImageColor = 0;
    uint32_t BackColor = 0xFFFFFF;
    bool TwoPass = false;
    uint32_t SecondImageColor = 0;
    uint32_t SecondBackColor = 0;
    uint32_t SecondRop = 0;
};

// DrawFlags bit asking for negative output.
constexpr uint8_t RASTR_DRAW_NEGATIVE = 0x20;

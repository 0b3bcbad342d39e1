#pragma once
// The drawing record handed to every data-card element (TMGraphObject.Draw).
// Elements change it while they draw (the angle, the pixel outline), so a
// caller that needs its own values afterwards passes a copy; copies are
// cheap and own their points.
//
// Units: pixels of the canvas for the origin, extent and outline, radians
// for the angle (turning x towards y, which is clockwise on the screen),
// element sizes in millimetres become pixels through PixelsPerMM.

#include "platform/canvas/TPoint.h"

#include <cstdint>
#include <vector>

class Canvas;

struct TMDrawInfo {
    TMDrawInfo();

    // Not owned; the element draws nothing without one.
    Canvas* DC = nullptr;
    double PixelsPerMM;
    // Where the element is anchored.
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    // The vector a line element draws from the origin.
    int32_t ExtentX = 0;
    int32_t ExtentY = 0;
    double Angle = 0;
    // The caller's colour (0x00BBGGRR): pens, brushes and fonts whose own
    // colour is -1 take it.
    int32_t Color = 0;
    // The element's outline after CalcGeometry.
    std::vector<TPoint> PixelPoints;
};

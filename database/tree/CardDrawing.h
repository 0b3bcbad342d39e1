#pragma once
// The database card of one map object as the map layer hands it to a map
// form: where to draw, the view and screen rectangles, the scales, the
// object's point with the card's offset and angle. The form's IsCardVisible
// and DrawCard (TMViewForm.h) read it.
//
// Coordinates: map X is north, map Y is east, metres; the screen rectangle
// is in pixels with y downwards. A card's own (local) coordinates are
// millimetres from the card origin, x to the right, y downwards; a positive
// angle turns x towards y, clockwise on the screen.

#include "foundation/cards/TMGraphObject.h"

#include <cstdint>

class Canvas;

struct TCardDrawContext {
    // Not owned.
    Canvas* DC = nullptr;
    // Map Y at the left and right edges of the screen rectangle, map X at
    // its top and bottom edges.
    double ViewLeft = 0;
    double ViewTop = 0;
    double ViewRight = 0;
    double ViewBottom = 0;
    int32_t ScreenLeft = 0;
    int32_t ScreenTop = 0;
    int32_t ScreenRight = 0;
    int32_t ScreenBottom = 0;
    // The map scale denominator M of 1:M.
    double MapScale = 0;
    // Of the output device.
    double PixelsPerMM = 0;
    // The object's point: map X (north) and map Y (east).
    double AnchorX = 0;
    double AnchorY = 0;
    // The card's offset from the point, metres along map X and map Y.
    double OffsetX = 0;
    double OffsetY = 0;
    // Radians.
    double Angle = 0;
    double Reserved = 0;
};

// P turned about (cx, cy) by the angle; P itself when the angle is 0.
MMPoint RotatePoint(MMPoint p, double cx, double cy, double angle);

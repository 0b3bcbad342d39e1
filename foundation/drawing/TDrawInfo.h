#pragma once
// The drawing context every styled draw call receives: the canvas, the pixel
// densities, the map scale, the caller's colour, the pixel origin and angle,
// the target rectangle and the points being drawn. A plain set of fields the
// caller fills before a draw; the styles draw on a copy (CreateCopy) so that
// their changes do not reach the caller. It owns nothing.

#include "platform/canvas/TRect.h"
#include "platform/core/TObject.h"

#include <cstdint>

class Canvas;
class TLinePoints;

class TDrawInfo : public TObject {
public:
    // Densities default to the screen's (ScreenPixelsPerInch / 25.4).
    TDrawInfo();
    // Create, then Assign(source). Copying and copy-assignment do the same:
    // Pass belongs to the copy that set it and is never copied.
    static TDrawInfo CreateCopy(const TDrawInfo& source);
    TDrawInfo(const TDrawInfo& source);
    TDrawInfo& operator=(const TDrawInfo& source);

    // Copies every field except Pass.
    virtual void Assign(const TDrawInfo& source);

    void SetPixelsPerMM(double value);
    // Sets Canvas and takes it as the device (DC).
    void SetCanvas(::Canvas* canvas);
    // For a style made for the scale 1:N: when MapScale > 0 and N > 0 the
    // three densities are multiplied by N / MapScale.
    void ScaleToStyle(double n);

    ::Canvas* Canvas = nullptr; // not owned
    ::Canvas* DC = nullptr;     // where drawing goes; not owned
    double PixelsPerMMX;
    double PixelsPerMMY;
    double LinePixelsPerMM; // for line widths
    double MapScale = -1;   // denominator; -1 when unset
    // The caller's colour handed to the drawing objects; -1: each part keeps
    // its own colour.
    int32_t Color = 0;
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    double Angle = 0; // radians
    TRect Rect;
    TLinePoints* Points = nullptr; // pixel points of the line or area; not owned
    // Drawing pass of an area style on its own copy: 0 fill, 1 outline.
    uint8_t Pass = 0;
};

#pragma once
// A colour gradient of a map document: two colours, an angle (0, 90, 180 or
// 270 degrees are drawn) and a mode: 3 squares the position, 4 takes its
// square root, 5 interpolates in hue, saturation and value, others are
// linear in red, green and blue. A stream object of the newer family; field
// block (17 bytes): Color1 i32, Color2 i32, Angle f64, Mode u8.

#include "foundation/persistence/TStreamObject.h"

#include "platform/canvas/CanvasBitmap.h"

#include <cstdint>

class Canvas;

class TGradient : public TStreamObject {
public:
    explicit TGradient(TObjectList* owner = nullptr) : TStreamObject(owner) {}

    int32_t Color1 = 0x800000;
    int32_t Color2 = 0xFFFF00;
    double Angle = 0; // degrees
    uint8_t Mode = 0;

    int32_t FieldsSize() const override { return 17; }
    void PackFields() override;
    void UnpackFields() override;

    // t below 0 (or not a number): Color1; above 1: Color2.
    uint32_t ColorAt(double t) const;
    // Every pixel of the bitmap, left to right at 0 degrees, top to bottom at
    // 90, the other way at 180 and 270; at other angles the bitmap stays.
    void FillBitmap(CanvasBitmap& bitmap) const;
    // Nothing for a rectangle narrower or lower than 2 pixels; otherwise a
    // bitmap of its size filled and copied to its top-left corner.
    void DrawInRect(Canvas& canvas, int left, int top, int right, int bottom) const;
};

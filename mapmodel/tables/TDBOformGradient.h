#pragma once
// The colour scale of a thematic data layer in gradient mode: the numeric
// value of one field mapped onto colours between StartColor and EndColor.
//
// Stream form: table name and field name (length byte and characters; a
// stored name longer than 60 characters is cut to 60), MinValue, MaxValue
// (doubles), StartColor, EndColor, two reserved int32, BelowColor,
// AboveColor, EmptyColor, ErrorColor (int32 each), Scale (byte).

#include "foundation/persistence/TStObject.h"

#include <cstdint>
#include <string>

class Canvas;
class CanvasBitmap;

constexpr int GRADIENT_NAME_CAPACITY = 60;

class TDBOformGradient : public TStObject {
public:
    void LoadFromStream(Stream& stream) override;
    void SaveToStream(Stream& stream) override;

    // The colour of a value on the scale (see the colour fields below for
    // values outside the range).
    uint32_t ValueToColor(double value) const;
    // The colour of the field's value in the current record of the table:
    // EmptyColor for an empty text, ErrorColor for a text that is no number.
    // Always true.
    bool GetColor(uint32_t& color) const;
    // The scale across the bitmap: direction 0 from left to right, column by
    // column; 1 from top to bottom, row by row. Nothing for an empty bitmap.
    void Fill(CanvasBitmap& bitmap, int direction) const;
    // The scale inside a one-pixel black frame on a paint box of that size;
    // nothing for a box narrower or lower than 4 pixels.
    void DrawPreview(Canvas& canvas, int width, int height, int direction) const;

    std::string TableName;
    std::string FieldName;
    double MinValue = 0;
    double MaxValue = 0;
    // Colours are 0x00BBGGRR.
    int32_t StartColor = 0x800000;
    int32_t EndColor = 0xFFFF00;
    int32_t Reserved1 = -1;
    int32_t Reserved2 = 0;
    // Values under the minimum, over the maximum, no value, a value that is
    // no number or an empty range.
    int32_t BelowColor = 128;
    int32_t AboveColor = 0xFFFF;
    int32_t EmptyColor = 0xFFFFFF;
    int32_t ErrorColor = 255;
    // 0 linear, 3 square, 4 square root, 5 rainbow; any other value linear.
    uint8_t Scale = 0;
};

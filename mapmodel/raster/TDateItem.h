#pragma once
// One date class of the plan-date file: tiles scanned up to Date take its
// colours. Field block, 19 bytes: Date (double), BrushColor (int32),
// BrushStyle (byte: 0 solid, 1 clear, 2..7 hatches), BackColor (int32),
// Opaque (byte), ShowRaster (byte: 1 draw the tile in these colours, 0 fill
// its area). Colours are 0x00BBGGRR.
//
// Owns one brush and one pen, made for the canvas on each Apply and let go
// by FreeTools after each tile.

#include "foundation/drawing/TMBrush.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/persistence/TStreamObject.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <memory>

class Canvas;

class TDateItem : public TStreamObject {
public:
    static constexpr int32_t FIELDS_SIZE = 19;

    // Date defaults to today.
    explicit TDateItem(TObjectList* owner = nullptr);
    ~TDateItem() override;

    int32_t FieldsSize() const override { return FIELDS_SIZE; }
    void PackFields() override;
    void UnpackFields() override;

    TDateTime Date = 0;
    int32_t BrushColor = 0xFF0000;
    uint8_t BrushStyle = 0;
    int32_t BackColor = 0xFFFFFF;
    uint8_t Opaque = 1;
    uint8_t ShowRaster = 0;

    // Brush of BrushColor and BrushStyle, background BackColor, opaque or
    // transparent background by Opaque, and an invisible pen, so that a
    // rectangle that follows is filled without outline.
    void ApplyFill(Canvas& dc);
    // Solid brush of BrushColor, copy mode, and BackColor as text colour
    // (the colour the clear bits of monochrome tiles take).
    void ApplyImageColours(Canvas& dc);
    // Lets go of the brush and pen (taking them out of the canvas).
    void FreeTools();

private:
    std::unique_ptr<TMBrush> FBrush;
    std::unique_ptr<TMPen> FPen;
};

#pragma once
// A simple line style: the pen of a line. Record = common part + pen style
// u8, colour u32, width u16 (94 bytes).

#include "foundation/styles/TMapStyle.h"

#include <cstdint>

class TLineStyle : public TMapStyle {
public:
    static constexpr int RECORD_SIZE = 94;
    // Pen styles in the platform's order.
    static constexpr uint8_t PEN_SOLID = 0;
    static constexpr uint8_t PEN_DASH = 1;
    static constexpr uint8_t PEN_DOT = 2;
    static constexpr uint8_t PEN_DASH_DOT = 3;
    static constexpr uint8_t PEN_DASH_DOT_DOT = 4;
    static constexpr uint8_t PEN_CLEAR = 5;

    TLineStyle() : TLineStyle(KIND_LINE) {}

    uint32_t Color = 0; // 0x00BBGGRR
    uint8_t PenStyle = PEN_SOLID;
    uint16_t Width = 1; // hundredths of a millimetre

    // Copy mode, a pen of the palette-mapped colour, the pen style and
    // round(Width × factor / 100) pixels (at least 1), no brush. A pen style
    // outside 0..5 draws solid.
    void ApplyToCanvas(Canvas& canvas, double factor) override;
    void WriteRecord(Stream& stream) const override;
    void ReadRecord(Stream& stream) override;

    // Pen width in device pixels at factor pixels per millimetre.
    int PenWidth(double factor) const;

protected:
    explicit TLineStyle(int16_t kind) : TMapStyle(kind) {}
};

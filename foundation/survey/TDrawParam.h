#pragma once
// The plot-scheme drawing parameters of the coordinate catalogue: point
// markers, the figure's outline and fill, point labels, and the fonts and
// values of the catalogue print. One program-wide instance (DrawParam())
// lives from the first use to the end of the program. Sizes are in
// millimetres, colours 0x00BBGGRR. No fields are stored.

#include "foundation/drawing/TFontDesc.h"
#include "foundation/persistence/TStreamObject.h"

#include <array>
#include <cstdint>

// Marker kinds.
enum : uint8_t {
    MARK_CIRCLE = 1,
    MARK_SQUARE = 2,
    MARK_DIAMOND = 3,
    MARK_TRIANGLE_DOWN = 4,
    MARK_TRIANGLE_UP = 5,
    MARK_PLUS = 6,
    MARK_CROSS = 7,
};

// Label modes.
enum : uint8_t {
    LABEL_NAME = 0,
    LABEL_NUMBER = 1,
    LABEL_NAME_OR_NUMBER = 2,
};

class TDrawParam : public TStreamObject {
public:
    TDrawParam();

    uint8_t MarkKind = MARK_CIRCLE;
    // Diameter.
    double MarkSize = 1.5;
    double MarkPenWidth = 0.15;
    uint32_t MarkColor = 0x0000FF;
    uint32_t MarkFillColor = 0xFFFFFF;
    uint8_t MarkFilled = 1;
    double LineWidth = 0.4;
    uint32_t LineColor = 0xFF0000;
    uint32_t FillColor = 0xFFFF00;
    // 0 solid, 1 clear, 2..7 the six hatches.
    uint8_t FillStyle = 1;
    // Its FontHeight is in points.
    TFontDesc LabelFont;
    // Fonts and values that only the catalogue print reads.
    std::array<TFontDesc, 3> PrintFonts;
    int16_t PrintValue = 14;
    uint8_t PrintFlag = 1;
    std::array<TFontDesc, 2> PrintFonts2;
    uint8_t PrintFlag2 = 31;
    uint8_t CentreDots = 1;
    // Every n-th point gets a label (below 1: every point).
    int32_t LabelEvery = 1;
    uint8_t LabelMode = LABEL_NAME_OR_NUMBER;
};

// The program-wide instance.
TDrawParam& DrawParam();

#pragma once
// Metrics of the font selected into a canvas, in device pixels, with the
// field meanings of the platform's text metric records.

#include <cstdint>

struct TextMetrics {
    int32_t Height = 0; // Ascent + Descent: the cell height
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0; // cell height minus the em size
    int32_t ExternalLeading = 0; // extra space the font asks for between lines
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;
    int32_t Weight = 0;
    uint8_t Italic = 0;
    uint8_t Underlined = 0;
    uint8_t StruckOut = 0;
    uint8_t CharSet = 0;
};

// Outline metrics: the text metrics and the typographic values of the font
// design (scaled to the font's size). Descent is negative (below the
// baseline), as the platform reports it.
struct OutlineTextMetrics {
    TextMetrics Text;
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t LineGap = 0;
    uint32_t EmSquare = 0; // design units per em
};

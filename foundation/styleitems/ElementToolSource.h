#pragma once
// What an element's tools were made from. A layer draws thousands of
// objects with one style; an element asked again for tools made from the
// same values keeps the ones it has.

#include <cstdint>

struct ElementToolSource {
    int32_t Color = 0;
    double Width = 0; // mm
    uint32_t Stat = 0;
    double MapScale = 0;
    double PixelsPerMM = 0;
    const void* Palette = nullptr;
    bool operator==(const ElementToolSource&) const = default;
};

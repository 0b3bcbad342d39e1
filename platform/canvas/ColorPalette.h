#pragma once
// A logical palette of 256 colours (0x00BBGGRR each). Palette-index colours
// (0x01 in the top byte) drawn on a canvas take their colour from the palette
// selected into it, or from the program palette (CanvasColors.h). The palette
// file reader and the palette mode live in foundation; this is only the
// table and the nearest-entry search the device offers.

#include <array>
#include <cstdint>
#include <memory>

class ColorPalette {
public:
    static constexpr int SIZE = 256;

    // All entries black.
    ColorPalette() = default;

    // Index outside 0..255: black.
    uint32_t Entry(int index) const;
    // Index outside 0..255: ignored. The top byte of the colour is dropped.
    void SetEntry(int index, uint32_t color);

    // The entry nearest to an RGB colour (least squared distance over red,
    // green and blue; the lowest index wins a tie).
    int NearestIndex(uint32_t color) const;

private:
    std::array<uint32_t, SIZE> FEntries{};
};

// Palettes are shared: the program palette is referred to by every canvas
// that draws palette-index colours while its owner keeps it.
using PaletteHandle = std::shared_ptr<const ColorPalette>;

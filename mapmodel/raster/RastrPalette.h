#pragma once
// Palettes of colour tiles in sheet raster files. A palette block is:
// uint16 magic 101, uint16 entry count n (at most 256), then n entries of
// three bytes red, green, blue. Palettes are always 256 entries; places a
// block does not fill are black.

#include "platform/canvas/ColorPalette.h"

#include <array>
#include <cstdint>

class Stream;

constexpr uint16_t RASTR_PALETTE_MAGIC = 101;

// Reads a palette block. ERastr "Не совпадает код палитры" (code 2) for
// another magic, code 3 for a count above 256; EReadError when the entries
// are cut short.
PaletteHandle ReadPalette(Stream& stream);
// A palette of the 256 entries (0x00BBGGRR).
PaletteHandle MakePalette(const std::array<uint32_t, ColorPalette::SIZE>& entries);
// A new palette with the entries of the given one; none for none.
PaletteHandle CopyPalette(const PaletteHandle& palette);

#pragma once
// A brush of the device interface: solid, hatched (8×8 hatch in the brush
// colour, the gaps in the background colour when the background mode is
// opaque), a pattern from a bitmap (tiled from the device origin; a
// monochrome pattern takes the text and background colours), or null.
// Immutable and shared like pens; stock brushes live as long as the program.

#include "platform/canvas/CanvasBitmap.h"

#include <cstdint>
#include <memory>

class CanvasBrush;
using BrushHandle = std::shared_ptr<const CanvasBrush>;

class CanvasBrush {
    struct Key {};

public:
    static BrushHandle CreateSolid(uint32_t color);
    // Null for a hatch outside HS_HORIZONTAL..HS_DIAGCROSS.
    static BrushHandle CreateHatch(int hatch, uint32_t color);
    // The brush keeps its own copy of the bitmap's pixels, so a later change
    // of the bitmap does not change the brush. Null for a missing bitmap.
    static BrushHandle CreatePattern(const std::shared_ptr<const CanvasBitmap>& bitmap);

    static BrushHandle StockNull();
    static BrushHandle StockBlack();
    static BrushHandle StockWhite();

    CanvasBrush(Key, int style, int hatch, uint32_t color, std::shared_ptr<const CanvasBitmap> pattern, bool stock);

    int Style() const { return FStyle; }
    int Hatch() const { return FHatch; }
    uint32_t Color() const { return FColor; }
    // The pattern of a BS_PATTERN brush, else null.
    const std::shared_ptr<const CanvasBitmap>& Pattern() const { return FPattern; }
    bool IsStock() const { return FStock; }

    // Whether pixel (x, y) of the device belongs to the lines of the hatch.
    static bool HatchBit(int hatch, int x, int y);

private:
    int FStyle;
    int FHatch;
    uint32_t FColor;
    std::shared_ptr<const CanvasBitmap> FPattern;
    bool FStock;
};

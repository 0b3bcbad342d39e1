#pragma once
// A pen of the device interface. Pens are immutable and shared: the caller
// that created one and every canvas it is selected into hold a reference, so
// a pen is released only when no canvas has it selected. Stock pens are
// created once and live as long as the program.

#include <cstdint>
#include <memory>

class CanvasPen;
using PenHandle = std::shared_ptr<const CanvasPen>;

class CanvasPen {
    struct Key {};

public:
    // A simple pen (CreatePen): style PS_SOLID..PS_INSIDEFRAME, width in
    // device pixels (0 means 1). A pen wider than 1 pixel has round ends and
    // joins and draws dashed styles solid. Null for an unknown style or a
    // negative width.
    static PenHandle Create(uint32_t style, int width, uint32_t color);
    // An extended pen with a solid brush (ExtCreatePen): PS_COSMETIC or
    // PS_GEOMETRIC, a style, an end cap (PS_ENDCAP_*) and a join
    // (PS_JOIN_*). A cosmetic pen must be 1 pixel wide. Null when the flags
    // or the width are not allowed.
    static PenHandle CreateExt(uint32_t flags, int width, uint32_t color);

    static PenHandle StockNull();
    static PenHandle StockBlack();
    static PenHandle StockWhite();

    CanvasPen(Key, uint32_t flags, int width, uint32_t color, bool stock);

    uint32_t Style() const { return FFlags & 0x0F; }
    uint32_t EndCap() const { return FFlags & 0x0F00; }
    uint32_t Join() const { return FFlags & 0xF000; }
    // Drawn with its width, caps and joins (a geometric extended pen, or a
    // simple pen wider than 1 pixel); otherwise a 1-pixel line.
    bool Geometric() const;
    // Flags as given at creation (style, end cap, join, type).
    uint32_t Flags() const { return FFlags; }
    // Width in device pixels, at least 1.
    int Width() const { return FWidth; }
    uint32_t Color() const { return FColor; }
    bool IsStock() const { return FStock; }

private:
    uint32_t FFlags;
    int FWidth;
    uint32_t FColor;
    bool FStock;
};

#pragma once
// Program-wide state of the style library: the registry of style files, the
// style file of the map being drawn, the palette style colours are mapped
// to, the shared pixel buffer of line and area drawing, the preview margin,
// and the guard that bounds chains of style references.
//
// GUI thread only: style drawing is not re-entrant (one buffer, one current
// file).

#include "platform/canvas/ColorPalette.h"
#include "platform/canvas/TPoint.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TStyleFile;
class TStyleFiles;

// The one registry, made on first use and freed at program end.
TStyleFiles& StyleFiles();

// The style file of the map being drawn; the map sets it before it draws.
// Held shared, so a file closed in the registry or a map freed meanwhile
// stays valid for whoever still draws with it.
std::shared_ptr<TStyleFile> CurrentStyleFile();
void SetCurrentStyleFile(std::shared_ptr<TStyleFile> file);

// The palette style colours are mapped to in the 256-colour palette mode;
// none at start.
PaletteHandle StylePalette();
void SetStylePalette(PaletteHandle palette);

// With the palette mode on, the palette-index colour of the entry of
// palette nearest to color; otherwise (or without a palette) color.
uint32_t StylePaletteColor(const PaletteHandle& palette, uint32_t color);

// Pixels the line and area previews keep from the edges of their target
// rectangle (10 unless a caller sets another for one preview).
int PreviewMargin();
void SetPreviewMargin(int pixels);

// Pixel points of the line being drawn, shared by all line and area
// elements. It starts with room for 30000 points and grows when a line
// needs more, so long lines are drawn whole instead of overrunning it.
class StyleDrawPoints {
public:
    static constexpr int INITIAL_CAPACITY = 30000;

    StyleDrawPoints() : FPoints(INITIAL_CAPACITY) {}

    int Count() const { return FCount; }
    int Capacity() const { return int(FPoints.size()); }
    void Clear() { FCount = 0; }
    void Add(TPoint p)
    {
        if (FCount == Capacity())
            Reserve(FCount + 1);
        FPoints[size_t(FCount++)] = p;
    }
    // Room for at least n points; the points held are kept.
    void Reserve(int n);
    // Sets the counter after writing through Data(); at most Capacity().
    void SetCount(int n);
    TPoint* Data() { return FPoints.data(); }
    TPoint& operator[](int i) { return FPoints[size_t(i)]; }
    const TPoint& operator[](int i) const { return FPoints[size_t(i)]; }
    std::span<const TPoint> Points() const { return {FPoints.data(), size_t(FCount)}; }

private:
    std::vector<TPoint> FPoints;
    int FCount = 0;
};

StyleDrawPoints& StyleDrawBuffer();

// The format byte every variant is made with; stored files carry it and it
// is written back as read.
constexpr uint8_t STYLE_FORMAT_BYTE = 7;

// Fixed-capacity texts of the header blocks: one length byte, then capacity
// CP1251 bytes, the unused ones zero. A stored length above the capacity is
// taken as the capacity.
std::string ShortTextBytes(std::string_view text, int capacity);
std::string ShortTextFromBytes(const uint8_t* bytes, int capacity);

// A style reference (sign, line, area or text) can lead back to the style
// holding it, directly or through other styles. Each resolution step holds
// one guard: beyond MAX_DEPTH nested steps, or MAX_STEPS steps within one
// outermost resolution (references that fan out), Entered() is false and the
// reference draws nothing. Real styles nest two or three levels.
class StyleReferenceGuard {
public:
    static constexpr int MAX_DEPTH = 8;
    static constexpr int MAX_STEPS = 4096;

    StyleReferenceGuard();
    ~StyleReferenceGuard();
    StyleReferenceGuard(const StyleReferenceGuard&) = delete;
    StyleReferenceGuard& operator=(const StyleReferenceGuard&) = delete;

    bool Entered() const { return FEntered; }

private:
    bool FEntered;
};

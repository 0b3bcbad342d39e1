#pragma once
// A simple polygon style: the pen of the outline plus a fill (brush style,
// hatch background, or a pattern bitmap).
//
// Record = line record + fill colour u32, brush style u8, background colour
// u32, transparent u8, pattern flag u8 (105 bytes); when the pattern flag is
// set, the pattern follows as an i32 byte count and a whole BMP file image
// (count 0: no pattern).
//
// The pattern is kept as the BMP file bytes it was read or loaded from and
// written back unchanged, so a style file round-trips byte for byte; the
// decoded bitmap is what the brush is made of. Both are owned by the style.

#include "foundation/styles/TLineStyle.h"

#include "platform/canvas/CanvasBitmap.h"

#include <cstdint>
#include <memory>
#include <string>

class TPolygonStyle : public TLineStyle {
public:
    static constexpr int RECORD_SIZE = 105;
    // Brush styles: 0 solid, 1 none, 2 horizontal, 3 vertical, 4 forward
    // diagonal, 5 backward diagonal, 6 cross, 7 diagonal cross.
    static constexpr uint8_t BRUSH_SOLID = 0;
    static constexpr uint8_t BRUSH_CLEAR = 1;
    static constexpr uint8_t BRUSH_DIAG_CROSS = 7;

    TPolygonStyle() : TLineStyle(KIND_POLYGON) {}

    uint32_t FillColor = 0;
    uint8_t BrushStyle = BRUSH_CLEAR;
    uint32_t BackColor = 0xFFFFFF; // painted behind a hatch by ApplyFill
    // 0: callers paint the background colour first (ApplyFill).
    uint8_t Transparent = 1;
    // Non-zero: the pattern bitmap replaces the brush style. The editor sets
    // it; LoadPattern does not.
    uint8_t PatternFlag = 0;

    // The line part; then the pattern brush when the flag is set and a
    // pattern is held, else the brush style in the palette-mapped fill
    // colour (style 1 or one outside 0..7: no brush). A hatch draws only its
    // lines: the background mode becomes transparent, so that the colour
    // laid down by ApplyFill shows between them.
    void ApplyToCanvas(Canvas& canvas, double factor) override;
    // No pen, a solid brush in the background colour.
    void ApplyFill(Canvas& canvas) override;
    void WriteRecord(Stream& stream) const override;
    // A pattern count that is negative or beyond the stream, or bytes that
    // are no BMP image, raise EReadError.
    void ReadRecord(Stream& stream) override;

    // Replaces the pattern by a BMP file. EFOpenError when the file cannot be
    // opened; EReadError when it is no BMP image (the old pattern stays).
    void LoadPattern(const std::string& fileName);

    bool HasPattern() const { return !FPatternData.empty(); }
    // The BMP file image as stored; empty without a pattern.
    const std::string& PatternData() const { return FPatternData; }
    // The decoded pattern; null without one.
    const std::shared_ptr<const CanvasBitmap>& PatternBitmap() const { return FPatternBitmap; }

private:
    // Decodes and takes the bytes; sourceName names them in the error.
    void SetPatternData(std::string bytes, const std::string& sourceName);

    std::string FPatternData;
    std::shared_ptr<const CanvasBitmap> FPatternBitmap;
};

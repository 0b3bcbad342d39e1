#pragma once
// A canvas for tests: it draws nothing and records every call with its
// arguments and the state it was made in (selected pen, brush, font, colours,
// modes, clip), so that a test can assert "polygon drawn with pen X and brush
// Y in R2_XORPEN". Selections and attribute changes are recorded too, after
// they take effect.
//
// Text measurement is a fixed model, not a real font: the cell height H is
// the font's positive height, or 5/4 of a negative (character) height rounded
// down, or 16 for 0; ascent = H − H/5 (integer division), descent = H/5,
// every character (code point) is H/2 wide (at least 1), no external
// leading. DrawText measures with the same model.

#include "platform/canvas/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

struct CanvasCall {
    std::string Name;          // the operation: "Polygon", "SelectPen", "SetROP2", ...
    std::vector<int64_t> Args; // integer arguments in call order (colours as unsigned values)
    std::vector<TPoint> Points; // points of Polyline and Polygon
    std::string Text;          // text of TextOut, DrawText, GetTextExtent
    std::shared_ptr<const CanvasBitmap> Bitmap; // source of StretchBlt

    PenHandle Pen;
    BrushHandle Brush;
    FontHandle Font;
    uint32_t TextColor = 0;
    uint32_t BkColor = 0;
    int BkMode = 0;
    int Rop2 = 0;
    int PolyFillMode = 0;
    uint32_t TextAlign = 0;
    int StretchBltMode = 0;
    TPoint Position;      // current position after the call
    bool Clipped = false; // a clip was selected
    TRect ClipBox;        // GetClipBox() at the call
};

class RecordingCanvas : public Canvas {
public:
    // A device of the given size and density.
    explicit RecordingCanvas(int width = 1000, int height = 1000, int pixelsPerInch = 96);

    const std::vector<CanvasCall>& Calls() const { return FCalls; }
    // The calls of one operation, in order.
    std::vector<CanvasCall> CallsNamed(const std::string& name) const;
    // Names of all calls in order, for compact assertions.
    std::vector<std::string> Names() const;
    void Clear() { FCalls.clear(); }

    PenHandle SelectPen(PenHandle pen) override;
    BrushHandle SelectBrush(BrushHandle brush) override;
    FontHandle SelectFont(FontHandle font) override;
    PaletteHandle SelectPalette(PaletteHandle palette) override;
    uint32_t SetTextColor(uint32_t color) override;
    uint32_t SetBkColor(uint32_t color) override;
    int SetBkMode(int mode) override;
    int SetROP2(int rop) override;
    int SetPolyFillMode(int mode) override;
    uint32_t SetTextAlign(uint32_t flags) override;
    int SetStretchBltMode(int mode) override;
    int SelectClipRgn(const CanvasRegion* region) override;
    int IntersectClipRect(int left, int top, int right, int bottom) override;

    TRect DeviceRect() const override { return {0, 0, FWidth, FHeight}; }
    int PixelsPerInchX() const override { return FPixelsPerInch; }
    int PixelsPerInchY() const override { return FPixelsPerInch; }

    TPoint MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(std::span<const TPoint> points) override;
    void Polygon(std::span<const TPoint> points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void RoundRect(int left, int top, int right, int bottom, int width, int height) override;
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    uint32_t SetPixel(int x, int y, uint32_t color) override;

    void TextOut(int x, int y, const std::string& text) override;
    int DrawText(const std::string& text, TRect& rect, uint32_t format) override;
    TSize GetTextExtent(const std::string& text) override;
    TextMetrics GetTextMetrics() override;
    OutlineTextMetrics GetOutlineTextMetrics() override;

    bool StretchBlt(int x, int y, int width, int height, const std::shared_ptr<const CanvasBitmap>& source,
                    int sourceX, int sourceY, int sourceWidth, int sourceHeight, uint32_t rop) override;
    bool PatBlt(int x, int y, int width, int height, uint32_t rop) override;

private:
    CanvasCall& Record(const std::string& name, std::vector<int64_t> args = {});
    int CellHeight() const;
    TextMetrics ModelMetrics() const;

    int FWidth;
    int FHeight;
    int FPixelsPerInch;
    std::vector<CanvasCall> FCalls;
};

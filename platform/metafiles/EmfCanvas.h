#pragma once
// A canvas that writes an enhanced metafile (EMF) of w × h pixels: every
// drawing call becomes the record of the same call, text as UTF-16 with the
// advance of each character, bitmaps as device-independent bitmaps inside the
// records. The header declares the picture's own size: bounds (0, 0, w − 1,
// h − 1) in pixels, frame and reference device w × 25.4 / dpi by
// h × 25.4 / dpi millimetres, so the picture keeps its scale where it is
// pasted. See MetafileCanvas for writing and failures.

#include "platform/metafiles/MetafileCanvas.h"

class EmfCanvas : public MetafileCanvas {
public:
    // Writes from the stream's current position. Throws ERangeError for a
    // size or density that is not positive.
    EmfCanvas(Stream& out, int width, int height, int dpi);
    ~EmfCanvas() override;

    void LineTo(int x, int y) override;
    void Polyline(std::span<const TPoint> points) override;
    void Polygon(std::span<const TPoint> points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void RoundRect(int left, int top, int right, int bottom, int width, int height) override;
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void TextOut(int x, int y, const std::string& text) override;
    bool StretchBlt(int x, int y, int width, int height, const std::shared_ptr<const CanvasBitmap>& source,
                    int sourceX, int sourceY, int sourceWidth, int sourceHeight, uint32_t rop) override;
    bool PatBlt(int x, int y, int width, int height, uint32_t rop) override;

protected:
    void WriteHeader(RecordBytes& header) override;
    void WriteEnd() override;
    void PatchHeader(RecordBytes& header, int64_t totalBytes) override;
    void WritePen(int slot, const CanvasPen& pen, uint32_t rgb) override;
    void WriteBrush(int slot, const CanvasBrush& brush, uint32_t rgb, uint32_t textRgb, uint32_t bkRgb) override;
    void WriteFont(int slot, const LogFont& font) override;
    void WriteSelect(int slot) override;
    void WriteDelete(int slot) override;
    void WriteTextColor(uint32_t rgb) override;
    void WriteBkColor(uint32_t rgb) override;
    void WriteBkMode(int mode) override;
    void WriteRop2(int rop) override;
    void WritePolyFillMode(int mode) override;
    void WriteTextAlign(uint32_t align) override;
    void WriteStretchMode(int mode) override;
    void WriteClip(const QRegion* clip) override;
    void WritePixel(int x, int y, uint32_t rgb) override;

private:
    void WriteDibCopy(const CanvasBitmap& source, const BltPart& part, uint32_t rop);
    RecordBytes& Rec(uint32_t type);
    void Done();
    void Box(RecordBytes& r, int left, int top, int right, int bottom);
    void Points(uint32_t type, std::span<const TPoint> points);
    void Bounded(uint32_t type, int left, int top, int right, int bottom);

    TPoint FOutPosition;
    bool FOutPositionKnown = false;
    bool FSaved = false;
};

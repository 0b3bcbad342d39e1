#pragma once
// A canvas that writes a Windows metafile with the placeable header (units
// per inch = the picture's density, bounding box (0, 0, w, h)). Text is
// written in CP1251 with fonts of the Cyrillic character set. The format's
// coordinates are 16-bit, so every primitive is first cut to the picture
// widened by MARGIN pixels (curves reaching beyond become polygons) and a
// picture wider or higher than MAX_SIDE is refused. See MetafileCanvas for
// writing and failures.

#include "platform/metafiles/MetafileCanvas.h"

class WmfCanvas : public MetafileCanvas {
public:
    // Room around the picture for the outlines of cut shapes.
    static constexpr int MARGIN = 1024;
    // The largest side whose widened picture still fits 16 bits.
    static constexpr int MAX_SIDE = 32767 - 2 * MARGIN;

    // Writes from the stream's current position. Throws ERangeError with a
    // message for the user when the picture is too large (or not positive).
    WmfCanvas(Stream& out, int width, int height, int dpi);
    ~WmfCanvas() override;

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
    RecordBytes& Rec(uint16_t function);
    void Done();
    void Word(int v); // a coordinate or size, within 16 bits by construction
    void Box(int left, int top, int right, int bottom); // written bottom, right, top, left
    bool Inside(const TRect& box) const;
    void WritePoly(uint16_t function, std::span<const TPoint> points);

    TRect FLimit;
    bool FStarted = false;
    bool FSaved = false;
    uint32_t FMaxRecordWords = 0;
    TPoint FOutPosition;
    bool FOutPositionKnown = false;
};

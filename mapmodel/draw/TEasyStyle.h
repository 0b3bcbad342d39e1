#pragma once
// A simple inline style of contour and line layers: pen, hatched or solid
// brush, background and a font description. Stream: 183 bytes (PenColor,
// BrushColor, BackColor, PenWidth, BrushStyle, the 148-byte font
// description, Transparent, a byte, eight reserved bytes, an int32). The
// stored-only fields are kept as read. Pen and brush exist only between
// CreateTools and FreeTools.

#include "foundation/drawing/TFontDesc.h"
#include "foundation/persistence/TStObject.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasPen.h"

#include <array>
#include <string>
#include <cstdint>

class Canvas;
class TLinePoints;
struct TRect;

constexpr int EASY_STYLE_SIZE = 183;

class TEasyStyle : public TStObject {
public:
    TEasyStyle();
    ~TEasyStyle() override;

    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;

    // Kind 1: brush and pen; kind 0: pen only; others nothing. PenWidth in
    // millimetres; Scale is taken and not used.
    void CreateTools(int kind, double pixelsPerMM, double scale);
    // Mode 0: pen; 1: pen, brush and background; 2: background only.
    void SelectTools(Canvas& dc, int mode);
    // A filled polygon of device points (at least two).
    void Draw(Canvas& dc, const TLinePoints& points);
    void FreeTools();
    // The style preview of the layer manager.
    void DrawSample(Canvas& canvas, const TRect& rect, const TLinePoints* points, double pixelsPerMM,
                    bool background, uint32_t color, int kind, double scale);

    uint32_t PenColor = 0xFF0000;
    uint32_t BrushColor = 0x008000;
    uint32_t BackColor = 0xFFFFFF;
    double PenWidth = 0.1;
    // 0 solid, 1 none, 2 horizontal, 3 vertical, 4 left diagonal, 5 right
    // diagonal, 6 cross, 7 diagonal cross.
    uint8_t BrushStyle = 0;
    TFontDesc Font;
    uint8_t Transparent = 0;
    uint8_t Spare = 20;
    std::array<uint8_t, 8> Reserved{};
    int32_t Reserved2 = 0;

    PenHandle Pen() const { return FPen; }
    BrushHandle Brush() const { return FBrush; }

private:
    // The font record as read: written back as it was while Font is
    // unchanged, so the bytes after the face name and the padding of other
    // writers survive.
    std::string FFontRaw;
    TFontDesc FFontAsRead;
    PenHandle FPen;
    BrushHandle FBrush;
};

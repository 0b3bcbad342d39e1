#pragma once
// The canvas over a QPainter: map images (QImage), the widget back buffer,
// printers and PDF. The caller owns the painter, begins it on its device
// before the canvas is made and ends it after the canvas is gone; the canvas
// saves the painter's state at the start and restores it at the end, and
// draws in device pixels whatever transform the caller had set.
//
// Pixels follow the platform: no antialiasing of lines and fills, 1-pixel
// lines without their last pixel, rectangles and ellipses without their right
// column and bottom row. Text is antialiased unless the font asks for
// NONANTIALIASED_QUALITY.
//
// Lines and outlines in the plain copy operation (R2_COPYPEN) are stroked by
// Qt's own pens, and so are the dashes of wide pens that DashedPolyline asks
// for. On an image, 1-pixel lines under any other raster operation
// are walked pixel by pixel, so that each pixel is combined exactly once, and
// so are dashed 1-pixel lines, whose pattern Qt would restart where the
// image's edge cuts them (on other devices Qt's dashed pens draw them).
//
// Raster operations are exact on a painter over a 32-bit QImage (RGB32,
// ARGB32, ARGB32_Premultiplied): the drawing goes to a scratch image and is
// combined with the target pixel by pixel, so drawing a mark twice in
// R2_XORPEN or R2_NOTXORPEN removes it. Other devices cannot read their
// pixels back; there each colour is combined as if over white paper
// (R2_COPYPEN, R2_NOTCOPYPEN, R2_BLACK, R2_WHITE and SRCCOPY, NOTSRCCOPY,
// SRCAND over white stay exact), and pixels the operation would leave alone
// on paper of any colour are not drawn. Do not take shallow copies of the
// target QImage while a canvas draws on it: the canvas writes to the pixels
// the painter draws into.
//
// QtCanvas_Text.cpp holds text output and font mapping, QtCanvas_Raster.cpp
// the pixel combination and StretchBlt.

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"

#include <QFont>
#include <QPainter>
#include <functional>

class QtCanvas : public Canvas {
public:
    explicit QtCanvas(QPainter& painter);
    // A canvas over part of a larger picture: the device's pixel (0, 0)
    // stands for the canvas point `origin`, so a picture drawn in bands,
    // each band with the whole picture's coordinates, comes out as one drawn
    // whole (patterns and grids anchored at the canvas origin included).
    // One exception: Qt restarts the dash pattern of a dashed ellipse or arc
    // outline where the device's edge cuts it.
    QtCanvas(QPainter& painter, QPoint origin);
    ~QtCanvas() override;

    // Whether raster operations are exact on this device.
    bool RasterTarget() const { return FImage != nullptr; }

    FontHandle SelectFont(FontHandle font) override;
    int SelectClipRgn(const CanvasRegion* region) override;
    int IntersectClipRect(int left, int top, int right, int bottom) override;

    TRect DeviceRect() const override;
    int PixelsPerInchX() const override;
    int PixelsPerInchY() const override;

    void LineTo(int x, int y) override;
    void Polyline(std::span<const TPoint> points) override;
    // Solid 1-pixel lines in the plain copy go to Qt as one batch of lines.
    void PolyPolyline(std::span<const TPoint> points, std::span<const int> counts) override;
    // Wide solid pens in the plain copy: Qt's dashes of wide pens are
    // measured along the line and run on across the device's edges. Qt's
    // 1-pixel dashes count pixels along the longer axis instead (a diagonal
    // dash comes out 1.4 times as long), so those are left to the caller.
    bool DashedPolyline(std::span<const TPoint> points, double dash, double period, double phase) override;
    void Polygon(std::span<const TPoint> points) override;
    // On an image, in the plain copy with a solid 1-pixel pen: one Qt
    // polygon with pen and brush, whose fill does not depend on the pen and
    // whose cosmetic outline lights the pixels of the closed polyline.
    bool FilledOutline(std::span<const TPoint> points) override;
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

    // The Qt font a LOGFONT maps to on a device (face, em size from the
    // height rule, width as stretch, weight, style, quality).
    static QFont MapFont(const LogFont& description, QPaintDevice* device);

private:
    enum class Shape { Rectangle, Ellipse, RoundRect, Arc, Pie };

    // Runs a drawing under the current binary raster operation; `area` is
    // what it may touch, in device pixels.
    void Render(const QRect& area, const std::function<void(QPainter&)>& draw);
    void CombineScratch(const QImage& scratch, QPoint origin, int rop);
    void DrawShape(Shape shape, int left, int top, int right, int bottom, double a, double b, double c, double d);

    // Colour for drawing: resolved, and on devices without pixel access
    // combined with paper as the raster operation says (alpha 0: not drawn).
    QColor DrawColor(uint32_t color) const;
    // The Qt pen and brush of the selected objects; kept while the object and
    // the colours it is drawn in stay the same, so that objects of one style
    // share them.
    const QPen& MakePen(bool background) const;
    QPen BuildPen(bool background, const QColor& color) const;
    const QBrush& MakeBrush() const;
    QBrush BuildBrush() const;
    // Whether a raster operation other than the plain copy needs exact
    // pixels on this image.
    bool ExactPixels() const { return FImage != nullptr && ROP2() != R2_COPYPEN; }
    // Whether the raster operation is the plain copy and the pen draws solid.
    bool PlainSolidPen() const;
    // Whether 1-pixel lines of the selected pen are walked pixel by pixel.
    bool WalksLines() const;
    void StrokePolyline(QPainter& p, std::span<const TPoint> points, bool closed) const;
    void WalkPolyline(QPainter& p, std::span<const TPoint> points, bool closed) const;
    void StrokePath(QPainter& p, const QPainterPath& path) const;
    void FillAndStrokePolygon(QPainter& p, std::span<const TPoint> polygon) const;
    int PenReach() const;
    const QFont& CurrentQFont();
    void ApplyClip();
    bool Blit(const QRect& dest, const std::function<uint32_t(int, int)>* source, uint32_t rop);
    uint32_t PatternAt(int x, int y) const;
    // The target image's pixels in canvas coordinates.
    QRect ImageRect() const;

    QPainter& FPainter;
    QImage* FImage = nullptr; // the painter's device when raster operations are exact
    QPoint FOrigin;           // canvas point of the device's pixel (0, 0)
    bool FPaperColors = false; // set while drawing on a device without pixel access
    FontHandle FQtFontFor;
    QFont FQtFont;

    QList<QLine> FLines; // PolyPolyline's batch, kept between calls
    // The pixel walk's buffers, reused from line to line.
    mutable QPolygon FOnPixels;
    mutable QPolygon FOffPixels;

    // Keyed by what the Qt objects are made of, not by the handles: styles
    // make a new pen or brush of the same kind for every object.
    struct PenCache {
        bool Valid = false;
        bool Paper = false;
        uint32_t Flags = 0;
        int Width = 0;
        uint32_t Color = 0;
        QPen Pen;
    };
    struct BrushCache {
        bool Valid = false;
        int Style = 0;
        int Hatch = 0;
        std::shared_ptr<const CanvasBitmap> Pattern; // held, so that its address is not reused
        bool Paper = false;
        int Rop = 0;
        int BkMode = 0;
        uint32_t Color = 0;
        uint32_t Text = 0;
        uint32_t Back = 0;
        QBrush Brush;
    };
    static constexpr int PEN_SLOTS = 2;
    mutable PenCache FPenCache[2][PEN_SLOTS]; // the pen's own colour, the background
    mutable int FLastPenSlot[2] = {0, 0};
    mutable BrushCache FBrushCache;
};

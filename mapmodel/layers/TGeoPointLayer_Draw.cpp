// The geodetic point layer's drawing: markers and labels of the points in
// the view.

#include "mapmodel/layers/TGeoPointLayer.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TMFont.h"
#include "mapmodel/layers/TLayerGeoPoint.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Marker shapes.
enum : uint8_t {
    SHAPE_CIRCLE = 0,
    SHAPE_TRIANGLE_UP = 1,
    SHAPE_TRIANGLE_DOWN = 2,
    SHAPE_SQUARE = 3,
    SHAPE_RHOMBUS = 4,
};

// Fills.
constexpr uint8_t FILL_COLOUR = 2;
constexpr uint8_t FILL_WHITE_DOT = 1;

// Marker sizes and pen widths come from the settings record; a damaged one
// must not turn into pixel offsets that overflow. Nothing this large fits on
// any device.
constexpr int MAX_MARKER_PIXELS = 10000;

// A view whose extent is a denormal sliver gives infinite scales; offsets are
// kept well inside the integer range before the device origin is added.
constexpr double MAX_OFFSET_PIXELS = 1e7;

int Offset(double pixels)
{
    return RoundClamped(std::clamp(pixels, -MAX_OFFSET_PIXELS, MAX_OFFSET_PIXELS));
}

int HalfSize(double pixelsPerInch, double millimetres)
{
    return std::clamp(RoundClamped(pixelsPerInch * millimetres / 50.8), 1, MAX_MARKER_PIXELS);
}

// A label font made for one draw, with the layer colour for a description
// whose own colour is -1.
std::unique_ptr<TMFont> LabelFont(const TFontDesc& desc, int pixelsPerInchY, uint32_t layerColor)
{
    auto font = std::make_unique<TMFont>(nullptr);
    font->AssignFontDesc(desc);
    font->SetSizePoints(desc.FontHeight, pixelsPerInchY);
    font->CreateHandle(int32_t(layerColor));
    return font;
}

} // namespace

void TGeoPointLayer::Draw(TMapDrawParams& params)
{
    OpenIfNeeded();
    if (FLoadFailed || !FStoreOpen || !GetVisible() || !InScaleRange(params.ViewScale))
        return;
    if (params.Pass != 0 && params.Pass != Switches().GeopointDrawCount)
        return;
    if (!params.DC)
        return;
    Canvas& dc = *params.DC;
    const TRectDouble& frame = params.Frame;
    const double frameHeight = frame.TopX - frame.BottomX;
    const double frameWidth = frame.RightY - frame.LeftY;
    // A frame without extent has no scale to divide by.
    if (!(frameHeight > 0) || !(frameWidth > 0) || !std::isfinite(frameHeight) || !std::isfinite(frameWidth))
        return;
    const double sy = (params.y2 - params.y1) / frameHeight;
    const double sx = (params.x2 - params.x1) / frameWidth;

    TSavedGdiObjects savedObjects{dc.Pen(), dc.Brush(), dc.Font()};
    TSavedTextState savedText;
    SaveTextState(dc, savedText);

    const int a = HalfSize(params.PixelsPerInchX, MarkerSize);
    const int b = HalfSize(params.PixelsPerInchY, MarkerSize);
    const int c = RoundToInt(a * 0.9);
    const int d = b / 2;
    const int penWidth =
        std::clamp(RoundClamped(params.PixelsPerInchX * LineWidth / 25.4), 1, MAX_MARKER_PIXELS);
    dc.SelectPen(CanvasPen::Create(PS_SOLID, penWidth, MarkerColor));
    const int savedRop = dc.SetROP2(R2_COPYPEN);
    dc.SelectBrush(CanvasBrush::CreateSolid(Fill == FILL_COLOUR ? MarkerColor : 0xFFFFFF));

    const uint32_t layerColor = GetLayerColor();
    std::unique_ptr<TMFont> nameFont, heightFont, coordinatesFont;
    if (GetShowName())
        nameFont = LabelFont(NameFont.Font, params.PixelsPerInchY, layerColor);
    if (GetShowHeight())
        heightFont = LabelFont(HeightFont.Font, params.PixelsPerInchY, layerColor);
    if (GetShowCoordinates())
        coordinatesFont = LabelFont(CoordinatesFont.Font, params.PixelsPerInchY, layerColor);
    // The line step is measured in the font the device holds before any
    // label font is selected.
    const int step = RoundToInt(params.PixelsPerInchY * 0.3 / 25.4) + dc.GetTextExtent("W").cx;
    dc.SetTextAlign(TA_BOTTOM | TA_LEFT);

    for (int i = 0; i < FPoints->Count(); ++i) {
        const TLayerGeoPoint& p = FPoints->GetPoint(i);
        if (p.X < frame.BottomX || p.X > frame.TopX || p.Y < frame.LeftY || p.Y > frame.RightY)
            continue;
        const int px = Offset((p.Y - frame.LeftY) * sx) + params.x1;
        const int py = Offset((frame.TopX - p.X) * sy) + params.y1;
        switch (MarkerShape) {
        case SHAPE_CIRCLE:
            dc.Ellipse(px - a, py - b, px + a + 1, py + b + 1);
            break;
        case SHAPE_TRIANGLE_UP: {
            const TPoint corners[] = {{px - c, py + d}, {px, py - b}, {px + c, py + d}};
            dc.Polygon(corners);
            break;
        }
        case SHAPE_TRIANGLE_DOWN: {
            const TPoint corners[] = {{px - c, py - d}, {px, py + b}, {px + c, py - d}};
            dc.Polygon(corners);
            break;
        }
        case SHAPE_SQUARE:
            dc.Rectangle(px - a, py - b, px + a, py + b);
            break;
        case SHAPE_RHOMBUS: {
            const TPoint corners[] = {{px, py - b}, {px + a, py}, {px, py + b}, {px - a, py}};
            dc.Polygon(corners);
            break;
        }
        default:
            break;
        }
        if (Fill == FILL_WHITE_DOT)
            dc.SetPixel(px, py, MarkerColor);
        if (nameFont) {
            nameFont->Select(dc);
            dc.TextOut(px + 2 * a, py - b, p.Name);
        }
        if (heightFont && p.Height > 0.001) {
            heightFont->Select(dc);
            dc.TextOut(px + 2 * a, py + step, Format("%.2f", p.Height));
        }
        if (coordinatesFont) {
            coordinatesFont->Select(dc);
            dc.TextOut(px + 2 * a, py + 2 * step, Format("%.2f : %.2f", p.X, p.Y));
        }
    }

    dc.SetROP2(savedRop);
    RestoreTextState(dc, savedText);
    RestoreGdiObjects(dc, savedObjects);
}

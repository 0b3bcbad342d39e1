#include "mapmodel/draw/VectorDrawContext.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/canvas/CanvasConstants.h"

#include <cmath>
#include <limits>

namespace {

// A view bound in hundredths, rounded; false when it is not finite or does
// not fit the 32 bits of a store coordinate.
bool StoreBound(double mapUnits, int32_t& result)
{
    double v = std::nearbyint(mapUnits * 100);
    if (!std::isfinite(v) || v < double(std::numeric_limits<int32_t>::min()) ||
        v > double(std::numeric_limits<int32_t>::max()))
        return false;
    result = int32_t(v);
    return true;
}

} // namespace

VectorDrawContext::VectorDrawContext()
{
    Info.Points = &ScreenList;
}

VectorDrawContext::~VectorDrawContext() = default;

bool VectorDrawContext::SetView(const TMapDrawParams& params)
{
    const TRectDouble& f = params.Frame;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t left = 0;
    if (!StoreBound(f.TopX, top) || !StoreBound(f.BottomX, bottom) || !StoreBound(f.RightY, right) ||
        !StoreBound(f.LeftY, left))
        return false;
    double height = f.TopX - f.BottomX;
    double width = f.RightY - f.LeftY;
    if (height == 0 || width == 0)
        return false;
    double kx = (double(params.x2) - params.x1) * 0.01 / width;
    double ky = (double(params.y2) - params.y1) * 0.01 / height;
    if (!std::isfinite(kx) || !std::isfinite(ky))
        return false;

    DC = params.DC;
    x1 = params.x1;
    y1 = params.y1;
    x2 = params.x2;
    y2 = params.y2;
    Pass = params.Pass;
    DrawFlags = params.DrawFlags;
    Top = top;
    Bottom = bottom;
    Right = right;
    Left = left;
    Kx = kx;
    Ky = ky;
    // The screen points of the view lie between the device origin and the
    // origin plus the view's size in pixels. The bounds on the factors keep
    // the points of an object partly outside the view (whole hundredths of
    // 32 bits) below 2^60 pixels, so that converting them, before the
    // object's box is known, overflows nothing either.
    constexpr double HALF_QUICK = pixel_round::QUICK_LIMIT / 2;
    constexpr double FACTOR_LIMIT = 67108864.0; // 2^26 pixels per hundredth
    FQuickView = std::abs((double(right) - left) * kx) < HALF_QUICK &&
                 std::abs((double(top) - bottom) * ky) < HALF_QUICK && std::abs(kx) < FACTOR_LIMIT &&
                 std::abs(ky) < FACTOR_LIMIT && std::abs(double(x1)) < HALF_QUICK && std::abs(double(y1)) < HALF_QUICK;
    Info.SetCanvas(params.DC);
    Info.MapScale = params.ViewScale;
    return true;
}

void VectorDrawContext::TakeLayerState(TMapLayer& layer)
{
    PassFirst = layer.IsDrawPassFirst(Pass);
    PassLine = layer.IsDrawPassLine(Pass);
    PassDB = layer.IsDrawPassDB(Pass);
    LayerActive = layer.IsActiveInTree();
}

void VectorDrawContext::CreateSelectionPen()
{
    SelectionPen = CanvasPen::Create(PS_SOLID, Switches().SelLineWidth, Switches().SelLineColor);
}

bool VectorDrawContext::InView(double x, double y) const
{
    return x >= Bottom && x <= Top && y >= Left && y <= Right;
}

ScreenPoint VectorDrawContext::Corner(int region) const
{
    switch (region) {
    case REGION_SW:
        return {double(x1), double(y2)};
    case REGION_SE:
        return {double(x2), double(y2)};
    case REGION_NW:
        return {double(x1), double(y1)};
    default:
        return {double(x2), double(y1)};
    }
}

bool VectorDrawContext::MarkerMode() const
{
    return (DrawFlags & DRAW_VERTEX_MARKERS) != 0;
}

// The notes layer's drawing: a flag on a staff at every note in the view,
// in device pixels whatever the scale and resolution.

#include "mapmodel/notes/TMapMemoLayer.h"

#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TMBrush.h"
#include "foundation/drawing/TMPen.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/Canvas.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

// The pass of a multi-pass draw in which the flags stand over the objects.
constexpr int MEMO_DRAW_PASS = 2;

constexpr uint32_t FLAG_PEN_COLOR = 0xFF0000;   // blue
constexpr uint32_t FLAG_BRUSH_COLOR = 0xFFFF00; // cyan
constexpr int FLAG_PEN_WIDTH = 3;
constexpr int STAFF_HEIGHT = 25;
constexpr int FLAG_WIDTH = 15;
constexpr int FLAG_TIP = 16;    // height of the flag's tip above the foot
constexpr int FLAG_BOTTOM = 8;  // the flag's lower corner above the foot
constexpr int FOOT_RADIUS = 3;

// A view whose extent is a sliver gives huge scales; offsets stay well inside
// the integer range before the device origin and the flag's size are added.
constexpr double MAX_OFFSET_PIXELS = 1e7;

int Offset(double pixels)
{
    return RoundClamped(std::clamp(pixels, -MAX_OFFSET_PIXELS, MAX_OFFSET_PIXELS));
}

std::function<PaletteHandle()>& MapWindowPalette()
{
    static std::function<PaletteHandle()> source;
    return source;
}

} // namespace

void SetMapWindowPaletteSource(std::function<PaletteHandle()> source)
{
    MapWindowPalette() = std::move(source);
}

void TMapMemoLayer::Draw(TMapDrawParams& params)
{
    if (!FStoreOpen)
        Open();
    if (!FStoreOpen || !GetVisible() || !InScaleRange(params.ViewScale))
        return;
    if (params.Pass != 0 && params.Pass != MEMO_DRAW_PASS)
        return;
    if (!params.DC)
        return;
    Canvas& dc = *params.DC;
    const TRectDouble& frame = params.Frame;
    const double sy = double(params.y2 - params.y1) / (frame.TopX - frame.BottomX);
    const double sx = double(params.x2 - params.x1) / (frame.RightY - frame.LeftY);
    // A view of no height or width has no place for a flag.
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return;

    if (MapWindowPalette())
        SetProgramPalette(MapWindowPalette()());

    TMemoPointList notes;
    FData->QueryWindow(frame, notes);

    // Owned here, so that an error on the way frees them and takes them out
    // of the canvas.
    auto pen = std::make_unique<TMPen>(nullptr);
    pen->SetColor(int32_t(FLAG_PEN_COLOR));
    pen->SetWidth(FLAG_PEN_WIDTH);
    pen->SetStyle(0);
    pen->SetMode(TMPen::MODE_COPY);
    pen->CreateHandle(int32_t(FLAG_PEN_COLOR), 0);
    auto brush = std::make_unique<TMBrush>(nullptr);
    brush->SetColor(int32_t(FLAG_BRUSH_COLOR));
    brush->SetStyle(TMBrush::STYLE_SOLID);
    brush->CreateHandle(int32_t(FLAG_BRUSH_COLOR));
    pen->Select(dc);
    brush->Select(dc);

    for (const auto& note : notes) {
        const int px = Offset((note->Y - frame.LeftY) * sx) + params.x1;
        const int py = Offset((frame.TopX - note->X) * sy) + params.y1;
        dc.MoveTo(px, py);
        dc.LineTo(px, py - STAFF_HEIGHT);
        const std::array<TPoint, 3> flag{TPoint{px, py - STAFF_HEIGHT}, TPoint{px + FLAG_WIDTH, py - FLAG_TIP},
                                         TPoint{px, py - FLAG_BOTTOM}};
        dc.Polygon(flag);
        dc.Ellipse(px - FOOT_RADIUS, py - FOOT_RADIUS, px + FOOT_RADIUS, py + FOOT_RADIUS);
    }
}

#pragma once
// The values one draw of a contour or line layer prepares before its object
// loop, read by the clipper and the object drawer: the view in store units
// and on the device, the scale factors between them, the screen list with
// its drawing context, the styles, the pens, and the state of the object
// being drawn. The layer's Draw fills it (SetView, TakeLayerState, the
// styles, Selected per object); nothing here outlives that draw.
//
// Store frame: X north, Y east, hundredths of the map unit. Screen frame:
// pixels, x east, y south. Screen coordinates are kept as reals holding
// whole numbers, so a vertex far off the device never overflows a 32-bit
// integer; the device clips what lies outside.

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/geometry/TLinePoints.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/PixelRound.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class Canvas;
class TEasyStyle;
class TFSSymContur;
class TFSSymbolLine;
class TMFont;
class TMapLayer;
struct TMapDrawParams;

// Region codes of a store point against the view: 3 × row + column.
enum : int {
    REGION_SW = 0,
    REGION_S = 1,
    REGION_SE = 2,
    REGION_W = 3,
    REGION_INSIDE = 4,
    REGION_E = 5,
    REGION_NW = 6,
    REGION_N = 7,
    REGION_NE = 8,
};

// A point in store units (X north, Y east); reals, since fillet points
// between stored vertices are not whole hundredths.
struct StorePoint {
    double X = 0;
    double Y = 0;
};

struct ScreenPoint {
    double X = 0;
    double Y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

class VectorDrawContext {
public:
    VectorDrawContext();
    ~VectorDrawContext();
    // Info points at the own screen list.
    VectorDrawContext(const VectorDrawContext&) = delete;
    VectorDrawContext& operator=(const VectorDrawContext&) = delete;

    // Takes the device, the pass, the flags and the view from the request.
    // False (nothing set up, nothing to draw) when the view's bounds in
    // hundredths are not finite or do not fit 32 bits, or when the view has
    // no height or no width, so that no later conversion divides by zero or
    // overflows.
    bool SetView(const TMapDrawParams& params);
    // The pass tests and the active-in-tree state of the drawing layer for
    // the current pass (SetView first).
    void TakeLayerState(TMapLayer& layer);
    // The solid pen of the configured selection width and colour.
    void CreateSelectionPen();

    // Pixel position of a store point, rounded to whole pixels: the one
    // rounding of a vertex on its way to the screen (inline, as it runs for
    // every vertex drawn).
    ScreenPoint Convert(double x, double y) const
    {
        return ScreenPoint{RoundPixelReal((y - Left) * Kx) + x1, RoundPixelReal((Top - x) * Ky) + y1};
    }
    int Region(double x, double y) const
    {
        int column = y < Left ? 0 : (y < Right ? 1 : 2);
        int row = x <= Bottom ? 0 : (x <= Top ? 1 : 2);
        return 3 * row + column;
    }
    // Inclusive on all four sides, unlike Region: a point on the bottom edge
    // line is in view but in row 0.
    bool InView(double x, double y) const;
    // Device corner of a corner region code (0, 2, 6, 8).
    ScreenPoint Corner(int region) const;

    // Screen list additions; each updates the last point. A vertex or clip
    // point is added when the list is empty or it lies 2 pixels or more
    // (Manhattan) from the last point; returns whether it was added. Inline,
    // as the conversion loops add every vertex in view through here.
    bool AddPoint(const ScreenPoint& p, uint8_t kind)
    {
        const std::vector<TLinePointRec>& list = ScreenList.Records();
        if (!list.empty() && std::fabs(p.X - list.back().X) + std::fabs(p.Y - list.back().Y) < 2)
            return false;
        ScreenList.AddPoint(kind, p.X, p.Y);
        return true;
    }
    // Added unless the last point is exactly this one.
    bool AddDirect(const ScreenPoint& p, uint8_t kind)
    {
        const std::vector<TLinePointRec>& list = ScreenList.Records();
        if (!list.empty() && list.back().X == p.X && list.back().Y == p.Y)
            return false;
        ScreenList.AddPoint(kind, p.X, p.Y);
        return true;
    }
    // Corners are auxiliary points (kind 1).
    bool AddCorner(int region) { return AddPoint(Corner(region), KIND_AUXILIARY); }
    bool AddCornerDirect(int region) { return AddDirect(Corner(region), KIND_AUXILIARY); }
    void ClearList() { ScreenList.FreeItems(); }
    int ListCount() const { return ScreenList.Count(); }

    // Device and its rectangle (right and bottom inclusive for the tests of
    // markers).
    Canvas* DC = nullptr; // not owned
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t Pass = 0;
    uint8_t DrawFlags = 0;
    // The view in store units.
    int32_t Top = 0;
    int32_t Bottom = 0;
    int32_t Right = 0;
    int32_t Left = 0;
    // Pixels per store unit.
    double Kx = 0;
    double Ky = 0;

    // The pass tests of the layer and whether it is active in the tree.
    bool PassFirst = true;
    bool PassLine = true;
    bool PassDB = true;
    bool LayerActive = false;

    // The screen list and the drawing context the styles receive; Info's
    // Points is the screen list. The layer sets the densities and the scale.
    TLinePoints ScreenList;
    TDrawInfo Info;
    // The layer's colour, or the one its thematic lookup chose.
    int32_t CurrentColor = 0;

    // The style of the objects; the layer owns them and makes their tools.
    // With EasyStyle set, contours draw with it and AreaStyle is not used.
    TFSSymContur* AreaStyle = nullptr;
    TFSSymbolLine* LineStyle = nullptr;
    TEasyStyle* EasyStyle = nullptr;

    PenHandle SelectionPen;
    TMPen MarkerPen{nullptr};

    // Whether the object being drawn is in the layer's selection.
    bool Selected = false;

    // Object numbers of contours: the font (already holding the linked set's
    // number font, owned by the layer's draw) and its offsets in pixels.
    bool ObjectNumbers = false;
    TMFont* NumberFont = nullptr;
    int32_t NumberOffsetX = 0;
    int32_t NumberOffsetY = 0;

    bool MarkerMode() const;
    // Whether every point of the view (bounds included) converts within the
    // quick range of the pixel rounding, so that the points of an object
    // wholly in view round without the checks.
    bool QuickView() const { return FQuickView; }

private:
    bool FQuickView = false;
};

// Drawing of the contour layer: its store's objects with the area styles
// by code (or the layer's easy style), thematic lookup, selection, fillets,
// slope hatching, object numbers and database labels.

#include "mapmodel/layers/TCADPolyLayer.h"

#include "foundation/geometry/TLnPoints.h"
#include "foundation/styles/TFSSymContur.h"
#include "mapmodel/draw/StoreLayerDrawing.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

// Brings an angle difference into -pi/2 .. pi/2 by whole steps of pi.
double FoldHalfTurn(double d)
{
    // A NaN or infinite angle becomes 0, so the caller's normal stays as it was.
    if (!std::isfinite(d))
        return 0;
    // The remainder is taken to the nearest multiple of pi, so 3.0 gives about -0.14, not 3.0.
    d = std::remainder(d, PI);
    return d;
}

void DrawPolylineWith(Canvas& dc, const TLnPoints& line, uint32_t color)
{
    dc.SelectPen(CanvasPen::Create(PS_SOLID, 2, color));
    dc.MoveTo(RoundClamped(line.GetX(0)), RoundClamped(line.GetY(0)));
    for (int i = 1; i < line.Count(); ++i)
        dc.LineTo(RoundClamped(line.GetX(i)), RoundClamped(line.GetY(i)));
}

// The hatching of one slope object on the screen: strokes from its top line
// (the points up to a repeated vertex) toward its bottom line (the rest of
// the ring), long and short in turn, spaced by the slope's width.
class SlopeHatching {
public:
    SlopeHatching(StoreLayerDraw& draw, TMapLayer& layer) : FDraw(draw), FLayer(layer) {}

    // Splits the ring into two screen lines, corrects the normals of the top one, then casts
    // strokes along them to the bottom one. For vertices A B C C D E the top is A B C and the
    // bottom is C D E A.
    void Draw(const TAMObject& object)
    {
        VectorDrawContext& c = FDraw.Context();
        int n = object.GetPointCount();
        if (n < 5 || !c.DC)
            return;
        TLnPoints top;
        TLnPoints bottom;
        ScreenPoint previous = c.Convert(object.GetX(0), object.GetY(0));
        top.AddDblXY(previous.X, previous.Y);
        int split = n;
        for (int i = 1; i < n; ++i) {
            ScreenPoint p = c.Convert(object.GetX(i), object.GetY(i));
            // Vertices are compared after conversion to the screen, so two different map vertices
            // that land on one screen point also end the top line.
            if (p == previous) {
                split = i;
                break;
            }
            top.AddDblXY(p.X, p.Y);
            previous = p;
        }
        // Without a repeated vertex both lines take in the whole ring.
        int from = split == n ? 0 : split;
        for (int i = from; i < n; ++i) {
            ScreenPoint p = c.Convert(object.GetX(i), object.GetY(i));
            bottom.AddDblXY(p.X, p.Y);
        }
        ScreenPoint first = c.Convert(object.GetX(0), object.GetY(0));
        bottom.AddDblXY(first.X, first.Y);
        if (top.Count() < 2 || bottom.Count() < 2)
            return;

        Canvas& dc = *c.DC;
        dc.SelectBrush(CanvasBrush::StockNull());
        // These guide lines select their own pens, so they have to be drawn before the stroke pen
        // is selected below.
        if (c.MarkerMode() && FLayer.IsActiveInTree()) {
            DrawPolylineWith(dc, top, 0xFF0000);
            DrawPolylineWith(dc, bottom, 0x0000FF);
        }
        double p = FDraw.PixelsPerMM();
        // With 4 pixels per millimetre the step is 4, the unit 10 and the gap 2. The lower limits
        // matter at coarse resolutions: as the smallest step factor is 0.7, a step of at least 3
        // keeps the advance in Strokes at 2.1 pixels or more.
        FStep = std::max(p, 3.0);
        FUnit = std::max(2.5 * p, 2.0);
        FGap = std::max(0.5 * p, 1.0);
        int width = std::max(RoundClamped(0.15 * p), 1);
        dc.SelectPen(CanvasPen::Create(PS_SOLID, width, 0));

        // SmoothNormals reads and rewrites the angles kept with the top points, so they must be
        // calculated first. Reversing makes the bottom line run the same way as the top: C D E A
        // becomes A E D C.
        top.CalcNormalAngles();
        bottom.Reverse();
        SmoothNormals(top, bottom);
        // The stroke search goes on from the previous stroke's crossing, so
        // it starts on a list that no search has moved yet.
        TLnPoints target;
        for (int i = 0; i < bottom.Count(); ++i) {
            TLinePointRec r;
            bottom.GetLinePoint(i, r);
            target.AddLinePoint(r);
        }
        Strokes(dc, top, target);
    }

private:
    // Turns each inner normal of the top line halfway toward the direction
    // square to the bottom line where the normal meets it.
    void SmoothNormals(TLnPoints& top, TLnPoints& bottom)
    {
        TLnPoints crossings;
        // The two end points are skipped and keep their calculated normals.
        for (int i = 1; i < top.Count() - 1; ++i) {
            double x = top.GetX(i);
            double y = top.GetY(i);
            double normal = top.GetReal(i);
            // The ray is 100 pixels long; where it misses the bottom line, the normal is left
            // unchanged.
            if (!bottom.IntersectLine(crossings, x, y, x + 100 * std::cos(normal), y + 100 * std::sin(normal)))
                continue;
            TLinePointRec crossing;
            crossings.GetLinePoint(0, crossing);
            if (crossings.Count() > 1)
                crossings.NearestPoint(crossing, x, y);
            // Worked in degrees: a normal of 90 meeting a bottom line at 20 gives d = -20 and a
            // new normal of 100, halfway to the perpendicular at 110. Folding by pi makes the
            // direction in which the bottom line runs irrelevant.
            double d = FoldHalfTurn((normal - PI / 2) - crossing.Value);
            top.SetReal(i, normal - d / 2);
        }
    }

    void Strokes(Canvas& dc, const TLnPoints& top, TLnPoints& bottom)
    {
        const VectorDrawContext& c = FDraw.Context();
        // Offset, counter and step live outside the loop over the sides, so spacing and the
        // long-short order continue across the vertices of the top line.
        double offset = 0;
        int counter = 0;
        double step = FStep;
        TLnPoints crossing;
        for (int i = 0; i + 1 < top.Count(); ++i) {
            double px = top.GetX(i);
            double py = top.GetY(i);
            double length = std::hypot(top.GetX(i + 1) - px, top.GetY(i + 1) - py);
            double direction = std::atan2(top.GetY(i + 1) - py, top.GetX(i + 1) - px);
            double startNormal = top.GetReal(i);
            double turn = top.GetReal(i + 1) - startNormal;
            // Brings the turn between neighbouring normals back by half a circle, so 170 degrees
            // becomes -10 and the strokes between them do not fan round the long way.
            if (turn > PI / 2)
                turn -= PI;
            else if (turn < -PI / 2)
                turn += PI;
            double t = offset;
            // The counter advances even when a stroke is skipped, so skipping does not shift the
            // long-short order. A side of zero length never enters the loop, which keeps the
            // division by length below valid.
            for (; t < length; t += step, ++counter) {
                double fx = px + t * std::cos(direction);
                double fy = py + t * std::sin(direction);
                double normal = startNormal + turn * t / length;
                if (!bottom.NextIntersection(crossing, fx, fy, fx + 500 * std::cos(normal),
                                             fy + 500 * std::sin(normal)))
                    continue;
                double cx = crossing.GetX(0);
                double cy = crossing.GetY(0);
                // A stroke with both ends beyond the same edge of the view is skipped before its
                // width can change the step.
                if ((fx < c.x1 && cx < c.x1) || (fx > c.x2 && cx > c.x2) || (fy < c.y1 && cy < c.y1) ||
                    (fy > c.y2 && cy > c.y2))
                    continue;
                double width = std::hypot(cx - fx, cy - fy);
                // The new step takes effect on the next advance; after a skipped ray the last one
                // stays in force.
                step = FStep * StepFactor(width);
                // Requires a width above twice the gap, which also rules out dividing by zero
                // below; the negated form rejects NaN too.
                if (!(FGap < width - FGap))
                    continue;
                // Even strokes stop one gap short of the bottom line, odd ones at a third of the
                // way: for width 30 and gap 2, 28 and about 10 pixels.
                double stroke = counter % 2 == 1 ? 0.333 * width : width - FGap;
                double ex = fx + (cx - fx) / width * stroke;
                double ey = fy + (cy - fy) / width * stroke;
                dc.MoveTo(RoundClamped(fx), RoundClamped(fy));
                dc.LineTo(RoundClamped(ex), RoundClamped(ey));
            }
            // Carries the overshoot into the next side: with length 10 and step 4, t stops at 12
            // and the next side starts at 2.
            offset = t - length;
        }
    }

    // Wider slopes get sparser strokes.
    double StepFactor(double width) const
    {
        struct Band {
            double Units;
            double Factor;
        };
        static constexpr Band BANDS[] = {{1, 0.7}, {3, 1.0}, {6, 1.25}, {10, 1.5}, {15, 1.75}, {21, 2.0}};
        // The first matching band wins and its upper bound is exclusive: with a unit of 10, width
        // 25 gives 1.0 while width 60 already gives 1.5.
        for (const Band& band : BANDS)
            if (width < band.Units * FUnit)
                return band.Factor;
        return 2.5;
    }

    StoreLayerDraw& FDraw;
    TMapLayer& FLayer;
    double FStep = 3;
    double FUnit = 2;
    double FGap = 1;
};

void DrawContours(TCADPolyLayer& layer, TMapDrawParams& params, LayerDrawError& error)
{
    StoreLayerDraw draw(layer, params, error);
    TEasyStyle& easyStyle = layer.Extension().EasyStyle;
    bool easy = layer.Extension().GetUseEasyStyle();
    int32_t layerCode = layer.LayerStyleCode();
    draw.TakeThematicState();
    // Without an easy style, a layer code that yields no usable style ends the drawing here,
    // before links and data are touched.
    if (!easy && !draw.UseStyleOf(layerCode))
        return;
    draw.TakeLinks();
    draw.SetUpObjectNumbers();
    if (easy)
        draw.MakeEasyTools(easyStyle);
    if (!draw.SetView())
        return;
    VectorDrawContext& c = draw.Context();
    c.EasyStyle = easy ? &easyStyle : nullptr;
    bool slope = layer.GetSlope();
    SlopeHatching hatching(draw, layer);

    draw.OpenData();
    TAMObject object;
    draw.WalkRecords([&](int32_t block, int32_t record) {
        if (!draw.ReadObjectToDraw(object, block, record))
            return;
        // A slope layer shows its objects by hatching alone; the thematic lookup and the contour
        // drawing are bypassed.
        if (slope) {
            draw.LoadStoredPoints(object);
            hatching.Draw(object);
            return;
        }
        // Starts from the layer's code for each object, so a thematic code does not carry over to
        // the next.
        int32_t styleCode = layerCode;
        if (draw.ThematicShows(object, styleCode) && draw.UseStyleOf(styleCode))
            draw.Drawer().DrawContourObject(object, draw.StoredPoints());
    });
    draw.DrawDatabaseLabels();
}

} // namespace

bool TCADPolyLayer::DrawsInPass(TMapDrawParams& params)
{
    if (!TMapLayer::DrawsInPass(params))
        return false;
    int pass = params.Pass;
    if (pass == 0)
        return true;
    int own = GetDrawPass();
    // A layer with its own pass draws there and in pass 0 only, so the label pass below applies
    // just to layers without one.
    if (own != 0)
        return pass == own;
    if (pass == 1 || pass == Switches().LineDrawCount)
        return true;
    return GetDataView() && pass == Switches().DBDrawCount;
}

void TCADPolyLayer::Draw(TMapDrawParams& params)
{
    RunLayerDraw(FLastDrawError, GetFileName(), [&](LayerDrawError& error) {
        if (!StoreLayerDraws(*this, params))
            return;
        DrawContours(*this, params, error);
    });
}

#include "tools/objecttools/LineContourGeometry.h"

#include "foundation/geometry/TDblPoint.h"
#include "mapmodel/map/MapGeometry.h"
#include "mapmodel/store/TEditObj.h"
#include "tools/objecttools/TLineContourParams.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;
// A turn counts as a corner (for fillets) above 15 degrees, measured
// 0 .. 2π in the direction of increasing bearing, so that every turn the
// other way counts as one of nearly a full circle.
constexpr double CORNER_TURN = PI / 12;
// Below this cosine of the half-turn the mitre would run away: the offset
// keeps the plain width.
constexpr double MITRE_MIN_COS = 0.001;

// Bearing from the X axis (north) turning towards Y (east), 0 .. 2π.
double Direction(const TEditObj& line, int from, int to)
{
    double distance = 0;
    double direction = 0;
    PointDistanceDirection(TDblPoint{line.GetX(from), line.GetY(from)}, TDblPoint{line.GetX(to), line.GetY(to)},
                           distance, direction);
    return direction;
}

// Lays the offset vertices of one source vertex after another into the
// result, keeping the incoming direction between them.
class ContourLayer {
public:
    ContourLayer(const TLineContourParams& params, TEditObj& result)
        : FParams(params), FResult(result), FRadius(params.Construction == 0 ? params.Width / 2 : params.Width)
    {
    }

    // The first vertex: across its segment, no half-turn, no corner.
    void First(const TDblPoint& p, double direction)
    {
        FCorner = false;
        Lay(p, direction, 0);
        FIn = direction;
    }

    // A vertex between the incoming direction and `out`: across the
    // bisector, within a quarter turn of the incoming direction.
    void Turn(const TDblPoint& p, double out)
    {
        double beta = (FIn + out) / 2;
        if (beta - FIn < -PI / 2)
            beta += PI;
        else if (beta - FIn > PI / 2)
            beta -= PI;
        double turn = out - FIn;
        if (turn < 0)
            turn += 2 * PI;
        else if (turn >= 2 * PI)
            turn -= 2 * PI;
        FCorner = turn > CORNER_TURN;
        const double half = beta - FIn;
        FIn = out;
        Lay(p, beta, half);
    }

    // The last vertex of an open line: across the last segment; the corner
    // flag stays as the last turn left it.
    void Last(const TDblPoint& p) { Lay(p, FIn, 0); }

private:
    void Lay(const TDblPoint& p, double beta, double half)
    {
        double d = FParams.Width;
        if (FParams.ByWidth && std::cos(half) > MITRE_MIN_COS)
            d = std::fabs(FParams.Width / std::cos(half));
        double dx = d * std::cos(beta);
        double dy = d * std::sin(beta);
        if (FParams.Construction == 0) {
            dx /= 2;
            dy /= 2;
        }
        // A to the right of β, B to the left; a one-sided strip has the
        // source vertex itself on its other edge.
        TDblPoint a{p.X - dy, p.Y + dx};
        TDblPoint b{p.X + dy, p.Y - dx};
        if (FParams.Construction == 1)
            b = p;
        else if (FParams.Construction != 0)
            a = p;

        if (FParams.OutlineOnly) {
            if (FParams.Construction == 1)
                Add(a);
            else if (FParams.Construction != 0)
                Add(b);
            return;
        }
        // The pair goes in after the previous vertex's A, and the next pair
        // between this A and B: one side runs forward, the other back.
        Add(a);
        Add(b);
        FResult.SetCurrent(FResult.Current() - 1);
    }

    void Add(const TDblPoint& q)
    {
        FResult.SetNextPoint(q.X, q.Y);
        if (FCorner && FParams.FilletCorners)
            FResult.SetArcValue(FResult.Current(), FRadius);
    }

    const TLineContourParams& FParams;
    TEditObj& FResult;
    const double FRadius;
    double FIn = 0;
    bool FCorner = false;
};

} // namespace

void BuildContourAlongLine(const TLineContourParams& params, const TEditObj& source, TEditObj& result)
{
    result.ResetForKind(result.Kind());
    result.SetEditMode(EDIT_INSERT);
    const int n = source.Count();
    if (n < 2)
        return;
    auto at = [&source](int i) { return TDblPoint{source.GetX(i), source.GetY(i)}; };

    ContourLayer layer(params, result);
    layer.First(at(0), Direction(source, 0, 1));
    for (int i = 1; i <= n - 2; ++i)
        layer.Turn(at(i), Direction(source, i, i + 1));
    if (params.SourceClosed) {
        // Round the ring: the last vertex towards the first, and the first
        // again, now across its bisector.
        layer.Turn(at(n - 1), Direction(source, n - 1, 0));
        layer.Turn(at(0), Direction(source, 0, 1));
    } else {
        layer.Last(at(n - 1));
    }

    // The outline's first offset vertex lay across the first segment only:
    // an open line's outline starts at its second vertex, a closed one
    // ends with the first vertex laid across its bisector instead.
    if (params.OutlineOnly && result.Count() > 0) {
        result.SetCurrent(0);
        result.DeleteCurrentPoint();
        result.SetCurrent(result.Count() > 0 ? 0 : -1);
    }
    result.UpdateBounds();
}

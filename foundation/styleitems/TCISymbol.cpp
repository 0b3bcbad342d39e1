#include "foundation/styleitems/TCISymbol.h"

#include "foundation/geometry/TDblPoint.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbol.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// a / b rounded up and down, for b > 0.
int64_t CeilDiv(int64_t a, int64_t b)
{
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The crossing test of TLinePoints::PointInPolygon for many points of one
// row: the ring's coordinates are rounded once, and for a row only the
// edges that reach its y take part, in ring order, with their crossing x
// worked out once. Edges the test skips for a row (level ones, and those
// wholly above or below it) change neither its count nor its state, so each
// point gets the answer the full test gives, at the cost of the few edges
// that cross the row.
class RowCrossings {
public:
    explicit RowCrossings(const TLinePoints& ring)
    {
        FPoints.reserve(size_t(ring.Count()));
        for (int i = 0; i < ring.Count(); ++i)
            FPoints.push_back({double(RoundClamped(ring.GetX(i))), double(RoundClamped(ring.GetY(i)))});
    }

    void SetRow(int64_t y)
    {
        FY = double(y);
        FEdges.clear();
        size_t n = FPoints.size();
        for (size_t i = 0; i < n; ++i) {
            const TDblPoint& a = FPoints[i];
            const TDblPoint& b = FPoints[i + 1 == n ? 0 : i + 1];
            if (a.Y == b.Y || (a.Y > FY && b.Y > FY) || (a.Y < FY && b.Y < FY))
                continue;
            double crossing = a.X + RoundClamped((FY - a.Y) / (b.Y - a.Y) * (b.X - a.X));
            FEdges.push_back({a.X, a.Y, b.X, b.Y, crossing});
        }
    }

    bool Inside(int64_t x) const
    {
        double px = double(x);
        bool fromBelow = false;
        int count = 0;
        for (const Edge& e : FEdges) {
            if (e.Y2 == FY && e.X2 < px) {
                fromBelow = e.Y1 < FY;
            } else if (e.Y1 == FY && e.X1 < px) {
                if ((fromBelow && e.Y2 > FY) || (!fromBelow && e.Y2 < FY))
                    ++count;
            } else if (e.Crossing < px) {
                ++count;
            }
        }
        return count % 2 == 1;
    }

private:
    struct Edge {
        double X1, Y1, X2, Y2, Crossing;
    };
    std::vector<TDblPoint> FPoints;
    std::vector<Edge> FEdges;
    double FY = 0;
};
} // namespace

TCISymbol::~TCISymbol() = default;

bool TCISymbol::DrawsInPass(const TDrawInfo& info) const
{
    return info.Pass == 0;
}

void TCISymbol::CreateTools(TFSSymContur& variant, double mapScale, double pixelsPerMM)
{
    // The previous choice is only forgotten: its style may have left the
    // tree since (its tools go with it).
    FSignVariant = nullptr;
    TConturItem::FreeTools();
    auto* top = dynamic_cast<TFSGroup*>(variant.GetTopItem());
    TFSPoint* style = top ? top->FindPoint(PointCod) : nullptr;
    if (!style)
        return;
    FSignVariant = style->SymbolForScale(mapScale);
    if (FSignVariant) {
        FSignVariant->CalcBounds();
        FSignVariant->CreateTools(pixelsPerMM);
    }
}

void TCISymbol::FreeTools()
{
    if (FSignVariant)
        FSignVariant->FreeTools();
    FSignVariant = nullptr;
    TConturItem::FreeTools();
}

void TCISymbol::Draw(TDrawInfo& info, TFSSymContur& variant)
{
    if (!FSignVariant || !info.Points || !info.DC || info.Points->Count() == 0)
        return;
    const TLinePoints& ring = *info.Points;
    info.Points->CalcBounds();
    int64_t sx = RoundClamped(StepX * info.PixelsPerMMX);
    int64_t ox = RoundClamped(OriginX * info.PixelsPerMMX);
    int64_t sy = RoundClamped(StepY * info.PixelsPerMMY);
    int64_t oy = RoundClamped(OriginY * info.PixelsPerMMY);
    // A step of zero or below would never leave its row or column.
    if (sx + sy <= 2 || sx <= 0 || sy <= 0)
        return;
    int64_t shift = RoundClamped(RowShift * info.PixelsPerMMX);
    int64_t xMin = RoundClamped(ring.XMin());
    int64_t xMax = RoundClamped(ring.XMax());
    int64_t yMin = RoundClamped(ring.YMin());
    int64_t yMax = RoundClamped(ring.YMax());
    int64_t a = yMin / sy;
    int64_t b = shift * (a + 1);
    int64_t y0 = oy + sy * (a + 1);
    int64_t e = (xMin - ox - b) / sx;
    int64_t x0 = ox + b + sx * e;

    // Grid points farther than a sign's reach outside the clip box draw
    // nothing that shows.
    TRect clip = info.DC->GetClipBox();
    if (clip.Right <= clip.Left || clip.Bottom <= clip.Top)
        return;
    auto reach = int64_t(std::ceil(SignReachPixels(*FSignVariant, info)));
    int64_t left = int64_t(clip.Left) - reach;
    int64_t right = int64_t(clip.Right) + reach;
    int64_t top = int64_t(clip.Top) - reach;
    int64_t bottom = int64_t(clip.Bottom) + reach;

    int64_t firstRow = std::max<int64_t>(0, CeilDiv(top - y0, sy));
    int64_t lastRow = FloorDiv(std::min(bottom, yMax - 1) - y0, sy);
    TDrawInfo copy = TDrawInfo::CreateCopy(info);
    RowCrossings inside(ring);
    for (int64_t j = firstRow; j <= lastRow; ++j) {
        int64_t y = y0 + sy * j;
        inside.SetRow(y);
        int64_t xs = x0 + (shift * j) % sx;
        int64_t firstColumn = std::max<int64_t>(0, CeilDiv(left - xs, sx));
        int64_t lastColumn = FloorDiv(std::min(right, xMax - 1) - xs, sx);
        for (int64_t i = firstColumn; i <= lastColumn; ++i) {
            int64_t x = xs + sx * i;
            if (!inside.Inside(x))
                continue;
            copy.OriginX = int32_t(x);
            copy.OriginY = int32_t(y);
            FSignVariant->Draw(copy);
        }
    }
}

void TCISymbol::UnpackHeader()
{
    TConturItem::UnpackHeader();
    if (GetValue(OriginX) || GetValue(OriginY) || GetValue(StepX) || GetValue(StepY) || GetValue(RowShift) ||
        GetValue(Reserved1) || GetValue(Reserved2) || GetValue(Reserved3) || GetValue(Reserved4))
        return;
    GetValue(PointCod);
}

void TCISymbol::PackHeader()
{
    TConturItem::PackHeader();
    PutValue(OriginX);
    PutValue(OriginY);
    PutValue(StepX);
    PutValue(StepY);
    PutValue(RowShift);
    PutValue(Reserved1);
    PutValue(Reserved2);
    PutValue(Reserved3);
    PutValue(Reserved4);
    PutValue(PointCod);
}

/*
 * Strokes a line, on its own course or at an offset, and supplies the pixel line and sign helpers
 * that other line elements use. Points pass through the one shared style buffer, which is emptied
 * before each filling, so its contents last only until the next caller fills it. Draw takes its
 * parallel from TLinePoints::OffsetLine, while FillOffsetBuffer computes its own and keeps one
 * output point per vertex, so that a buffer index still names the same vertex of the source line.
 */
#include "foundation/styleitems/TLINormLine.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styleitems/TPointItem.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSSymbol.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/PixelRound.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void RoundIntoStyleBuffer(const TLinePoints& points, int first, int last)
{
    StyleDrawPoints& buffer = StyleDrawBuffer();
    buffer.Clear();
    if (last < first)
        return;
    // The points are written straight into the reserved storage, so the room must exist before
    // Data is used, and the count is set only afterwards.
    buffer.Reserve(last - first + 1);
    points.ToIntPoints(first, last, std::span<TPoint>(buffer.Data(), size_t(last - first + 1)));
    buffer.SetCount(last - first + 1);
}

void TLINormLine::FillOffsetBuffer(const TLinePoints& points, double pixelsPerMM) const
{
    // With an offset, the line needs at least two points, since the first direction already reads
    // point 1.
    int n = points.Count();
    if (std::fabs(Offset) <= MIN_OFFSET) {
        RoundIntoStyleBuffer(points, 0, n - 1);
        return;
    }
    StyleDrawPoints& buffer = StyleDrawBuffer();
    buffer.Clear();
    buffer.Reserve(n);
    auto direction = [&](int from) {
        double distance = 0;
        double angle = 0;
        DblPointInverse({points.GetX(from), points.GetY(from)}, {points.GetX(from + 1), points.GetY(from + 1)}, distance,
                        angle);
        return angle;
    };
    constexpr double pi = std::numbers::pi;
    for (int k = 0; k < n; ++k) {
        double theta = 0;
        double half = 0;
        if (k == 0) {
            theta = direction(0);
        } else if (k == n - 1) {
            theta = direction(n - 2);
        } else {
            double incoming = direction(k - 1);
            // The plain mean of two angles can point backwards where they wrap, so it is turned by
            // half a circle when it lies over 90 degrees from the incoming direction. For 350 and
            // 10 degrees the mean is 180, which becomes 360, and half the turn is 10.
            theta = (incoming + direction(k)) / 2;
            if (theta < incoming - pi / 2)
                theta += pi;
            else if (theta > incoming + pi / 2)
                theta -= pi;
            half = theta - incoming;
        }
        double d = Offset * pixelsPerMM;
        // A right-angle turn has a half of 45 degrees and lengthens d about 1.41 times. Where the
        // line doubles back the cosine nears zero, and the plain distance is kept instead of a
        // huge spike.
        if (std::cos(half) > 0.001)
            d /= std::cos(half);
        double x = points.GetX(k);
        double y = points.GetY(k);
        buffer.Add({RoundPixelClamped(std::cos(theta + pi / 2) * d + x),
                    RoundPixelClamped(std::sin(theta + pi / 2) * d + y)});
    }
}

double SignReachPixels(const TFSSymbol& sign, const TDrawInfo& info)
{
    double k = 1;
    if (sign.GetScaleDependent() && sign.Scale() > 0 && info.MapScale > 0)
        k = sign.Scale() / info.MapScale;
    double density = std::max(info.PixelsPerMMX, info.PixelsPerMMY) * k;
    // The sum of the largest x and y is never less than the distance to the farthest corner, so it
    // holds for every rotation: 3 and 4 give 7, where the corner is 5 away.
    double extent = std::max(std::fabs(sign.XMin), std::fabs(sign.XMax)) +
                    std::max(std::fabs(sign.YMin), std::fabs(sign.YMax));
    double width = 0;
    for (int i = 0; i < sign.Count(); ++i)
        if (TPointItem* primitive = sign.GetPrimitive(i))
            width = std::max(width, primitive->LineWidth());
    double reach = (extent + std::fabs(sign.OffsetX) + std::fabs(sign.OffsetY) + width) * density;
    return reach * 1.5 + 16;
}

void TLINormLine::DrawSignAt(TFSSymbol& sign, const TDrawInfo& info, TPoint p, double angle)
{
    TDrawInfo copy = TDrawInfo::CreateCopy(info);
    copy.OriginX = p.X;
    copy.OriginY = p.Y;
    copy.Angle = angle;
    sign.Draw(copy);
}

void TLINormLine::Draw(TDrawInfo& info)
{
    if (!info.Points || info.Points->Count() < 2 || !info.DC)
        return;
    TLineItem::Draw(info);
    SelectTools(*info.DC);
    const TLinePoints& points = *info.Points;
    if (std::fabs(Offset) <= MIN_OFFSET) {
        RoundIntoStyleBuffer(points, 0, points.Count() - 1);
    } else {
        TLinePoints offset;
        points.OffsetLine(&offset, Offset * info.LinePixelsPerMM);
        RoundIntoStyleBuffer(offset, 0, offset.Count() - 1);
    }
    StyleDrawPoints& buffer = StyleDrawBuffer();
    if (buffer.Count() > 1)
        info.DC->Polyline(buffer.Points());
}

void TLINormLine::UnpackHeader()
{
    TLineItem::UnpackHeader();
    GetValue(Offset);
}

void TLINormLine::PackHeader()
{
    TLineItem::PackHeader();
    PutValue(Offset);
}

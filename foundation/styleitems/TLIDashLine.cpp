#include "foundation/styleitems/TLIDashLine.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styles/StyleLibrary.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/PixelRound.h"
#include "platform/core/Numbers.h"

#include <cmath>
#include <vector>

namespace {

// Patterns this fine or finer make no dashes at all.
constexpr double MIN_DASH = 0.01;

// The dashes of `line` through the device's own dashed stroke, one call per
// stretch over which the pattern runs on; false when the device cannot, and
// the dashes are to be cut here. The stroke starts the pattern where the
// line starts, so the first dash must not begin later than one gap into it.
// A stretch drawn before a refusal is drawn again by the cut dashes, which
// in the plain copy (the only operation the device strokes dashes in)
// changes no pixel.
bool DrawWholeDashes(Canvas& dc, const TLinePoints& line, bool continuous, double start, double period,
                     double dash)
{
    if (!(dash > MIN_DASH && period > MIN_DASH && dash < period && start >= 0 && start <= period - dash))
        return false;
    // Asked first with no points, so that a device that cuts no dashes
    // (1-pixel pens, every raster operation but the plain copy) costs no
    // rounding of the line.
    if (!dc.DashedPolyline({}, dash, period, -start))
        return false;
    const std::vector<TLinePointRec>& p = line.Records();
    size_t n = p.size();
    StyleDrawPoints& buffer = StyleDrawBuffer();
    for (size_t first = 0; first + 1 < n;) {
        size_t last = n - 1;
        if (!continuous) {
            last = first + 1;
            while (last < n - 1 && !TLinePoints::IsBreakingKind(p[last].Kind))
                ++last;
        }
        // Clamped, as the cut dashes are: a line far off the device draws
        // nothing rather than failing.
        buffer.Clear();
        for (size_t i = first; i <= last; ++i)
            buffer.Add({RoundPixelClamped(p[i].X), RoundPixelClamped(p[i].Y)});
        if (!dc.DashedPolyline(buffer.Points(), dash, period, -start))
            return false;
        first = last;
    }
    return true;
}

// Dash pieces rounded to pixels, gathered for one PolyPolyline call: each
// piece's points go into the style buffer and its count here. A point on the
// pixel of the one before it is left out, and a piece of a single pixel is
// dropped, as a polyline draws nothing for them.
class DashPieces {
public:
    DashPieces() : FBuffer(StyleDrawBuffer())
    {
        FBuffer.Clear();
        Counts().clear();
    }

    void Add(double x, double y)
    {
        TPoint p{RoundPixelClamped(x), RoundPixelClamped(y)};
        if (FBuffer.Count() > FPieceStart && FBuffer[FBuffer.Count() - 1] == p)
            return;
        FBuffer.Add(p);
    }
    void End()
    {
        if (FBuffer.Count() - FPieceStart > 1)
            Counts().push_back(FBuffer.Count() - FPieceStart);
        else
            FBuffer.SetCount(FPieceStart);
        FPieceStart = FBuffer.Count();
    }
    void Draw(Canvas& dc)
    {
        End();
        if (!Counts().empty())
            dc.PolyPolyline(FBuffer.Points(), Counts());
    }

private:
    static std::vector<int>& Counts()
    {
        static std::vector<int> counts;
        return counts;
    }

    StyleDrawPoints& FBuffer;
    int FPieceStart = 0;
};

// The dashes of `line` cut here, as TLinePoints::DashLine cuts them, straight
// into pixel pieces.
void DrawCutDashes(Canvas& dc, const TLinePoints& line, bool continuous, double start, double period, double dash)
{
    DashPieces pieces;
    line.DashLine(continuous, start, period, dash, [&pieces](uint8_t kind, double x, double y, bool) {
        if (kind == KIND_AUXILIARY)
            return;
        pieces.Add(x, y);
        if (kind == KIND_PIECE_END)
            pieces.End();
    });
    pieces.Draw(dc);
}

// The dash pieces (kind 3 ... kind 4) of a cut line, rounded to pixels.
void DrawDashPieces(Canvas& dc, const TLinePoints& dashes)
{
    DashPieces pieces;
    for (const TLinePointRec& q : dashes.Records()) {
        if (q.Kind == KIND_PIECE_START)
            pieces.End();
        else if (q.Kind != KIND_VERTEX && q.Kind != KIND_PIECE_END)
            continue;
        pieces.Add(q.X, q.Y);
    }
    pieces.Draw(dc);
}

} // namespace

void TLIDashLine::Draw(TDrawInfo& info)
{
    if (!info.Points || info.Points->Count() < 2 || !info.DC)
        return;
    const TLinePoints& points = *info.Points;
    double l = info.LinePixelsPerMM;
    double d = Offset * l;
    bool continuous = Continuous != 0;
    double start = DashStart * l;
    double period = DashPeriod * l;
    double dash = DashLength * l;
    bool offset = std::fabs(d) > 0.5;
    // Kept between lines, emptied before each: a road of many lines would
    // otherwise allocate them afresh for every line.
    thread_local TLinePoints dashes;
    dashes.FreeItems();
    if (offset && (FStat & STAT_DASH_ON_LINE)) {
        // The pattern is measured along the line itself, so the device's
        // stroke along the offset line would not match it.
        points.OffsetDashLine(continuous, &dashes, d, start, period, dash);
        if (dashes.Count() <= 1)
            return;
        CreateToolsColored(info.Color, l);
        SelectTools(*info.DC);
    } else {
        thread_local TLinePoints offsetLine;
        offsetLine.FreeItems();
        if (offset)
            points.OffsetLine(&offsetLine, d);
        const TLinePoints& line = offset ? offsetLine : points;
        if (line.Count() < 2 || period <= MIN_DASH || dash <= MIN_DASH)
            return;
        CreateToolsColored(info.Color, l);
        SelectTools(*info.DC);
        if (!DrawWholeDashes(*info.DC, line, continuous, start, period, dash))
            DrawCutDashes(*info.DC, line, continuous, start, period, dash);
        return;
    }
    DrawDashPieces(*info.DC, dashes);
}

void TLIDashLine::UnpackHeader()
{
    TLINormLine::UnpackHeader();
    if (GetValue(DashStart) || GetValue(DashPeriod) || GetValue(DashLength))
        return;
    GetValue(Continuous);
}

void TLIDashLine::PackHeader()
{
    TLINormLine::PackHeader();
    PutValue(DashStart);
    PutValue(DashPeriod);
    PutValue(DashLength);
    PutValue(Continuous);
}

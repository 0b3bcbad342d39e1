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

// The vertex kinds at which a pattern that does not run on starts afresh.
bool RestartsPattern(uint8_t kind)
{
    return kind == KIND_VERTEX || kind == KIND_PIECE_START || kind == KIND_PIECE_END;
}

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
    const std::vector<TLinePointRec>& p = line.Records();
    size_t n = p.size();
    StyleDrawPoints& buffer = StyleDrawBuffer();
    for (size_t first = 0; first + 1 < n;) {
        size_t last = n - 1;
        if (!continuous) {
            last = first + 1;
            while (last < n - 1 && !RestartsPattern(p[last].Kind))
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

// The dashes of `line` cut here, as TLinePoints::DashLine cuts them (a dash
// of `dash` every `period` from `start`, restarting at every breaking vertex
// unless continuous), straight into pixel pieces: the same walk along the
// segments, with each segment's direction as a unit vector.
void DrawCutDashes(Canvas& dc, const TLinePoints& line, bool continuous, double start, double period, double dash)
{
    const std::vector<TLinePointRec>& p = line.Records();
    size_t n = p.size();
    if (n < 2 || period <= MIN_DASH || dash <= MIN_DASH)
        return;
    DashPieces pieces;
    double e = start; // where the next dash starts, along the line
    double s = 0;     // length travelled up to the current segment
    double r = 0;     // what is left of a dash running into the next segment
    bool inDash = false;
    for (size_t i = 1; i < n; ++i) {
        const TLinePointRec& a = p[i - 1];
        const TLinePointRec& b = p[i];
        double dx = b.X - a.X;
        double dy = b.Y - a.Y;
        double h = std::sqrt(dx * dx + dy * dy);
        double ux = h > 0 ? dx / h : 1;
        double uy = h > 0 ? dy / h : 0;
        if (!continuous && RestartsPattern(a.Kind)) {
            if (inDash)
                pieces.End();
            e = start;
            s = 0;
            r = 0;
            inDash = false;
        }
        if (inDash) {
            if (r >= h) {
                pieces.Add(b.X, b.Y);
                r -= h;
            } else {
                pieces.Add(a.X + r * ux, a.Y + r * uy);
                pieces.End();
                inDash = false;
                e += period;
            }
        }
        while (!inDash && s + h > e) {
            pieces.Add(a.X + (e - s) * ux, a.Y + (e - s) * uy);
            inDash = true;
            if (s + h > e + dash) {
                pieces.Add(a.X + (e + dash - s) * ux, a.Y + (e + dash - s) * uy);
                pieces.End();
                inDash = false;
                e += period;
            } else {
                r = (e + dash) - (s + h);
            }
        }
        s += h;
        if (inDash) {
            pieces.Add(b.X, b.Y);
            if (!continuous && RestartsPattern(b.Kind)) {
                pieces.End();
                inDash = false;
            }
        }
    }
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
    TLinePoints dashes;
    if (offset && (FStat & STAT_DASH_ON_LINE)) {
        // The pattern is measured along the line itself, so the device's
        // stroke along the offset line would not match it.
        points.OffsetDashLine(continuous, &dashes, d, start, period, dash);
        if (dashes.Count() <= 1)
            return;
        CreateToolsColored(info.Color, l);
        SelectTools(*info.DC);
    } else {
        TLinePoints offsetLine;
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

#include "foundation/styleitems/TLIStepLine.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styleitems/TPointItem.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSSymbol.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int RESERVED_BYTES = 17;
// A step shorter than a pixel would place signs on top of each other by the
// million on a long line; a pixel is the finest step that shows.
constexpr double MIN_STEP_PIXELS = 1.0;
} // namespace

TLIStepLine::TLIStepLine(TObject* owner)
    : TLIDashLine(owner, LIST_CODE, 3, "Повторяющийся блок"), FSign(std::make_unique<TFSSymbol>(this))
{
}

TLIStepLine::~TLIStepLine() = default;

void TLIStepLine::Draw(TDrawInfo& info)
{
    if (!info.Points || info.Points->Count() < 2 || !info.DC)
        return;
    double l = info.LinePixelsPerMM;
    FillOffsetBuffer(*info.Points, l);
    if (Continuous != 1)
        return;
    double step = DashPeriod * l;
    if (!(step > 0))
        return;
    step = std::max(step, MIN_STEP_PIXELS);
    const StyleDrawPoints& buffer = StyleDrawBuffer();
    double d = DashStart * l;
    // A start far behind the line's first point would place signs one step
    // at a time along the first segment's backward extension, without end
    // for a start of -1e300. Signs farther back than the canvas's far corner
    // (plus a sign's reach) cannot show, so whole steps are skipped up to
    // there: the picture stays the same.
    if (d < 0) {
        FSign->CalcBounds();
        TRect clip = info.DC->GetClipBox();
        TPoint first = buffer[0];
        double farthest = 0;
        for (TPoint corner : {TPoint{clip.Left, clip.Top}, TPoint{clip.Right, clip.Top}, TPoint{clip.Left, clip.Bottom},
                              TPoint{clip.Right, clip.Bottom}})
            farthest = std::max(farthest, IntPointDistance(first, corner));
        double limit = farthest + SignReachPixels(*FSign, info);
        if (d < -limit)
            d += std::ceil((-limit - d) / step) * step;
        if (!(d >= -limit - step))
            return;
    }
    for (int k = 1; k < buffer.Count(); ++k) {
        TPoint from = buffer[k - 1];
        double e = IntPointDistance(from, buffer[k]);
        double phi = IntPointAngle(from, buffer[k]);
        // Once per segment, not per sign: a short step puts many signs on it.
        double cosPhi = std::cos(phi);
        double sinPhi = std::sin(phi);
        for (; d < e; d += step)
            DrawSignAt(*FSign, info, {RoundClamped(d * cosPhi) + from.X, RoundClamped(d * sinPhi) + from.Y},
                       phi + SignAngle);
        d -= e;
    }
}

void TLIStepLine::CreateTools(double pixelsPerMM)
{
    FSign->CreateTools(pixelsPerMM);
}

void TLIStepLine::FreeTools()
{
    FSign->FreeTools();
}

void TLIStepLine::CalcSymbolBounds()
{
    FSign->CalcBounds();
}

uint8_t TLIStepLine::SetEndCap(uint8_t value)
{
    uint8_t previous = TLIDashLine::SetEndCap(value);
    for (int i = 0; i < FSign->Count(); ++i)
        if (TPointItem* primitive = FSign->GetPrimitive(i))
            primitive->SetEndCap(value);
    return previous;
}

uint8_t TLIStepLine::SetJoin(uint8_t value)
{
    uint8_t previous = TLIDashLine::SetJoin(value);
    for (int i = 0; i < FSign->Count(); ++i)
        if (TPointItem* primitive = FSign->GetPrimitive(i))
            primitive->SetJoin(value);
    return previous;
}

void TLIStepLine::LoadHeader(Stream& stream)
{
    TLIDashLine::LoadHeader(stream);
    FSign->LoadFromStream(stream);
}

void TLIStepLine::SaveHeader(Stream& stream)
{
    TLIDashLine::SaveHeader(stream);
    FSign->SaveToStream(stream);
}

void TLIStepLine::UnpackHeader()
{
    TLIDashLine::UnpackHeader();
    GetValue(SignAngle);
}

void TLIStepLine::PackHeader()
{
    TLIDashLine::PackHeader();
    PutValue(SignAngle);
    const uint8_t reserved[RESERVED_BYTES] = {};
    PutBytes(reserved, sizeof reserved);
}

/*
 * Places copies of one owned sign along a line. Draw first fills the shared buffer with one pixel
 * point per vertex, offset included, and then Mode decides which vertices get the sign and which
 * segment direction turns it. Modes 1 and 2 compare lengths with the sign's bounds, so
 * CalcSymbolBounds must have run before them. Tools, caps and joins are passed on to the sign, and
 * its list is stored directly after this element's header.
 */
#include "foundation/styleitems/TLIPoint.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styleitems/TPointItem.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFSSymbol.h"

#include <cmath>

namespace {
bool IsBreaking(uint8_t kind)
{
    return kind == KIND_VERTEX || kind == KIND_PIECE_START || kind == KIND_PIECE_END;
}
} // namespace

TLIPoint::TLIPoint(TObject* owner)
    : TLINormLine(owner, LIST_CODE, 5, "Точка линии"), FSign(std::make_unique<TFSSymbol>(this))
{
}

TLIPoint::~TLIPoint() = default;

void TLIPoint::Draw(TDrawInfo& info)
{
    if (!info.Points || info.Points->Count() < 2 || !info.DC)
        return;
    const TLinePoints& points = *info.Points;
    double l = info.LinePixelsPerMM;
    FillOffsetBuffer(points, l);
    const StyleDrawPoints& b = StyleDrawBuffer();
    int n = points.Count();
    // Direction of segment k, from vertex k - 1 to vertex k.
    auto phi = [&](int k) { return IntPointAngle(b[k - 1], b[k]); };
    auto breaking = [&](int k) { return IsBreaking(points.GetKind(k)); };

    switch (Mode) {
    // The loop signs the vertex behind segment k, so that both neighbouring directions are known.
    // With three vertices, k = 1 signs vertex 0, k = 2 signs vertex 1, and the last vertex is left
    // for the test after the loop.
    case 0:
        for (int k = 1; k < n; ++k)
            if (breaking(k - 1))
                DrawSignAt(*FSign, info, b[k - 1], SignAngle + (k == 1 ? phi(1) : (phi(k - 1) + phi(k)) / 2));
        if (breaking(n - 1))
            DrawSignAt(*FSign, info, b[n - 1], phi(n - 1) + SignAngle);
        break;
    case 1: {
        int i = 0;
        // Vertices before the first breaking one belong to no stretch. If none is found before the
        // last vertex, nothing is drawn.
        while (i < n && !breaking(i))
            ++i;
        while (i < n - 1) {
            int j = i + 1;
            while (j < n - 1 && !breaking(j))
                ++j;
            double t = 0;
            for (int k = i + 1; k <= j; ++k)
                t += DblPointDistance({points.GetX(k - 1), points.GetY(k - 1)}, {points.GetX(k), points.GetY(k)});
            // Lengths come from the unrounded line without its offset. With XMax 2 and 4 pixels
            // per millimetre, a stretch must exceed 8 pixels, except the last one, which is signed
            // at any length.
            if (t > FSign->XMax * l || j == n - 1)
                DrawSignAt(*FSign, info, b[i], phi(i + 1) + SignAngle);
            i = j;
        }
        break;
    }
    case 2: {
        double room = std::fabs(FSign->XMin * l);
        double sum = 0;
        for (int k = 1; k < n; ++k) {
            sum += IntPointDistance(b[k - 1], b[k]);
            if (!breaking(k))
                continue;
            // Here the length is measured on the rounded, offset points. The end of the first
            // segment is signed however short it is, unless the line has only that segment.
            if (sum > room || (k == 1 && n > 2))
                DrawSignAt(*FSign, info, b[k], phi(k) + SignAngle);
            // The sum restarts even when the sign was left out, so short runs do not add up to one
            // long enough.
            sum = 0;
        }
        break;
    }
    default:
        break;
    }
}

void TLIPoint::CreateTools(double pixelsPerMM)
{
    // Only the sign gets tools, because Draw strokes no line of its own.
    FSign->CreateTools(pixelsPerMM);
}

void TLIPoint::FreeTools()
{
    FSign->FreeTools();
}

void TLIPoint::CalcSymbolBounds()
{
    FSign->CalcBounds();
}

uint8_t TLIPoint::SetEndCap(uint8_t value)
{
    uint8_t previous = TLINormLine::SetEndCap(value);
    for (int i = 0; i < FSign->Count(); ++i)
        if (TPointItem* primitive = FSign->GetPrimitive(i))
            primitive->SetEndCap(value);
    // This is the element's own earlier cap; the earlier caps of the sign's primitives are not
    // reported.
    return previous;
}

uint8_t TLIPoint::SetJoin(uint8_t value)
{
    uint8_t previous = TLINormLine::SetJoin(value);
    for (int i = 0; i < FSign->Count(); ++i)
        if (TPointItem* primitive = FSign->GetPrimitive(i))
            primitive->SetJoin(value);
    return previous;
}

void TLIPoint::LoadHeader(Stream& stream)
{
    TLINormLine::LoadHeader(stream);
    // The sign's list follows the header block in the stream, so SaveHeader must write in this
    // same order.
    FSign->LoadFromStream(stream);
}

void TLIPoint::SaveHeader(Stream& stream)
{
    TLINormLine::SaveHeader(stream);
    FSign->SaveToStream(stream);
}

void TLIPoint::UnpackHeader()
{
    TLINormLine::UnpackHeader();
    if (GetValue(Reserved1) || GetValue(SignAngle) || GetValue(Mode) || GetValue(Reserved2) || GetValue(Reserved3))
        return;
    GetValue(Reserved4);
}

void TLIPoint::PackHeader()
{
    TLINormLine::PackHeader();
    PutValue(Reserved1);
    PutValue(SignAngle);
    PutValue(Mode);
    PutValue(Reserved2);
    PutValue(Reserved3);
    PutValue(Reserved4);
}

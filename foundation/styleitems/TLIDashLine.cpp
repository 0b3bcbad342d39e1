#include "foundation/styleitems/TLIDashLine.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styles/StyleLibrary.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/PixelRound.h"
#include "platform/core/Numbers.h"

#include <cmath>

void TLIDashLine::Draw(TDrawInfo& info)
{
    if (!info.Points || info.Points->Count() < 2 || !info.DC)
        return;
    const TLinePoints& points = *info.Points;
    double l = info.LinePixelsPerMM;
    double d = Offset * l;
    bool continuous = Continuous != 0;
    TLinePoints dashes;
    if (std::fabs(d) > 0.5 && (FStat & STAT_DASH_ON_LINE)) {
        points.OffsetDashLine(continuous, &dashes, d, DashStart * l, DashPeriod * l, DashLength * l);
    } else if (std::fabs(d) > 0.5) {
        TLinePoints offset;
        points.OffsetLine(&offset, d);
        offset.DashLine(continuous, &dashes, DashStart * l, DashPeriod * l, DashLength * l);
    } else {
        points.DashLine(continuous, &dashes, DashStart * l, DashPeriod * l, DashLength * l);
    }
    if (dashes.Count() <= 1)
        return;
    CreateToolsColored(info.Color, l);
    SelectTools(*info.DC);
    StyleDrawPoints& buffer = StyleDrawBuffer();
    buffer.Clear();
    auto flush = [&] {
        if (buffer.Count() > 1)
            info.DC->Polyline(buffer.Points());
        buffer.Clear();
    };
    for (int i = 0; i < dashes.Count(); ++i) {
        uint8_t kind = dashes.GetKind(i);
        if (kind == KIND_PIECE_START)
            flush();
        else if (kind != KIND_VERTEX && kind != KIND_PIECE_END)
            continue;
        buffer.Add({RoundPixelClamped(dashes.GetX(i)), RoundPixelClamped(dashes.GetY(i))});
    }
    flush();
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

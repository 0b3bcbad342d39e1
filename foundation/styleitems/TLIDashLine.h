#pragma once
// A dashed stroke: dashes of DashLength every DashPeriod from DashStart
// (millimetres along the line). Continuous 1 runs the pattern on through
// every vertex, 0 restarts it at each breaking vertex. With an offset, Stat
// bit 0x2 lays the pattern on the line itself and offsets the dashes;
// without it the line is offset first.
// Header block (71 bytes): the 46 bytes of TLINormLine, then 46 DashStart,
// 54 DashPeriod, 62 DashLength (doubles), 70 Continuous (byte).

#include "foundation/styleitems/TLINormLine.h"

class TLIDashLine : public TLINormLine {
public:
    static constexpr uint32_t STAT_DASH_ON_LINE = 0x2;

    explicit TLIDashLine(TObject* owner = nullptr) : TLIDashLine(owner, LIST_CODE, 2, "Пунктирная линия") {}

    void Draw(TDrawInfo& info) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 71; }

    double DashStart = 0;  // mm
    double DashPeriod = 3; // mm
    double DashLength = 2; // mm
    uint8_t Continuous = 1;

protected:
    using TLINormLine::TLINormLine;
};

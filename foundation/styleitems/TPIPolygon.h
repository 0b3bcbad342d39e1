#pragma once
// A closed polygon of a sign, filled with the brush when Stat bit 0 is set.
// Stored as the polyline.

#include "foundation/styleitems/TPIPolyLine.h"

class TPIPolygon : public TPIPolyLine {
public:
    static constexpr uint16_t LIST_CODE = 0x1203;

    explicit TPIPolygon(TObject* owner = nullptr) : TPIPolyLine(owner, LIST_CODE, 3, "Контур") {}

    void DrawBody(TDrawInfo& info) override;
};

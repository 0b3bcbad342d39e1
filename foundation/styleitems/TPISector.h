#pragma once
// A sector of a sign: the arc with both radii drawn and the area filled.
// Stored as the arc.

#include "foundation/styleitems/TPIArc.h"

class TPISector : public TPIArc {
public:
    static constexpr uint16_t LIST_CODE = 0x1206;

    explicit TPISector(TObject* owner = nullptr) : TPIArc(owner, LIST_CODE, 6, "Сектор") {}

    void DrawBody(TDrawInfo& info) override;
};

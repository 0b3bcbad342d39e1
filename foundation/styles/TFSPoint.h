#pragma once
// A sign style (a map sign drawn at one point): its items are its variants
// (TFSSymbol), one per nominal map scale.

#include "foundation/styles/TFSGroup.h"

class TFSSymbol;

class TFSPoint : public TFSGroup {
public:
    static constexpr uint16_t LIST_CODE = 0x1282;

    explicit TFSPoint(TObject* owner = nullptr)
        : TFSGroup(owner, LIST_CODE, KIND_POINT, "Внемаштабный знак")
    {
    }

    // The variant rule of TFSGroup::VariantForScale; null when the answer is
    // not a TFSSymbol.
    TFSSymbol* SymbolForScale(double mapScale) const;
};

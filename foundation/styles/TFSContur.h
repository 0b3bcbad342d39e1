#pragma once
// An area style (fill and outline of a closed ring): its items are its
// variants (TFSSymContur), one per nominal map scale.

#include "foundation/styles/TFSGroup.h"

class TFSSymContur;

class TFSContur : public TFSGroup {
public:
    static constexpr uint16_t LIST_CODE = 0x1286;

    explicit TFSContur(TObject* owner = nullptr) : TFSGroup(owner, LIST_CODE, KIND_CONTUR, "Контур") {}

    // The variant rule of TFSGroup::VariantForScale; null when the answer is
    // not a TFSSymContur.
    TFSSymContur* SymConturForScale(double mapScale) const;
};

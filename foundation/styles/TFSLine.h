#pragma once
// A line style (drawn along a polyline): a style whose items are its
// variants (TFSSymbolLine), one per nominal map scale. Its list code is the
// one of its variants, 0x1284, as stored files carry it.

#include "foundation/styles/TFSGroup.h"

class TFSSymbolLine;

class TFSLine : public TFSGroup {
public:
    static constexpr uint16_t LIST_CODE = 0x1284;

    explicit TFSLine(TObject* owner = nullptr) : TFSGroup(owner, LIST_CODE, KIND_LINE, "Линия") {}

    // The variant rule of TFSGroup::VariantForScale; null when the answer is
    // not a TFSSymbolLine.
    TFSSymbolLine* SymbolLineForScale(double mapScale) const;
};

#pragma once
// One rule of a thematic data layer: when its condition chain holds, the
// host draws the object with Style (a value of 0 or less leaves the style)
// and Color (-1 leaves the colour).
//
// Stream form: Style, Color, a reserved int32, the condition chain
// (TCheckItem), a string list of the older family (signed 16-bit count, each
// string as length byte and characters), carried unchanged.

#include "foundation/persistence/TListString.h"
#include "foundation/persistence/TStObject.h"
#include "mapmodel/tables/TCheckItem.h"

#include <cstdint>

class TDBOformItem : public TStObject {
public:
    void LoadFromStream(Stream& stream) override;
    void SaveToStream(Stream& stream) override;

    // The condition chain on the current records of its tables.
    bool Evaluate() const { return Condition.Evaluate(); }
    bool Evaluate(RecordValues& values) const { return Condition.Evaluate(values); }

    int32_t Style = -1;
    int32_t Color = 0xFF0000;
    int32_t Reserved = 0;
    TCheckItem Condition;
    TListString Strings;
};

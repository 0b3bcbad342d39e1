#pragma once
// A text style (a label with its font, background box and frame): its
// items are its variants (TFSSymText), one per nominal map scale.

#include "foundation/styles/TFSGroup.h"

class TFSSymText;

class TFSText : public TFSGroup {
public:
    static constexpr uint16_t LIST_CODE = 0x1288;

    explicit TFSText(TObject* owner = nullptr) : TFSGroup(owner, LIST_CODE, KIND_TEXT, "Текст") {}

    // The variant rule of TFSGroup::VariantForScale; null when the answer is
    // not a TFSSymText.
    TFSSymText* SymTextForScale(double mapScale) const;
};

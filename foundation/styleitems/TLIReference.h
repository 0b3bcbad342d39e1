#pragma once
// Another line style of the same style file (Cod; -1 = none) drawn as an
// element: its variant for the map scale, every element in RefColor, along
// the line shifted by (ShiftX, ShiftY) device pixels.
// Header block (53 bytes): 0 Name (21), 21 Cod (int32), 25 ShiftX,
// 33 ShiftY, 41 a reserved double (kept as read), 49 RefColor (int32). The
// other inherited fields are not stored.
//
// The style is looked up by Cod at each drawing, so the stored code is
// never altered by drawing; references that lead back to a style are cut
// by StyleReferenceGuard.

#include "foundation/styleitems/TLINormLine.h"

class TFSLine;

class TLIReference : public TLINormLine {
public:
    static constexpr uint16_t REFERENCE_LIST_CODE = 0x1217;

    explicit TLIReference(TObject* owner = nullptr);

    void Draw(TDrawInfo& info) override;

    // The line style Cod names in the file of the holding variant, or null.
    TFSLine* ResolvedStyle() const;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 53; }

    int32_t Cod = -1;
    double ShiftX = 0; // device pixels
    double ShiftY = 0;
    double Reserved = 1.0;
    int32_t RefColor = 0;
};

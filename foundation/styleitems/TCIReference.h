#pragma once
// Another area style of the same style file (Cod; -1 = none) drawn as an
// element: in either pass of the holding style, the referenced style's
// variant for the map scale draws its outline pass.
// Header block (29 bytes): 0 Name (21), 21 a stored 32-bit value (kept as
// read), 25 Cod (int32). The other inherited fields are not stored.
//
// The style is looked up by Cod at each drawing, so the stored code is
// never altered by drawing; references that lead back to a style are cut
// by StyleReferenceGuard.

#include "foundation/styleitems/TConturItem.h"

class TFSContur;

class TCIReference : public TConturItem {
public:
    static constexpr uint16_t REFERENCE_LIST_CODE = 0x1225;

    explicit TCIReference(TObject* owner = nullptr) : TConturItem(owner, REFERENCE_LIST_CODE, 0, "Ссылка") {}

    void Draw(TDrawInfo& info, TFSSymContur& variant) override;
    void CreateToolsColored(const TDrawInfo& info, TFSSymContur& variant) override {}
    void SelectTools(Canvas& dc) override {}
    void CreateTools(TFSSymContur& variant, double mapScale, double pixelsPerMM) override {}
    void FreeTools() override {}

    // The area style Cod names in the file of variant, or null.
    TFSContur* ResolvedStyle(const TFSSymContur& variant) const;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 29; }

    int32_t Cod = -1;
    int32_t StoredValue = 0;
};

#pragma once
// A brush fill (pass 0) with a plain outline (pass 1). Color is the fill
// colour; BrushStyle is a TMBrush style (0 solid, 1 clear, 2..7 hatches);
// OutlineColor is the outline's colour and, with Stat bit 0x10, the
// background behind hatch lines.
// Header block (43 bytes): the 30 bytes of TConturItem, then 30 BrushStyle
// (byte), 31 OutlineWidth (double, mm), 39 OutlineColor (int32).
//
// Without an override colour it draws with the tools the variant made for
// the batch; an override makes tools for that one drawing.

#include "foundation/styleitems/TConturItem.h"

class TCINorm : public TConturItem {
public:
    static constexpr uint16_t NORM_LIST_CODE = 0x1222;
    static constexpr uint32_t STAT_OPAQUE_HATCH = 0x10;

    explicit TCINorm(TObject* owner = nullptr) : TConturItem(owner, NORM_LIST_CODE, 2, "Обычное заполнение") {}

    bool DrawsInPass(const TDrawInfo& info) const override;
    void Draw(TDrawInfo& info, TFSSymContur& variant) override;
    bool DrawFilledOutline(TDrawInfo& info, TFSSymContur& variant) override;
    void CreateToolsColored(const TDrawInfo& info, TFSSymContur& variant) override;
    void SelectTools(Canvas& dc) override;
    void CreateTools(TFSSymContur& variant, double mapScale, double pixelsPerMM) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 43; }

    uint8_t BrushStyle = 0;
    double OutlineWidth = 0; // mm
    int32_t OutlineColor = 0;

private:
    // The tools hold an override colour; the next drawing without one makes
    // them again in the stored colours, at the density of the last making.
    bool FToolsOverridden = false;
    double FToolsMapScale = 0;
    double FToolsPixelsPerMM = 0;
};

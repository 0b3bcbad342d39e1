#pragma once
// A text of a sign: Text written at the anchor (x, y) in mm with the font of
// TextAttr, Size mm high, aligned by Align (the flags of SetTextAlignment:
// 17 = left, baseline) and turned by Angle degrees on top of the drawing
// angle. Header block (244 bytes): the 42 bytes of TPointItem, then
//   42 x, 50 y, 58 Size (doubles), 66 Align (byte), 67 TextAttr (148-byte
//   font description), 215 Angle (double, degrees), 223 Text (length byte +
//   20 characters).
//
// Its font is made only by CreateTools: drawn without it, it writes nothing.
// The override colour replaces the text colour (target 0) or the
// background colour (target 1) for that drawing only. Angle is shown and
// set in degrees by the point accessors too (point 1 is (Angle, Size)).

#include "foundation/drawing/TFontDesc.h"
#include "foundation/styleitems/TPointItem.h"

#include <string>
#include <string_view>

class TPIText : public TPointItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1208;
    static constexpr int TEXT_CAPACITY = 20;

    explicit TPIText(TObject* owner = nullptr);

    void DrawBody(TDrawInfo& info) override;
    // Makes no tools; only remembers the override colour for the drawing.
    void CreateToolsColored(int32_t color, double pixelsPerMM) override;
    // Text colours, then the font or the stock system font.
    void SelectTools(Canvas& dc) override;
    // Keeps or makes the font from TextAttr; no pen or brush.
    void CreateTools(double pixelsPerMM) override;
    // Points: (x, y), (Angle, Size).
    double GetX(int i) const override;
    double GetY(int i) const override;
    void SetX(int i, double value) override;
    void SetY(int i, double value) override;
    int PointCount() const override { return 2; }
    // The anchor alone.
    void CalcBounds() override;
    void Translate(double dx, double dy) override;
    void ScaleBy(double k) override;
    void Rotate(double degrees) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 244; }

    const std::string& Text() const { return FText; }
    // Cut to 20 characters.
    void SetText(std::string_view value);

    double x = 0.5;
    double y = 0;
    double Size = 2.0;
    uint8_t Align = 17;
    TFontDesc TextAttr;
    double Angle = 0;

private:
    // TextAttr with the override colour of this drawing.
    TFontDesc DrawingAttr() const;

    std::string FText;
    int32_t FOverrideColor = -1;
};

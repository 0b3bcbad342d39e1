#pragma once
// The base of the elements of a text style variant (TFSSymText): the font
// element that writes the text, the background box, the frame and
// references to other text styles. Header block (30 bytes here):
//   0 21 Name (length byte + 20 characters)   21 1 TIType
//   22 4 Color   26 4 Stat (stored, not used by drawing)
//
// Tools (pen, brush, font) exist between CreateTools and FreeTools; the
// element owns them. RefShiftX, RefShiftY (mm) are offsets a referring text
// reference sets for one drawing.

#include "foundation/persistence/TObjectList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Canvas;
class TDrawInfo;
class TFSSymText;
class TMBrush;
class TMFont;
class TMPen;
struct TTextPlacement;

class TTextItem : public TObjectList {
public:
    static constexpr int NAME_CAPACITY = 20;

    explicit TTextItem(TObject* owner = nullptr) : TTextItem(owner, 0, 0, "") {}
    ~TTextItem() override;

    virtual void Draw(TDrawInfo& info, const TTextPlacement& placement, const std::string& text) = 0;
    // The pen or the stock null pen, the brush or the stock null brush.
    virtual void SelectTools(Canvas& dc);
    virtual void CreateTools(double pixelsPerMM);
    virtual void FreeTools();

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 30; }

    const std::string& Name() const { return FName; }
    void SetName(std::string_view value);
    uint8_t TIType() const { return FTIType; }
    int32_t Color() const { return FColor; }
    void SetColor(int32_t value) { FColor = value; }
    int32_t Stat() const { return FStat; }
    void SetStat(int32_t value) { FStat = value; }

    TMPen* Pen() const { return FPen.get(); }
    TMBrush* Brush() const { return FBrush.get(); }
    TMFont* Font() const { return FFont.get(); }
    // The text variant holding the element, or null.
    TFSSymText* Variant() const;

    double RefShiftX = 0;
    double RefShiftY = 0;

protected:
    TTextItem(TObject* owner, uint16_t listCode, uint8_t tiType, const char* name);

    // The text as the variant's font element writes it, in device pixels:
    // the anchor turned back by the placement's angle, and the metrics of
    // the font it is written with.
    struct TextBox {
        double X = 0;
        double Y = 0;
        double Angle = 0;
        int Width = 0;
        int Height = 0;
        int Descent = 0;
        int ExternalLeading = 0;
        int Ascent = 0; // typographic
    };
    // The measuring pass of the background box and the frame: the first
    // font element of the variant sets up its font without writing, this
    // element's tools are selected, the background made opaque white and the
    // raster operation set by penMode (4 copy, 14 exclusive-or, 15 inverted
    // exclusive-or, others unchanged); then draw runs. Without a font
    // element nothing happens. Tools the font element made for the pass are
    // freed afterwards, also on failure.
    void DrawWithTextBox(TDrawInfo& info, const TTextPlacement& placement, const std::string& text, uint8_t penMode,
                         const std::function<void(const TextBox&)>& draw);

    std::string FName;
    uint8_t FTIType;
    int32_t FColor = 0;
    int32_t FStat = 0;

    std::unique_ptr<TMPen> FPen;
    std::unique_ptr<TMBrush> FBrush;
    std::unique_ptr<TMFont> FFont;
};

#pragma once
// How a text of a map document is drawn: face, cell height in millimetres,
// style, colour, alignment in its rectangle, charset and angle. A stream
// object of the newer family; field block: Name (text), Height f64, Style u8,
// Color i32, HorzAlign u8, VertAlign u8, Charset u8, Angle f64 (the name's
// size plus 24 bytes). A block that ends early leaves the later fields at
// their defaults.

#include "foundation/persistence/TStreamObject.h"

#include "platform/canvas/LogFont.h"
#include "platform/canvas/TRect.h"

#include <cstdint>
#include <string>

class Canvas;

class TFontParam : public TStreamObject {
public:
    explicit TFontParam(TObjectList* owner = nullptr) : TStreamObject(owner) {}

    static constexpr uint8_t STYLE_BOLD = 1;
    static constexpr uint8_t STYLE_ITALIC = 2;
    static constexpr uint8_t STYLE_UNDERLINE = 4;
    static constexpr uint8_t STYLE_STRIKEOUT = 8;

    std::string Name = "Arial";
    double Height = 3.5; // character cell height, millimetres
    uint8_t Style = 0;
    int32_t Color = 0;
    uint8_t HorzAlign = 0; // 0 left, 1 centre, 2 right
    uint8_t VertAlign = 1; // 0 top, 1 centre, 2 bottom, 3 centre
    uint8_t Charset = 1;   // 1: charset 204 (Cyrillic); 0: the default charset 1
    double Angle = 0;      // degrees

    // Not stored: the height in pixels ApplyToCanvas computed last.
    int32_t PixelHeight() const { return FPixelHeight; }

    int32_t FieldsSize() const override;
    void PackFields() override;
    void UnpackFields() override;
    // From another TFontParam only: every field including the pixel height,
    // and this object becomes modified; any other class raises
    // Exception "несовместимый тип данных".
    void Assign(TStreamObject& source) override;

    // Round(Height * 72 / 25.4).
    int GetSizePoints() const;
    void SetSizePoints(double points);

    // Selects a font of the description into the canvas (cell height
    // Round(Height * pixelsPerMM), kept as PixelHeight), sets the text
    // colour, text-alignment flags 0 and a transparent background.
    void ApplyToCanvas(Canvas& canvas, double pixelsPerMM);
    // Rectangle text output after ApplyToCanvas: VertAlign places the text by
    // moving the rectangle's top (the vertical format flags need one line).
    void DrawTextInRect(Canvas& canvas, const std::string& text, TRect rect);
    void ToLogFont(LogFont& logFont, double pixelsPerMM) const;
    // DT_* flags of HorzAlign and VertAlign.
    uint32_t GetDrawTextFormat() const;

private:
    uint8_t CharsetCode() const;
    int32_t FPixelHeight = 0;
};

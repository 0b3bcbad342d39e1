#pragma once
// A simple text style: font, colours and how a text fits its stored box.
//
// Record = common part + scalable u8, transparent u8, rotatable u8, size
// i32, face name (length byte + 255 CP1251 bytes), text colour u32,
// background colour u32, font style u8, reserved u8 (360 bytes).

#include "foundation/styles/TMapStyle.h"

#include "platform/canvas/LogFont.h"

#include <cstdint>
#include <string>

class TTextStyle : public TMapStyle {
public:
    static constexpr int RECORD_SIZE = 360;
    static constexpr int FACE_CAPACITY = 255;
    static constexpr uint16_t FLAG_CYRILLIC = 4;
    static constexpr uint8_t STYLE_BOLD = 1;
    static constexpr uint8_t STYLE_ITALIC = 2;
    static constexpr uint8_t STYLE_UNDERLINE = 4;
    static constexpr uint8_t STYLE_STRIKEOUT = 8;

    TTextStyle() : TMapStyle(KIND_TEXT) {}

    // Fitted to the stored box instead of drawn at a fixed size.
    uint8_t Scalable = 1;
    // No text background.
    uint8_t Transparent = 1;
    // Follows the direction of the stored box.
    uint8_t Rotatable = 1;
    int32_t Size = 16;
    std::string FaceName = "System";
    uint32_t TextColor = 0;
    uint32_t BackColor = 0xFFFFFF;
    uint8_t FontStyle = 0; // STYLE_* bits
    uint8_t Reserved = 0;

    bool GetCyrillic() const { return (Flags & FLAG_CYRILLIC) != 0; }
    void SetCyrillic(bool value);

    // Selects a font of the face (cut to 31 characters), cell height
    // round(Size × factor / 10) pixels, the style bits and character set 204
    // with the Cyrillic flag (else 0); then the colours of SetDCColors.
    void ApplyToCanvas(Canvas& canvas, double factor) override;
    void WriteRecord(Stream& stream) const override;
    void ReadRecord(Stream& stream) override;

    // The font description for direct text output: height −Size when
    // scalable (a character height), else +Size; weight 700 or 400; the
    // style bits; character set 204 with the Cyrillic flag, else 1 (the
    // default set; ApplyToCanvas uses 0); proof quality; the face cut to 31
    // characters; everything else 0.
    void GetLogFont(LogFont& logFont) const;
    // Text colour palette-mapped; background transparent, or opaque in the
    // palette-mapped background colour.
    void SetDCColors(Canvas& dc) const;
};

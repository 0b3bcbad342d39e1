#pragma once
// The stored font description record (148 bytes), kept raw inside the
// coordinate-catalogue parameters and the point styles' text element:
//
//   0   130  FontName: one length byte, then up to 129 characters (CP1251)
//   130   2  FontHeight: int16 size
//   132   1  FontStyle: bit 0 bold, 1 italic, 2 underline, 3 strike-out
//   133   3  padding
//   136   4  ColorText
//   140   4  ColorFon (background)
//   144   1  fTrans: 1 transparent background
//   145   3  padding
//
// FontHeight is read three ways by its users, each kept as it stands, since
// stored descriptions were sized for each of them: as points by
// SetCanvasFont, as the raw LOGFONT height by TMFont's AssignFontDesc, and
// converted by Round(h * 72 / 25.4) in FontDescToLogFont.

#include <cstdint>
#include <string>

class Stream;

struct TFontDesc {
    static constexpr size_t STORED_SIZE = 148;
    static constexpr int NAME_CAPACITY = 129;

    std::string FontName; // UTF-8
    int16_t FontHeight = 0;
    uint8_t FontStyle = 0;
    int32_t ColorText = 0;
    int32_t ColorFon = 0;
    uint8_t fTrans = 0;

    friend bool operator==(const TFontDesc&, const TFontDesc&) = default;

    // Padding is written as zeros and skipped on reading; the name's bytes
    // past its length are not kept.
    static TFontDesc ReadFrom(Stream& stream);
    void WriteTo(Stream& stream) const;
};

// The toolkit's default description, used to initialise new ones: "Arial",
// 10, no style, black text on white, transparent.
const TFontDesc& DefaultFontDesc();

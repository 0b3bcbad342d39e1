#pragma once
// Simple style files made by hand from the byte tables of the format, for
// the style tests: one entry of each kind, the polygon with a pattern.

#include "tests/support/TestSupport.h"

#include <string>

namespace mst {

inline std::string Zeros(size_t n)
{
    return std::string(n, '\0');
}

// An 8 × 8 one-bit BMP file image (94 bytes): black and white checks.
inline std::string CheckerBmp()
{
    return HexBytes("42 4D 5E 00 00 00 00 00 00 00 3E 00 00 00"   // file header, pixels at 62
                    "28 00 00 00 08 00 00 00 08 00 00 00 01 00 01 00" // 8 × 8, 1 plane, 1 bit
                    "00 00 00 00 20 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00"
                    "00 00 00 00 FF FF FF 00"                         // black, white
                    "AA 00 00 00 55 00 00 00 AA 00 00 00 55 00 00 00"
                    "AA 00 00 00 55 00 00 00 AA 00 00 00 55 00 00 00");
}

inline std::string Header(const char* countHex)
{
    return HexBytes("01 F0 00 00 00 00") + HexBytes(countHex);
}

// Polygon "Газон", code 100001, reserved field 1 = 01..08, pen dash-free
// green 0x008000 of 0.5 mm, fill 0x00FF00 as a cross hatch on white, opaque,
// with the checker pattern.
inline std::string PolygonEntry()
{
    return HexBytes("01 00") +                                    // entry kind
           HexBytes("01 F0 01 00") +                              // mark, kind
           HexBytes("05 C3 E0 E7 EE ED") + Zeros(55) +            // name (cp1251)
           HexBytes("00 00 A1 86 01 00") +                        // flags, code
           HexBytes("01 02 03 04 05 06 07 08") + Zeros(8) +       // reserved
           HexBytes("00 00 80 00 00 32 00") +                     // pen style, colour, width 50
           HexBytes("00 FF 00 00 06 FF FF FF 00 00 01") +         // fill, brush 6, back, opaque, pattern
           HexBytes("5E 00 00 00") + CheckerBmp();
}

// Line "Edge", code 200001, dashed red of 1 mm.
inline std::string LineEntry()
{
    return HexBytes("02 00") + HexBytes("01 F0 02 00") + HexBytes("04 45 64 67 65") + Zeros(56) +
           HexBytes("00 00 41 0D 03 00") + Zeros(16) + HexBytes("01 FF 00 00 00 64 00");
}

// Text "Подпись", code 300001, Cyrillic flag, scalable, opaque, rotatable,
// size 25, "Arial", blue on white, bold and underlined.
inline std::string TextEntry()
{
    return HexBytes("03 00") + HexBytes("01 F0 03 00") + HexBytes("07 CF EE E4 EF E8 F1 FC") + Zeros(53) +
           HexBytes("04 00 E1 93 04 00") + Zeros(16) + HexBytes("01 00 01 19 00 00 00") +
           HexBytes("05 41 72 69 61 6C") + Zeros(250) + HexBytes("00 00 FF 00 FF FF FF 00 05 00");
}

inline std::string AllKindsFile()
{
    return Header("03 00") + PolygonEntry() + LineEntry() + TextEntry();
}

} // namespace mst

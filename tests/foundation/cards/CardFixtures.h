#pragma once
// Stored records of data-card elements, written by hand from the record
// layout: class code, declared size, flags, name, note, visible byte, the
// class's fields, sub-item count (0), then pen / brush records and owned
// elements. Names and notes are empty (an int32 1 that counts 5 in the
// declared size), so every M-object part is 4 + 5 + 5 + 1 = 15 bytes.

#include "foundation/cards/TCarrier.h"
#include "foundation/cards/TEndSign.h"
#include "foundation/cards/TMCard.h"
#include "foundation/cards/TMLine.h"
#include "foundation/cards/TMShape.h"

#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <string>

namespace card_fixtures {

inline const std::string EMPTY_PART = "00 00 00 00  01 00 00 00  01 00 00 00  01 ";
inline const std::string NO_SUB_ITEMS = " 00 00 00 00 ";

// Pen 0x0000FF, width from 0.25 mm, solid, flat caps, miter joins, copy.
inline const std::string RED_PEN = "01 04 00 00  23 00 00 00 " + EMPTY_PART +
                                   "ff 00 00 00  ff ff ff ff  00 00 01 04  00 00 00 00 00 00 d0 3f" + NO_SUB_ITEMS;
// Pen black, width from 0.5 mm, round caps and joins.
inline const std::string BLACK_PEN = "01 04 00 00  23 00 00 00 " + EMPTY_PART +
                                     "00 00 00 00  ff ff ff ff  00 01 02 04  00 00 00 00 00 00 e0 3f" + NO_SUB_ITEMS;
// Brush 0x00FFFF (yellow), solid, reserved byte 3.
inline const std::string YELLOW_BRUSH =
    "02 04 00 00  15 00 00 00 " + EMPTY_PART + "ff ff 00 00  00 03" + NO_SUB_ITEMS;

// Line (1, 2)-(-1.5, 0.5) mm with the given pen.
inline std::string Line(const std::string& pen)
{
    return "03 02 00 00  2f 00 00 00 " + EMPTY_PART +
           "00 00 00 00 00 00 f0 3f  00 00 00 00 00 00 00 40"
           "00 00 00 00 00 00 f8 bf  00 00 00 00 00 00 e0 3f" +
           NO_SUB_ITEMS + pen;
}
inline const std::string LINE = Line(RED_PEN);

// Triangular arrow, size 2 mm, arrow 3 mm, notch 0.25, not turned; red pen
// (the brush is not stored).
inline const std::string END_SIGN = "02 02 00 00  29 00 00 00 " + EMPTY_PART +
                                    "08  00 00 00 00 00 00 00 40  00 00 00 00 00 00 08 40"
                                    "00 00 00 00 00 00 d0 3f  00" +
                                    NO_SUB_ITEMS + RED_PEN;

// Hidden always, shelf 50 mm, sized by the form; then link line (red pen),
// shelf line (black pen), end mark.
inline const std::string CARRIER = "01 02 00 00  19 00 00 00 " + EMPTY_PART +
                                   "01  00 00 00 00 00 00 49 40  01" + NO_SUB_ITEMS + Line(RED_PEN) +
                                   Line(BLACK_PEN) + END_SIGN;

// Star 20 x 10 mm, depth 0.5, not turned, angle 0, 5 rays, reserved 1.5,
// side shadow (2, -1) mm, reserved byte 7, shadow colour 0x808080; black
// pen, yellow brush.
inline std::string Shape(const std::string& rayCount)
{
    return "04 02 00 00  53 00 00 00 " + EMPTY_PART +
           "02  00 00 00 00 00 00 34 40  00 00 00 00 00 00 24 40  00 00 00 00 00 00 e0 3f"
           "00  00 00 00 00 00 00 00 00 " +
           rayCount +
           " 00 00 00 00 00 00 f8 3f"
           "01  00 00 00 00 00 00 00 40  00 00 00 00 00 00 f0 bf"
           "07  80 80 80 00" +
           NO_SUB_ITEMS + BLACK_PEN + YELLOW_BRUSH;
}
inline const std::string SHAPE = Shape("05 00 00 00");

// Shape background, base (5, 2.5) mm, reserved byte 9; then the shape.
inline const std::string CARD = "06 02 00 00  21 00 00 00 " + EMPTY_PART +
                                "01  00 00 00 00 00 00 14 40  00 00 00 00 00 00 04 40  09" + NO_SUB_ITEMS +
                                SHAPE;

template <class Element>
void Load(Element& element, const std::string& hex)
{
    MemoryStream in(HexBytes(hex));
    element.LoadFromStream(in, true);
}

inline std::string Saved(TMObject& element)
{
    MemoryStream out;
    element.SaveToStream(out);
    return out.Bytes();
}

} // namespace card_fixtures

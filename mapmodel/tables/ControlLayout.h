#pragma once
// Placement and font of one control of an input form (276 bytes in the table
// settings file): the caption or the value of a field placed on the record
// view, or the name or value label of a field drawn on the map.
//
//   0    int16  X   record view: left of the control in pixels; map label:
//   2    int16  Y   offset from the centre of the object's box in millimetres
//   4    int16  Width    on the drawing (times the drawing's pixels per mm)
//   6    int16  Height
//   8    252    FontName, text of capacity 251
//   260  int16  FontHeight (record view: pixel height; map labels: points)
//   262  2      padding (kept as read)
//   264  int32  FontColor
//   268  int32  BackColor
//   272  uint8  FontStyle: bit 0 bold, 1 italic, 2 underline, 3 strike-out
//   273  uint8  Alignment: 0 left, 1 right, 2 centre
//   274  int16  Flags: bit 0 transparent background, bit 3 Cyrillic character
//               set, bits 4..7 vertical alignment (0 top, 0x10 baseline,
//               0x20 bottom)

#include "platform/canvas/LogFont.h"

#include <cstdint>
#include <string>

class Stream;

constexpr int LAYOUT_FONT_NAME_CAPACITY = 251;
constexpr int16_t LAYOUT_TRANSPARENT = 0x1;
constexpr int16_t LAYOUT_CYRILLIC = 0x8;

struct ControlLayout {
    static constexpr size_t STORED_SIZE = 276;

    int16_t X = 0;
    int16_t Y = 0;
    int16_t Width = 0;
    int16_t Height = 0;
    std::string FontName;
    int16_t FontHeight = 0;
    int32_t FontColor = 0;
    int32_t BackColor = 0;
    uint8_t FontStyle = 0;
    uint8_t Alignment = 0;
    int16_t Flags = 0;

    void Read(Stream& stream);
    void Write(Stream& stream) const;

private:
    std::string FFontNameRaw;
    uint16_t FPadding = 0;
};

// 0, 0, 100 × 20, "Arial" of height 8, black on white, style 0, alignment 0,
// flags 8 (Cyrillic character set).
void InitControlLayout(ControlLayout& layout);
// Name, height, style and colour of the layout; background, alignment and
// flags are not applied.
void SetFontFromLayout(LogFont& font, int32_t& color, const ControlLayout& layout);

#pragma once
// One text of a map label (the value or the name of a linked record's field)
// written next to an object on a drawing. The layout's offsets are
// millimetres from the object's point, both taken by the horizontal density;
// its font height is in points.

#include <string>

class Canvas;
struct ControlLayout;

// At (x, y) plus the offsets: the layout's colours, font, style, character
// set (204 with the Cyrillic flag, else 1), horizontal and vertical
// alignment and background mode. The device keeps the alignment, colours and
// background mode the label set; its font is put back.
void DrawMapLabelText(Canvas& dc, const std::string& text, const ControlLayout& layout, double x, double y,
                      double pixelsPerMM);

#pragma once
// The colour swatch of the settings and style dialogs and the colour-choice
// function behind it. A swatch is any widget used as a paint box: its owner
// calls PaintColorSwatch from the widget's paint event (an event filter or
// paintEvent), and SelectColorDialog repaints it after a choice.

#include <cstdint>

class Canvas;
class QWidget;

// Paints the swatch on a canvas of the given size: the program palette
// selected, a solid brush of the colour (palette-mapped against the program
// palette), a black 1-pixel pen, a rectangle from (1, 1) to (width - 1,
// height - 1). The canvas's palette, pen and brush are put back afterwards,
// also when drawing fails.
void PaintColorSwatch(Canvas& canvas, int width, int height, uint32_t color);
// The same on the widget; call it only while the widget paints.
void PaintColorSwatch(QWidget& box, uint32_t color);

// Shows "Выбор цвета" on the program palette with the colour. On OK the
// chosen colour goes into `color`, the box (when given) is repainted and the
// answer is true; otherwise false and the colour stays.
bool SelectColorDialog(QWidget* box, uint32_t& color);

/*
 * Defines the window's rubber line painting, which leaves the canvas untouched.
 */
#include "app/TMapWindow.h"

void TMapWindow::PaintRubberLines(Canvas& /*canvas*/) {}

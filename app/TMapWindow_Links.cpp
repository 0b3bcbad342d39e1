/*
 * Defines the window's link mark painting, which leaves the canvas untouched.
 */
#include "app/TMapWindow.h"

void TMapWindow::PaintLinkMarks(Canvas& /*canvas*/) {}

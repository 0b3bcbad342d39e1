#pragma once
// The extent of a text on the screen, for layouts made before anything is
// drawn (callout notes, the edit overlay, the text layer).

#include "platform/canvas/LogFont.h"
#include "platform/canvas/TSize.h"

#include <string>

// Width and cell height, in screen pixels, of the first `count` characters
// of `text` (UTF-8; a count past the end takes the whole text) in the font
// the LOGFONT describes. Measured on a scratch device of the screen's
// density that lives only for the call. Needs a running QGuiApplication,
// as every font does.
TSize MeasureText(const std::string& text, int count, const LogFont& font);

#pragma once
// Resolution of the colour values the system draws with (0x00BBGGRR) into
// plain RGB. The top byte selects the kind: 0x00 and 0x02 plain RGB, 0x01 a
// palette entry (low 16 bits), 0xFF a system colour (low byte a COLOR_*
// index, taken from the Qt palette of the running application).
//
// The program palette belongs to foundation; it installs a source here so
// that canvases without a palette of their own resolve palette-index
// colours through it. GUI thread only, like all drawing.

#include "platform/canvas/ColorPalette.h"

#include <QColor>
#include <cstdint>
#include <functional>

using PaletteSource = std::function<PaletteHandle()>;

// Installs the program palette source; returns the previous one (tests put
// it back). An empty source means: no program palette.
PaletteSource SetProgramPaletteSource(PaletteSource source);
PaletteHandle ProgramPaletteForCanvas();

// A system colour by its COLOR_* index, as 0x00BBGGRR. Without a running
// GUI application, or for an index with no counterpart, a fixed grey scheme.
uint32_t SystemColorRgb(int index);

// The RGB value (0x00BBGGRR) of a colour. A palette-index colour uses the
// given palette, else the program palette; without either, or with an index
// past the palette, it is black.
uint32_t ResolveColorRgb(uint32_t color, const ColorPalette* palette);

// 0x00BBGGRR → opaque QColor and back.
QColor RgbToQColor(uint32_t rgb);
uint32_t QColorToRgb(const QColor& color);

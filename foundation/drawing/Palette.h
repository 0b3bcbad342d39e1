#pragma once
// The program palette and the palette mode. The palette is read from a text
// palette file (*.pal) and set by the main window at start-up (and by the
// map-notes layer before each of its draws); while palette mode is on,
// PaletteColor replaces drawn colours by palette-index colours of the
// nearest entry, which the canvas resolves through the program palette.
//
// GUI thread only, like all drawing.

#include "platform/canvas/ColorPalette.h"

#include <cstdint>
#include <string>

// None at start. Setting it also installs the program palette as the
// canvas's palette source, so palette-index colours resolve through it.
PaletteHandle ProgramPalette();
void SetProgramPalette(PaletteHandle palette);

// Off (0) at start; the program settings switch it on, printing switches it
// off for the time of a print.
uint8_t PaletteMode();
void SetPaletteMode(uint8_t mode);

// When PaletteMode is on: the palette-index colour (0x01000000 | index) of
// the ProgramPalette entry nearest to the colour; otherwise, or without a
// program palette, the colour unchanged.
uint32_t PaletteColor(uint32_t color);
// The same against a given palette (null: the colour unchanged).
uint32_t PaletteColorOf(const ColorPalette* palette, uint32_t color);

// Reads a palette file: whole numbers separated by blanks or line breaks,
// three per entry (red, green, blue), at most 255 entries; the rest are
// black. A file that cannot be opened, or a field that is not a number (or an
// entry cut short by the end of the file), raises EInOutError. The caller
// owns the returned palette.
PaletteHandle LoadPaletteFile(const std::string& fileName);

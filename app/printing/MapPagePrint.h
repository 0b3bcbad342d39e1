#pragma once
// Printing the map on printer pages at true paper scale: one page (the map
// rectangle between the margins, with an optional frame) or a free sheet cut
// into pages, each page a print job of its own with cut lines between the
// pages. The raster block cache is off and, for a colour print, the
// program's palette mode too while a page is drawn; both come back on every
// way out, and every begun document is ended.

#include "app/printing/MapPrintSettings.h"
#include "platform/canvas/ColorPalette.h"

#include <cstdint>
#include <string>

class Printer;
class TMap;

// Draw flags of a printed page over the base (DRAW_VERTEX_MARKERS while the
// map is edited).
inline constexpr uint8_t PRINT_DRAW_FLAGS = 3;

// Title of a printed map: "Фрагмент карты " and the map's name.
std::string PrintTitle(const TMap& map);

struct PagePrintContext {
    uint8_t DrawFlagsBase = 0;
    PaletteHandle Palette;        // selected into the page; may be null
    bool RasterCacheAfter = true; // the raster cache setting to restore
};

// Prints one page: MapFrame into MapRect, then the frame. False when the
// user cancelled the output file; printer errors and failing layers
// propagate after the document has been ended.
bool PrintOnePage(Printer& printer, TMap& map, const MapPrintSettings& s, const PagePrintContext& context);

// Prints the free sheet around the centre, page by page, each a document
// titled with the map name, the column and the row. A printer that writes
// files asks for one file and writes "<name>-<row>-<column>.pdf" beside it.
// Returns the number of pages printed (0 when the user cancelled the file);
// an error stops the pages not yet printed and propagates.
int PrintFreeSheetPages(Printer& printer, TMap& map, const MapPrintSettings& s, double centerX, double centerY,
                        const PagePrintContext& context);

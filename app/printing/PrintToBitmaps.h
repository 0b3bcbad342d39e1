#pragma once
// The map export into bitmap files: the sheet of a print (the paper, or the
// free sheet) rendered at a chosen resolution and cut into fragments, one
// BMP file per fragment named <name>-<row>-<column>.bmp.
//
// A fragment is drawn in bands of at most BITMAP_BAND_ROWS rows: each band
// is a canvas over those rows alone, translated so that it keeps the whole
// fragment's coordinates (fills, hatches and sign grids anchored at the
// origin stay in phase), on which the map and the fragment's edges are
// drawn as for the whole fragment; its rows go straight to their place in
// the file. Memory holds one band, and the file equals the fragment drawn in
// one piece, pixel for pixel.

#include "foundation/geometry/TRectDouble.h"
#include "platform/canvas/ColorPalette.h"
#include "platform/canvas/TRect.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;
class TMap;
struct MapPrintSettings;

// The raster export parameters: one program-wide record, kept while the
// program runs and not saved.
struct RasterExportSettings {
    static constexpr size_t NAME_CAPACITY = 200; // RastrFileName, RastrFolder

    int32_t RastrDpi = 200;
    // Size of one fragment, mm (replaced by the sheet size at the start of
    // every export).
    double RastrWidth = 210;
    double RastrHeight = 297;
    std::string RastrFileName = "rastr";
    std::string RastrFolder;
    // Colour depth choice 0 ... 6 (IndexToPixelFormat); 5 is 24 bits.
    int32_t RastrPixelFormat = 5;
};

// The program-wide record. GUI thread only.
RasterExportSettings& RastrParams();

// Colour depth choice to bits per pixel: 0 one bit, 1 four, 2 eight,
// 3 fifteen, 4 sixteen, 5 twenty-four, 6 thirty-two; any other value the
// device's format, 32 bits on this platform.
int IndexToPixelFormat(int index);

constexpr int BITMAP_BAND_ROWS = 2048;

// What one fragment shows: its area in fragment pixels and the piece of the
// sheet frame drawn there (HasMap false once the frame is used up).
struct BitmapFragment {
    int Row = 1;    // from the top, counted from 1
    int Column = 1; // from the left, counted from 1
    TRect Area;     // left, top, right, bottom
    TRectDouble Strip;
    bool HasMap = true;
    // Which edges lie on the sheet's outside (else between two fragments).
    bool OuterLeft = false;
    bool OuterTop = false;
    bool OuterRight = false;
    bool OuterBottom = false;
};

// The arithmetic of an export, from the print settings, the raster record
// and the centre of the print.
struct BitmapLayout {
    double PixelsPerMm = 0;
    int FragmentWidth = 0; // fw, fh: pixels of one fragment
    int FragmentHeight = 0;
    int SheetWidth = 0; // W, H: pixels of the sheet
    int SheetHeight = 0;
    int MarginLeft = 0;
    int MarginRight = 0;
    int MarginTop = 0;
    int MarginBottom = 0;
    TRectDouble Frame; // the sheet frame around the centre
    int Columns = 0;
    int Rows = 0;
    std::vector<BitmapFragment> Fragments; // row by row, top to bottom
};

// Lays out the fragments. Columns and rows are the sheet divided by the
// fragment, rounded up; when the map strips of that many fragments (each
// later fragment starting 2 pixels in and ending 2 before its edge) would
// end more than 2 pixels short of the frame's edge, fragments are added
// until they reach it. ERangeError for a resolution or scale that is not
// positive or a fragment of 4 pixels or fewer (no room for any map).
BitmapLayout LayoutBitmapFragments(const MapPrintSettings& print, const RasterExportSettings& raster,
                                   double centreX, double centreY);

// The file of a fragment: folder + "/" + name + "-" + row + "-" + column +
// ".bmp"; an empty folder is the current folder (never the root).
std::string BitmapFragmentFileName(const RasterExportSettings& raster, int row, int column);

// Writes every fragment of the layout. The 8-bit colour table is the
// palette loaded afresh from `paletteFile` for each file (the first load
// before any file is written), or the program palette when the name is
// empty. Outer sheet edges are drawn only with fViewRamk, cut lines always
// dotted; the whole fragment starts white. The raster block cache is off
// while the map is drawn and set to `rasterCacheAfter` afterwards, also
// after a failure. Errors (file creation, palette file) propagate; the
// files written so far stay.
void WriteBitmapFragments(TMap& map, const MapPrintSettings& print, const RasterExportSettings& raster,
                          const BitmapLayout& layout, uint8_t drawFlagsBase, const std::string& paletteFile,
                          bool rasterCacheAfter, int bandRows = BITMAP_BAND_ROWS);

// The program's palette file: the one of the settings when it exists, else
// map.pal in the program folder.
std::string ProgramPaletteFile();

// The whole command: the fragment size set to the sheet, TSetBitmap shown,
// and on OK the fragments written with the program's palette file. False
// when the dialog was cancelled.
bool PrintToBitmaps(QWidget* parent, TMap& map, double centreX, double centreY, uint8_t drawFlagsBase);

#pragma once
// The map copy: a rectangle of the map rendered at a chosen scale and
// resolution to the clipboard (enhanced metafile, bitmap or both) or to a
// file (enhanced metafile, bitmap with its ".lnk" georeference, or a plain
// metafile of the whole visible view).

#include "app/printing/TMapCopyParam.h"
#include "foundation/geometry/TRectDouble.h"
#include "mapmodel/map/TMinMax.h"

#include <QImage>
#include <cstdint>
#include <string>

class TMap;

// What the copy needs from the window it is made in.
struct MapCopyContext {
    double ViewScale = 1;      // the view's scale (denominator / 1000)
    TRectDouble VisibleFrame;  // the view's visible frame, for the plain metafile
    int ViewWidth = 0;         // the view's client size in screen pixels
    int ViewHeight = 0;
    int ScreenDpi = 96;
    uint8_t DrawFlagsBase = 0;
    std::string PaletteFile;   // the program's palette file, for bitmaps
    bool RasterCacheAfter = true;
};

struct MapCopySize {
    int Width = 0;
    int Height = 0;
};

// Pixels of the rectangle at scale denominator `scale` and `dpi`: metres ÷
// scale × 1000 give millimetres, ÷ 25.4 × dpi give pixels.
MapCopySize MapCopyPixels(const TMinMax& rect, double scale, int dpi);

// "<name>.lnk" beside the bitmap.
std::string MapCopyLinkFileName(const std::string& bitmapFile);
// The two lines of the side file: north-west corner "X;Y", south-east
// corner "X;Y", each ended by CR LF; numbers in up to 15 significant digits
// with "." as separator.
std::string MapCopyLinkText(const TMinMax& rect);

// The rectangle drawn into a white w × h picture of 32 bits; ERangeError
// when the picture cannot be allocated.
QImage RenderMapCopyImage(TMap& map, const TMinMax& rect, int w, int h, double scale, int dpi, uint8_t drawFlags,
                          const std::string& paletteFile, bool rasterCacheAfter);
// The picture in the depth of a pixel-format choice (0 ... 6), the colour
// tables those of the bitmap files.
QImage MapCopyImageInDepth(const QImage& image, int pixelFormat, const std::string& paletteFile);
// An enhanced metafile of the rectangle, as bytes.
std::string RenderMapCopyEmf(TMap& map, const TMinMax& rect, int w, int h, double scale, int dpi,
                             uint8_t drawFlags, bool rasterCacheAfter);

// The copy itself, with the settings `p`. Failures propagate as exceptions;
// a bitmap file already written stays without its side file when a later
// step failed.
void CopyMap(TMap& map, const TMinMax& rect, const TMapCopyParam& p, const MapCopyContext& c);

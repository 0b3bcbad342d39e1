#pragma once
// Fixtures of the sheet drawing tests: one-sheet (or small grid) catalogues
// whose blocks the test chooses, renders into a QImage through the Qt canvas,
// and pixel colours as the canvas writes them (0x00BBGGRR).
//
// Every sheet of the fixture is 250 × 250 map units (tile size 0.1 at
// 1:500): the first sheet spans X 1000..750 and Y 0..250, and each tile is
// 50 × 50 units.

#include "mapmodel/raster/RastrDrawParams.h"
#include "mapmodel/raster/TRastr.h"
#include "samples/RasterSheetGenerator.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

constexpr double SHEET_TOP_X = 1000;
constexpr double SHEET_SIDE = 250;
constexpr uint32_t WHITE_PAPER = 0xFFFFFF;
constexpr uint32_t GREEN_BELOW = 0x00C000;
constexpr uint32_t RED_INK = 0x0000FF;

// A monochrome block of side × side pixels with ink where ink(x, y).
SheetBlock MonoBlock(int side, const std::function<bool(int x, int y)>& ink, TDateTime date = 0);
// An 8-bit block of one palette colour (0x00BBGGRR).
SheetBlock SolidColourBlock(int side, uint32_t colour);

struct SheetCatalogueLayout {
    int Rows = 1;
    int Cols = 1;
    uint16_t Flags = 0;
    int16_t LabelPosition = TRastr::LABEL_NONE;
    std::string CatalogueFile = "plan.mrs";
};

// Writes the sheet file of every sheet from `sheet` and the catalogue; the
// sheets are named "Лист <r>-<c>" (1-based). Returns the catalogue's name.
std::string WriteSheetCatalogue(const std::string& folder, const SheetFileBuilder& sheet,
                                const SheetCatalogueLayout& layout = {});

// The view of the first sheet on a square of `pixels`: pixel rectangle
// 0..pixels both ways.
RastrDrawParams SheetView(Canvas* dc, int pixels);

// Draws the catalogue into an image of side × side pixels filled with
// `below` first.
QImage RenderCatalogue(const TRastr& rastr, RastrDrawParams params, int side, uint32_t below = WHITE_PAPER);

uint32_t PixelAt(const QImage& image, int x, int y);

#pragma once
// The paper arithmetic of map printing: printer metrics with the 10 mm rule,
// the preview geometry, the free sheet sizes entered in pages, the map
// rectangle of a one-page print and the cut of a free sheet into printer
// pages. Plain functions over the print settings record, so that the print
// dialog, the printing and the tests share one computation.

#include "app/printing/MapPrintSettings.h"
#include "foundation/geometry/TRectDouble.h"
#include "platform/canvas/TRect.h"

#include <optional>
#include <string>
#include <vector>

class Printer;

// Marker of the print dialog when the printer could not be queried.
inline constexpr const char* PRINTER_ERROR_MARK = "!!!^";

// Takes the metrics of the printer into the record (sizes in mm, pixels,
// strips, orientation) and applies the 10 mm rule. When the printer cannot
// report, assumes a 707 × 1000 pixel page at the screen's density and
// returns false.
bool QueryPrinterMetrics(const Printer& printer, MapPrintSettings& s, int screenDpi);
// Widens the right and bottom unprintable strips to at least 10 mm, taking
// the difference from the printable size.
void ApplyTenMmRule(MapPrintSettings& s);

// The preview in screen pixels: the page image, the page on it, the first
// printer page's printable area and the area between the margins.
struct PreviewLayout {
    int ImageWidth = 0;
    int ImageHeight = 0;
    TRect Page;
    TRect Printable;
    TRect MapArea;
};
// pixelsPerMm: screen pixels per millimetre. For a free sheet also stores
// SheetsAcross and SheetsDown in the record.
PreviewLayout LayoutPreview(MapPrintSettings& s, double pixelsPerMm);

// Width (across) or height of a free sheet of n printer pages, mm.
double SheetWidthForPages(const MapPrintSettings& s, int pages);
double SheetHeightForPages(const MapPrintSettings& s, int pages);

// What the dialog's entries hold when they are stored.
struct PrintEntries {
    bool ByPages = false; // "листов" selected
    int PagesAcross = 1;
    int PagesDown = 1;
    double SheetWidth = 0;  // mm, used without ByPages
    double SheetHeight = 0;
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
};
// Stores the entries that differ from the record. Returns true when the
// free sheet size changed (the dialog shows the new size in mm).
bool StoreEntries(MapPrintSettings& s, const PrintEntries& entries);

// Why a print cannot be laid out (a print scale below 1, margins that leave
// no map area, a printable size that cannot hold a page); nothing when it
// can.
std::optional<std::string> PrintRefusal(const MapPrintSettings& s);

// The map rectangle of a one-page print: MapRect on the page and MapFrame
// around the centre, at the record's scale. Call only when PrintRefusal
// gives nothing.
void ComputeMapFrame(MapPrintSettings& s, double centerX, double centerY);

// One printer page of a free sheet.
struct SheetPage {
    int Row = 0;    // from 1, top to bottom
    int Column = 0; // from 1, left to right
    TRect Device;   // drawn part of the page, printer pixels
    TRectDouble Strip; // the map shown there
    bool OuterTop = false, OuterBottom = false, OuterLeft = false, OuterRight = false;
};
struct FreeSheetPlan {
    TRectDouble Frame; // the whole sheet's map rectangle
    int Columns = 0;
    int Rows = 0;
    std::vector<SheetPage> Pages; // row by row
};
// Cuts the free sheet around the centre into pages. The columns and rows are
// laid until the strips reach the sheet frame's right and bottom edges, so
// the last page always ends at the sheet's edge. Call only when PrintRefusal
// gives nothing.
FreeSheetPlan PlanFreeSheet(const MapPrintSettings& s, double centerX, double centerY);

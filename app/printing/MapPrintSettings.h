#pragma once
// The map print settings: one program-wide record shared by the map print
// dialog, printing on pages, printing into bitmap files, the map copy and
// the record-card print. The fields with an ini key are read from and written
// to the section "Print" by the settings object (TVorlanCfg); the others live
// only while the program runs.
//
// The initial values below are those the program starts with; a settings
// read replaces every saved field (a missing key gives the read's own
// default, which differs for fViewRamk, fViewScale, WidthRamk and Copies).

#include "foundation/geometry/TRectDouble.h"
#include "platform/canvas/TRect.h"

#include <cstdint>
#include <string>

// Bits of MapPrintSettings::PrintOptions.
constexpr uint8_t poColor = 0x01;    // colour printing
constexpr uint8_t poFreePage = 0x02; // a free sheet over several pages
constexpr uint8_t poRastr = 0x04;    // print into bitmap files

struct MapPrintSettings {
    // Capacity of NamePrint in characters (code-page bytes).
    static constexpr size_t NAME_PRINT_CAPACITY = 80;

    // Chosen printer; empty: the platform's current printer.
    std::string NamePrint;
    double Scale = 1000; // print scale denominator (1:N)
    uint8_t PageOrient = 0; // 0 portrait, 1 landscape
    // Paper size, mm (refreshed from the printer by the print dialog).
    double SizeX = 210;
    double SizeY = 297;
    // Free sheet size, mm.
    double SizeFX = 520;
    double SizeFY = 530;
    // Printer pixels.
    int32_t PhysicalWidth = 0;
    int32_t PhysicalHeight = 0;
    int32_t PrintableWidth = 0;
    int32_t PrintableHeight = 0;
    int32_t DpiX = 100;
    int32_t DpiY = 100;
    // Unprintable strips, printer pixels.
    int32_t OffsetX = 0;
    int32_t RightGap = 0;
    int32_t OffsetY = 0;
    int32_t BottomGap = 0;
    // Margins, mm.
    double Left = 10;
    double Right = 10;
    double Top = 15;
    double Bottom = 15;
    // Map rectangle of a one-page print and its place on the page in printer
    // pixels.
    TRectDouble MapFrame;
    TRect MapRect;
    // Page counts shown for a free sheet.
    int32_t SheetsAcross = 0;
    int32_t SheetsDown = 0;
    // poColor | poFreePage | poRastr.
    uint8_t PrintOptions = 0;
    double PreviewZoom = 0.475;
    bool fViewRamk = false;  // frame around the map
    bool fViewScale = false; // scale caption
    double WidthRamk = 0;    // frame line width, mm
    int32_t Copies = 0;

    bool HasOption(uint8_t option) const { return (PrintOptions & option) != 0; }
    void SetOption(uint8_t option, bool on)
    {
        PrintOptions = static_cast<uint8_t>(on ? (PrintOptions | option) : (PrintOptions & ~option));
    }
};

// The program-wide record. GUI thread only.
MapPrintSettings& PrintSettings();

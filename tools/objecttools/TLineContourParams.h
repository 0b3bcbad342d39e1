#pragma once
// The options of the contour built along a line or contour. The main window
// owns one record for the whole run (it is not saved), so each build opens
// with the last settings.

#include <cstdint>

struct TLineContourParams {
    // Width of the strip, metres.
    double Width = 5.0;
    // 0 "по центру": centred on the line; 1 "слева": the line is the strip's
    // left edge (the strip lies to the right of its direction); 2 "справа":
    // the line is the right edge.
    uint8_t Construction = 2;
    // Rebuild on every change of the dialog.
    bool Preview = true;
    // Keep the strip's width at corners.
    bool ByWidth = true;
    bool FilletCorners = false;
    // Set by the build: the source is a contour.
    bool SourceClosed = false;
    // Only the offset outline, no strip.
    bool OutlineOnly = true;
};

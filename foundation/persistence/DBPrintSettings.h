#pragma once
// How a record card is printed: what its header holds, where the map frame
// goes and at which scale, and how the record's object is drawn over the
// map. The program's settings object keeps one of these and reads and
// writes it with its section "DBPrint"; the record view reads it through
// its host. Initial values are the defaults a missing key reads as.

#include <cstdint>

struct DBPrintSettings {
    // Header lines: the title, the record id, the sheet number and date.
    bool fPrintTitle = true;
    bool fPrintID = true;
    bool fPrintPageNumber = true;
    // Map frame: 0 none, 1 on the card above the fields, 2 on the card below
    // the fields, 3 on the first sheet before the fields (the fields start
    // on a new sheet), 4 on a new sheet after the fields.
    uint8_t DBPrintMap = 1;
    // Scale label: 0 none, 1 top left, 2 top right, 3 bottom left, 4 bottom
    // right.
    uint8_t DBPrintScale = 2;
    // The scale label lies inside the map frame, else on the sheet beside it.
    bool fScaleInMapFrame = false;
    // 0.5 mm borders around the map frame (and the no-object notice).
    bool fMapBorder = true;
    // The record's contour or line drawn over the map.
    bool fDrawSelectObject = true;
    // 0 the main window's scale, 1 fitted to the object, else MapScale.
    uint8_t DBPrintMapScale = 1;
    // Fixed scale denominator; also the least one when fNoMinScale is set.
    double MapScale = 2000;
    // 1: the sheet of a map of its own (modes 3 and 4) turns to landscape.
    uint8_t MapPageOrient = 0;
    // The window's and the fitted scale never go below MapScale.
    bool fNoMinScale = true;
    // Vertex markers of the drawn object.
    bool fViewPoints = true;
    // Line width of the drawn object, mm.
    double LineWidth = 0.5;
};

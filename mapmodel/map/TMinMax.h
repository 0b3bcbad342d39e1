#pragma once
// A frame picked on the map view, in map units: largest and smallest X
// (north), largest and smallest Y (east).

struct TMinMax {
    double MaxX = 0;
    double MinX = 0;
    double MaxY = 0;
    double MinY = 0;
};

#pragma once
// A point of two reals in survey coordinates: X north, Y east, map units.

struct TDblPoint {
    double X = 0;
    double Y = 0;
    friend bool operator==(const TDblPoint&, const TDblPoint&) = default;
};

#pragma once
// The place of one note found in a view: what the notes layer draws a flag
// at. An object of the older persistence family with no stream form of its
// own; it is never stored.

#include "foundation/persistence/TStObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class TMemoPoint : public TStObject {
public:
    TMemoPoint(double x, double y) : X(x), Y(y) {}

    double X = 0; // north
    double Y = 0; // east
    int32_t Tag = 0; // always 0
};

using TMemoPointList = std::vector<std::unique_ptr<TMemoPoint>>;

#pragma once
// One named point of a coordinate object: plane survey coordinates (X north,
// Y east) and the side from this point to the next one of the closed figure
// (the last point's side runs to the first). Its stored form has an empty
// field block: the owner recomputes the sides and the points are kept in
// coordinate files, not in streams.

#include "foundation/persistence/TStreamObject.h"

#include <cstdint>
#include <string>

// Characters (CP1251 bytes) a point name keeps.
constexpr int GEO_POINT_NAME_CAPACITY = 20;

class TGeoPoint : public TStreamObject {
public:
    explicit TGeoPoint(TObjectList* owner = nullptr) : TStreamObject(owner) {}

    double X = 0;
    double Y = 0;
    std::string Name;
    double SideLength = 0;
    // Radians, 0..2π from the X axis towards Y.
    double SideAngle = 0;
    // 1 when Name is not empty (set by the text reader).
    uint8_t Named = 0;
    // Both 1 for points read from a coordinate file, 0 in new points.
    uint8_t FromFile1 = 0;
    uint8_t FromFile2 = 0;
};

#pragma once
// One point of a geodetic point layer: name, X (north), Y (east), height and
// three further values that points read from a file leave at 0.
//
// Stream form: the name (length byte and 31 characters, 32 bytes), the five
// doubles (X, Y, height, the two further values), the 32-bit value.

#include "foundation/persistence/TStObject.h"

#include <cstdint>
#include <string>

constexpr int GEO_POINT_NAME_STORED = 31;

class TLayerGeoPoint : public TStObject {
public:
    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;

    std::string Name;
    double X = 0;
    double Y = 0;
    double Height = 0;
    double Value1 = 0;
    double Value2 = 0;
    int32_t Value3 = 0;
};

#pragma once
// A view of the map: centre X, Y (map units) and scale denominator; 24 bytes.

#include "foundation/persistence/TStObject.h"

class TMapViewPoint : public TStObject {
public:
    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;

    double X = 0;
    double Y = 0;
    double Scale = 1.0;
};

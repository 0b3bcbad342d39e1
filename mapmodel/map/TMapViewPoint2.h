#pragma once
// A remembered or current view: the view and Valid (1 once a draw set it);
// 28 bytes.

#include "mapmodel/map/TMapViewPoint.h"

#include <cstdint>

class TMapViewPoint2 : public TMapViewPoint {
public:
    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;

    int32_t Valid = 0;
};

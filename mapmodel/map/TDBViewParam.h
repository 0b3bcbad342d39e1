#pragma once
// Scale limits of the database view of an item (0 or less: no limit). The
// contour and line layers show data cards only within the data limits; the
// number limits are stored and edited only. 36 bytes.

#include "foundation/persistence/TStObject.h"

#include <cstdint>

class TDBViewParam : public TStObject {
public:
    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;
    bool DataViewInScale(double scale) const;

    double NumberMinScale = -1.0;
    double NumberMaxScale = -1.0;
    double DataMinScale = -1.0;
    double DataMaxScale = -1.0;
    int32_t Reserved = 0;
};

#pragma once
// A single persisted point (X north, Y east): the item of the style library's
// polyline element and the control point of the matrix transformation
// parameters. Field block: X, then Y (16 bytes); a block that stops after X
// leaves Y as it was.

#include "foundation/persistence/TStreamObject.h"

class TDoublePoint : public TStreamObject {
public:
    explicit TDoublePoint(TObjectList* owner = nullptr) : TStreamObject(owner) {}

    double X = 0;
    double Y = 0;

    int32_t FieldsSize() const override { return 16; }
    void PackFields() override;
    void UnpackFields() override;
};

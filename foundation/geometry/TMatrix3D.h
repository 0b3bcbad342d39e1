#pragma once
// A 3 x 3 transformation matrix, row by row.

#include "foundation/geometry/TMatrix.h"

class TMatrix3D : public TMatrix {
public:
    double Get(int row, int col) const override;
    void Set(int row, int col, double value) override;
    int RowCount() const override { return 3; }
    int ColCount() const override { return 3; }

    // Each starts from the identity. A rotation by angle maps (1, 0) to
    // (cos, sin).
    void SetRotation(double angle);
    void SetTranslation(double dx, double dy);
    void SetScale(double sx, double sy);

private:
    static bool Inside(int row, int col) { return row >= 0 && row < 3 && col >= 0 && col < 3; }
    double FItems[9] = {};
};

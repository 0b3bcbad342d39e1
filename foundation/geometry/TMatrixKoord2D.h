#pragma once
// A point list seen as a matrix of rows [X, Y, 1]. The view does not own the
// list; the list must outlive the view's use. Writing column 0 or 1 moves the
// point; column 2 is the constant 1 and ignores writes.

#include "foundation/geometry/TMatrix.h"

class TDblPoints;

class TMatrixKoord2D : public TMatrix {
public:
    double Get(int row, int col) const override;
    void Set(int row, int col, double value) override;
    int RowCount() const override;
    int ColCount() const override { return 3; }

    void SetPoints(TDblPoints* points) { FPoints = points; }
    TDblPoints* Points() const { return FPoints; }

private:
    bool HasRow(int row) const;
    TDblPoints* FPoints = nullptr;
};

#pragma once
// Matrices of doubles for plane transformations with homogeneous row vectors:
// a point is the row [X, Y, 1] multiplied from the left, so
// X' = X*M(0,0) + Y*M(1,0) + M(2,0) and Y' = X*M(0,1) + Y*M(1,1) + M(2,1).
// Element access outside a matrix never fails: reads give 0, writes are
// ignored.

#include "platform/core/TObject.h"

class TMatrix : public TObject {
public:
    virtual double Get(int row, int col) const { return 0; }
    virtual void Set(int row, int col, double value) {}
    virtual int RowCount() const { return 0; }
    virtual int ColCount() const { return 0; }

    void Fill(double value);
    void Clear() { Fill(0); }
    // Clear, then value on the diagonal; SetDiagonal(1.0) is the identity.
    void SetDiagonal(double value);
};

// c := a * b; returns c. Raises Exception "Ошибка умножения матриц!" when
// the sizes do not fit or c is a itself (the product would read elements it
// has already overwritten).
TMatrix& MultiplyMatrix(const TMatrix& a, const TMatrix& b, TMatrix& c);

/*
 * Stores nine elements row by row and builds each basic transform by changing a few elements of
 * the identity.
 */
#include "foundation/geometry/TMatrix3D.h"

#include <cmath>

double TMatrix3D::Get(int row, int col) const
{
    return Inside(row, col) ? FItems[row * 3 + col] : 0;
}

void TMatrix3D::Set(int row, int col, double value)
{
    if (Inside(row, col))
        FItems[row * 3 + col] = value;
}

void TMatrix3D::SetRotation(double angle)
{
    SetDiagonal(1.0);
    Set(0, 0, std::cos(angle));
    Set(1, 1, std::cos(angle));
    Set(0, 1, std::sin(angle));
    // With the minus here, a quarter turn takes (0, 1) to (-1, 0).
    Set(1, 0, -std::sin(angle));
}

void TMatrix3D::SetTranslation(double dx, double dy)
{
    SetDiagonal(1.0);
    Set(2, 0, dx);
    Set(2, 1, dy);
}

void TMatrix3D::SetScale(double sx, double sy)
{
    SetDiagonal(1.0);
    Set(0, 0, sx);
    Set(1, 1, sy);
}

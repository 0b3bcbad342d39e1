/*
 * Maps element access onto the attached point list, so a matrix product can read rows from one
 * list and write them into another.
 */
#include "foundation/geometry/TMatrixKoord2D.h"

#include "foundation/geometry/TDblPoints.h"

bool TMatrixKoord2D::HasRow(int row) const
{
    return FPoints && row >= 0 && row < FPoints->Count();
}

int TMatrixKoord2D::RowCount() const
{
    return FPoints ? FPoints->Count() : 0;
}

double TMatrixKoord2D::Get(int row, int col) const
{
    if (!HasRow(row))
        return 0;
    switch (col) {
    case 0:
        return FPoints->GetX(row);
    case 1:
        return FPoints->GetY(row);
    case 2:
        // This 1 makes row 2 of a transform act as the shift.
        return 1;
    default:
        return 0;
    }
}

void TMatrixKoord2D::Set(int row, int col, double value)
{
    if (!HasRow(row))
        return;
    if (col == 0)
        FPoints->SetX(row, value);
    else if (col == 1)
        FPoints->SetY(row, value);
}

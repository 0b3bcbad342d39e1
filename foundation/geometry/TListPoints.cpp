/*
 * Walks the list of rings through GetItem to sum or draw them, passing over entries that come back
 * null.
 */
#include "foundation/geometry/TListPoints.h"

#include "foundation/geometry/TPoints.h"

#include <cmath>

TPoints* TListPoints::GetItem(int i) const
{
    return ItemAs<TPoints>(i);
}

double TListPoints::GetTotalArea() const
{
    // Absolute values are added, so rings of opposite direction do not cancel out.
    double total = 0;
    for (int i = 0; i < Count(); ++i)
        if (TPoints* points = GetItem(i))
            total += std::fabs(points->GetArea());
    return total;
}

void TListPoints::Draw(Canvas& canvas, double scale, double topX, double leftY) const
{
    for (int i = 0; i < Count(); ++i)
        if (TPoints* points = GetItem(i))
            points->Draw(canvas, scale, topX, leftY);
}

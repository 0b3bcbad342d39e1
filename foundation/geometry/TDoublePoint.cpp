/*
 * Packs and unpacks X before Y; both methods must keep that order.
 */
#include "foundation/geometry/TDoublePoint.h"

void TDoublePoint::PackFields()
{
    PutValue(X);
    PutValue(Y);
}

void TDoublePoint::UnpackFields()
{
    if (GetValue(X))
        return;
    GetValue(Y);
}

/*
 * Streams points as whole line point records and derives the normal directions kept in their Value
 * fields.
 */
#include "foundation/geometry/TLnPoints.h"

#include "foundation/geometry/SurveyGeometry.h"

#include <cmath>

void TLnPoints::ReadPoint(int i, Stream& s)
{
    Rec(i) = ReadLinePointRec(s);
}

void TLnPoints::WritePoint(int i, Stream& s) const
{
    WriteLinePointRec(s, Rec(i));
}

void TLnPoints::CalcNormalAngles()
{
    int n = Count();
    if (n < 2)
        return;
    auto bearing = [this](int i) { return DblPointAngle(GetDblPoint(i), GetDblPoint(i + 1)); };
    // An end point has a single adjoining segment and takes its bearing alone. With 2 points the
    // loop is skipped and both ends get bearing(0) + pi/2.
    Rec(0).Value = bearing(0) + M_PI / 2;
    for (int i = 1; i < n - 1; ++i)
        Rec(i).Value = (bearing(i - 1) + bearing(i)) / 2 + M_PI / 2;
    Rec(n - 1).Value = bearing(n - 2) + M_PI / 2;
}

int TLnPoints::CountPositiveReals() const
{
    int count = 0;
    for (const TLinePointRec& r : FPoints)
        if (r.Value > 1e-199)
            ++count;
    return count;
}

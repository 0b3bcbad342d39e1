#pragma once
// A two-point similarity transform from a target system (points T1, T2) back
// to a source system (S1, S2): rotation by Angle1 − Angle2 and scaling by
// 1 / Ratio about the matched first points.

#include "foundation/geometry/TDblPoint.h"
#include "foundation/geometry/TRectDouble.h"
#include "platform/core/TObject.h"

class TRastrTransParam : public TObject {
public:
    TDblPoint S1, S2, T1, T2;

    // Direction angles of S1→S2 and T1→T2 and the lengths of both.
    double Angle1() const;
    double Angle2() const;
    double Length1() const;
    double Length2() const;
    // Length2 / Length1.
    double Ratio() const;
    // A target point in the source system.
    TDblPoint Transform(const TDblPoint& point) const;
    // The bounding rectangle of the four transformed corners.
    TRectDouble TransformRect(const TRectDouble& rect) const;
};

// The program-wide transform.
TRastrTransParam& RastrTransParam();

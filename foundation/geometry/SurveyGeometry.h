#pragma once
// Plane survey geometry: X is north, Y is east, direction angles are radians
// measured from north toward east (clockwise on the map). Distances are in
// the unit of the coordinates (metres for map coordinates).

#include "foundation/geometry/TDblPoint.h"
#include "foundation/geometry/TRectDouble.h"
#include "platform/canvas/TPoint.h"
#include "platform/core/Exception.h"

#include <cstdint>

class TDblPoints;

// Origin of GeoToLocal (radians); 0 until the georeference set-up sets it.
extern double GeoOriginLat;
extern double GeoOriginLon;

// Sphere radius of GeoToLocal, metres.
constexpr double GEO_SPHERE_RADIUS = 6367554.0;

// No sign handling: a negative angle needs all three parts negative.
double DmsToRad(double degrees, double minutes, double seconds);
double DegMinSecToRad(double degrees, double minutes, double seconds);
// Whole degrees 0..360 (360 is kept), whole minutes and seconds; seconds that
// round to 60 carry into the minutes.
void RadToDms(double angle, int& degrees, int& minutes, double& seconds);
// The angle brought into -pi..pi; all three parts carry its sign.
void RadToDmsSigned(double angle, int& degrees, int& minutes, double& seconds);
// Whole degrees 0..360 and decimal minutes of an angle in radians.
void RadToDm(double angle, int& degrees, double& minutes);

// 1 for values >= 0, else -1.
int SignOf(double value);

// Angle in -pi/2..3pi/2; a north-south difference within 1e-11 counts as none
// (two identical points give distance 0 and angle +pi/2).
void InverseProblem(double x1, double y1, double x2, double y2, double& distance, double& angle);
// As InverseProblem, the angle brought into 0..2pi.
void DblPointInverse(const TDblPoint& p1, const TDblPoint& p2, double& distance, double& angle);
void DirectProblem(double x0, double y0, double angle, double distance, double& x, double& y);

double Distance(double x1, double y1, double x2, double y2);
double DistanceXY(double x1, double y1, double x2, double y2);
double DblPointDistance(const TDblPoint& p1, const TDblPoint& p2);
double IntPointDistance(const TPoint& p1, const TPoint& p2);
// Signed distance of P0 from the line P1-P2: positive to the right of the
// direction P1 -> P2 on the map; 0 when P1 and P2 coincide exactly.
double PointToLineDistance(double x0, double y0, double x1, double y1, double x2, double y2);

// Direction angles P1 -> P2 in -pi..pi. Where the X difference counts as zero
// the answer is +pi/2 when Y2 > Y1, else -pi/2 (identical points: -pi/2).
// LineAngle and DblPointDirection: X equal by SameReal.
double LineAngle(double x1, double y1, double x2, double y2);
// X difference within 1e-11.
double DblPointAngle(const TDblPoint& p1, const TDblPoint& p2);
double DblPointDirection(const TDblPoint& p1, const TDblPoint& p2);
// x equal as integers.
double IntPointAngle(const TPoint& p1, const TPoint& p2);

// |b - a| < 1e-199: practically exact equality, used where the geometry must
// not treat nearly equal coordinates as the same.
inline bool SameReal(double a, double b)
{
    return (b - a < 0 ? a - b : b - a) < 1e-199;
}
// Strictly inside on all four sides: a point on the boundary is outside.
bool PointInBounds(const TRectDouble& bounds, double x, double y);

// Control points of an affine fit: source points S1..S4 (U in X, V in Y) and
// target points T1..T4.
struct TAffinePoints {
    TDblPoint Source[4];
    TDblPoint Target[4];
};

// One direction of a fitted transform: coefficients, the offsets added to the
// result and the reference point subtracted from the input.
struct TAffineHalf {
    double C0 = 0, C1 = 0, C2 = 0, C3 = 0;
    double O1 = 0, O2 = 0;
    double R1 = 0, R2 = 0;
};

struct TAffineTransform {
    TAffineHalf Forward; // source -> target
    TAffineHalf Reverse; // target -> source
};

// The control points leave the transform undetermined: S1->S3 is parallel to
// S2->S4 (or one of them has no length), or the same for the targets.
class ESingularTransform : public Exception {
public:
    ESingularTransform();
};

// Maps S1 onto T1 and S3 onto T3 exactly and the vector S2->S4 onto T2->T4.
// Throws ESingularTransform instead of producing infinite coefficients.
TAffineTransform CalcAffineTransform(const TAffinePoints& points);
void ApplyAffineTransform(const TAffineHalf& half, double u, double v, double& x, double& y);

// Spherical projection of latitude B and longitude L (radians) about
// (GeoOriginLat, GeoOriginLon), metres.
void GeoToLocal(double b, double l, double& x, double& y);

// Clears `target` and fills it with an arc of `radius` tangent to P1-P2 and
// P2-P3 with its centre inside the turn, one point per `step` of arc length
// (at most 180 steps). No turn, an arc shorter than half a step, a step of
// zero or less and an exact reversal leave the list empty.
void FilletCorner(const TDblPoint& p1, const TDblPoint& p2, const TDblPoint& p3, double radius, double step,
                  TDblPoints& target);

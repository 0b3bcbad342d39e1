#pragma once
// The program's one georeference: geographic latitude and longitude on a
// sphere, projected about an origin (GeoToLocal), then carried into the local
// plane system (X north, Y east, metres) by an affine transform fitted on
// four control points. Set up once at start-up from the read-only section
// "GeoReference" of MapKrd.ini; keys that are absent or do not read keep the
// values of the local system around the demo plan.
//
// Keys of the section: B0 and L0, the origin, each as "degrees minutes
// seconds" separated by blanks; X0 and Y0, the local coordinates of the
// origin; B1..B4 and L1..L4 the control points' latitude and longitude in
// the same form, X1..X4 and Y1..Y4 their local coordinates.

#include "foundation/geometry/SurveyGeometry.h"

#include <string>
#include <string_view>

class IniFile;

// An angle as written: degrees, minutes and seconds, no sign handling (a
// negative angle needs all three negative).
struct TGeoAngle {
    double Degrees = 0;
    double Minutes = 0;
    double Seconds = 0;
    double Radians() const { return DegMinSecToRad(Degrees, Minutes, Seconds); }
};

struct TGeoControlPoint {
    TGeoAngle B;
    TGeoAngle L;
    double X = 0;
    double Y = 0;
};

struct TGeoReferenceData {
    TGeoAngle B0;
    TGeoAngle L0;
    double X0 = 0;
    double Y0 = 0;
    TGeoControlPoint Points[4];
};

inline constexpr const char* GEO_REFERENCE_SECTION = "GeoReference";

// The local system of the demo plan: origin at its centre, the control
// points near its four corners, consistent with one another to a few
// millimetres.
TGeoReferenceData DefaultGeoReference();
// The section read over the defaults.
TGeoReferenceData ReadGeoReference(const IniFile& ini);

// Sets the origin of GeoToLocal and fits the transform. Never throws:
// control points that leave the transform undetermined are kept as that
// error, which every later conversion raises instead of giving infinite
// coordinates.
void InitGeoReference(const TGeoReferenceData& data);
// The fitted transform of the projected (u, v) to local (X, Y): its
// translation is (X0, Y0) and its reference point (0, 0). Raises
// ESingularTransform when the control points did not determine it. Before
// InitGeoReference runs, the defaults are set up.
const TAffineHalf& GeoReferenceTransform();
// Latitude and longitude (radians) to local X and Y in metres.
void GeoToLocalXY(double b, double l, double& x, double& y);

// The angle of an 11-character latitude or longitude field laid out as
// "ddd" "o" "mm.mmm" "'": characters 1..3 are the degrees and 5..10 the
// minutes, each trimmed; a part that is no number (a blank one among them)
// raises EConvertError.
double MaskedAngleToRad(std::string_view text);

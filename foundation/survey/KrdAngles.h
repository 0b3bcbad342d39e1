#pragma once
// Direction angles of the coordinate catalogue: X north, Y east, radians from
// the X axis towards Y, 0..2π.

#include "foundation/geometry/TDblPoint.h"

#include <string>

// How KrdAngleToStr shows an angle. The catalogue settings hold one; nothing
// in the program changes it from these values.
struct KrdAngleFormat {
    // 0 degrees, minutes and seconds; 1 degrees and decimal minutes; 2 radians.
    int AngleMode = 0;
    int Decimals = 2;
    // The text between width and precision of the seconds' number format.
    std::string Separator = ".";
};

// Distance and direction angle (0..2π) from one point to another.
void KrdInverse(const TDblPoint& from, const TDblPoint& to, double& length, double& angle);
double KrdDmsToRad(double degrees, double minutes, double seconds);
// Whole degrees 0..360 (360 itself stays), whole minutes, seconds; halves
// round to even and carries run up through the minutes into the degrees.
void KrdRadToDms(double radians, int& degrees, int& minutes, double& seconds);
// Whole degrees 0..360 and decimal minutes.
void KrdRadToDm(double radians, int& degrees, double& minutes);
// An angle split as it is shown, with `decimals` decimals in its last part:
// the last part is rounded to what is shown before anything carries, so a
// carry happens only when the shown value would read 60. Degrees run
// 0..360. Every text of an angle uses these; KrdRadToDms and KrdRadToDm,
// which carry at the nearest whole unit, stay for their other callers.
struct KrdShownDms {
    int Degrees = 0;
    int Minutes = 0;
    double Seconds = 0;
};
struct KrdShownDm {
    int Degrees = 0;
    double Minutes = 0;
};
KrdShownDms KrdShowDms(double radians, int decimals);
KrdShownDm KrdShowDm(double radians, int decimals);
// "%3d°%2d'" and "%5.2f\"" for mode 0, "%3d°" and "%5.2f'" for mode 1,
// "%.4f" radians for mode 2 (widths and precision from the format); an
// unknown mode gives an empty text. A format whose separator makes the
// number format invalid raises EConvertError.
std::string KrdAngleToStr(double radians, const KrdAngleFormat& format = KrdAngleFormat());
// +1 for values >= 0, else -1.
int KrdSign(double value);

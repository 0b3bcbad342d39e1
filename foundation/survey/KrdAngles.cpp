#include "foundation/survey/KrdAngles.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/persistence/TextHelpers.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The catalogue's rules are those of the survey geometry's own conversions;
// these names are the ones the catalogue code calls them by.

void KrdInverse(const TDblPoint& from, const TDblPoint& to, double& length, double& angle)
{
    DblPointInverse(from, to, length, angle);
}

double KrdDmsToRad(double degrees, double minutes, double seconds)
{
    return DmsToRad(degrees, minutes, seconds);
}

void KrdRadToDms(double radians, int& degrees, int& minutes, double& seconds)
{
    RadToDms(radians, degrees, minutes, seconds);
}

void KrdRadToDm(double radians, int& degrees, double& minutes)
{
    RadToDm(radians, degrees, minutes);
}

namespace {

// The angle in whole units of the last part shown (10^-decimals of a second
// or of a minute), counted from 0 up to 360 degrees.
int64_t ShownUnits(double radians, double unitsPerDegree)
{
    const double degrees = radians * 180.0 / M_PI;
    return int64_t(std::llround(std::clamp(degrees, 0.0, 360.0) * unitsPerDegree));
}

double Scale(int decimals)
{
    return std::pow(10.0, std::clamp(decimals, 0, 9));
}

} // namespace

KrdShownDms KrdShowDms(double radians, int decimals)
{
    const double scale = Scale(decimals);
    const int64_t perSecond = int64_t(scale);
    const int64_t units = ShownUnits(radians, 3600.0 * scale);
    KrdShownDms shown;
    shown.Degrees = int(units / (3600 * perSecond));
    shown.Minutes = int(units / (60 * perSecond) % 60);
    shown.Seconds = double(units % (60 * perSecond)) / scale;
    return shown;
}

KrdShownDm KrdShowDm(double radians, int decimals)
{
    const double scale = Scale(decimals);
    const int64_t perMinute = int64_t(scale);
    const int64_t units = ShownUnits(radians, 60.0 * scale);
    KrdShownDm shown;
    shown.Degrees = int(units / (60 * perMinute));
    shown.Minutes = double(units % (60 * perMinute)) / scale;
    return shown;
}

std::string KrdAngleToStr(double radians, const KrdAngleFormat& format)
{
    // The number format is put together from the settings, so it goes
    // through the checked single-number formatter, never through printf.
    const std::string numberFormat = "%" + std::to_string(format.Decimals + 3) + format.Separator +
                                     std::to_string(format.Decimals) + "f";
    switch (format.AngleMode) {
    case 0: {
        const KrdShownDms shown = KrdShowDms(radians, format.Decimals);
        return Format("%3d°%2d'", shown.Degrees, shown.Minutes) + FloatStr(numberFormat, shown.Seconds) + "\"";
    }
    case 1: {
        const KrdShownDm shown = KrdShowDm(radians, format.Decimals);
        return Format("%3d°", shown.Degrees) + FloatStr(numberFormat, shown.Minutes) + "'";
    }
    case 2:
        return Format("%.4f", radians);
    default:
        return {};
    }
}

int KrdSign(double value)
{
    return SignOf(value);
}

#include "foundation/survey/KrdAngles.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/persistence/TextHelpers.h"
#include "platform/core/TextUtils.h"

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

std::string KrdAngleToStr(double radians, const KrdAngleFormat& format)
{
    // The number format is put together from the settings, so it goes
    // through the checked single-number formatter, never through printf.
    const std::string numberFormat = "%" + std::to_string(format.Decimals + 3) + format.Separator +
                                     std::to_string(format.Decimals) + "f";
    switch (format.AngleMode) {
    case 0: {
        int degrees = 0, minutes = 0;
        double seconds = 0;
        KrdRadToDms(radians, degrees, minutes, seconds);
        return Format("%3d°%2d'", degrees, minutes) + FloatStr(numberFormat, seconds) + "\"";
    }
    case 1: {
        int degrees = 0;
        double minutes = 0;
        KrdRadToDm(radians, degrees, minutes);
        return Format("%3d°", degrees) + FloatStr(numberFormat, minutes) + "'";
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

/*
 * Splits an angle into whole degrees and minutes.
 */
#include "foundation/SurveyGeometry.h"

#include "platform/Numbers.h"

#include <cmath>

void RadToDm(double angle, int& degrees, double& minutes)
{
    double a = angle * 180.0 / M_PI;
    if (a < 0)
        a += 360.0;
    degrees = RoundToInt(a);
    minutes = (a - degrees) * 60.0;
    // Rounding takes 10.75 degrees to 11 and -15 minutes; borrowing a degree gives 10 and 45.
    if (minutes < 0) {
        minutes += 60.0;
        degrees -= 1;
    }
    if (RoundToInt(minutes) == 60) {
        degrees += 1;
        minutes = 0;
    }
    while (degrees > 360)
        degrees -= 360;
    while (degrees < 0)
        degrees += 360;
}

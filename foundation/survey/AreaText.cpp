/*
 * Formats areas given in square metres, taking the unit from the caller or from one shared flag.
 */
#include "foundation/survey/AreaText.h"

#include "platform/core/TextUtils.h"

bool& AreaInHectares()
{
    static bool hectares = true;
    return hectares;
}

std::string FormatArea(bool withUnit, double area, bool hectares)
{
    // One hectare is 10000 square metres: 12345 gives 1.2345.
    if (hectares)
        return Format("%.4f", area / 10000) + (withUnit ? " га" : "");
    return Format("%.2f", area) + (withUnit ? " кв.м" : "");
}

std::string FormatArea(bool withUnit, double area)
{
    return FormatArea(withUnit, area, AreaInHectares());
}

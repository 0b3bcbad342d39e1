/*
 * Hands out the single shared map print settings object, built at the first call.
 */
#include "app/MapPrintSettings.h"

MapPrintSettings& PrintSettings()
{
    static MapPrintSettings settings;
    return settings;
}

/*
 * Keeps the shared print settings record, created on first use.
 */
#include "app/printing/MapPrintSettings.h"

MapPrintSettings& PrintSettings()
{
    static MapPrintSettings settings;
    return settings;
}

/*
 * Holds the one settings object, built with its defaults on first use.
 */
#include "platform/core/FormatSettings.h"

FormatSettings& ProgramFormatSettings()
{
    static FormatSettings settings;
    return settings;
}

/*
 * Keeps one settings object, built on the first call and shared by reference.
 */
#include "platform/FormatSettings.h"

FormatSettings& ProgramFormatSettings()
{
    static FormatSettings settings;
    return settings;
}

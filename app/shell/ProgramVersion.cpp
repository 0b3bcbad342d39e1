/*
 * Supplies the version compiled in by the build and the executable's modification date, the latter
 * read afresh at each call and empty when no time is returned.
 */
#include "app/shell/ProgramVersion.h"

#include "platform/core/DateTime.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ProgramFolder.h"

#include <optional>

#ifndef VORLAN_PROGRAM_VERSION
#error "the build gives the project version as VORLAN_PROGRAM_VERSION"
#endif

std::string ProgramVersionText()
{
    return VORLAN_PROGRAM_VERSION;
}

std::string ProgramFileDateText()
{
    const std::optional<double> time = FileModTime(ProgramFileName());
    return time ? DateToText(UnixToDateTime(*time)) : std::string();
}

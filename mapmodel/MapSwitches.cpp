/*
 * Holds the program-wide map switches in one object, created on first use, and answers access and
 * folder questions from it.
 */
#include "mapmodel/MapSwitches.h"

#include "platform/Path.h"
#include "platform/ProgramFolder.h"

MapSwitches& Switches()
{
    static MapSwitches switches;
    return switches;
}

// Higher user levels open more bits: level 1 gives 0x3, so access levels 0 and 1 are open and 2 is
// closed. Any value outside 0..2, negative ones included, gets 0xF.
void SetAccessMask(int userLevel)
{
    switch (userLevel) {
    case 0:
        Switches().AccessMask = 0x1;
        break;
    case 1:
        Switches().AccessMask = 0x3;
        break;
    case 2:
        Switches().AccessMask = 0x7;
        break;
    default:
        Switches().AccessMask = 0xF;
        break;
    }
}

bool IsAccessOpen(uint8_t accessLevel)
{
    // The range test comes first and keeps the shift within eight bits.
    return accessLevel <= 7 && (Switches().AccessMask & (1u << accessLevel)) != 0;
}

std::string MapProgramFolder()
{
    std::string folder = Switches().ProgramFolder.empty() ? ProgramFolder() : Switches().ProgramFolder;
    // Stops at one character, so a root folder "/" survives.
    while (folder.size() > 1 && IsSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

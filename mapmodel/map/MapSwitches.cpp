/*
 * Holds the program-wide settings and small functions that read or set parts of them. Switches
 * builds the object on first use and hands out the same one afterwards, so a change shows
 * everywhere. SetAccessMask turns a user level into bits, and IsAccessOpen tests one of them.
 */
#include "mapmodel/map/MapSwitches.h"

#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/styles/TStyleFiles.h"

#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"

namespace {

// The style library of the foundation, unless the shell or a test installs
// other services.
MapSwitches MakeDefaultSwitches()
{
    MapSwitches s;
    s.StyleFileRegistryEntry = [](int index) -> TStyleFile* {
        // The pointer is for the caller's immediate use: the registry may
        // free the file on its next reload.
        TStyleFiles& files = StyleFiles();
        return index >= 0 && index < files.Count() ? files.GetFile(index).get() : nullptr;
    };
    s.LoadStyleFile = [](const std::string& fileName) {
        auto file = std::make_shared<TStyleFile>();
        file->LoadFromFile(fileName);
        return file;
    };
    return s;
}

} // namespace

MapSwitches& Switches()
{
    static MapSwitches switches = MakeDefaultSwitches();
    return switches;
}

void SetAccessMask(int userLevel)
{
    // Level n opens access levels 0 to n: level 1 gives 0x3, bits 0 and 1. Other values, negative
    // ones included, open levels 0 to 3.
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
    // The bound comes before the shift, because shifting by the type's width or more is undefined.
    return accessLevel <= 7 && (Switches().AccessMask & (1u << accessLevel)) != 0;
}

int AccessLevelToIndex(uint8_t accessLevel)
{
    return accessLevel & 0x7F;
}

uint8_t IndexToAccessLevel(int index)
{
    // Other indexes fall back to level 0, which every mask set above leaves open.
    return (index >= 1 && index <= 3) ? static_cast<uint8_t>(index) : 0;
}

std::string MapProgramFolder()
{
    std::string folder = Switches().ProgramFolder.empty() ? ProgramFolder() : Switches().ProgramFolder;
    // Stops at one character, so a root folder of a single separator does not become empty.
    while (folder.size() > 1 && IsSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

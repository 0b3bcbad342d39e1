#pragma once
// What the map open dialog lists of one map file: read from the leading
// fields of the map header only (list code, map name, description lines,
// access level); the layers are never read here. Owned by the dialog's list.

#include "foundation/persistence/TListString.h"

#include <cstdint>
#include <string>

class Stream;

class TMapParam {
public:
    // Name of the file as found in the folder, without the folder. Kept
    // whole: the dialog builds the chosen path from it, and a cut name would
    // point at another file.
    std::string FileName;
    // The map's name, read whole.
    std::string MapName;
    // The map's description lines; created and freed with the record.
    TListString Description;
    // 0..3 in a sound map; other values are kept as read.
    uint8_t AccessLevel = 0;

    // Keeps the name and reads the header from `folder` + name (the folder
    // empty or ending in a separator). Raises EMapLoad
    // "Несовпадение кода-определителя данных" for another list code, and the
    // platform's open and read errors for a file that cannot be opened or is
    // too short. The file is closed in every case.
    void ReadHeader(const std::string& fileName, const std::string& folder = {});
    // The header fields from the stream's position on.
    void ReadHeader(Stream& stream);
};

// The access level as the open dialog shows it: "общий", "ДСП", "секретно",
// "сов. секретно"; empty for any other value.
std::string AccessLevelText(int level);

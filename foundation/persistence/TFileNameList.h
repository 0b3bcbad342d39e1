#pragma once
// The most-recently-used list of file names (newest first) kept in one ini
// section: "FileCount", then "FileName0", "FileName1", ...

#include "foundation/persistence/TStrList.h"

#include <cstdint>
#include <string>

class IniFile;

class TFileNameList : public TStrList {
public:
    TFileNameList() = default;

    // Moves Name to the top when it is in the list (exact, case-sensitive
    // match), else inserts it at the top and drops the last name when the
    // list then holds more than MaxCount.
    void AddFile(const std::string& name);
    // Replaces the list with the section's names, empty ones included.
    void LoadFromIni(const IniFile& ini);
    // Keys of higher numbers left from a longer list stay in the file.
    void SaveToIni(IniFile& ini) const;
    const std::string& GetFileName(int index) const { return Get(index); }
    // DisplayMode 0: as stored; 1: file name; 2: file name without
    // extension; any other mode: empty. Stored names may use "\".
    std::string GetDisplayName(int index) const;

    const std::string& Section() const { return FSection; }
    void SetSection(const std::string& section) { FSection = section; }
    uint8_t DisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(uint8_t mode) { FDisplayMode = mode; }
    int MaxCount() const { return FMaxCount; }
    void SetMaxCount(int count) { FMaxCount = count; }

private:
    std::string FSection = "FileList";
    uint8_t FDisplayMode = 1;
    int FMaxCount = 10;
};

/*
 * Runs the life cycle of ini-backed settings, with descendants supplying the file name, defaults
 * and keys. Setup applies the defaults, fixes the full file name and then loads. Load and Save
 * each open the ini file afresh under that name, so neither means anything before Setup.
 */
#include "database/tree/TIniConfig.h"

#include "platform/files/FileSystem.h"
#include "platform/files/IniFile.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"

std::string TIniConfig::IniFileName() const
{
    return ChangeExtension(FileNamePart(ProgramFileName()), ".ini");
}

void TIniConfig::Setup(const std::string& folder)
{
    SetDefaults();
    FExeFolder = IncludeTrailingSeparator(ProgramFolder());
    if (FExeFolder.empty())
        FExeFolder = IncludeTrailingSeparator(CurrentFolder());
    FFileName = IncludeTrailingSeparator(folder.empty() ? FExeFolder : folder) + IniFileName();
    Load();
}

void TIniConfig::Load()
{
    IniFile ini(FFileName);
    ReadSettings(ini);
}

void TIniConfig::Save()
{
    IniFile ini(FFileName);
    WriteSettings(ini);
    ini.UpdateFile();
}

void TDBConfig::SetDefaults()
{
    UseBDE = false;
    DatabaseList = "Database.lsb";
}

void TDBConfig::ReadSettings(IniFile& ini)
{
    // The fallback is the default, not the current value, so reloading a file without this key
    // discards what was set in memory.
    UseBDE = ini.ReadBool(SECTION, "UseBDE", false);
    DatabaseList = ini.ReadString(SECTION, "DatabaseList", "Database.lsb");
}

void TDBConfig::WriteSettings(IniFile& ini)
{
    ini.WriteBool(SECTION, "UseBDE", UseBDE);
    ini.WriteString(SECTION, "DatabaseList", DatabaseList);
}

#pragma once
// Base of the program's settings object, bound to an ini file named after
// the executable. A descendant fills in ReadSettings and WriteSettings, which
// use Ini() while Load or Save runs.
//
// The settings are read as soon as the object exists. Virtual calls do not
// reach a descendant while the base is being built, so the descendant's
// constructor makes its own members first and then calls Create(folder) as
// its last step.

#include "platform/core/TObject.h"
#include "platform/files/IniFile.h"

#include <string>

class TFileCfg : public TObject {
public:
    ~TFileCfg() override = default;
    TFileCfg(const TFileCfg&) = delete;
    TFileCfg& operator=(const TFileCfg&) = delete;

    // Name of the ini file without folder: the executable's file name with
    // the extension ".ini".
    virtual std::string IniFileName() const;
    virtual void ReadSettings() = 0;
    virtual void WriteSettings() = 0;

    // Reads the file (a missing file reads as all defaults).
    void Load();
    // Writes the file; raises EFOpenError / EWriteError when it cannot be
    // written, and the old file then stays as it was.
    void Save();

    const std::string& FileName() const { return FFileName; }
    // The executable's folder, ending in "/".
    const std::string& ExeFolder() const { return FExeFolder; }

protected:
    // Sets ExeFolder only; see Create.
    TFileCfg();
    // Names the ini file in `folder` (the executable's folder when empty)
    // and reads it.
    void Create(const std::string& folder);
    // The ini file, present only while Load or Save runs.
    IniFile& Ini() const;

private:
    std::string FFileName;
    std::string FExeFolder;
    IniFile* FIni = nullptr;
};

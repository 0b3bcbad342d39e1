#include "foundation/persistence/TFileCfg.h"

#include "platform/core/Exception.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"

namespace {
// Ini() is reachable only while a transfer runs; the pointer never outlives
// the file object on the caller's stack.
struct IniBinding {
    IniFile*& Slot;
    IniBinding(IniFile*& slot, IniFile& ini) : Slot(slot) { Slot = &ini; }
    ~IniBinding() { Slot = nullptr; }
    IniBinding(const IniBinding&) = delete;
    IniBinding& operator=(const IniBinding&) = delete;
};
} // namespace

TFileCfg::TFileCfg() : FExeFolder(ProgramFolder()) {}

std::string TFileCfg::IniFileName() const
{
    return ChangeExtension(FileNamePart(ProgramFileName()), ".ini");
}

void TFileCfg::Create(const std::string& folder)
{
    FFileName = IncludeTrailingSeparator(folder.empty() ? FExeFolder : folder) + IniFileName();
    Load();
}

IniFile& TFileCfg::Ini() const
{
    if (!FIni)
        throw EInOutError("Файл настроек не открыт");
    return *FIni;
}

void TFileCfg::Load()
{
    IniFile ini(FFileName);
    IniBinding bind(FIni, ini);
    ReadSettings();
}

void TFileCfg::Save()
{
    IniFile ini(FFileName);
    IniBinding bind(FIni, ini);
    WriteSettings();
    // Written here so that a failure reaches the caller; the destructor
    // could not report it.
    ini.UpdateFile();
}

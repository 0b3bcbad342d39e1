#include "app/shell/TVorlanCfg.h"
#include "foundation/survey/TKrdDataCfg.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ProgramFolder.h"
#include "tests/fuzz/FuzzInputFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::string ReadAll(const std::string& name)
{
    FileStream file(name, FileMode::OpenRead);
    std::string bytes(size_t(file.Size()), '\0');
    file.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}
} // namespace

// The two settings files the program reads at start, both made of the input:
// the program's own ini file beside the executable, read and interpreted by
// the settings object as at start and written as at exit, and the coordinate
// data's MapKrd.ini. Writing what was read must settle: once read and
// written twice, a further read and write leaves the file as it is.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The folder of this process goes when the process ends.
    struct Folder {
        std::string Name = FuzzInputFileName("-settings/");
        Folder() { std::filesystem::create_directories(Name); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(Name, ignored);
        }
    };
    static const Folder own;
    static const std::string folder = [] {
        const std::string& f = own.Name;
        SetProgramFileName(f + "vorlan");
        // A damaged plan-date file named by the settings is reported at
        // start; nobody reads the report here.
        InstallUiHooks(UiHooks{[](MessageKind, const std::string&) {}, nullptr, nullptr, nullptr});
        return f;
    }();
    const std::string ini = folder + "vorlan.ini";
    const std::string krd = folder + "MapKrd.ini";
    WriteFuzzInputFile(ini, data, size);
    WriteFuzzInputFile(krd, data, size);
    RunFuzzInput(data, size, [&](Stream&) {
        // The first write may still change what it read: an ini value loses
        // its outer blanks when read, and a name cut to its field's length
        // can end in one.
        for (int pass = 0; pass < 2; ++pass) {
            TVorlanCfg cfg;
            cfg.Save();
        }
        const std::string written = ReadAll(ini);
        {
            TVorlanCfg cfg;
            cfg.Save();
        }
        if (ReadAll(ini) != written)
            std::abort();

        TKrdDataCfg krdCfg(krd);
        krdCfg.ReadPrintSettings();
        for (const std::string& section : krdCfg.ReadSections())
            for (const auto& kv : krdCfg.ReadSectionValues(section))
                (void)krdCfg.ReadInteger(section, kv.first, 0);
    });
    RemoveFile(ini);
    RemoveFile(krd);
    return 0;
}

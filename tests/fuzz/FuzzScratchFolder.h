#pragma once
// For readers that work on several files by name (the layer store): a
// private folder under the temporary folder for the life of the process,
// and the bytes of a file written into it.

#include "platform/files/FileStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchFolder {
public:
    // `prefix` names the folder: <temp>/<prefix>-XXXXXX.
    explicit ScratchFolder(const std::string& prefix)
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(tmpl.data()))
            FPath = tmpl;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!FPath.empty())
            std::filesystem::remove_all(FPath, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Empty when the folder could not be made.
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

inline void WriteScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    FileStream file(name, FileMode::Create);
    if (size > 0)
        file.WriteBuffer(data, size);
}

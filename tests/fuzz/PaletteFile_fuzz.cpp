#include "foundation/drawing/Palette.h"
#include "tests/fuzz/FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// The palette reader takes a file name, so each input goes through a file of
// this process's own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string fileName =
        (std::filesystem::temp_directory_path() / ("vorlan_palette_fuzz_" + std::to_string(getpid()) + ".pal"))
            .string();
    {
        std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    RunFuzzInput(data, size, [](Stream&) { LoadPaletteFile(fileName); });
    std::filesystem::remove(fileName);
    return 0;
}

// The sign layer's two text imports: the first byte chooses the reader (even:
// coordinate catalogue, odd: older sign file), the rest is the text file.
// Each input goes into a fresh sign store in a private folder, so a long run
// does not grow one store without bound.

#include "mapmodel/layers/TSymLayer.h"
#include "platform/files/FileStream.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The folder lives as long as the process and goes with it; its name is
// kept until then (never freed), so the exit handler can still read it.
const std::string& Folder()
{
    static const std::string* path = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vorlan-fuzz-signs-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            return new std::string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return new std::string(tmpl);
    }();
    return *path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (Folder().empty() || size == 0)
        return 0;
    return RunFuzzInput(data, size, [&](Stream&) {
        std::string text = Folder() + "/input.txt";
        {
            FileStream file(text, FileMode::Create);
            if (size > 1)
                file.WriteBuffer(data + 1, size - 1);
        }
        TSymLayer layer(nullptr);
        layer.SetFileName(Folder() + "/signs.&qz");
        layer.CreateFile();
        if (data[0] % 2 == 0)
            layer.ImportCatalog(text, 7);
        else
            layer.ImportOldSymbols(text, 7);
        layer.LoadSymList();
    });
}

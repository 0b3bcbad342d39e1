// Loads a style list from bytes into a registry of its own (names that are
// no existing files become empty style files), then saves the names and
// loads them again: the names must come back as saved, each paired with a
// style file.

#include "foundation/styles/TStyleFile.h"
#include "foundation/styles/TStyleFiles.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TStyleFiles files;
        try {
            files.LoadFromStream(stream);
        } catch (const Exception&) {
            // A list file's own error keeps the registry paired (or empty).
            for (int i = 0; i < files.Count(); ++i)
                if (!files.GetFile(i))
                    std::abort();
            throw;
        }
        MemoryStream saved;
        files.SaveToStream(saved);
        saved.SetPosition(0);
        TStyleFiles again;
        try {
            again.LoadFromStream(saved);
        } catch (const Exception&) {
        }
        if (again.Count() != files.Count())
            std::abort();
        for (int i = 0; i < files.Count(); ++i)
            if (again[i] != files[i] || !again.GetFile(i))
                std::abort();
    });
}

// Loads a style file from bytes, looks up styles and their variants, then
// saves it and loads the saved bytes again: the second save must equal the
// first.

#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TStyleFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TStyleFile file;
        file.LoadFromStream(stream);
        for (int32_t code = -1; code < 20; ++code) {
            if (file.FindPoint(code) != file.Root().WalkFind(typeid(TFSPoint), code))
                std::abort();
            file.FindSymbol(code, 1000);
            file.FindSymbolLine(code, 500);
            file.FindSymContur(code, 2000);
            file.FindText(code);
        }
        MemoryStream first;
        file.SaveToStream(first);
        first.SetPosition(0);
        TStyleFile again;
        again.LoadFromStream(first);
        MemoryStream second;
        again.SaveToStream(second);
        if (first.Bytes() != second.Bytes())
            std::abort();
    });
}

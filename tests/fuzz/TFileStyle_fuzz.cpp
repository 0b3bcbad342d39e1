/*
 * Checks that a style file that loads settles after one write: load, save, reload, save.
 */
#include "foundation/styles/TFileStyle.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& stream) {
        TFileStyle file;
        file.LoadFromStream(stream);
        MemoryStream out;
        file.SaveToStream(out);
        // What the writer made reads back into the same bytes.
        out.SetPosition(0);
        // A fresh object, so nothing left from the first load can hide a value the writer dropped.
        TFileStyle again;
        again.LoadFromStream(out);
        MemoryStream second;
        again.SaveToStream(second);
        if (second.Bytes() != out.Bytes())
            std::abort();
    });
}

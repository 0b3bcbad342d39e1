// Loads a string list; a loaded list must save and reload to the same bytes.

#include "foundation/persistence/TStrList.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TStrList list;
        list.LoadFromStream(stream);
        MemoryStream first;
        list.SaveToStream(first);
        first.SetPosition(0);
        TStrList again;
        again.LoadFromStream(first);
        MemoryStream second;
        again.SaveToStream(second);
        if (first.Bytes() != second.Bytes())
            std::abort();
    });
}

/*
 * Loads a string list and writes it back to memory; a load that throws skips the write.
 */
#include "foundation/persistence/TListString.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TListString list;
        list.LoadFromStream(stream);
        MemoryStream out;
        list.SaveToStream(out);
    });
}

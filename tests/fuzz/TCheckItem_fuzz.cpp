#include "mapmodel/tables/TCheckItem.h"
#include "tests/fuzz/FuzzSupport.h"

// A condition chain: read, evaluated (no table is open, so every field reads
// empty), written back and freed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TCheckItem chain;
        chain.LoadFromStream(stream);
        (void)chain.Evaluate();
        MemoryStream out;
        chain.SaveToStream(out);
    });
}

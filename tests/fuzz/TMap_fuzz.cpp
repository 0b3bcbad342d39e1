#include "mapmodel/map/TMap.h"
#include "tests/fuzz/FuzzSupport.h"

// A whole map file from memory, written back out when it loaded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TMap map;
        map.LoadMapStream(stream);
        (void)map.IsModified();
        (void)map.GetExtent();
        MemoryStream out;
        map.SaveMapStream(out);
    });
}

/*
 * Takes a gradient through load, save and reload; the reload has to end without a crash, but equal
 * values are not demanded.
 */
#include "foundation/drawing/TGradient.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& stream) {
        TGradient object;
        object.LoadFromStream(stream);
        MemoryStream out;
        object.SaveToStream(out);
        out.SetPosition(0);
        TGradient again;
        again.LoadFromStream(out);
    });
}

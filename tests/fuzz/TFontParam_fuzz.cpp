/*
 * Loads font parameters, saves them and loads the result into a second object; an Exception on the
 * reload passes too.
 */
#include "foundation/drawing/TFontParam.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& stream) {
        TFontParam object;
        object.LoadFromStream(stream);
        MemoryStream out;
        object.SaveToStream(out);
        out.SetPosition(0);
        TFontParam again;
        again.LoadFromStream(out);
    });
}

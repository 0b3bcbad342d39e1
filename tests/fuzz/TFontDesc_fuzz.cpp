/*
 * Reads a font description, writes it and reads it back, without comparing.
 */
#include "foundation/drawing/TFontDesc.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& stream) {
        TFontDesc desc = TFontDesc::ReadFrom(stream);
        MemoryStream out;
        desc.WriteTo(out);
        // Without this the reread would begin at the end.
        out.SetPosition(0);
        TFontDesc::ReadFrom(out);
    });
}

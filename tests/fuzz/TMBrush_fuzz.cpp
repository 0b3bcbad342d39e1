/*
 * Loads a brush, saves it and loads the result into a second brush.
 */
#include "foundation/drawing/TMBrush.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& stream) {
        TMBrush object(nullptr);
        object.LoadFromStream(stream, true);
        // What was read must write back and read again.
        MemoryStream out;
        object.SaveToStream(out);
        // Saving moved the position past the data, so go back to the start.
        out.SetPosition(0);
        TMBrush again(nullptr);
        again.LoadFromStream(out, true);
    });
}

#include "foundation/drawing/TMPen.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& stream) {
        TMPen object(nullptr);
        object.LoadFromStream(stream, true);
        // What was read must write back and read again.
        MemoryStream out;
        object.SaveToStream(out);
        out.SetPosition(0);
        TMPen again(nullptr);
        again.LoadFromStream(out, true);
    });
}

// The group file: a database group and everything stored in it, read from
// the input and written back.

#include "database/tree/TMDBGroup.h"
#include "platform/files/MemoryStream.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& stream) {
        TMDBGroup group(nullptr);
        group.LoadFromStream(stream, true);
        // What was read must write back and read again.
        MemoryStream out;
        group.SaveToStream(out);
        out.SetPosition(0);
        TMDBGroup again(nullptr);
        again.LoadFromStream(out, true);
    });
}

#include "tests/fuzz/FuzzSupport.h"
#include "tools/transform/TTransform.h"

// A transformation job file (.trn) with its two parameter lists and its
// entries, nested as deep as the bytes say.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& stream) {
        TTransform job;
        job.LoadFromStream(stream);
        (void)job.GetModified();
    });
}

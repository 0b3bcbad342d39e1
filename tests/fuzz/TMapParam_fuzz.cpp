/*
 * Reads a map parameter header from the input and asks for its access level's text.
 */
#include "app/dialogs/TMapParam.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TMapParam param;
        param.ReadHeader(stream);
        AccessLevelText(param.AccessLevel);
    });
}

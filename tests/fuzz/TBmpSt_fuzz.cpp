/*
 * Loads a bitmap and saves it to a second stream; the saved bytes are not compared.
 */
#include "foundation/persistence/TBmpSt.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TBmpSt bitmap;
        bitmap.LoadData(stream);
        MemoryStream out;
        bitmap.SaveData(out);
    });
}

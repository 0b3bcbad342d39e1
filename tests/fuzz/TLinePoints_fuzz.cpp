/*
 * Loads line points, then works out bounds over whatever coordinates the load let through.
 */
#include "foundation/geometry/TLinePoints.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& s) {
        TLinePoints points;
        points.LoadFromStream(s);
        points.CalcBounds();
    });
}

/*
 * Loads points and measures them as a closed figure.
 */
#include "foundation/geometry/TLnPoints.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [](Stream& s) {
        TLnPoints points;
        points.LoadFromStream(s);
        // Set whatever the input held, before area and length are taken.
        points.SetClosed(true);
        (void)points.GetArea();
        (void)points.GetLength();
    });
}

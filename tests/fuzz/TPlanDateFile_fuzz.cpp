/*
 * Loads a date file, looks up its first date and saves it.
 */
#include "mapmodel/raster/TPlanDateFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TPlanDateFile file;
        file.LoadFromStream(stream);
        // NaN equals nothing, itself included, so it is no usable key.
        if (file.Count() > 0 && !std::isnan(file.Dates(0)->Date))
            (void)file.FindByDate(file.Dates(0)->Date);
        MemoryStream out;
        file.SaveToStream(out);
    });
}

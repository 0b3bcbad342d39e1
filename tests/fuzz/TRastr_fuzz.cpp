/*
 * Loads a raster, asks for its sheets and label font, then saves it.
 */
#include "mapmodel/raster/TRastr.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TRastr rastr;
        rastr.LoadFromStream(stream, true);
        // Runs from -1 to the count itself, one step outside at either end.
        for (int r = -1; r <= rastr.RowCount(); ++r)
            for (int c = -1; c <= rastr.ColCount() && c < 4; ++c)
                (void)rastr.GetSheet(r, c);
        (void)rastr.LabelFont();
        MemoryStream out;
        rastr.SaveToStream(out);
    });
}

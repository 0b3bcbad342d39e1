#include "mapmodel/layers/TLayerGeoPoint.h"
#include "mapmodel/layers/TPointList.h"
#include "tests/fuzz/FuzzInputFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>

// The point file reader opens its file by name; the input is written to one
// and read back. Its failures end in a status, not an exception.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        const std::string name = FuzzInputFileName(".txt");
        WriteFuzzInputFile(name, data, size);
        TPointList list;
        list.LoadFromFile(name);
        if (list.Count() > 0)
            (void)list.FindNearest(10, list.GetPoint(0).X, list.GetPoint(0).Y);
        std::remove(name.c_str());
    });
}

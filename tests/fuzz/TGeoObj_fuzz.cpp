#include "foundation/survey/TGeoObj.h"
#include "tests/fuzz/FuzzInputFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>

// The coordinate file reader opens its file by name; the input is written to
// one and read back, then the figure's measures are taken.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream&) {
        const std::string name = FuzzInputFileName(".akt");
        WriteFuzzInputFile(name, data, size);
        TGeoObj obj;
        obj.LoadFromTextFile(name);
        (void)obj.GetArea();
        (void)obj.GetPerimeter();
        std::remove(name.c_str());
    });
}

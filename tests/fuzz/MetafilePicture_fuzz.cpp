/*
 * Loads the input as a metafile picture; it is not played or saved afterwards.
 */
#include "mapmodel/raster/MetafilePicture.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        MetafilePicture picture;
        picture.LoadFromStream(stream);
    });
}

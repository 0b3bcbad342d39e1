/*
 * Loads the input as a JPEG picture; nothing is drawn or written back.
 */
#include "mapmodel/raster/JpegPicture.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return RunFuzzInput(data, size, [&](Stream& stream) {
        JpegPicture picture;
        picture.LoadFromStream(stream);
    });
}

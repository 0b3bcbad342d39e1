#include "app/printing/TMBitmap.h"
#include "platform/files/FileSystem.h"
#include "tests/fuzz/FuzzInputFile.h"
#include "tests/fuzz/FuzzSupport.h"

// Each input becomes a ".bmp" file whose headers are read and written back
// in place.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string name = FuzzInputFileName(".bmp");
    WriteFuzzInputFile(name, data, size);
    RunFuzzInput(data, size, [&](Stream&) {
        TMBitmap bitmap;
        bitmap.LoadFromFile(name);
        // Any stored resolution, the largest ones included, is changed by one
        // (wrapping round at the ends of the field).
        bitmap.SetPixelsPerMetre(int32_t(uint32_t(bitmap.PixelsPerMetreX()) + 1u),
                                 int32_t(uint32_t(bitmap.PixelsPerMetreY()) - 1u));
        bitmap.SaveToFile(name);
    });
    RemoveFile(name);
    return 0;
}

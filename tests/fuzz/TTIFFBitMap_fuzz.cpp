/*
 * Loads a picture from the input and saves it again when it has an image of modest size.
 */
#include "mapmodel/raster/TTIFFBitMap.h"
#include "platform/core/UiHooks.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Silence the failure box: reading damaged strips is expected here.
    static const bool quiet = [] {
        // Starts from a copy of the current hooks, so that only Message changes and the others
        // stay installed.
        UiHooks hooks = CurrentUiHooks();
        hooks.Message = [](MessageKind, const std::string&) {};
        InstallUiHooks(hooks);
        return true;
    }();
    (void)quiet;
    return RunFuzzInput(data, size, [&](Stream& stream) {
        TTIFFBitMap picture;
        picture.LoadFromStream(stream);
        // Larger pictures are loaded but not saved, which bounds the cost of one input.
        if (!picture.Image().isNull() && picture.Image().width() <= 512 && picture.Image().height() <= 512) {
            MemoryStream out;
            picture.SaveToStream(out);
        }
    });
}

// A layer store as bytes: a 16-bit little-endian length of the directory
// file, the directory file, then the data block file. Both are written to
// files of a private folder (the store works on files), opened, and every
// object of every block read, as drawing does: a load error ends the block.

#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileStream.h"
#include "tests/fuzz/FuzzScratchFolder.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchFolder folder("vorlan-fuzz-store");
    if (folder.Path().empty())
        return 0;
    return RunFuzzInput(data, size, [&](Stream&) {
        size_t directorySize = size >= 2 ? size_t(data[0] | data[1] << 8) : 0;
        const uint8_t* rest = data + std::min<size_t>(size, 2);
        size_t restSize = size - std::min<size_t>(size, 2);
        directorySize = std::min(directorySize, restSize);
        std::string name = folder.Path() + "/store.map";
        WriteScratchFile(folder.Path() + "/store.&qz", rest, directorySize);
        WriteScratchFile(folder.Path() + "/store.q&z", rest + directorySize, restSize - directorySize);

        TTalvLayer store;
        store.Open(name);
        store.SetDataOpen(true);
        for (int b = 0; b < store.Count(); ++b) {
            try {
                store.SelectBlock(b);
                int32_t count = store.CurrentCount();
                for (int32_t i = 0; i < count; ++i) {
                    std::unique_ptr<TAMObject> object = store.ReadObject(b, i);
                    if (!object)
                        break;
                    object->GetKeyPoint();
                    if (object->HasPointReals())
                        object->ExpandFillets(50);
                }
            } catch (const EReadLayer&) {
            } catch (const EStringListError&) {
                // A triple naming a point outside the outline.
            }
        }
        (void)store.GetStripeMin();
    });
}

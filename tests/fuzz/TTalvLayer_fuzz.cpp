// A layer store as bytes: a 16-bit little-endian length of the directory
// file, the directory file, then the data block file. Both are written to
// files of a private folder (the store works on files), opened, and every
// object of every block read, as drawing does: a load error ends the block.

#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileStream.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vorlan-fuzz-store-XXXXXX").string();
        if (::mkdtemp(tmpl.data()))
            FPath = tmpl;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!FPath.empty())
            std::filesystem::remove_all(FPath, ec);
    }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

void WriteAll(const std::string& name, const uint8_t* data, size_t size)
{
    FileStream file(name, FileMode::Create);
    if (size > 0)
        file.WriteBuffer(data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchFolder folder;
    if (folder.Path().empty())
        return 0;
    return RunFuzzInput(data, size, [&](Stream&) {
        size_t directorySize = size >= 2 ? size_t(data[0] | data[1] << 8) : 0;
        const uint8_t* rest = data + std::min<size_t>(size, 2);
        size_t restSize = size - std::min<size_t>(size, 2);
        directorySize = std::min(directorySize, restSize);
        std::string name = folder.Path() + "/store.map";
        WriteAll(folder.Path() + "/store.&qz", rest, directorySize);
        WriteAll(folder.Path() + "/store.q&z", rest + directorySize, restSize - directorySize);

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

// The structure test's rebuild of store files on disk, fed the same input
// as the store reader's target (a 16-bit little-endian length of the
// directory file, the directory file, then the data block file), written
// to a fresh private folder each time. Whatever the damage, a finished
// rebuild leaves the input byte for byte as its ".bak" files, a store that
// opens and holds every object counted, and no temporary file; a refused
// or failed one leaves the folder as it was.

#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"
#include "tests/fuzz/FuzzScratchFolder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/maintenance/StoreRebuild.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadAll(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchFolder folder("vorlan-fuzz-rebuild");
    if (folder.Path().empty())
        return 0;
    // "Слишком много точек!" and the like are told through the hooks.
    static const bool quiet = [] {
        UiHooks hooks;
        hooks.Message = [](MessageKind, const std::string&) {};
        InstallUiHooks(hooks);
        return true;
    }();
    (void)quiet;
    const std::string dir = folder.Path() + "/run";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directory(dir, ec);

    size_t directorySize = size >= 2 ? size_t(data[0] | data[1] << 8) : 0;
    const uint8_t* rest = data + std::min<size_t>(size, 2);
    size_t restSize = size - std::min<size_t>(size, 2);
    directorySize = std::min(directorySize, restSize);
    const std::string directory = dir + "/store.&qz";
    const std::string blocks = dir + "/store.q&z";
    WriteScratchFile(directory, rest, directorySize);
    WriteScratchFile(blocks, rest + directorySize, restSize - directorySize);
    const std::string directoryBytes = ReadAll(directory);
    const std::string blockBytes = ReadAll(blocks);

    bool finished = false;
    StoreRebuildResult result;
    RunFuzzInput(data, size, [&](Stream&) {
        result = RebuildStoreFile(blocks, "", StoreRebuildProgress{}, 1);
        finished = true;
    });
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        Require(entry.path().filename().string().find("temp_file") == std::string::npos);
        ++files;
    }
    if (!finished) {
        Require(files == 2 && ReadAll(directory) == directoryBytes && ReadAll(blocks) == blockBytes);
        return 0;
    }
    Require(ReadAll(directory + ".bak") == directoryBytes && ReadAll(blocks + ".bak") == blockBytes);
    TTalvLayer rebuilt;
    rebuilt.Open(blocks);
    Require(rebuilt.GetObjectCount() == result.Counters.Objects - result.Counters.Doubles);
    return 0;
}

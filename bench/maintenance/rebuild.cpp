// The structure test's rebuild of a contour layer of 2·10^5 outlines (other
// counts may be given on the command line): every record read, checked and
// added to a fresh store, which is then swapped in with backups. Printed as
// objects per second beside the floor, the read-back of the same files
// block by block with the record cursor as the layers draw, measured in the
// same run; the ratio of the two is the cost of rebuilding over reading.
// Each figure is the best of three runs.
// The input store is written straight in the stored layout
// (bench/StoreLayout.h); the rebuild sorts its objects anew.

#include "bench/StoreLayout.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/StoreWalk.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileSystem.h"
#include "tools/maintenance/StoreRebuild.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Every record read back with the cursor; the number read.
int64_t ReadBack(const std::string& data)
{
    TTalvLayer store;
    store.Open(data);
    StoreDataScope scope(store);
    TAMObject object;
    int64_t read = 0;
    for (int b = 0; b < store.Count(); ++b) {
        store.SelectBlock(b);
        for (int32_t i = 0; i < store.CurrentCount(); ++i) {
            ReadRecordAtCursor(store, object);
            ++read;
        }
    }
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    const std::string folder = (std::filesystem::temp_directory_path() / "vorlan-bench-rebuild").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string data = folder + "/plots.q&z";
    std::mt19937 rng(7);
    store_layout::WriteStore(folder + "/plots", store_layout::MakeOutlines(rng, count));
    std::printf("rebuild of %d outlines of %d points (%.1f MB)\n", count, store_layout::POINTS,
                double(*FileSizeBytes(data)) / 1e6);
    double bestRebuild = 1e9, bestRead = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        const int64_t read = ReadBack(data);
        const double readSeconds = Seconds(start);
        start = std::chrono::steady_clock::now();
        const StoreRebuildResult result = RebuildStoreFile(data, "", StoreRebuildProgress{}, 1);
        const double rebuildSeconds = Seconds(start);
        if (read != count || result.Counters.Objects != count || result.Counters.Errors != 0)
            std::printf("wrong counts: read %lld, rebuilt %lld, errors %lld\n", (long long)read,
                        (long long)result.Counters.Objects, (long long)result.Counters.Errors);
        std::printf("round %d: rebuild %.0f objects/s, read-back floor %.0f objects/s, ratio %.1f\n", round + 1,
                    count / rebuildSeconds, count / readSeconds, rebuildSeconds / readSeconds);
        bestRebuild = std::min(bestRebuild, rebuildSeconds);
        bestRead = std::min(bestRead, readSeconds);
    }
    std::printf("best: rebuild %.0f objects/s, read-back floor %.0f objects/s, ratio %.1f\n", count / bestRebuild,
                count / bestRead, bestRebuild / bestRead);
    std::filesystem::remove_all(folder);
    return 0;
}

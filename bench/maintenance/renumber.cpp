// Renumbering of the object codes of a sign store of 10^6 signs (another
// count may be given on the command line), as the table optimisation does
// it for each linked layer: every sign read, its code mapped through the
// record map (every tenth record removed) and the sign added to a fresh
// store. The floor is the read-back of the same store through the same
// record reader, without the map and the fresh store. Each figure is the
// best of three rounds; the ratio is taken within the run.

#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/StoreWalk.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tools/maintenance/TableOptimise.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Signs over 10 x 10 km, coded 1 .. count, added through the store.
void WriteSignStore(const std::string& name, int signs)
{
    std::mt19937 rng(2026);
    std::uniform_int_distribution<int32_t> at(0, 1000000);
    TTalvLayer store;
    store.CreateFiles(name, STORE_SIGN);
    store.SetDataOpen(true);
    for (int i = 0; i < signs; ++i) {
        TAMObject sign = MakeSign(610000000 + at(rng), 43000000 + at(rng), 0, 100 + i % 20, i + 1);
        store.AddObject(sign, false);
    }
    store.SetDataOpen(false);
    store.Close();
}

} // namespace

int main(int argc, char** argv)
{
    const int signs = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::string folder = std::filesystem::temp_directory_path() / ("bench_renumber_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string name = folder + "/signs.q&z";
    auto start = std::chrono::steady_clock::now();
    WriteSignStore(name, signs);
    std::printf("renumbering: %d signs written in %.1f s\n", signs, Seconds(start));

    RecordRenumbering map(signs);
    for (int32_t old = 1; old <= signs; ++old)
        if (old % 10 != 0)
            map.Keep(old);

    TTalvLayer store;
    store.Open(name);
    constexpr int ROUNDS = 3;
    double readBest = 1e9;
    double renumberBest = 1e9;
    for (int round = 0; round < ROUNDS; ++round) {
        int64_t checksum = 0;
        start = std::chrono::steady_clock::now();
        store.SetDataOpen(true);
        for (int b = 0; b < store.Count(); ++b) {
            store.SelectBlock(b);
            store.SeekRecord(0);
            for (int32_t r = 0; r < store.CurrentCount(); ++r) {
                TAMObject object;
                ReadRecordAtCursor(store, object);
                checksum += object.GetCode();
            }
        }
        store.SetDataOpen(false);
        const double read = Seconds(start);
        readBest = std::min(readBest, read);

        const std::string target = folder + "/renumbered" + std::to_string(round) + ".&qz";
        start = std::chrono::steady_clock::now();
        const bool done = RenumberStore(store, target, map, {});
        const double renumber = Seconds(start);
        renumberBest = std::min(renumberBest, renumber);
        std::printf("  round %d: read-back %.3f s (%.0f signs/s), renumbering %.3f s (%.0f signs/s), ratio %.2f%s "
                    "(checksum %lld)\n",
                    round + 1, read, signs / read, renumber, signs / renumber, renumber / read, done ? "" : " NOT DONE",
                    static_cast<long long>(checksum));
    }
    store.Close();
    std::printf("best: renumbering %.0f signs/s, read-back floor %.0f signs/s, ratio %.2f\n", signs / renumberBest,
                signs / readBest, renumberBest / readBest);
    std::filesystem::remove_all(folder);
    return 0;
}

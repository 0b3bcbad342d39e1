// The hit search of an outline store (TTalvLayer::FindFirstAt) at 1,000
// random points over 10^6 stored outlines: median and 99th percentile of one
// search in microseconds. The store is a survey map of 10 x 10 km (X about
// 6.1e6 m north) of small five-point outlines; its two files are written
// straight in the stored layout (bench/StoreLayout.h), so that the search
// alone is timed and the store is made in a moment (bench/store times the
// adds).

#include "bench/StoreLayout.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int OBJECTS = 1000000;
constexpr int QUERIES = 1000;

using namespace store_layout;

void FindFirstAtRandomPoints(benchmark::State& state)
{
    std::mt19937 rng(20261217);
    std::string folder = (std::filesystem::temp_directory_path() / "vorlan_bench_store_find").string();
    std::filesystem::create_directories(folder);
    std::string name = folder + "/find";
    int blocks = WriteStore(name, MakeOutlines(rng, OBJECTS));

    Switches().ChasheData = 2;
    TTalvLayer store;
    store.Open(name + ".&qz");
    store.SetDataOpen(true);

    // Map units; a tolerance of 1 m is 8 pixels at 1:500 on a 96 dpi screen.
    std::uniform_real_distribution<double> ux(X0 / 100.0, (X0 + SPAN) / 100.0);
    std::uniform_real_distribution<double> uy(Y0 / 100.0, (Y0 + SPAN) / 100.0);
    std::vector<std::pair<double, double>> points(QUERIES);
    for (auto& p : points)
        p = {ux(rng), uy(rng)};

    std::vector<double> micros;
    int hits = 0;
    for (auto _ : state) {
        micros.clear();
        hits = 0;
        for (const auto& [x, y] : points) {
            auto start = std::chrono::steady_clock::now();
            std::unique_ptr<TAMObject> hit = store.FindFirstAt(x, y, 1.0, false, false);
            auto end = std::chrono::steady_clock::now();
            hits += hit != nullptr;
            benchmark::DoNotOptimize(hit);
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["hits"] = hits;
    state.counters["blocks"] = blocks;
    state.counters["cache_blocks"] = store.CacheSize();
    store.Close();
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(FindFirstAtRandomPoints)->Iterations(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

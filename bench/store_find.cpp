// The hit search of an outline store (TTalvLayer::FindFirstAt) at 1,000
// random points over 10^6 stored outlines: median and 99th percentile of one
// search in microseconds. The store is a survey map of 10 x 10 km (X about
// 6.1e6 m north) of small five-point outlines; its two files are written
// straight in the stored layout, the blocks filled in stripe order as the
// store's own splitting leaves them, so that the search alone is timed and
// the store is made in a moment (bench/store times the adds).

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
constexpr int POINTS = 5;
constexpr int32_t RECORD_WORDS = OUT_HEADER_WORDS + 2 * POINTS;
// Hundredths: X 6 100 000 m .. + 10 km, Y 430 000 m .. + 10 km.
constexpr int32_t X0 = 610000000;
constexpr int32_t Y0 = 43000000;
constexpr int32_t SPAN = 1000000;

struct Outline {
    int32_t Key;
    std::vector<int32_t> Words;
};

std::vector<Outline> MakeOutlines(std::mt19937& rng)
{
    std::uniform_int_distribution<int32_t> at(0, SPAN);
    std::uniform_int_distribution<int32_t> size(200, 2000); // 2 .. 20 m
    std::vector<Outline> outlines(OBJECTS);
    for (int i = 0; i < OBJECTS; ++i) {
        int32_t x = X0 + at(rng);
        int32_t y = Y0 + at(rng);
        int32_t dx = size(rng);
        int32_t dy = size(rng);
        // A closed five-point ring: Y then X per point.
        int32_t pts[POINTS][2] = {{x, y}, {x + dx, y}, {x + dx, y + dy}, {x, y + dy}, {x, y}};
        std::vector<int32_t>& w = outlines[size_t(i)].Words;
        w.assign(size_t(RECORD_WORDS), 0);
        w[OUT_SIZE] = RECORD_WORDS;
        w[OUT_CODE] = i + 1;
        w[OUT_COUNT] = POINTS;
        w[OUT_YMIN] = y;
        w[OUT_XMIN] = x;
        w[OUT_YMAX] = y + dy;
        w[OUT_XMAX] = x + dx;
        for (int p = 0; p < POINTS; ++p) {
            w[size_t(OUT_HEADER_WORDS + 2 * p)] = pts[p][1];
            w[size_t(OUT_HEADER_WORDS + 2 * p + 1)] = pts[p][0];
        }
        outlines[size_t(i)].Key = MidKey(x, x + dx);
    }
    std::sort(outlines.begin(), outlines.end(), [](const Outline& a, const Outline& b) { return a.Key < b.Key; });
    return outlines;
}

void PutI32(std::string& bytes, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
}

// Writes <name>.&qz and <name>.q&z; returns the number of blocks.
int WriteStore(const std::string& name, const std::vector<Outline>& outlines)
{
    std::string directory;
    directory.push_back(char(STORE_OUTLINE));
    directory.push_back(0);
    FileStream data(name + ".q&z", FileMode::Create);
    std::vector<int32_t> block(BLOCK_WORDS, 0);
    int blocks = 0;
    size_t next = 0;
    int32_t keyLow = KEY_LOW;
    while (next < outlines.size()) {
        std::fill(block.begin(), block.end(), 0);
        int32_t used = 1;
        int32_t xMin = KEY_HIGH, xMax = KEY_LOW;
        // The fit test of outlines keeps two words spare.
        while (next < outlines.size() && BLOCK_WORDS - used - 2 >= RECORD_WORDS) {
            const Outline& o = outlines[next++];
            std::copy(o.Words.begin(), o.Words.end(), block.begin() + used);
            used += RECORD_WORDS;
            ++block[0];
            xMin = std::min(xMin, o.Words[OUT_XMIN]);
            xMax = std::max(xMax, o.Words[OUT_XMAX]);
        }
        int32_t keyHigh = next < outlines.size() ? outlines[next - 1].Key : KEY_HIGH;
        PutI32(directory, keyLow);
        PutI32(directory, keyHigh);
        PutI32(directory, xMin);
        PutI32(directory, xMax);
        PutI32(directory, 0);
        keyLow = keyHigh;
        data.WriteBuffer(block.data(), BLOCK_SIZE);
        ++blocks;
    }
    FileStream dir(name + ".&qz", FileMode::Create);
    dir.WriteBytes(directory);
    return blocks;
}

void FindFirstAtRandomPoints(benchmark::State& state)
{
    std::mt19937 rng(20261217);
    std::string folder = (std::filesystem::temp_directory_path() / "vorlan_bench_store_find").string();
    std::filesystem::create_directories(folder);
    std::string name = folder + "/find";
    int blocks = WriteStore(name, MakeOutlines(rng));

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

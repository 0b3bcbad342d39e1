// Appending to and reading back an outline store: 2 * 10^5 outlines of 20
// vertices added one by one (objects per second and the file sizes), then
// every object read back, block by block with the record cursor as the
// layers draw (MB/s of the data file) and by position through ReadObject,
// beside the time `cat` takes to read the same files as the physical floor.
// The outlines are small rings spread over a 10 x 10 km survey map (X about
// 6.1e6 m north), so the blocks fill and split as a real layer's do.

#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int OBJECTS = 200000;
constexpr int VERTICES = 20;
// Hundredths: X 6 100 000 m .. + 10 km, Y 430 000 m .. + 10 km.
constexpr double X0 = 610000000;
constexpr double Y0 = 43000000;
constexpr double SPAN = 1000000;

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

TAMObject MakeRing(std::mt19937& rng, int32_t code)
{
    std::uniform_real_distribution<double> at(0, SPAN);
    std::uniform_real_distribution<double> radius(100, 1500); // 1 .. 15 m
    double x = X0 + at(rng);
    double y = Y0 + at(rng);
    double r = radius(rng);
    TAMObject object;
    object.SetKind(STORE_OUTLINE);
    object.SetCode(code);
    for (int i = 0; i < VERTICES; ++i) {
        double a = 2 * M_PI * i / VERTICES;
        TLinePointRec p;
        p.X = std::nearbyint(x + r * std::cos(a));
        p.Y = std::nearbyint(y + r * std::sin(a));
        p.Kind = KIND_VERTEX;
        object.AddLinePoint(p);
    }
    return object;
}

} // namespace

int main()
{
    std::string folder = (std::filesystem::temp_directory_path() / "vorlan-bench-store").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string name = folder + "/bench.map";

    std::mt19937 rng(12345);
    TTalvLayer store;
    store.CreateFiles(name, STORE_OUTLINE);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < OBJECTS; ++i) {
        TAMObject object = MakeRing(rng, i + 1);
        store.AddObject(object, false);
    }
    double appendSeconds = Seconds(start);
    store.Close();

    std::string directoryFile = folder + "/bench.&qz";
    std::string dataFile = folder + "/bench.q&z";
    int64_t directoryBytes = FileSizeBytes(directoryFile).value_or(0);
    int64_t dataBytes = FileSizeBytes(dataFile).value_or(0);
    std::printf("append: %d outlines of %d vertices in %.2f s: %.0f objects/s\n", OBJECTS, VERTICES, appendSeconds,
                OBJECTS / appendSeconds);
    std::printf("files: directory %lld bytes (%lld entries), data %lld bytes (%.1f MB, %.0f%% of block space used by "
                "records)\n",
                (long long)directoryBytes, (long long)(directoryBytes - 2) / DIRECTORY_ENTRY_BYTES,
                (long long)dataBytes, dataBytes / 1e6, 100.0 * OBJECTS * (8 + 2 * VERTICES) * 4 / double(dataBytes));

    // Physical floor: the same files read whole (warm in the page cache, as
    // they are for the store after the append).
    std::string cat = "cat '" + directoryFile + "' '" + dataFile + "' > /dev/null";
    double catSeconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        start = std::chrono::steady_clock::now();
        if (std::system(cat.c_str()) != 0)
            std::printf("cat failed\n");
        catSeconds = std::min(catSeconds, Seconds(start));
    }

    store.Open(name);
    double cursorSeconds = 1e9;
    int64_t objects = 0;
    for (int round = 0; round < 3; ++round) {
        start = std::chrono::steady_clock::now();
        objects = 0;
        store.SetDataOpen(true);
        TAMObject object;
        for (int b = 0; b < store.Count(); ++b) {
            store.SelectBlock(b);
            for (int32_t i = 0; i < store.CurrentCount(); ++i) {
                store.ReadOutlineHeader(object);
                store.ReadPoints(object);
                benchmark::DoNotOptimize(object.GetX(0));
                ++objects;
            }
        }
        store.SetDataOpen(false);
        cursorSeconds = std::min(cursorSeconds, Seconds(start));
    }

    start = std::chrono::steady_clock::now();
    int64_t byPosition = 0;
    store.SetDataOpen(true);
    for (int b = 0; b < store.Count(); ++b) {
        store.SelectBlock(b);
        int32_t n = store.CurrentCount();
        for (int32_t i = 0; i < n; ++i) {
            std::unique_ptr<TAMObject> object = store.ReadObject(b, i);
            benchmark::DoNotOptimize(object->GetX(0));
            ++byPosition;
        }
    }
    store.SetDataOpen(false);
    double positionSeconds = Seconds(start);

    double mb = (dataBytes + directoryBytes) / 1e6;
    std::printf("read, record cursor: %lld objects in %.3f s: %.0f MB/s, %.0f objects/s\n", (long long)objects,
                cursorSeconds, mb / cursorSeconds, objects / cursorSeconds);
    std::printf("read, ReadObject by position: %lld objects in %.3f s: %.0f MB/s\n", (long long)byPosition,
                positionSeconds, mb / positionSeconds);
    std::printf("cat to /dev/null: %.3f s: %.0f MB/s; cursor read / cat = %.1f\n", catSeconds, mb / catSeconds,
                cursorSeconds / catSeconds);
    store.Close();
    std::filesystem::remove_all(folder);
    return objects == OBJECTS && byPosition == OBJECTS ? 0 : 1;
}

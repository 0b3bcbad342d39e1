// Appending to and reading back an outline store, at 10^5 and at 10^6
// outlines of 20 vertices (other counts may be given on the command line):
// the outlines are added one by one with the data file held open, as the
// imports and the appends of another store do (objects per second and the
// file sizes), beside the two writes per object that keep every stored
// object on disk when the program is stopped, done the plain way; then
// every object is read back, block by block with the
// record cursor as the layers draw, beside the time `cat` takes to read the
// same files as the physical floor, and by position through ReadObject.
// The cost per object at the largest count is printed beside that at the
// smallest, for the append and for the read.
// The outlines are small rings spread over a 10 x 10 km survey map (X about
// 6.1e6 m north), so the blocks fill and split as a real layer's do.

#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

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

// The fastest of `rounds` runs of a shell command, seconds.
double Fastest(const std::string& command, int rounds)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            std::printf("failed: %s\n", command.c_str());
        best = std::min(best, Seconds(start));
    }
    return best;
}

// The writes an add cannot do without, the plain way: per object its
// record's bytes after the records before it, then the block's count as a
// write of its own (the order that keeps every stored object on disk when
// the program is stopped), to a file of the same size.
double WriteFloorSeconds(const std::string& file, int objects)
{
    constexpr int RECORD_BYTES = (8 + 2 * VERTICES) * 4;
    constexpr int PER_BLOCK = (BLOCK_SIZE - 4) / RECORD_BYTES;
    std::vector<uint8_t> record(RECORD_BYTES, 7);
    FileStream out(file, FileMode::Create);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < objects; ++i) {
        int64_t block = i / PER_BLOCK;
        int32_t count = i % PER_BLOCK + 1;
        out.WriteAt(block * BLOCK_SIZE + 4 + int64_t(count - 1) * RECORD_BYTES, record.data(), record.size());
        out.WriteAt(block * BLOCK_SIZE, &count, sizeof count);
    }
    return Seconds(start);
}

struct Figures {
    int Objects = 0;
    double AppendSeconds = 0;
    double WriteFloorSeconds = 0;
    double CursorSeconds = 0;
    double CatSeconds = 0;
    bool Ok = false;
};

Figures Run(const std::string& folder, int objects)
{
    Figures f;
    f.Objects = objects;
    std::string name = folder + "/bench.map";
    std::string directoryFile = folder + "/bench.&qz";
    std::string dataFile = folder + "/bench.q&z";

    // The outlines are made before the clock starts: the append alone is
    // timed.
    std::mt19937 rng(12345);
    std::vector<TAMObject> rings;
    rings.reserve(size_t(objects));
    for (int i = 0; i < objects; ++i)
        rings.push_back(MakeRing(rng, i + 1));

    TTalvLayer store;
    store.CreateFiles(name, STORE_OUTLINE);
    auto start = std::chrono::steady_clock::now();
    {
        StoreDataScope data(store);
        for (TAMObject& ring : rings)
            store.AddObject(ring, false);
    }
    f.AppendSeconds = Seconds(start);
    store.Close();
    rings.clear();
    rings.shrink_to_fit();

    f.WriteFloorSeconds = WriteFloorSeconds(folder + "/floor.bin", objects);
    std::filesystem::remove(folder + "/floor.bin");

    int64_t directoryBytes = FileSizeBytes(directoryFile).value_or(0);
    int64_t dataBytes = FileSizeBytes(dataFile).value_or(0);
    std::printf("%d outlines of %d vertices\n", objects, VERTICES);
    std::printf("  append: %.2f s: %.0f objects/s, %.2f us per object\n", f.AppendSeconds,
                objects / f.AppendSeconds, 1e6 * f.AppendSeconds / objects);
    std::printf("  two writes per object (record, then count): %.2f s: %.0f objects/s; append / those writes = %.2f\n",
                f.WriteFloorSeconds, objects / f.WriteFloorSeconds, f.AppendSeconds / f.WriteFloorSeconds);
    std::printf("  files: directory %lld bytes (%lld entries), data %.1f MB (%.0f%% of block space used by records)\n",
                (long long)directoryBytes, (long long)(directoryBytes - 2) / DIRECTORY_ENTRY_BYTES, dataBytes / 1e6,
                100.0 * objects * (8 + 2 * VERTICES) * 4 / double(dataBytes));

    // Physical floor: the same files read whole (warm in the page cache, as
    // they are for the store after the append), less the time of starting
    // cat on an empty file; small files are named several times over, so
    // that the reading outweighs the start.
    int passes = int(std::max<int64_t>(1, (256000000 + dataBytes - 1) / std::max<int64_t>(dataBytes, 1)));
    std::string files;
    for (int i = 0; i < passes; ++i)
        files += " '" + directoryFile + "' '" + dataFile + "'";
    double spawn = Fastest("cat /dev/null > /dev/null", 5);
    double catWhole = Fastest("cat" + files + " > /dev/null", 5);
    f.CatSeconds = std::max(catWhole - spawn, 1e-6) / passes;

    store.Open(name);
    int64_t read = 0;
    f.CursorSeconds = 1e9;
    for (int round = 0; round < 5; ++round) {
        start = std::chrono::steady_clock::now();
        read = 0;
        StoreDataScope data(store);
        TAMObject object;
        for (int b = 0; b < store.Count(); ++b) {
            store.SelectBlock(b);
            for (int32_t i = 0; i < store.CurrentCount(); ++i) {
                store.ReadOutlineHeader(object);
                store.ReadPoints(object);
                benchmark::DoNotOptimize(object.GetX(0));
                ++read;
            }
        }
        f.CursorSeconds = std::min(f.CursorSeconds, Seconds(start));
    }

    start = std::chrono::steady_clock::now();
    int64_t byPosition = 0;
    {
        StoreDataScope data(store);
        for (int b = 0; b < store.Count(); ++b) {
            store.SelectBlock(b);
            int32_t n = store.CurrentCount();
            for (int32_t i = 0; i < n; ++i) {
                std::unique_ptr<TAMObject> object = store.ReadObject(b, i);
                benchmark::DoNotOptimize(object->GetX(0));
                ++byPosition;
            }
        }
    }
    double positionSeconds = Seconds(start);
    store.Close();

    double mb = (dataBytes + directoryBytes) / 1e6;
    std::printf("  read, record cursor: %.3f s: %.0f MB/s, %.0f objects/s, %.3f us per object\n", f.CursorSeconds,
                mb / f.CursorSeconds, read / f.CursorSeconds, 1e6 * f.CursorSeconds / double(read));
    std::printf("  read, ReadObject by position: %.3f s: %.0f MB/s\n", positionSeconds, mb / positionSeconds);
    std::printf("  cat to /dev/null: %.3f s (%.3f s for %d passes less %.3f s of starting cat): %.0f MB/s\n",
                f.CatSeconds, catWhole, passes, spawn, mb / f.CatSeconds);
    std::printf("  cursor read / cat = %.2f (goal <= 1.5); append %.0f objects/s (goal >= 100000)\n",
                f.CursorSeconds / f.CatSeconds, objects / f.AppendSeconds);
    f.Ok = read == objects && byPosition == objects;
    return f;
}

} // namespace

// Usage: bench_store [objects ...] (default 100000 1000000)
int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {100000, 1000000};

    std::string folder = (std::filesystem::temp_directory_path() / "vorlan-bench-store").string();
    bool ok = true;
    std::vector<Figures> runs;
    for (int objects : counts) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        runs.push_back(Run(folder, objects));
        ok = ok && runs.back().Ok;
    }
    std::filesystem::remove_all(folder);

    if (runs.size() > 1) {
        const Figures& small = runs.front();
        const Figures& large = runs.back();
        auto perObject = [](double seconds, int objects) { return seconds / objects; };
        std::printf("cost per object at %d / at %d (goal <= 1.2): append %.2f, cursor read %.2f, cat %.2f\n",
                    large.Objects, small.Objects,
                    perObject(large.AppendSeconds, large.Objects) / perObject(small.AppendSeconds, small.Objects),
                    perObject(large.CursorSeconds, large.Objects) / perObject(small.CursorSeconds, small.Objects),
                    perObject(large.CatSeconds, large.Objects) / perObject(small.CatSeconds, small.Objects));
    }
    return ok ? 0 : 1;
}

// Merging a large outline store into a contour layer the way the layer
// manager does it: RewriteLayerStore copies the layer's store beside
// itself, the other store is appended onto the copy (TTalvLayer::AppendFile)
// and the copy is swapped in. 10^6 five-vertex outlines are merged into an
// empty layer and into a layer of 10^5, and an exchange file of 10^6
// outlines is imported inside a rewrite (TTalvLayer::ImportExchangeFile).
// Printed: objects per second over the whole rewrite and over the work
// alone, the shares of the copy (everything before the work) and of the
// swap (everything after it), and the peak memory of the run. Beside them
// the one-by-one add path that appends and imports are built on
// (TTalvLayer::AddObject with the data file held open, as bench/store times
// it) at 10^5 outlines, whose floor is 10^5 objects per second.
//
// The stores are written straight in the stored layout (bench/StoreLayout.h);
// each run is a process of its own, so that its peak memory is its own.
// Where ogr2ogr is installed, `ogr2ogr -append` of the same polygons between
// two shapefiles is timed as well.

#include "bench/StoreLayout.h"
#include "mapmodel/layers/LayerStoreRewrite.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace store_layout;
using Clock = std::chrono::steady_clock;

constexpr int MERGED = 1000000;
constexpr int EXISTING = 100000;
constexpr int ADDED = 100000;

double Seconds(Clock::time_point from, Clock::time_point to = Clock::now())
{
    return std::chrono::duration<double>(to - from).count();
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

std::string SourceName(const std::string& folder)
{
    return folder + "/source";
}

std::string ExchangeName(const std::string& folder)
{
    return folder + "/source.imp";
}

// The 10^6 outlines to merge, as a store and as an exchange file.
bool MakeSources(const std::string& folder)
{
    std::mt19937 rng(20261218);
    WriteStore(SourceName(folder), MakeOutlines(rng, MERGED, 1));
    TTalvLayer store;
    store.Open(SourceName(folder) + ".&qz");
    store.ExportExchangeFile(ExchangeName(folder), "Источник");
    return store.GetObjectCount() == MERGED;
}

// A contour layer of a map on a store of `existing` outlines, written anew.
struct LayerOnStore {
    LayerOnStore(const std::string& folder, int existing)
    {
        std::mt19937 rng(777);
        WriteStore(folder + "/target", MakeOutlines(rng, existing, 10000001));
        auto made = std::make_unique<TCADPolyLayer>(nullptr);
        made->SetName("Участки");
        made->SetFileName(folder + "/target.&qz");
        Layer = made.get();
        Map.Add(std::move(made));
    }

    TMap Map;
    TCADPolyLayer* Layer = nullptr;
};

// One rewrite, timed in three parts: before the work (the copy), the work,
// and after it (the sync and swap, the layer opened again).
bool TimedRewrite(const char* title, const std::string& folder, int existing,
                  const std::function<void(TTalvLayer&)>& work)
{
    LayerOnStore target(folder, existing);
    Clock::time_point start = Clock::now(), workStart, workEnd;
    RewriteOptions options;
    options.Caption = "Объединение данных";
    RewriteOutcome outcome = RewriteLayerStore(*target.Layer, options, [&](TMapLayer& layer) {
        workStart = Clock::now();
        work(*static_cast<TCADPolyLayer&>(layer).Store());
        workEnd = Clock::now();
    });
    const double total = Seconds(start);
    const int64_t count = target.Layer->GetObjectCount();
    const bool ok = outcome == RewriteOutcome::Done && count == existing + MERGED;
    const double copy = Seconds(start, workStart), merge = Seconds(workStart, workEnd);
    std::printf("%-34s %s %lld objects, %.2f s: %.0f objects/s (work alone %.0f/s); copy %.1f%%, swap %.1f%%; "
                "peak %.0f MB\n",
                title, ok ? "ok" : "FAILED", static_cast<long long>(count), total, MERGED / total, MERGED / merge,
                100 * copy / total, 100 * (total - copy - merge) / total, PeakMegabytes());
    return ok;
}

TAMObject FivePointOutline(const Outline& o)
{
    TAMObject object;
    object.SetKind(STORE_OUTLINE);
    object.SetCode(o.Words[OUT_CODE]);
    for (int p = 0; p < POINTS; ++p) {
        TLinePointRec rec;
        rec.Y = o.Words[size_t(OUT_HEADER_WORDS + 2 * p)];
        rec.X = o.Words[size_t(OUT_HEADER_WORDS + 2 * p + 1)];
        rec.Kind = KIND_VERTEX;
        object.AddLinePoint(rec);
    }
    return object;
}

// The add path: the outlines in random order, made before the clock starts.
bool AddPath(const std::string& folder)
{
    std::mt19937 rng(99);
    std::vector<Outline> outlines = MakeOutlines(rng, ADDED, 1);
    std::shuffle(outlines.begin(), outlines.end(), rng);
    std::vector<TAMObject> objects;
    objects.reserve(outlines.size());
    for (const Outline& o : outlines)
        objects.push_back(FivePointOutline(o));
    outlines = {};
    TTalvLayer store;
    store.CreateFiles(folder + "/added.&qz", STORE_OUTLINE);
    Clock::time_point start = Clock::now();
    {
        StoreDataScope data(store);
        for (TAMObject& object : objects)
            store.AddObject(object, false);
    }
    const double seconds = Seconds(start);
    const bool ok = store.GetObjectCount() == ADDED;
    std::printf("%-34s %s %d objects, %.2f s: %.0f objects/s (floor 100000/s); peak %.0f MB\n",
                "add path (AddObject, one by one)", ok ? "ok" : "FAILED", ADDED, seconds, ADDED / seconds,
                PeakMegabytes());
    return ok;
}

// `ogr2ogr -append` of the same polygons between shapefiles, when the tool
// is there; the shapefiles are made from WKT before the clock starts.
bool OgrAppend(const std::string& folder)
{
    if (std::system("command -v ogr2ogr >/dev/null 2>&1") != 0)
        return true;
    auto writeCsv = [](const std::string& file, uint32_t seed, int count) {
        std::mt19937 rng(seed);
        std::ofstream out(file);
        out << "WKT,code\n";
        for (const Outline& o : MakeOutlines(rng, count, 1)) {
            out << "\"POLYGON((";
            for (int p = 0; p < POINTS; ++p)
                out << (p ? "," : "") << o.Words[size_t(OUT_HEADER_WORDS + 2 * p + 1)] / 100.0 << ' '
                    << o.Words[size_t(OUT_HEADER_WORDS + 2 * p)] / 100.0;
            out << "))\"," << o.Words[OUT_CODE] << "\n";
        }
    };
    writeCsv(folder + "/ogr_source.csv", 20261218, MERGED);
    writeCsv(folder + "/ogr_target.csv", 777, EXISTING);
    const std::string q = "'" + folder;
    for (const char* name : {"ogr_source", "ogr_target"})
        if (std::system(("ogr2ogr -q -f 'ESRI Shapefile' " + q + "/" + name + ".shp' " + q + "/" + name +
                         ".csv' >/dev/null 2>&1")
                            .c_str()) != 0)
            return false;
    Clock::time_point start = Clock::now();
    const int rc = std::system(("ogr2ogr -q -append -nln ogr_target " + q + "/ogr_target.shp' " + q +
                                "/ogr_source.shp' >/dev/null 2>&1")
                                   .c_str());
    const double seconds = Seconds(start);
    std::printf("%-34s %s %d objects, %.2f s: %.0f objects/s\n", "ogr2ogr -append (shapefiles)",
                rc == 0 ? "ok" : "FAILED", MERGED, seconds, MERGED / seconds);
    return rc == 0;
}

bool RunPart(const std::string& part, const std::string& folder)
{
    const std::string source = SourceName(folder) + ".&qz";
    if (part == "sources")
        return MakeSources(folder);
    if (part == "add")
        return AddPath(folder);
    if (part == "into-empty")
        return TimedRewrite("append 10^6 into an empty layer", folder, 0,
                            [&](TTalvLayer& store) { store.AppendFile(source); });
    if (part == "into-existing")
        return TimedRewrite("append 10^6 into a layer of 10^5", folder, EXISTING,
                            [&](TTalvLayer& store) { store.AppendFile(source); });
    if (part == "import")
        return TimedRewrite("import exchange file of 10^6", folder, 0,
                            [&](TTalvLayer& store) { store.ImportExchangeFile(ExchangeName(folder), "Участки"); });
    if (part == "ogr")
        return OgrAppend(folder);
    return false;
}

} // namespace

// Usage: bench_layer_merge (each part runs as a child: bench_layer_merge PART FOLDER)
int main(int argc, char** argv)
{
    if (argc == 3)
        return RunPart(argv[1], argv[2]) ? 0 : 1;
    const std::string folder = (std::filesystem::temp_directory_path() / "vorlan-bench-layer-merge").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int failed = 0;
    for (const char* part : {"sources", "add", "into-empty", "into-existing", "import", "ogr"}) {
        std::fflush(stdout);
        if (std::system(("'" + self + "' " + part + " '" + folder + "'").c_str()) != 0) {
            std::printf("%s: failed\n", part);
            ++failed;
        }
    }
    std::filesystem::remove_all(folder);
    return failed ? 1 : 0;
}

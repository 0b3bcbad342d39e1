// Signed area and point-in-polygon on large rings (time per vertex), and
// polygon intersection on pairs of star-shaped rings (quadratic in the
// vertex counts). Coordinates are survey-sized: millions of metres north.

#include "foundation/geometry/PolylineOperations.h"
#include "foundation/geometry/TListPoints.h"
#include "foundation/geometry/TLnPoints.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// A star-shaped ring of n vertices about (x0, y0): simple, concave.
std::unique_ptr<TLnPoints> StarRing(int n, double x0, double y0, double radius, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> wobble(0.7, 1.0);
    auto ring = std::make_unique<TLnPoints>();
    for (int i = 0; i < n; ++i) {
        double a = -2 * M_PI * i / n; // clockwise on the map
        double r = radius * wobble(rng);
        ring->AddDblXY(x0 + r * std::cos(a), y0 + r * std::sin(a));
    }
    ring->SetClosed(true);
    return ring;
}

void SignedArea(benchmark::State& state)
{
    auto ring = StarRing(int(state.range(0)), 6.1e6, 4.3e5, 1000, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ring->GetArea());
    state.counters["ns/vertex"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PointInPolygon(benchmark::State& state)
{
    auto ring = StarRing(int(state.range(0)), 6.1e6, 4.3e5, 1000, 2);
    double x = 6.1e6 + 123.4, y = 4.3e5 - 56.7;
    for (auto _ : state)
        benchmark::DoNotOptimize(ring->PointInPolygonDbl(x, y));
    state.counters["ns/vertex"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Intersection(benchmark::State& state)
{
    int n = int(state.range(0));
    auto a = StarRing(n, 6.1e6, 4.3e5, 1000, 3);
    auto b = StarRing(n, 6.1e6 + 600, 4.3e5 + 300, 1000, 4);
    std::unique_ptr<TListPoints> result;
    for (auto _ : state) {
        // Copies: the operation rewrites the kinds and tags of its inputs.
        state.PauseTiming();
        TLnPoints ca, cb;
        CopyLinePoints(*a, ca);
        CopyLinePoints(*b, cb);
        ca.SetClosed(true);
        cb.SetClosed(true);
        state.ResumeTiming();
        IntersectPolygons(ca, cb, result);
        benchmark::DoNotOptimize(result->GetTotalArea());
    }
    state.counters["rings"] = double(result->Count());
}

} // namespace

BENCHMARK(SignedArea)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(PointInPolygon)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(Intersection)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

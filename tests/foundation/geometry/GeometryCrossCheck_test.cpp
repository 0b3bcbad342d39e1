// Signed area, point-in-polygon and polygon intersection against shapely,
// on seeded random simple polygons in general position, and intersection on
// pairs that share edges and vertices, touch or nest, as neighbouring plots
// do. Shapely is reached through Debian's /usr/bin/python3; a missing
// interpreter or module fails, and so does a generated polygon shapely does
// not take for simple.

#include "foundation/geometry/PolylineOperations.h"
#include "foundation/geometry/TListPoints.h"
#include "foundation/geometry/TLnPoints.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Ring = std::vector<TDblPoint>;

// n angles at random, one in each of n equal sectors of the circle: rising,
// and no two more than two sectors apart.
std::vector<double> SectorAngles(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles;
    for (int k = 0; k < n; ++k)
        angles.push_back((k + unit(rng)) * 2 * M_PI / n);
    return angles;
}

// Convex: points on a circle at random angles. Concave: the same with random
// radii, star-shaped about the centre (no two neighbouring vertices half a
// turn apart), so still simple.
Ring RandomRing(std::mt19937& rng, bool convex, double cx, double cy, double radius)
{
    std::uniform_int_distribution<int> count(convex ? 3 : 5, convex ? 24 : 40);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles = SectorAngles(rng, count(rng));
    Ring ring;
    for (double a : angles) {
        double r = convex ? radius : radius * (0.25 + 0.75 * unit(rng));
        ring.push_back(TDblPoint{cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
}

std::unique_ptr<TLnPoints> MakePoints(const Ring& ring)
{
    auto points = std::make_unique<TLnPoints>();
    for (const TDblPoint& p : ring)
        points->AddDblXY(p.X, p.Y);
    points->SetClosed(true);
    return points;
}

void WriteRing(std::ostream& out, const Ring& ring)
{
    out << ' ' << ring.size();
    for (const TDblPoint& p : ring)
        out << ' ' << p.X << ' ' << p.Y;
}

double IntersectionArea(const Ring& a, const Ring& b)
{
    // Copies: the operation reverses its inputs and rewrites kinds and tags.
    auto pa = MakePoints(a), pb = MakePoints(b);
    std::unique_ptr<TListPoints> result;
    IntersectPolygons(*pa, *pb, result);
    for (int i = 0; i < result->Count(); ++i)
        EXPECT_LE(result->GetItem(i)->GetArea(), 0.0) << "ring " << i << " runs counterclockwise";
    return result->GetTotalArea();
}

// Runs the shapely script over the cases; answers keyed by "KIND id".
std::map<std::string, std::string> AskShapely(const std::string& cases)
{
    std::map<std::string, std::string> answers;
    if (access("/usr/bin/python3", X_OK) != 0) {
        ADD_FAILURE() << "/usr/bin/python3 is missing: the shapely cross-check cannot run";
        return answers;
    }
    TempDir dir;
    std::string in = dir.File("cases.txt"), out = dir.File("answers.txt");
    WriteFileBytes(in, cases);
    std::string command = std::string("/usr/bin/python3 ") + VORLAN_CHECKS_DIR + "/shapely_check.py " + in + " " +
                          out + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string messages;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        messages += buffer;
    int status = pipe ? pclose(pipe) : -1;
    if (status != 0) {
        ADD_FAILURE() << "shapely check failed (python3-shapely installed?): " << messages;
        return answers;
    }
    std::istringstream lines(ReadFileBytes(out));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind, id, value;
        fields >> kind >> id >> value;
        answers[kind + " " + id] = value;
    }
    return answers;
}

std::string Key(const char* kind, int id)
{
    return std::string(kind) + " " + std::to_string(id);
}

struct Pair {
    Ring A, B;
    double Ours;
};

void AddPair(std::vector<Pair>& pairs, std::ostringstream& cases, Ring a, Ring b)
{
    double ours = IntersectionArea(a, b);
    cases << "INTER " << pairs.size();
    WriteRing(cases, a);
    WriteRing(cases, b);
    cases << '\n';
    pairs.push_back(Pair{std::move(a), std::move(b), ours});
}

// Every pair whose area is further from shapely's than `allowed` (given
// shapely's area and the sum of both polygons' areas) fails with its rings;
// returns how many did.
template <typename Allowed>
int CountDisagreements(const std::vector<Pair>& pairs, const std::map<std::string, std::string>& shapely,
                       Allowed allowed)
{
    int wrong = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        double theirs = std::stod(shapely.at(Key("INTER", int(i))));
        double scale = std::fabs(MakePoints(pairs[i].A)->GetArea()) + std::fabs(MakePoints(pairs[i].B)->GetArea());
        if (std::fabs(pairs[i].Ours - theirs) > allowed(theirs, scale)) {
            ++wrong;
            std::ostringstream rings;
            rings.precision(17);
            WriteRing(rings, pairs[i].A);
            rings << " /";
            WriteRing(rings, pairs[i].B);
            ADD_FAILURE() << "pair " << i << ": ours " << pairs[i].Ours << ", shapely " << theirs << "; rings"
                          << rings.str();
        }
    }
    return wrong;
}

} // namespace

TEST(GeometryCrossCheck, AreaPointInPolygonAndIntersectionAgreeWithShapely)
{
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> centre(-1000.0, 1000.0);
    std::uniform_real_distribution<double> shift(-1.2, 1.2);
    std::uniform_real_distribution<double> size(20.0, 200.0);
    std::ostringstream cases;
    cases.precision(17);

    const int ringCount = 300;
    std::vector<Ring> rings;
    std::vector<double> areas;
    std::vector<std::vector<TDblPoint>> probes;
    std::vector<std::string> inside;
    for (int i = 0; i < ringCount; ++i) {
        double r = size(rng);
        rings.push_back(RandomRing(rng, i % 2 == 0, centre(rng), centre(rng), r));
        auto points = MakePoints(rings.back());
        areas.push_back(points->GetArea());
        cases << "AREA " << i;
        WriteRing(cases, rings.back());
        cases << '\n';

        std::vector<TDblPoint> probe;
        std::string answers;
        std::uniform_real_distribution<double> near(-1.1 * r, 1.1 * r);
        for (int k = 0; k < 60; ++k) {
            TDblPoint p{rings.back()[0].X + near(rng), rings.back()[0].Y + near(rng)};
            probe.push_back(p);
            answers += points->PointInPolygonDbl(p.X, p.Y) ? '1' : '0';
        }
        cases << "PIP " << i;
        WriteRing(cases, rings.back());
        WriteRing(cases, probe);
        cases << '\n';
        probes.push_back(probe);
        inside.push_back(answers);
    }

    // Pairs of every mix of convex and concave, overlapping by varying parts.
    std::vector<Pair> pairs;
    for (int i = 0; i < 300; ++i) {
        double r = size(rng), cx = centre(rng), cy = centre(rng);
        Ring a = RandomRing(rng, i % 3 == 0, cx, cy, r);
        Ring b = RandomRing(rng, i % 4 == 1, cx + shift(rng) * r, cy + shift(rng) * r, r * (0.5 + shift(rng) / 2.4 + 0.5));
        AddPair(pairs, cases, std::move(a), std::move(b));
    }

    std::map<std::string, std::string> shapely = AskShapely(cases.str());
    ASSERT_FALSE(shapely.empty());
    for (int i = 0; i < ringCount; ++i) {
        double theirs = std::stod(shapely.at(Key("AREA", i)));
        EXPECT_NEAR(std::fabs(areas[size_t(i)]), theirs, 1e-9 * theirs) << "ring " << i;
        EXPECT_EQ(inside[size_t(i)], shapely.at(Key("PIP", i))) << "ring " << i;
    }
    int wrong = CountDisagreements(pairs, shapely, [](double, double scale) { return 1e-9 + 1e-9 * scale; });
    EXPECT_EQ(wrong, 0);
}

namespace {

using Cell = std::pair<int, int>; // (row, column) of a grid node

// Nodes of a survey grid: rows along X, columns along Y, 1000 units (ten
// metres in hundredths) apart, each moved by up to 300 units in X and Y, or
// not at all; integers, far from the origin or near it, so that a node lies
// on the line of two others exactly or not at all. Outlines built on one grid
// run from node to node, so they share their edges and vertices exactly.
class Grid {
public:
    Grid(std::mt19937& rng, int size, bool jitter, double x0, double y0) : FSize(size), FRegular(!jitter)
    {
        std::uniform_int_distribution<int> move(-300, 300);
        for (int i = 0; i <= size; ++i)
            for (int j = 0; j <= size; ++j)
                FNodes.push_back(TDblPoint{x0 + 1000.0 * i + (jitter ? move(rng) : 0),
                                           y0 + 1000.0 * j + (jitter ? move(rng) : 0)});
    }
    bool Regular() const { return FRegular; }
    const TDblPoint& At(Cell c) const { return FNodes[size_t(c.first * (FSize + 1) + c.second)]; }

private:
    int FSize;
    bool FRegular;
    std::vector<TDblPoint> FNodes;
};

// The outline of bars of the given heights standing side by side on row 0
// from column 0, through every node it passes: a simple, generally concave
// polygon.
std::vector<Cell> Histogram(const std::vector<int>& heights)
{
    int w = int(heights.size());
    std::vector<Cell> corners{{0, 0}, {0, w}};
    for (int c = w - 1; c >= 0; --c) {
        corners.push_back({heights[size_t(c)], c + 1});
        corners.push_back({heights[size_t(c)], c});
    }
    std::vector<Cell> outline;
    for (size_t k = 0; k < corners.size(); ++k) {
        Cell from = corners[k], to = corners[(k + 1) % corners.size()];
        for (Cell at = from; at != to;) {
            outline.push_back(at);
            at.first += (to.first > at.first) - (to.first < at.first);
            at.second += (to.second > at.second) - (to.second < at.second);
        }
    }
    return outline;
}

// The outline turned by one of the eight symmetries of the grid (bit 0 swaps
// rows and columns, bits 1 and 2 mirror them within the outline's extent)
// and moved to start at `origin`.
std::vector<Cell> Place(std::vector<Cell> outline, int symmetry, Cell origin)
{
    int rows = 0, columns = 0;
    for (Cell& c : outline) {
        if (symmetry & 1)
            std::swap(c.first, c.second);
        rows = std::max(rows, c.first);
        columns = std::max(columns, c.second);
    }
    for (Cell& c : outline) {
        if (symmetry & 2)
            c.first = rows - c.first;
        if (symmetry & 4)
            c.second = columns - c.second;
        c.first += origin.first;
        c.second += origin.second;
    }
    return outline;
}

// The outline's coordinates; with `straight` on a regular grid, vertices in
// the middle of a straight run are left out, so that the other outline's
// vertices fall on its edges.
Ring OnGrid(const Grid& grid, const std::vector<Cell>& outline, bool straight)
{
    Ring ring;
    size_t n = outline.size();
    for (size_t k = 0; k < n; ++k) {
        Cell p = outline[(k + n - 1) % n], q = outline[k], r = outline[(k + 1) % n];
        if (straight && grid.Regular() &&
            (q.first - p.first) * (r.second - q.second) == (q.second - p.second) * (r.first - q.first))
            continue;
        ring.push_back(grid.At(q));
    }
    return ring;
}

// Two bar outlines on one grid: placed anywhere (overlapping, neighbouring,
// touching at a corner, apart), or the second on the first one's base within
// its bars (nested, sharing the base and sides).
std::pair<Ring, Ring> GridPair(std::mt19937& rng, int i)
{
    std::uniform_int_distribution<int> width(1, 5), height(1, 5), coin(0, 1), symmetry(0, 7);
    bool far = i % 3 == 0;
    Grid grid(rng, 11, i % 4 != 0, far ? 610000000.0 : 0.0, far ? 43000000.0 : 0.0);
    std::vector<int> a(size_t(width(rng)));
    for (int& h : a)
        h = height(rng);
    std::vector<Cell> outlineA = Histogram(a), outlineB;
    int symA = symmetry(rng);
    if (i % 5 == 4) {
        // Lower bars over some of the first one's columns, on the same base.
        std::uniform_int_distribution<int> column(0, int(a.size()) - 1);
        int c0 = column(rng), c1 = column(rng);
        if (c0 > c1)
            std::swap(c0, c1);
        std::vector<int> b;
        for (int c = c0; c <= c1; ++c)
            b.push_back(std::uniform_int_distribution<int>(1, a[size_t(c)])(rng));
        outlineB = Histogram(b);
        for (Cell& c : outlineB)
            c.second += c0;
        int rows = *std::max_element(a.begin(), a.end());
        int columns = int(a.size());
        // The same symmetry within the first outline's extent.
        outlineB.push_back({rows, columns});
        outlineB = Place(outlineB, symA, {1, 1});
        outlineB.pop_back();
        outlineA = Place(outlineA, symA, {1, 1});
    } else {
        std::vector<int> b(size_t(width(rng)));
        for (int& h : b)
            h = height(rng);
        outlineB = Histogram(b);
        std::uniform_int_distribution<int> offset(0, 5);
        outlineA = Place(outlineA, symA, {offset(rng), offset(rng)});
        outlineB = Place(outlineB, symmetry(rng), {offset(rng), offset(rng)});
    }
    return {OnGrid(grid, outlineA, coin(rng) == 1), OnGrid(grid, outlineB, coin(rng) == 1)};
}

// A star-shaped ring and a copy of it with some vertices kept as they are,
// some left out and some moved along their ray from the centre: the two share
// vertices and whole stretches of edges and cross in between. Moving inwards
// only nests the copy within the ring touching it; outwards only, the other
// way round.
std::pair<Ring, Ring> StarPair(std::mt19937& rng, int i)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // At least 8 vertices and never two neighbours left out: the copy stays
    // star-shaped about the centre.
    std::vector<double> angles = SectorAngles(rng, std::uniform_int_distribution<int>(8, 30)(rng));
    double cx = 2000 * unit(rng) - 1000, cy = 2000 * unit(rng) - 1000, radius = 20 + 180 * unit(rng);
    int mode = i % 3; // 0 both ways, 1 inwards only, 2 outwards only
    Ring a, b;
    bool left = true;
    for (double angle : angles) {
        double r = radius * (0.3 + 0.7 * unit(rng));
        TDblPoint p{cx + r * std::cos(angle), cy + r * std::sin(angle)};
        a.push_back(p);
        double what = unit(rng);
        if (what < 0.15 && !left) {
            left = true;
            continue;
        }
        left = false;
        if (what < 0.6) {
            b.push_back(p);
        } else {
            double factor = mode == 1 ? 0.4 + 0.6 * unit(rng) : mode == 2 ? 1 + unit(rng) : 0.5 + unit(rng);
            b.push_back(TDblPoint{cx + factor * r * std::cos(angle), cy + factor * r * std::sin(angle)});
        }
    }
    return {a, b};
}

} // namespace

TEST(GeometryCrossCheck, IntersectionOfSharedEdgesTouchingAndNestingAgreesWithShapely)
{
    std::mt19937 rng(20261217);
    std::ostringstream cases;
    cases.precision(17);
    std::vector<Pair> pairs;
    for (int i = 0; i < 400; ++i) {
        auto [a, b] = GridPair(rng, i);
        AddPair(pairs, cases, std::move(a), std::move(b));
    }
    for (int i = 0; i < 200; ++i) {
        auto [a, b] = StarPair(rng, i);
        AddPair(pairs, cases, std::move(a), std::move(b));
    }
    std::map<std::string, std::string> shapely = AskShapely(cases.str());
    ASSERT_FALSE(shapely.empty());
    // The kinds of meeting are all there: some pairs have nothing in common
    // (apart or touching), some have all of one (nested or identical).
    int empty = 0, whole = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        double theirs = std::stod(shapely.at(Key("INTER", int(i))));
        double smaller =
            std::fmin(std::fabs(MakePoints(pairs[i].A)->GetArea()), std::fabs(MakePoints(pairs[i].B)->GetArea()));
        empty += theirs == 0;
        whole += std::fabs(theirs - smaller) <= 1e-9 * smaller;
    }
    EXPECT_GT(empty, 20);
    EXPECT_GT(whole, 20);
    int wrong =
        CountDisagreements(pairs, shapely, [](double theirs, double scale) { return 1e-9 * theirs + 1e-12 * scale; });
    EXPECT_EQ(wrong, 0);
}

// Signed area, point-in-polygon and polygon intersection against shapely,
// on seeded random simple polygons in general position. Shapely is reached
// through Debian's /usr/bin/python3; a missing interpreter or module fails.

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

// Convex: points on a circle at sorted random angles. Concave: the same
// angles with random radii (star-shaped, so still simple).
Ring RandomRing(std::mt19937& rng, bool convex, double cx, double cy, double radius)
{
    std::uniform_int_distribution<int> count(convex ? 3 : 5, convex ? 24 : 40);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int n = count(rng);
    std::vector<double> angles(static_cast<size_t>(n));
    for (double& a : angles)
        a = unit(rng) * 2 * M_PI;
    std::sort(angles.begin(), angles.end());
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
    struct Pair {
        Ring A, B;
        double Ours;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < 300; ++i) {
        double r = size(rng), cx = centre(rng), cy = centre(rng);
        Ring a = RandomRing(rng, i % 3 == 0, cx, cy, r);
        Ring b = RandomRing(rng, i % 4 == 1, cx + shift(rng) * r, cy + shift(rng) * r, r * (0.5 + shift(rng) / 2.4 + 0.5));
        double ours = IntersectionArea(a, b);
        cases << "INTER " << i;
        WriteRing(cases, a);
        WriteRing(cases, b);
        cases << '\n';
        pairs.push_back(Pair{a, b, ours});
    }

    std::map<std::string, std::string> shapely = AskShapely(cases.str());
    ASSERT_FALSE(shapely.empty());
    for (int i = 0; i < ringCount; ++i) {
        double theirs = std::stod(shapely.at(Key("AREA", i)));
        EXPECT_NEAR(std::fabs(areas[size_t(i)]), theirs, 1e-9 * theirs) << "ring " << i;
        EXPECT_EQ(inside[size_t(i)], shapely.at(Key("PIP", i))) << "ring " << i;
    }
    int wrong = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        double theirs = std::stod(shapely.at(Key("INTER", int(i))));
        double scale = std::fabs(MakePoints(pairs[i].A)->GetArea()) + std::fabs(MakePoints(pairs[i].B)->GetArea());
        if (std::fabs(pairs[i].Ours - theirs) > 1e-9 + 1e-9 * scale) {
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
    EXPECT_EQ(wrong, 0);
}

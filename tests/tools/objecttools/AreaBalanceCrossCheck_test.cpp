// The balance against shapely under Debian's Python: for every layer, the
// sum of shapely's intersection areas of the contour with the layer's
// objects, on the same hundredth coordinates. A missing interpreter or
// module fails the test.

#include "tools/objecttools/AreaBalance.h"

#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/store/TEditObj.h"
#include "tests/support/PythonTool.h"
#include "tests/tools/objecttools/BalanceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// One line per ring: the point count, then the coordinates in whole hundredths, so (13.37, 7.5)
// becomes "1337 750". Rounding is needed because x * 100 can fall just below the whole number, and
// a plain cast would lose a hundredth.
void WriteRing(std::ostream& out, const Ring& ring)
{
    out << ring.size();
    for (auto [x, y] : ring)
        out << ' ' << std::llround(x * 100) << ' ' << std::llround(y * 100);
    out << '\n';
}

struct Answers {
    // No area is negative, so a run without a CONTOUR answer cannot match the balance.
    double Contour = -1;
    std::map<std::string, double> Layers;
};

// Writes the contour and the stored rings to the file, runs the Python tool on it and reads back
// one area for the contour and one per layer. Layers go under L and their index in Stored(),
// because the answers are split at blanks and a name such as "Старые участки" would fall apart.
Answers AskShapely(const BalanceMap& m, const Ring& contour, const std::string& file)
{
    {
        // The block closes the stream, so the file is complete on disk before the tool opens it.
        std::ofstream out(file);
        out << "CONTOUR ";
        WriteRing(out, contour);
        for (size_t i = 0; i < m.Stored().size(); ++i)
            for (const Ring& ring : m.Stored()[i].second) {
                out << "OBJECT L" << i << ' ';
                WriteRing(out, ring);
            }
    }
    std::istringstream lines(RunPythonTool(std::string(VORLAN_CHECKS_DIR) + "/area_balance_check.py",
                                           "areas '" + file + "'"));
    Answers answers;
    std::string kind, layer;
    while (lines >> kind) {
        if (kind == "CONTOUR") {
            lines >> answers.Contour;
        } else if (kind == "LAYER") {
            double area;
            lines >> layer >> area;
            answers.Layers[layer] = area;
        } else {
            ADD_FAILURE() << "unexpected answer " << kind;
            // After an unknown word the fields that follow cannot be told apart, so reading stops
            // with what was gathered.
            break;
        }
    }
    return answers;
}

// Two tilings of the same 200 × 300 m ground in nested groups, each with
// card-carrying parcels, and a tiling of a far group that every contour
// misses.
TEST(AreaBalanceCrossCheck, EveryLayerAgreesWithShapely)
{
    BalanceMap m;
    TMapGroup* cadastre = m.AddGroup(m.Map(), "Кадастр");
    TCADPolyLayer* parcels = m.AddLayer(*cadastre, "Участки");
    TMapGroup* older = m.AddGroup(*cadastre, "Архив");
    TCADPolyLayer* oldParcels = m.AddLayer(*older, "Старые участки");
    TMapGroup* far = m.AddGroup(m.Map(), "Дальние");
    TCADPolyLayer* farParcels = m.AddLayer(*far, "Дальние участки");
    // Both tilings cover the same ground: 10 × 20 by 12 × 25 here and 8 × 25 by 10 × 30 in the
    // next, each 200 × 300 m.
    const Tiling fine{0, 0, 10, 12, 20, 25, 1};
    const Tiling coarse{0, 0, 8, 10, 25, 30, 2};
    m.StoreTiling(*parcels, fine);
    m.StoreTiling(*oldParcels, coarse);
    // The far tiling starts at 5000 m, while no contour below reaches past 380 m.
    m.StoreTiling(*farParcels, Tiling{5000, 5000, 4, 4, 20, 25, 3});

    struct Case {
        const char* Name;
        Ring Contour;
        // Layers that tile the whole contour: their total is its area.
        bool FineTiles, CoarseTiles;
    } cases[] = {
        {"along the fine parcels' edges", fine.Outline(2, 3, 6, 8), true, true},
        {"along the coarse parcels' edges", coarse.Outline(1, 1, 5, 4), true, true},
        {"the whole tiling", Rect(0, 0, 200, 300), true, true},
        {"across the parcels", {{13.37, 7.5}, {41.2, 288.1}, {187.77, 250.03}, {150.5, 120.25}, {120.01, 11.11}},
         true, true},
        {"inside one parcel", {{45, 55}, {46, 60}, {49.5, 57}}, true, true},
        {"half outside", Rect(150, 200, 260, 380), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto contour = Contour(c.Contour);
        AreaBalance balance(&m.Map(), contour.get());
        ASSERT_TRUE(balance.Calculate());
        // Each case writes the same file anew. L0, L1 and L2 are the fine, the coarse and the far
        // parcels, in the order they were added and stored.
        Answers shapely = AskShapely(m, c.Contour, m.Dir.File("cases.txt"));
        EXPECT_NEAR(balance.ContourArea(), shapely.Contour, 0.01);
        EXPECT_NEAR(parcels->BalanceArea(), shapely.Layers["L0"], 0.01);
        EXPECT_NEAR(oldParcels->BalanceArea(), shapely.Layers["L1"], 0.01);
        EXPECT_NEAR(farParcels->BalanceArea(), 0, 1e-9);
        EXPECT_NEAR(shapely.Layers["L2"], 0, 1e-9);
        // Parcels without gaps or overlaps add up to the contour only if it lies wholly on them.
        // The last case is 110 × 180 = 19800 m², of which the tiling reaches 50 × 100 = 5000.
        if (c.FineTiles) {
            EXPECT_NEAR(parcels->BalanceArea(), balance.ContourArea(), 0.01);
        }
        if (c.CoarseTiles) {
            EXPECT_NEAR(oldParcels->BalanceArea(), balance.ContourArea(), 0.01);
        }
        // Overlapping layers each count in full: for the whole tiling the total is 2 × 60000 =
        // 120000 m², twice the contour.
        EXPECT_NEAR(balance.Total(), parcels->BalanceArea() + oldParcels->BalanceArea(), 1e-6);
        // The far group leaves no row.
        for (const BalanceRow& row : balance.Rows())
            EXPECT_EQ(row.Name.find("Дальние"), std::string::npos);
    }
}

} // namespace

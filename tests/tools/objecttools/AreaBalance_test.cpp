#include "tools/objecttools/AreaBalance.h"

#include "foundation/geometry/PolylineOperations.h"
#include "foundation/geometry/TListPoints.h"
#include "foundation/geometry/TLnPoints.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TTalvLayer.h"
#include "tests/tools/objecttools/BalanceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The rows as the table shows them in the units.
Rows Shown(const AreaBalance& balance, uint8_t units)
{
    Rows rows;
    for (const BalanceRow& row : balance.Rows())
        rows.emplace_back(row.Name, row.HasValue ? BalanceValueText(row.Area, units) : "");
    return rows;
}

// Two groups, the second nested in the first, and a group of its own:
//   Кадастр: Участки, Здания, Архив: Старые участки
//   Прочее: Огороды
// Участки tile 0..100 × 0..100 with four 50 × 50 parcels; Здания hold one
// 10 × 20 house in the south-west parcel; Старые участки one 100 × 100
// parcel; Огороды lie far away.
class Balance : public ::testing::Test {
protected:
    void SetUp() override
    {
        Cadastre = M.AddGroup(M.Map(), "Кадастр");
        Parcels = M.AddLayer(*Cadastre, "Участки");
        Houses = M.AddLayer(*Cadastre, "Здания");
        Archive = M.AddGroup(*Cadastre, "Архив");
        OldParcels = M.AddLayer(*Archive, "Старые участки");
        Other = M.AddGroup(M.Map(), "Прочее");
        Gardens = M.AddLayer(*Other, "Огороды");
        for (double s : {0.0, 50.0})
            for (double w : {0.0, 50.0})
                M.Store(*Parcels, Rect(s, w, s + 50, w + 50), s == 50 && w == 0);
        M.Store(*Houses, Rect(10, 10, 20, 30));
        M.Store(*OldParcels, Rect(0, 0, 100, 100), true);
        M.Store(*Gardens, Rect(1000, 1000, 1100, 1100));
    }

    BalanceMap M;
    TMapGroup* Cadastre = nullptr;
    TMapGroup* Archive = nullptr;
    TMapGroup* Other = nullptr;
    TCADPolyLayer* Parcels = nullptr;
    TCADPolyLayer* Houses = nullptr;
    TCADPolyLayer* OldParcels = nullptr;
    TCADPolyLayer* Gardens = nullptr;
};

TEST_F(Balance, IndentedRowsOfTheGroupsAndLayersThatCoverTheContour)
{
    // Across all four parcels and the house.
    auto contour = Contour(Rect(5, 5, 65, 45));
    AreaBalance balance(&M.Map(), contour.get());
    ASSERT_TRUE(balance.Calculate());
    // The group of far gardens leaves no row, not even its own.
    EXPECT_EQ(Shown(balance, BALANCE_SQUARE_METRES), (Rows{{"Карта баланса", "5000.00"},
                                                           {"   Кадастр", "5000.00"},
                                                           {"      Участки", "2400.00"},
                                                           {"      Здания", "200.00"},
                                                           {"      Архив", "2400.00"},
                                                           {"         Старые участки", "2400.00"}}));
    EXPECT_EQ(Shown(balance, BALANCE_HECTARES)[2].second, "0.2400");
    EXPECT_DOUBLE_EQ(balance.ContourArea(), 2400);
    EXPECT_DOUBLE_EQ(Gardens->BalanceArea(), 0);
    EXPECT_DOUBLE_EQ(Other->BalanceArea(), 0);
    EXPECT_TRUE(balance.Shortfalls().empty());
}

TEST_F(Balance, AContourInsideOneObjectGivesItsLayerTheContourArea)
{
    Houses->SetVisible(false);
    OldParcels->SetVisible(false);
    auto contour = Contour(Rect(60, 60, 70, 75));
    AreaBalance balance(&M.Map(), contour.get());
    ASSERT_TRUE(balance.Calculate());
    EXPECT_NEAR(Parcels->BalanceArea(), 150, 1e-9);
    EXPECT_NEAR(balance.Total() - balance.ContourArea(), 0, 1e-9);
    // Hidden layers and a group with nothing left make no rows.
    EXPECT_EQ(Shown(balance, BALANCE_SQUARE_METRES),
              (Rows{{"Карта баланса", "150.00"}, {"   Кадастр", "150.00"}, {"      Участки", "150.00"}}));
}

TEST_F(Balance, TheContoursOwnLayerIsLeftOut)
{
    TEditObjPtr own = OldParcels->FindFirstObject();
    ASSERT_TRUE(own && own->Locator());
    AreaBalance balance(&M.Map(), own.get());
    ASSERT_TRUE(balance.Calculate());
    EXPECT_EQ(balance.LeftOutLayer(), OldParcels);
    for (const BalanceRow& row : balance.Rows())
        EXPECT_EQ(row.Name.find("Старые участки"), std::string::npos) << row.Name;
    // The card position of the stored contour is not a vertex of it.
    EXPECT_DOUBLE_EQ(balance.ContourArea(), 10000);
    EXPECT_NEAR(balance.Total(), 10000 + 200, 1e-9);
}

TEST_F(Balance, TheTableIsRebuiltFromTheStoredAreasWithoutIntersectingAgain)
{
    auto contour = Contour(Rect(5, 5, 65, 45));
    AreaBalance balance(&M.Map(), contour.get());
    ASSERT_TRUE(balance.Calculate());
    int64_t intersections = balance.Stats().Intersections;
    // A stored area changed behind the balance shows as it is: nothing is
    // intersected again.
    Houses->SetBalanceArea(0);
    ASSERT_TRUE(balance.FillRows());
    EXPECT_EQ(balance.Stats().Intersections, intersections);
    EXPECT_EQ(Shown(balance, BALANCE_SQUARE_METRES), (Rows{{"Карта баланса", "4800.00"},
                                                           {"   Кадастр", "4800.00"},
                                                           {"      Участки", "2400.00"},
                                                           {"      Архив", "2400.00"},
                                                           {"         Старые участки", "2400.00"}}));
}

TEST_F(Balance, SpreadingTheResidualMakesTheTotalTheContoursArea)
{
    OldParcels->SetVisible(false);
    auto contour = Contour(Rect(40, 40, 140, 140)); // reaches past the parcels
    AreaBalance balance(&M.Map(), contour.get());
    ASSERT_TRUE(balance.Calculate());
    EXPECT_NEAR(Parcels->BalanceArea(), 3600, 1e-9);
    ASSERT_TRUE(balance.AdjustResidual());
    EXPECT_NEAR(balance.Total(), 10000, 1e-6);
    EXPECT_NEAR(Parcels->BalanceArea(), 10000, 1e-6);
    EXPECT_EQ(Shown(balance, BALANCE_HECTARES).front().second, "1.0000");

    // Nothing covers this one: no shares to scale, nothing changes.
    auto lonely = Contour(Rect(500, 500, 510, 510));
    AreaBalance empty(&M.Map(), lonely.get());
    ASSERT_TRUE(empty.Calculate());
    EXPECT_FALSE(empty.AdjustResidual());
    EXPECT_DOUBLE_EQ(empty.Total(), 0);
    EXPECT_EQ(Shown(empty, BALANCE_SQUARE_METRES), (Rows{{"Карта баланса", "0.00"}}));
}

TEST_F(Balance, ALayerNotOpenedSinceLoadingIsOpenedAndCounted)
{
    Parcels->Close();
    ASSERT_FALSE(Parcels->HasOpenStore());
    auto contour = Contour(Rect(60, 60, 70, 75));
    AreaBalance balance(&M.Map(), contour.get());
    ASSERT_TRUE(balance.Calculate());
    EXPECT_NEAR(Parcels->BalanceArea(), 150, 1e-9);
}

TEST_F(Balance, StoreReadErrorsAreCountedAndNamedWhileTheBalanceFinishes)
{
    // The first record's size word of the parcels' only block is broken:
    // the block ends there and its four objects go uncounted.
    BreakFirstRecord(*Parcels);
    RecordingUi ui;
    auto contour = Contour(Rect(5, 5, 65, 45));
    AreaBalance balance(&M.Map(), contour.get());
    ASSERT_TRUE(balance.Calculate());
    ASSERT_EQ(balance.Shortfalls().size(), 1u);
    EXPECT_EQ(balance.Shortfalls()[0].LayerName, "Участки");
    EXPECT_EQ(balance.Shortfalls()[0].Objects, 4);
    EXPECT_EQ(balance.ShortfallMessage(), "Баланс неполон: не учтено объектов: 4\nСлои: Участки");
    EXPECT_DOUBLE_EQ(Parcels->BalanceArea(), 0);
    EXPECT_NEAR(OldParcels->BalanceArea(), 2400, 1e-9);
    EXPECT_TRUE(ui.Messages.empty()); // the window shows the warning, once
}

TEST(AreaBalance, MissingDataAndTheFitOfThePreview)
{
    BalanceMap m;
    auto line = Contour({{0, 0}, {10, 10}});
    EXPECT_FALSE(AreaBalance(&m.Map(), line.get()).Calculate());
    auto square = Contour(Rect(0, 0, 10, 20));
    EXPECT_FALSE(AreaBalance(nullptr, square.get()).Calculate());
    line->SetKind(EDIT_LINE);
    line->AddPoint(5, 0);
    EXPECT_FALSE(AreaBalance(&m.Map(), line.get()).Ready());
    auto huge = Contour(Rect(0, 0, 3e7, 10));
    EXPECT_FALSE(AreaBalance(&m.Map(), huge.get()).Calculate());

    // North-west corner 4 pixels in from the top left; the wider side
    // decides the factor.
    AreaBalance balance(&m.Map(), square.get());
    balance.Prepare();
    PreviewFit fit = balance.FitInto(918, 1260);
    EXPECT_DOUBLE_EQ(fit.K, 910.0 / 2000);
    PreviewPixel nw = fit.Pixel(1000, 0), se = fit.Pixel(0, 2000);
    EXPECT_EQ(nw.Col, 4);
    EXPECT_EQ(nw.Row, 4);
    EXPECT_EQ(se.Col, 914);
    EXPECT_EQ(se.Row, 4 + int(std::nearbyint(1000 * fit.K)));
}

TEST(AreaBalance, ValueAndLabelTexts)
{
    struct Case {
        double Area;
        uint8_t Units;
        const char* Value;
        const char* Label;
    } cases[] = {
        {12345.678, BALANCE_HECTARES, "1.2346", "1.2346  га"},
        {12345.678, BALANCE_SQUARE_METRES, "12345.68", "12345.68  кв.м"},
        {-250, BALANCE_SQUARE_METRES, "-250.00", "250.00  кв.м"},
        {0, BALANCE_HECTARES, "0.0000", "0.0000  га"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BalanceValueText(c.Area, c.Units), c.Value);
        EXPECT_EQ(BalanceLabelText(c.Area, c.Units), c.Label);
    }
}

// Every object of every block, no skipping: the area the balance must
// reach, and which blocks and records it may skip.
struct BruteForce {
    double Area = 0;
    int64_t BlocksSkipped = 0;
    int64_t RecordsSkipped = 0;
};

BruteForce Brute(TTalvLayer& store, const AreaBalance& balance)
{
    int64_t xMin = INT64_MAX, xMax = INT64_MIN, yMin = INT64_MAX, yMax = INT64_MIN;
    for (auto [x, y] : balance.Polygon()) {
        xMin = std::min<int64_t>(xMin, x);
        xMax = std::max<int64_t>(xMax, x);
        yMin = std::min<int64_t>(yMin, y);
        yMax = std::max<int64_t>(yMax, y);
    }
    BruteForce result;
    StoreDataScope data(store);
    for (int b = 0; b < store.Count(); ++b) {
        const DirectoryEntry* entry = store.GetBlockEntry(b);
        bool skipped = entry->XMin > xMax || entry->XMax < xMin;
        result.BlocksSkipped += skipped;
        store.SelectBlock(b);
        int count = store.CurrentCount();
        for (int r = 0; r < count; ++r) {
            auto object = store.ReadObject(b, r);
            bool miss = object->GetXMin() > double(xMax) || object->GetXMax() < double(xMin) ||
                        object->GetYMin() > double(yMax) || object->GetYMax() < double(yMin);
            if (!skipped && miss)
                ++result.RecordsSkipped;
            TLnPoints p;
            for (auto [x, y] : balance.Polygon())
                p.AddXY(x, y);
            std::unique_ptr<TListPoints> pieces;
            IntersectPolygons(p, *object, pieces);
            result.Area += pieces->GetTotalArea() / 1e4;
        }
    }
    return result;
}

// About 1600 parcels of 20 × 25 m fill several blocks; contours at the
// blocks' seams, inside one parcel and across everything must find what a
// walk over every object finds, while skipping what it may.
TEST(AreaBalance, SkippedBlocksAndRecordsLoseNothing)
{
    BalanceMap m;
    TMapGroup* group = m.AddGroup(m.Map(), "Участки");
    TCADPolyLayer* layer = m.AddLayer(*group, "Участки");
    m.StoreTiling(*layer, Tiling{0, 0, 40, 40, 20, 25, 3});
    TTalvLayer& store = *layer->Store();
    ASSERT_GE(store.Count(), 3) << "the fixture must span several blocks";

    std::vector<Ring> contours{Rect(-10, -10, 900, 1100), Rect(301, 301, 309, 309)};
    // Thin contours along X at the start key of each block but the first:
    // objects of the block below reach over it.
    for (int b = 0; b < store.Count(); ++b) {
        double key = store.GetBlockEntry(b)->KeyLow / 100.0;
        if (key > 0 && key < 800)
            contours.push_back(Rect(key + 0.5, 100, key + 3, 400));
    }
    for (const Ring& ring : contours) {
        auto contour = Contour(ring);
        AreaBalance balance(&m.Map(), contour.get());
        ASSERT_TRUE(balance.Calculate());
        BruteForce brute = Brute(store, balance);
        SCOPED_TRACE(std::to_string(ring[0].first) + " " + std::to_string(ring[2].first));
        EXPECT_NEAR(layer->BalanceArea(), brute.Area, 0.01);
        EXPECT_EQ(balance.Stats().BlocksSkipped, brute.BlocksSkipped);
        EXPECT_EQ(balance.Stats().BlocksRead, store.Count() - brute.BlocksSkipped);
        EXPECT_EQ(balance.Stats().RecordsSkipped, brute.RecordsSkipped);
    }
}

} // namespace

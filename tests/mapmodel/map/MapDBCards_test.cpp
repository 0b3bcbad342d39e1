#include "tests/mapmodel/map/StubDrawLayer.h"

#include "mapmodel/draw/DBCardDrawing.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TAMObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

class FakeDataSet : public DBCardDataSet {
public:
    void GotoRecordCode(int32_t code) override
    {
        for (int32_t c : Codes)
            if (c == code)
                Current = code;
    }
    int32_t GetRecordCode() override { return Current; }

    std::vector<int32_t> Codes{7};
    int32_t Current = 0;
};

class FakeForm : public DBCardForm {
public:
    DBCardPlacement Placement() const override { return Settings; }
    void DrawCard(const DBCard& card) override { Cards.push_back(card); }

    DBCardPlacement Settings;
    std::vector<DBCard> Cards;
};

// A stored object of code 7 through the given points (hundredths), its card
// position kept aside as a store read leaves it.
TAMObject StoredObject(const std::vector<TPoint>& points, bool cardKept, int32_t code = 7)
{
    TAMObject object;
    object.SetKind(STORE_OUTLINE);
    for (const TPoint& p : points)
        object.AddXY(p.X, p.Y);
    object.Image().SetCode(STORE_OUTLINE, code);
    object.CalcBounds();
    if (cardKept) {
        object.SetCardKept(true);
        object.SaveArea() = {200, -300, 50, 60, 900000, 0};
        object.SetKeptAside(true);
    }
    return object;
}

// Positions along an eastward line of 100 map units, by placement.
TEST(MapDBCards, LinePlacementTable)
{
    struct Case {
        int Mode;
        double Start, Step, Distance, Percent;
        bool Stored;
        std::vector<double> Y;
    } cases[] = {
        {0, 0, 0, 0, 0, true, {50}},
        {1, 0, 0, 20, 0, true, {20}},
        {2, 0, 0, 20, 0, true, {80}},
        {3, 0, 0, 0, 25, true, {25}},
        {4, 10, 30, 0, 0, true, {10, 40, 70, 100}},
        {4, 0, 0, 0, 0, true, {0, 0}}, // no step: one card, then the last
        {5, 0, 30, 0, 0, true, {100.0 / 6, 50, 500.0 / 6}},
        {5, 0, 0, 0, 0, true, {50}},
        {5, 0, 200, 0, 0, true, {50}},
        {1, 0, 0, 20, 0, false, {50}}, // no stored position: the middle
    };
    StubDrawLayer layer("lines", nullptr);
    layer.SetItemType(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        FakeDataSet data;
        FakeForm form;
        form.Settings.Mode = c.Mode;
        form.Settings.Start = c.Start;
        form.Settings.Step = c.Step;
        form.Settings.Distance = c.Distance;
        form.Settings.Percent = c.Percent;
        DBCard card;
        TAMObject object = StoredObject({{0, 0}, {0, 10000}}, c.Stored);
        layer.DrawDBLabels(data, object, card, form);
        ASSERT_EQ(form.Cards.size(), c.Y.size());
        for (size_t i = 0; i < c.Y.size(); ++i) {
            EXPECT_NEAR(form.Cards[i].Y, c.Y[i], 1e-9);
            EXPECT_NEAR(form.Cards[i].X, 0, 1e-9);
            EXPECT_DOUBLE_EQ(form.Cards[i].dX, c.Stored ? 0.5 : 0);
            EXPECT_DOUBLE_EQ(form.Cards[i].Angle, c.Stored ? -std::numbers::pi / 2 : 0);
        }
    }
}

TEST(MapDBCards, TinyStepDrawsBoundedNumberOfCards)
{
    StubDrawLayer layer("lines", nullptr);
    layer.SetItemType(4);
    for (int mode : {4, 5}) {
        FakeDataSet data;
        FakeForm form;
        form.Settings.Mode = mode;
        form.Settings.Step = 1e-12;
        DBCard card;
        TAMObject object = StoredObject({{0, 0}, {0, 10000}}, true);
        layer.DrawDBLabels(data, object, card, form);
        EXPECT_LE(form.Cards.size(), size_t(MAX_CARDS_PER_OBJECT + 1));
        EXPECT_GE(form.Cards.size(), size_t(MAX_CARDS_PER_OBJECT));
    }
}

TEST(MapDBCards, AngleAlongLineAndUpright)
{
    constexpr double pi = std::numbers::pi;
    StubDrawLayer layer("lines", nullptr);
    layer.SetItemType(4);
    for (bool upright : {false, true}) {
        FakeDataSet data;
        FakeForm form;
        form.Settings.AlongLine = true;
        form.Settings.Upright = upright;
        DBCard card;
        // Westward: the card along the line would stand upside down.
        TAMObject object = StoredObject({{0, 10000}, {0, 0}}, true);
        layer.DrawDBLabels(data, object, card, form);
        ASSERT_EQ(form.Cards.size(), 1u);
        double a = form.Cards[0].Angle;
        if (upright) {
            EXPECT_LE(a, pi / 2 + 1e-12);
            EXPECT_GE(a, -pi / 2 - 1e-12);
        } else {
            EXPECT_GT(std::fabs(a), pi / 2);
        }
    }
}

TEST(MapDBCards, ContourAndRefusals)
{
    StubDrawLayer layer("contours", nullptr);
    layer.SetItemType(3);
    const std::vector<TPoint> square{{0, 0}, {1000, 0}, {1000, 2000}, {0, 2000}};
    struct Case {
        const char* Name;
        bool Stored;
        int32_t Code;
        bool Hidden;
        bool InDataSet;
        int Drawn;
        double X, Y, Angle;
    } cases[] = {
        {"stored position", true, 7, false, true, 1, 5 + 2, 10 - 3, -std::numbers::pi / 2},
        {"box centre", false, 7, false, true, 1, 5, 10, 0},
        {"no code", true, 0, false, true, 0, 5, 10, 0},
        {"record not in dataset", true, 7, false, false, 0, 5, 10, 0},
        {"hidden", true, 7, true, true, 0, 5, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeDataSet data;
        if (!c.InDataSet)
            data.Codes = {8};
        FakeForm form;
        DBCard card;
        card.Angle = 1;
        TAMObject object = StoredObject(square, c.Stored, c.Code);
        object.SetCardHidden(c.Hidden);
        layer.DrawDBLabels(data, object, card, form);
        ASSERT_EQ(int(form.Cards.size()), c.Drawn);
        EXPECT_DOUBLE_EQ(card.X, c.X);
        EXPECT_DOUBLE_EQ(card.Y, c.Y);
        EXPECT_DOUBLE_EQ(card.Angle, c.Angle);
    }
}

} // namespace

#include "tests/mapmodel/map/StubDrawLayer.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MapFindTest : public ::testing::Test {
protected:
    void TearDown() override { Switches() = FSaved; }

    StubDrawLayer* AddLayer(TMapObj& list, const std::string& name, std::vector<int32_t> hits)
    {
        auto layer = std::make_unique<StubDrawLayer>(name, nullptr);
        layer->Hits = std::move(hits);
        StubDrawLayer* raw = layer.get();
        list.Add(std::move(layer));
        return raw;
    }

    // "layer:index" of every object found at the point, first then next
    // until none.
    static std::vector<std::string> FindAll(TMapObj& list, double scale = 2000)
    {
        std::vector<std::string> found;
        for (TEditObjPtr obj = list.FindFirstAt(1, 1, 0.5, scale); obj; obj = list.FindNextAt())
            found.push_back(obj->Locator()->Layer->Name() + ":" + std::to_string(obj->Locator()->Index));
        return found;
    }

    MapSwitches FSaved = Switches();
    TMap Map;
};

TEST_F(MapFindTest, FindForwardAndReversedWithoutWrapRound)
{
    SetAccessMask(0);
    AddLayer(Map, "a", {1, 2});
    AddLayer(Map, "empty", {});
    AddLayer(Map, "hidden", {9})->SetVisible(false);
    AddLayer(Map, "inactive", {9})->SetActive(false);
    AddLayer(Map, "closed", {9})->SetAccessLevel(1);
    AddLayer(Map, "small scale only", {9})->SetMinScale(5000);
    auto group = std::make_unique<TMapGroup>(&Map);
    TMapGroup* g = group.get();
    Map.Add(std::move(group));
    AddLayer(*g, "g1", {3});
    AddLayer(*g, "g2", {4});
    AddLayer(Map, "b", {5});

    struct Case {
        bool Reverse;
        std::vector<std::string> Expected;
    } cases[] = {
        {false, {"a:1", "a:2", "g1:3", "g2:4", "b:5"}},
        {true, {"b:5", "g2:4", "g1:3", "a:1", "a:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reverse);
        Switches().FindInLayerReverse = c.Reverse;
        EXPECT_EQ(FindAll(Map), c.Expected);
        // None after the last: the walk does not start again.
        EXPECT_EQ(Map.LastHitItem(), nullptr);
        EXPECT_EQ(Map.FindNextAt(), nullptr);
    }
}

TEST_F(MapFindTest, FirstHitSetsCurrentLayerAndArguments)
{
    AddLayer(Map, "a", {});
    StubDrawLayer* b = AddLayer(Map, "b", {7});
    TEditObjPtr obj = Map.FindFirstAt(3, 4, 0.25, 1500);
    ASSERT_TRUE(obj);
    EXPECT_EQ(Map.CurrentLayer(), b);
    EXPECT_EQ(Map.LastHitItem(), b);
    EXPECT_DOUBLE_EQ(Map.FindArguments().X, 3);
    EXPECT_DOUBLE_EQ(Map.FindArguments().Y, 4);
    EXPECT_DOUBLE_EQ(Map.FindArguments().Tolerance, 0.25);
    EXPECT_DOUBLE_EQ(Map.FindArguments().Scale, 1500);

    // A miss clears the last hit but keeps the arguments and current layer.
    b->Hits.clear();
    EXPECT_EQ(Map.FindFirstAt(9, 9, 1, 100), nullptr);
    EXPECT_EQ(Map.LastHitItem(), nullptr);
    EXPECT_DOUBLE_EQ(Map.FindArguments().X, 3);
    EXPECT_EQ(Map.CurrentLayer(), b);

    // Taking the layer out of the tree forgets it.
    Map.FindFirstAt(3, 4, 0.25, 1500);
    b->Hits = {1};
    ASSERT_TRUE(Map.FindFirstAt(3, 4, 0.25, 1500));
    auto taken = Map.Remove(b);
    EXPECT_EQ(Map.CurrentLayer(), nullptr);
    EXPECT_EQ(Map.LastHitItem(), nullptr);
    EXPECT_EQ(Map.FindNextAt(), nullptr);
}

TEST_F(MapFindTest, EmptyMapAnswersNone)
{
    TEditObjPtr obj = std::make_unique<TEditObj>();
    EXPECT_EQ(Map.FindFirstAt(0, 0, 1, 1), nullptr);
    EXPECT_EQ(Map.FindNextAt(), nullptr);
    EXPECT_FALSE(Map.FindNearestVertex(obj, 0, 0, 1, 1));
    EXPECT_EQ(obj, nullptr); // the caller's old object is freed
    EXPECT_FALSE(Map.FindNearestOnOutline(obj, 0, 0, 1, 1));
}

TEST_F(MapFindTest, SnappingPrefersCurrentLayerThenNearest)
{
    StubDrawLayer* far = AddLayer(Map, "far", {});
    far->Vertex = TDblPoint{3, 0};
    StubDrawLayer* near = AddLayer(Map, "near", {});
    near->Vertex = TDblPoint{1, 0};
    StubDrawLayer* outside = AddLayer(Map, "outside", {});
    outside->Vertex = TDblPoint{0, 0.5};
    outside->SetVisible(false);
    auto group = std::make_unique<TMapGroup>(&Map);
    TMapGroup* g = group.get();
    Map.Add(std::move(group));
    StubDrawLayer* inGroup = AddLayer(*g, "in group", {});
    inGroup->Vertex = TDblPoint{0, 2};

    struct Case {
        TMapLayer* Current;
        double Radius;
        std::string Layer; // empty: none
    } cases[] = {
        {nullptr, 2, "near"},
        {far, 2, "far"},         // the current layer answers although another is nearer
        {nullptr, 0.4, ""},      // nothing within twice the radius
        {nullptr, 0.6, "near"},  // d = 1 < 2 × 0.6
        {far, 1, "near"},        // current layer out of reach: the others are tried
        {inGroup, 2, "in group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Layer + std::to_string(c.Radius));
        Map.SetCurrentLayer(c.Current);
        for (bool outline : {false, true}) {
            TEditObjPtr obj = std::make_unique<TEditObj>();
            auto point = outline ? Map.FindNearestOnOutline(obj, 0, 0, c.Radius, 2000)
                                 : Map.FindNearestVertex(obj, 0, 0, c.Radius, 2000);
            if (c.Layer.empty()) {
                EXPECT_FALSE(point);
                EXPECT_EQ(obj, nullptr);
            } else {
                ASSERT_TRUE(point);
                ASSERT_TRUE(obj);
                EXPECT_EQ(obj->Locator()->Layer->Name(), c.Layer);
            }
        }
    }
}

TEST_F(MapFindTest, FindByCodeTestsAccessLevel)
{
    AddLayer(Map, "closed", {5})->SetAccessLevel(2);
    AddLayer(Map, "open", {5, 6});
    struct Case {
        int UserLevel;
        int32_t Code;
        std::string Layer; // empty: none
    } cases[] = {
        {0, 5, "open"},
        {2, 5, "closed"},
        {0, 7, ""},
    };
    for (const Case& c : cases) {
        SetAccessMask(c.UserLevel);
        TEditObjPtr obj = FindObjectByCodeInLayers(Map, c.Code);
        EXPECT_EQ(obj ? obj->Locator()->Layer->Name() : std::string(), c.Layer);
    }
    SetAccessMask(0);
}

} // namespace

#include "tests/mapmodel/map/StubDrawLayer.h"

#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapGeometry.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "platform/core/UiHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Puts the program-wide switches and drawing state back after each test.
class MapDrawTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Switches() = FSaved;
        StopRequest() = false;
        LetMessagesRun() = false;
    }

    StubDrawLayer* AddLayer(TMapObj& list, const std::string& name)
    {
        auto layer = std::make_unique<StubDrawLayer>(name, &Log);
        StubDrawLayer* raw = layer.get();
        list.Add(std::move(layer));
        return raw;
    }

    static TMapDrawParams Params(int pass)
    {
        TMapDrawParams p;
        p.Frame = TRectDouble{50, 0, 50, 0};
        p.x1 = 0;
        p.y1 = 0;
        p.x2 = 100;
        p.y2 = 100;
        p.ViewScale = 2000;
        p.Pass = pass;
        return p;
    }

    MapSwitches FSaved = Switches();
    std::vector<DrawCall> Log;
    TMap Map;
};

TEST_F(MapDrawTest, PassesByRequestAndSetting)
{
    struct Case {
        int DrawCount;
        int RequestedPass;
        std::vector<int> Passes;
    } cases[] = {
        {0, -1, {0}},        // no passes configured: one pass 0
        {3, -1, {1, 2, 3}},  // configured passes, in order
        {3, 0, {0}},         // the caller's single pass
        {3, 2, {2}},         // the caller's own pass
        {-4, -1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.DrawCount * 10 + c.RequestedPass);
        TMap map;
        Log.clear();
        Switches().DrawCount = c.DrawCount;
        AddLayer(map, "a");
        AddLayer(map, "b");
        TMapDrawParams p = Params(c.RequestedPass);
        map.Draw(p);
        std::vector<DrawCall> expected;
        for (int pass : c.Passes) {
            expected.push_back({"a", pass});
            expected.push_back({"b", pass});
        }
        EXPECT_EQ(Log, expected);
        EXPECT_FALSE(map.Drawing());
    }
}

TEST_F(MapDrawTest, ContourPassTestsFollowSettings)
{
    Switches().LineDrawCount = 3;
    Switches().DBDrawCount = 2;
    StubDrawLayer own("own", nullptr);
    own.SetDrawPass(2);
    StubDrawLayer kind("kind", nullptr);
    struct Case {
        StubDrawLayer* Layer;
        int Pass;
        bool First, Line, DB;
    } cases[] = {
        {&kind, 0, true, true, true},  {&kind, 1, true, false, false}, {&kind, 2, false, false, true},
        {&kind, 3, false, true, false}, {&own, 1, false, false, false}, {&own, 2, true, true, true},
        {&own, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Layer->Name() + std::to_string(c.Pass));
        EXPECT_EQ(c.Layer->IsDrawPassFirst(c.Pass), c.First);
        EXPECT_EQ(c.Layer->IsDrawPassLine(c.Pass), c.Line);
        EXPECT_EQ(c.Layer->IsDrawPassDB(c.Pass), c.DB);
    }
}

TEST_F(MapDrawTest, ChoiceOfLayers)
{
    SetAccessMask(0);
    AddLayer(Map, "drawn");
    AddLayer(Map, "hidden")->SetVisible(false);
    AddLayer(Map, "small scale only")->SetMinScale(5000);
    AddLayer(Map, "large scale only")->SetMaxScale(1000);
    AddLayer(Map, "closed")->SetAccessLevel(1);
    AddLayer(Map, "elsewhere")->SetExtent(TRectDouble{500, 400, 500, 400});
    AddLayer(Map, "touching")->SetExtent(TRectDouble{60, 50, 60, 50});
    auto group = std::make_unique<TMapGroup>(&Map);
    group->SetVisible(true);
    TMapGroup* g = group.get();
    Map.Add(std::move(group));
    AddLayer(*g, "in group");
    auto outOfScale = std::make_unique<TMapGroup>(&Map);
    outOfScale->SetVisible(true);
    outOfScale->SetMaxScale(1000);
    TMapGroup* o = outOfScale.get();
    Map.Add(std::move(outOfScale));
    AddLayer(*o, "in group out of scale");

    TMapDrawParams p = Params(0);
    Map.Draw(p);
    std::vector<DrawCall> expected{{"drawn", 0}, {"touching", 0}, {"in group", 0}};
    EXPECT_EQ(Log, expected);
    SetAccessMask(1);
    Log.clear();
    Map.Draw(p);
    expected.insert(expected.begin() + 1, {"closed", 0});
    EXPECT_EQ(Log, expected);
    SetAccessMask(0);
}

TEST_F(MapDrawTest, ZeroWidthDeviceRectDrawsNothingButSetsView)
{
    AddLayer(Map, "a");
    TMapDrawParams p = Params(-1);
    p.x2 = p.x1;
    p.Frame = TRectDouble{40, 20, 30, 10};
    p.ViewScale = 500;
    Map.Draw(p);
    EXPECT_TRUE(Log.empty());
    EXPECT_DOUBLE_EQ(Map.CurrentView().X, 30);
    EXPECT_DOUBLE_EQ(Map.CurrentView().Y, 20);
    EXPECT_DOUBLE_EQ(Map.CurrentView().Scale, 500);
    EXPECT_EQ(Map.CurrentView().Valid, 1);

    TMapDrawParams q = Params(0);
    std::swap(q.x1, q.x2);
    Map.Draw(q);
    EXPECT_EQ(q.x1, 0);
    EXPECT_EQ(q.x2, 100);
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(MapDrawTest, MapStyleFileBecomesCurrent)
{
    auto style = std::make_shared<TStyleFile>();
    Map.SetStyleFile(style);
    SetCurrentStyleFile(nullptr);
    TMapDrawParams p = Params(0);
    Map.Draw(p);
    EXPECT_EQ(CurrentStyleFile(), style);
    SetCurrentStyleFile(nullptr);
}

TEST_F(MapDrawTest, FailingLayerLeavesMapReadyToDraw)
{
    StubDrawLayer* a = AddLayer(Map, "a");
    a->OnDraw = [&] {
        EXPECT_TRUE(Map.Drawing());
        throw std::runtime_error("layer failed");
    };
    TMapDrawParams p = Params(0);
    EXPECT_THROW(Map.Draw(p), std::runtime_error);
    EXPECT_FALSE(Map.Drawing());
    a->OnDraw = nullptr;
    Map.Draw(p);
    EXPECT_EQ(Log.size(), 2u);
    EXPECT_FALSE(Map.Drawing());
}

TEST_F(MapDrawTest, StopRequestWhileMessagesRun)
{
    Switches().DrawCount = 3;
    AddLayer(Map, "a");
    AddLayer(Map, "b");
    AddLayer(Map, "c");
    int messageRuns = 0;
    UiHooks hooks = CurrentUiHooks();
    hooks.ProcessMessages = [&] {
        ++messageRuns;
        if (Log.size() == 2)
            StopRequest() = true; // the user pressed Esc
    };
    UiHooks saved = InstallUiHooks(hooks);
    StopRequest() = true; // left over from before: cleared by the draw
    LetMessagesRun() = true;
    TMapDrawParams p = Params(-1);
    Map.Draw(p);
    InstallUiHooks(saved);
    std::vector<DrawCall> expected{{"a", 1}, {"b", 1}};
    EXPECT_EQ(Log, expected);
    EXPECT_EQ(messageRuns, 2);
    EXPECT_FALSE(Map.Drawing());

    // Without LetMessagesRun no messages run, and every pass draws.
    LetMessagesRun() = false;
    Log.clear();
    Map.Draw(p = Params(-1));
    EXPECT_EQ(Log.size(), 9u);
}

TEST_F(MapDrawTest, SelectionAndDeletionTable)
{
    SetAccessMask(0);
    StubDrawLayer* open = AddLayer(Map, "open");
    open->Selectable = 2;
    StubDrawLayer* inactive = AddLayer(Map, "inactive");
    inactive->Selectable = 4;
    inactive->SetActive(false);
    StubDrawLayer* closed = AddLayer(Map, "closed");
    closed->Selectable = 8;
    closed->SetAccessLevel(2);
    StubDrawLayer* outOfScale = AddLayer(Map, "scale limits are not tested");
    outOfScale->Selectable = 16;
    outOfScale->SetMinScale(1e9);
    // A group whose own visible bit is clear is skipped with its children.
    auto group = std::make_unique<TMapGroup>(&Map);
    TMapGroup* g = group.get();
    Map.Add(std::move(group));
    StubDrawLayer* child = AddLayer(*g, "child");
    child->Selectable = 32;
    g->SetVisible(false);
    g->SetActive(true);
    ASSERT_TRUE(child->GetVisible());

    EXPECT_EQ(Map.SelectInRect(TRectDouble{10, 0, 10, 0}, 0), 18);
    EXPECT_EQ(Map.SelectedCount(), 18);
    Map.DeleteSelected();
    EXPECT_EQ(Map.SelectedCount(), 0);
    EXPECT_TRUE(open->Deleted);
    EXPECT_FALSE(inactive->Deleted);
    EXPECT_FALSE(closed->Deleted);
    EXPECT_TRUE(outOfScale->Deleted);
    EXPECT_FALSE(child->Deleted);

    // The user's access opens the closed layer.
    SetAccessMask(2);
    EXPECT_EQ(Map.SelectInRect(TRectDouble{10, 0, 10, 0}, 1), 26);
    g->SetVisible(true);
    EXPECT_EQ(Map.SelectInRect(TRectDouble{10, 0, 10, 0}, 1), 58);
    EXPECT_EQ(g->SelectedCount(), 32);
    Map.ClearSelection();
    EXPECT_EQ(Map.SelectedCount(), 0);
    EXPECT_EQ(g->SelectedCount(), 0);
    EXPECT_EQ(closed->SelectedCount(), 0);
    SetAccessMask(0);

    TMap empty;
    EXPECT_EQ(empty.SelectInRect(TRectDouble{10, 0, 10, 0}, 0), 0);
}

TEST(MapGeometry, Distances)
{
    struct Case {
        TPoint P, A, B;
        double Expected;
    } cases[] = {
        {{0, 10}, {0, 0}, {10, 0}, 10},
        {{-5, 0}, {0, 0}, {10, 0}, 5},
        {{13, 4}, {0, 0}, {10, 0}, 5},
        {{3, 4}, {7, 7}, {7, 7}, 5},
        {{5, -3}, {0, 0}, {10, 0}, 3},
        {{2000000000, 2000000000}, {-2000000000, 0}, {2000000000, 0}, 2000000000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PointToSegmentDistance(c.P, c.A, c.B), c.Expected);
    EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {3, 4}), 5);
}

TEST(MapGeometry, Directions)
{
    constexpr double pi = std::numbers::pi;
    struct Case {
        TDblPoint A, B;
        double Distance, Direction;
    } cases[] = {
        {{0, 0}, {0, 5}, 5, pi / 2},
        {{0, 0}, {0, -5}, 5, 3 * pi / 2},
        {{0, 0}, {0, 0}, 0, 0},
        {{0, 0}, {1, 1}, std::sqrt(2.0), pi / 4},
        {{0, 0}, {-1, 1}, std::sqrt(2.0), 3 * pi / 4},
        {{0, 0}, {1, -1}, std::sqrt(2.0), 7 * pi / 4},
    };
    for (const Case& c : cases) {
        double d = -1, dir = -1;
        PointDistanceDirection(c.A, c.B, d, dir);
        EXPECT_NEAR(d, c.Distance, 1e-12);
        EXPECT_NEAR(dir, c.Direction, 1e-12);
    }
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 5, 0, 1), -pi / 2);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 1, 0, 5), pi / 2);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, 1, 1), pi / 4);
}

} // namespace

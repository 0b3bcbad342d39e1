#include "mapmodel/map/ElementRemoval.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "tests/mapmodel/map/StubDrawLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The map "План": a group "Кадастр" holding the layer "Дома" and the nested
// group "Кварталы" with the layer "Участки"; beside them the top-level layer
// "Дороги" and the callout-note layer "Выноски", whose source is "Участки".
// The clean-up hook records what it was called with and whether the element
// was already out of the tree.
class MapElementRemoval : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAccessMask(0);
        Map.SetName("План");
        auto cadastre = MakeGroup("Кадастр");
        Houses = AddStub(*cadastre, "Дома");
        auto blocks = MakeGroup("Кварталы");
        Parcels = AddStub(*blocks, "Участки");
        Blocks = blocks.get();
        cadastre->Add(std::move(blocks));
        Cadastre = cadastre.get();
        Map.Add(std::move(cadastre));
        Roads = AddStub(Map, "Дороги");
        auto notes = std::make_unique<TNoteLayer>(&Map);
        notes->SetName("Выноски");
        notes->SourceLayer = Parcels;
        Notes = notes.get();
        Map.Add(std::move(notes));
        Map.SetModified(false);
        Cadastre->SetModified(false);

        Previous = SetElementCleanupHook([this](TMapItem& element) {
            Cleaned.push_back(element.Name());
            TMapObj* parent = element.Parent();
            OutOfTree.push_back(!parent || parent->IndexOf(&element) < 0);
        });
    }

    void TearDown() override { SetElementCleanupHook(Previous); }

    std::unique_ptr<TMapGroup> MakeGroup(const std::string& name)
    {
        auto group = std::make_unique<TMapGroup>(&Map);
        group->SetItemType(IT_GROUP);
        group->SetName(name);
        return group;
    }

    static StubDrawLayer* AddStub(TMapObj& parent, const std::string& name)
    {
        auto layer = std::make_unique<StubDrawLayer>(name, nullptr);
        layer->SetItemType(IT_CONTOUR);
        StubDrawLayer* raw = layer.get();
        parent.Add(std::move(layer));
        return raw;
    }

    TMap Map;
    TMapGroup* Cadastre = nullptr;
    TMapGroup* Blocks = nullptr;
    StubDrawLayer* Houses = nullptr;
    StubDrawLayer* Parcels = nullptr;
    StubDrawLayer* Roads = nullptr;
    TNoteLayer* Notes = nullptr;
    ElementCleanupHook Previous;
    std::vector<std::string> Cleaned;
    std::vector<bool> OutOfTree;
};

// Everything that named the nested group or its layer is cleared before the
// group goes; under the address sanitizer, the uses after the removal would
// report any pointer left behind.
TEST_F(MapElementRemoval, RemovingAGroupLeavesNothingPointingIntoIt)
{
    Parcels->Hits = {7, 8};
    Parcels->Selectable = 3;
    Roads->Selectable = 2;
    ASSERT_NE(Map.FindFirstAt(50, 50, 1, 500), nullptr);
    ASSERT_EQ(Map.CurrentItem(), Parcels);
    ASSERT_EQ(Map.LastHitItem(), Cadastre);
    ASSERT_EQ(Map.SelectInRect(TRectDouble{100, 0, 100, 0}, 0), 5);

    ASSERT_TRUE(RemoveMapElement(*Blocks));

    EXPECT_EQ(Cleaned, std::vector<std::string>{"Кварталы"});
    EXPECT_EQ(OutOfTree, std::vector<bool>{true});
    EXPECT_EQ(Map.CurrentItem(), Cadastre);
    EXPECT_EQ(Map.CurrentLayer(), nullptr);
    EXPECT_EQ(Map.LastHitItem(), nullptr);
    EXPECT_EQ(Cadastre->LastHit(), nullptr);
    EXPECT_EQ(Map.FindNextAt(), nullptr);
    EXPECT_EQ(Map.SelectedCount(), 0);
    EXPECT_EQ(Roads->SelectedCount(), 0);
    EXPECT_EQ(Notes->SourceLayer, nullptr);
    EXPECT_EQ(Map.FindByName("Участки"), nullptr);
    EXPECT_TRUE(Cadastre->Modified());
    EXPECT_FALSE(Map.Modified());

    // The rest of the map still works: the find starts afresh, snapping
    // tries the current item first.
    Houses->Hits = {1};
    TEditObjPtr found = Map.FindFirstAt(50, 50, 1, 500);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Map.CurrentItem(), Houses);
    TEditObjPtr snapped;
    EXPECT_FALSE(Map.FindNearestVertex(snapped, 50, 50, 1, 500).has_value());
}

// What is unrelated to the removed element stays as it was; a top-level
// element hands the current item to the map and marks the map modified.
struct RemovalCase {
    const char* Name;
    const char* Removed;
    const char* CurrentBefore;
    const char* CurrentAfter;
    bool MapModified;
    bool CadastreModified;
};

class MapElementRemovalCases : public MapElementRemoval, public ::testing::WithParamInterface<RemovalCase> {
protected:
    TMapObj* Element(const std::string& name) { return name == Map.Name() ? &Map : Map.FindByName(name); }
};

TEST_P(MapElementRemovalCases, OnlyWhatLiesInsideTheElementIsCleared)
{
    const RemovalCase& c = GetParam();
    Parcels->Selectable = 1;
    ASSERT_EQ(Map.SelectInRect(TRectDouble{100, 0, 100, 0}, 0), 1);
    Parcels->Hits = {5};
    ASSERT_NE(Map.FindFirstAt(50, 50, 1, 500), nullptr);
    Map.SetCurrentItem(Element(c.CurrentBefore));
    auto* removed = dynamic_cast<TMapItem*>(Element(c.Removed));
    ASSERT_NE(removed, nullptr);

    ASSERT_TRUE(RemoveMapElement(*removed));
    EXPECT_EQ(Map.CurrentItem(), Element(c.CurrentAfter));
    EXPECT_EQ(Map.Modified(), c.MapModified);
    EXPECT_EQ(Cadastre->Modified(), c.CadastreModified);
    EXPECT_EQ(Map.SelectedCount(), 1);
    EXPECT_EQ(Parcels->SelectedCount(), 1);
    EXPECT_EQ(Map.LastHitItem(), Cadastre);
    EXPECT_EQ(Notes->SourceLayer, Parcels);
    EXPECT_EQ(Cleaned, std::vector<std::string>{c.Removed});
}

const RemovalCase REMOVAL_CASES[] = {
    {"CurrentTopLevelLayer", "Дороги", "Дороги", "План", true, false},
    {"OtherTopLevelLayer", "Дороги", "Дома", "Дома", true, false},
    {"CurrentLayerOfAGroup", "Дома", "Дома", "Кадастр", false, true},
    {"MapIsCurrent", "Дороги", "План", "План", true, false},
};

INSTANTIATE_TEST_SUITE_P(Removals, MapElementRemovalCases, ::testing::ValuesIn(REMOVAL_CASES),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) { return info.param.Name; });

// A conversion's replacement stands where the old layer stood, takes the
// current item from it, and the callout notes on the old layer follow it.
TEST_F(MapElementRemoval, AReplacementTakesThePlaceAndTheNotesOfTheLayer)
{
    auto other = std::make_unique<TNoteLayer>(&Map);
    other->SourceLayer = Houses;
    TNoteLayer* onHouses = other.get();
    Map.Add(std::move(other));
    StubDrawLayer* after = AddStub(*Blocks, "После");
    Map.SetCurrentItem(Parcels);
    auto made = std::make_unique<StubDrawLayer>("Участки", nullptr);
    StubDrawLayer* fresh = made.get();

    ASSERT_TRUE(RemoveMapElement(*Parcels, std::move(made)));
    ASSERT_EQ(Blocks->Count(), 2);
    EXPECT_EQ(Blocks->Child(0), fresh);
    EXPECT_EQ(Blocks->Child(1), after);
    EXPECT_EQ(fresh->Parent(), Blocks);
    EXPECT_EQ(Map.CurrentItem(), fresh);
    EXPECT_EQ(Notes->SourceLayer, fresh);
    EXPECT_EQ(onHouses->SourceLayer, Houses);
    EXPECT_TRUE(Blocks->Modified());
    EXPECT_EQ(Cleaned, std::vector<std::string>{"Участки"});
}

// Notes whose source lies below a replaced group are not handed to the
// replacement: only the element itself has one.
TEST_F(MapElementRemoval, AReplacedGroupStillClearsTheNotesBelowIt)
{
    auto made = MakeGroup("Кварталы");
    ASSERT_TRUE(RemoveMapElement(*Blocks, std::move(made)));
    EXPECT_EQ(Notes->SourceLayer, nullptr);
    EXPECT_EQ(Cadastre->Count(), 2);
}

TEST_F(MapElementRemoval, AnElementInNoListIsLeftAlone)
{
    StubDrawLayer loose("Черновик", nullptr);
    EXPECT_FALSE(RemoveMapElement(loose));
    loose.SetParent(Cadastre);
    EXPECT_FALSE(RemoveMapElement(loose));
    EXPECT_TRUE(Cleaned.empty());
    EXPECT_FALSE(Cadastre->Modified());
}

} // namespace

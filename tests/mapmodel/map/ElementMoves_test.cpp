#include "mapmodel/map/ElementMoves.h"

#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapLayer.h"
#include "tests/mapmodel/map/MapTestSupport.h"
#include "tests/mapmodel/map/MapTreeSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A chain of `height` groups named prefix1, prefix2, ... each inside the
// one before; the innermost is returned.
TMapItem* AddChain(TMapObj& parent, int height, const std::string& prefix)
{
    TMapObj* list = &parent;
    TMapItem* group = nullptr;
    for (int i = 1; i <= height; ++i) {
        group = AddElement(*list, IT_GROUP, prefix + std::to_string(i));
        list = group;
    }
    return group;
}

// The tree by names: "name(child child ...)", children only where there are.
std::string Dump(TMapObj& element)
{
    std::string text = element.Name();
    if (element.Count() == 0)
        return text;
    text += "(";
    for (int i = 0; i < element.Count(); ++i)
        text += (i ? " " : "") + Dump(*element.Child(i));
    return text + ")";
}

void ClearModified(TMapObj& element)
{
    element.SetModified(false);
    for (int i = 0; i < element.Count(); ++i)
        ClearModified(*element.Child(i));
}

// The map "План": the group "A" with the contour layer "a1" (its thematic
// data layer "t1"), the line layer "a2" (thematic "t2") and the nested group
// "B" with "b1"; then the contour layer "top", the empty group "C" and the
// group "S" holding "x7", a layer of a type without a class.
class MapElementMoves : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAccessMask(0);
        Map.SetName("План");
        A = AddElement(Map, IT_GROUP, "A");
        A1 = AddElement(*A, IT_CONTOUR, "a1");
        T1 = AddElement(*A1, IT_DBOFORM, "t1");
        A2 = AddElement(*A, IT_LINE, "a2");
        T2 = AddElement(*A2, IT_DBOFORM, "t2");
        B = AddElement(*A, IT_GROUP, "B");
        B1 = AddElement(*B, IT_CONTOUR, "b1");
        Top = AddElement(Map, IT_CONTOUR, "top");
        C = AddElement(Map, IT_GROUP, "C");
        S = AddElement(Map, IT_GROUP, "S");
        auto standIn = std::make_unique<TMapLayer>(S);
        standIn->SetItemType(7);
        standIn->SetName("x7");
        X7 = standIn.get();
        S->Add(std::move(standIn));
        ClearModified(Map);
    }

    TMapObj& Named(const std::string& name)
    {
        if (name == "План")
            return Map;
        TMapObj* element = Map.FindByName(name);
        EXPECT_NE(element, nullptr) << name;
        return *element;
    }

    TMap Map;
    TMapItem *A = nullptr, *A1 = nullptr, *T1 = nullptr, *A2 = nullptr, *T2 = nullptr;
    TMapItem *B = nullptr, *B1 = nullptr, *Top = nullptr, *C = nullptr, *S = nullptr, *X7 = nullptr;
};

TEST_F(MapElementMoves, PlacementOfEachKindInEachList)
{
    struct Case {
        const char* element;
        const char* list;
        Placement expected;
    };
    const Case cases[] = {
        // thematic data layers stand only in a layer's list
        {"t1", "a2", Placement::Fits},
        {"t1", "a1", Placement::Fits},
        {"t1", "A", Placement::WrongList},
        {"t1", "План", Placement::WrongList},
        {"t1", "t2", Placement::WrongList},
        {"t1", "t1", Placement::WrongList},
        // groups and layers stand in the map's and groups' lists
        {"a2", "План", Placement::Fits},
        {"a2", "C", Placement::Fits},
        {"a2", "a1", Placement::WrongList},
        {"a2", "t1", Placement::WrongList},
        {"B", "План", Placement::Fits},
        {"B", "C", Placement::Fits},
        {"B", "a1", Placement::WrongList},
        // never into itself or below itself
        {"B", "B", Placement::WrongList},
        {"A", "B", Placement::WrongList},
        {"A", "A", Placement::WrongList},
        // the map reads at its top only the kinds it knows
        {"x7", "План", Placement::WrongList},
        {"x7", "C", Placement::Fits},
    };
    for (const Case& c : cases) {
        auto* element = dynamic_cast<TMapItem*>(&Named(c.element));
        ASSERT_NE(element, nullptr) << c.element;
        EXPECT_EQ(CheckPlacement(*element, Named(c.list)), c.expected) << c.element << " → " << c.list;
    }
}

TEST_F(MapElementMoves, DepthCountsGroupsAboveTheListAndInsideTheElement)
{
    // "d1".."d63" nested in the map, and a pair "p1" > "p2" with a layer.
    TMapItem* deepest = AddChain(Map, 63, "d");
    AddChain(Map, 2, "p");
    auto* pair = dynamic_cast<TMapItem*>(&Named("p1"));
    AddElement(Named("p2"), IT_CONTOUR, "p-layer");

    EXPECT_EQ(GroupLevel(Map), 0);
    EXPECT_EQ(GroupLevel(*A), 1);
    EXPECT_EQ(GroupLevel(*A1), 1);
    EXPECT_EQ(GroupLevel(*B), 2);
    EXPECT_EQ(GroupLevel(*deepest), 63);
    EXPECT_EQ(GroupHeight(*Top), 0);
    EXPECT_EQ(GroupHeight(*C), 1);
    EXPECT_EQ(GroupHeight(*A), 2);
    EXPECT_EQ(GroupHeight(*pair), 2);
    EXPECT_EQ(GroupHeight(Map), 63);

    struct Case {
        const char* element;
        const char* list;
        Placement expected;
    };
    const Case cases[] = {
        {"p1", "d62", Placement::Fits},    // 62 + 2 = 64
        {"p1", "d63", Placement::TooDeep}, // 63 + 2 = 65
        {"p2", "d63", Placement::Fits},    // 63 + 1
        {"top", "d63", Placement::Fits},
        {"A", "d62", Placement::Fits},
        {"A", "d63", Placement::TooDeep},
        {"d3", "B", Placement::Fits},      // 2 + 61 = 63
        {"d2", "B", Placement::Fits},      // 2 + 62 = 64
        {"d1", "B", Placement::TooDeep},   // 2 + 63 = 65
        {"d1", "C", Placement::Fits},      // 1 + 63 = 64
    };
    for (const Case& c : cases) {
        auto* element = dynamic_cast<TMapItem*>(&Named(c.element));
        ASSERT_NE(element, nullptr) << c.element;
        EXPECT_EQ(CheckPlacement(*element, Named(c.list)), c.expected) << c.element << " → " << c.list;
    }
}

TEST_F(MapElementMoves, WithinAListTheIndexCountsAfterTakingOut)
{
    // The map's list is A top C S.
    ASSERT_TRUE(MoveMapElement(*A, Map, 2));
    EXPECT_EQ(Dump(Map), "План(top C A(a1(t1) a2(t2) B(b1)) S(x7))");
    EXPECT_TRUE(Map.Modified());
    ASSERT_TRUE(MoveMapElement(*A, Map, 0));
    EXPECT_EQ(Dump(Map), "План(A(a1(t1) a2(t2) B(b1)) top C S(x7))");
    // Count is the end: after taking out, the map holds three.
    ASSERT_TRUE(MoveMapElement(*Top, Map, 3));
    EXPECT_EQ(Dump(Map), "План(A(a1(t1) a2(t2) B(b1)) C S(x7) top)");
    EXPECT_FALSE(MoveMapElement(*Top, Map, 4));

    ASSERT_TRUE(MoveMapElementBefore(*Top, *C));
    EXPECT_EQ(Dump(Map), "План(A(a1(t1) a2(t2) B(b1)) top C S(x7))");
    // Before the next one: stays where it is.
    ASSERT_TRUE(MoveMapElementBefore(*A, *Top));
    EXPECT_EQ(Dump(Map), "План(A(a1(t1) a2(t2) B(b1)) top C S(x7))");
    ASSERT_TRUE(MoveMapElementBefore(*S, *A));
    EXPECT_EQ(Dump(Map), "План(S(x7) A(a1(t1) a2(t2) B(b1)) top C)");
    EXPECT_EQ(A->Parent(), &Map);
}

TEST_F(MapElementMoves, BetweenListsTheParentChangesAndBothListsAreModified)
{
    ASSERT_TRUE(MoveMapElement(*A2, *C, 0));
    EXPECT_EQ(A2->Parent(), C);
    EXPECT_TRUE(A->Modified());
    EXPECT_TRUE(C->Modified());
    EXPECT_FALSE(Map.Modified());
    EXPECT_EQ(Dump(Map), "План(A(a1(t1) B(b1)) top C(a2(t2)) S(x7))");

    ClearModified(Map);
    ASSERT_TRUE(MoveMapElementBefore(*B1, *A1));
    EXPECT_EQ(B1->Parent(), A);
    EXPECT_TRUE(A->Modified());
    EXPECT_TRUE(B->Modified());
    EXPECT_EQ(Dump(Map), "План(A(b1 a1(t1) B) top C(a2(t2)) S(x7))");

    // A group with everything in it, out to the map's end.
    ClearModified(Map);
    ASSERT_TRUE(MoveMapElement(*B, Map, Map.Count()));
    EXPECT_EQ(B->Parent(), &Map);
    EXPECT_TRUE(A->Modified());
    EXPECT_TRUE(Map.Modified());
    EXPECT_EQ(Dump(Map), "План(A(b1 a1(t1)) top C(a2(t2)) S(x7) B)");
}

TEST_F(MapElementMoves, ThematicDataLayerMovesFromLayerToLayer)
{
    ASSERT_TRUE(MoveMapElement(*T1, *A2, 1));
    EXPECT_EQ(T1->Parent(), A2);
    EXPECT_TRUE(A1->Modified());
    EXPECT_TRUE(A2->Modified());
    EXPECT_EQ(Dump(*A), "A(a1 a2(t2 t1) B(b1))");
    ASSERT_TRUE(MoveMapElementBefore(*T1, *T2));
    EXPECT_EQ(Dump(*A2), "a2(t1 t2)");
}

TEST_F(MapElementMoves, RefusalsChangeNothing)
{
    AddChain(*C, 63, "d"); // "d63" is at level 64
    ClearModified(Map);
    const std::string before = Dump(Map);
    TMapItem* d63 = dynamic_cast<TMapItem*>(&Named("d63"));
    ASSERT_NE(d63, nullptr);

    TMapGroup loose(nullptr); // stands in no list
    loose.SetName("loose");
    TMapGroup owned(A); // names A its parent, but A does not hold it
    owned.SetName("owned");

    EXPECT_FALSE(MoveMapElement(*T1, *A, 0));       // thematic into a group
    EXPECT_FALSE(MoveMapElement(*T1, Map, 0));      // thematic at the top
    EXPECT_FALSE(MoveMapElement(*A2, *A1, 0));      // layer into a layer
    EXPECT_FALSE(MoveMapElement(*A, *B, 0));        // into itself
    EXPECT_FALSE(MoveMapElement(*X7, Map, 0));      // unknown kind at the top
    EXPECT_FALSE(MoveMapElement(*B, *d63, 0));      // a group at level 65
    EXPECT_FALSE(MoveMapElement(*A2, *C, 2));       // index past the end
    EXPECT_FALSE(MoveMapElement(*A2, *C, -1));
    EXPECT_FALSE(MoveMapElement(loose, Map, 0));
    EXPECT_FALSE(MoveMapElement(owned, Map, 0));
    EXPECT_FALSE(MoveMapElementBefore(*A, *A));
    EXPECT_FALSE(MoveMapElementBefore(*A, *B1));    // below itself
    EXPECT_FALSE(MoveMapElementBefore(*T1, *B1));   // thematic into a group
    EXPECT_FALSE(MoveMapElementBefore(*Top, loose));

    EXPECT_EQ(Dump(Map), before);
    EXPECT_EQ(T1->Parent(), A1);
    EXPECT_EQ(B->Parent(), A);
    EXPECT_FALSE(A->Modified());
    EXPECT_FALSE(A1->Modified());
    EXPECT_FALSE(B->Modified());
}

TEST_F(MapElementMoves, TheCurrentItemStays)
{
    Map.SetCurrentItem(B1);
    ASSERT_TRUE(MoveMapElement(*B, Map, 0));
    EXPECT_EQ(Map.CurrentItem(), B1);
    ASSERT_TRUE(MoveMapElementBefore(*B1, *A1));
    EXPECT_EQ(Map.CurrentItem(), B1);
    Map.SetCurrentItem(T1);
    ASSERT_TRUE(MoveMapElement(*T1, *A2, 0));
    EXPECT_EQ(Map.CurrentItem(), T1);
    Map.SetCurrentItem(&Map);
    ASSERT_TRUE(MoveMapElement(*A, *C, 0));
    EXPECT_EQ(Map.CurrentItem(), &Map);
}

TEST_F(MapElementMoves, MovedTreeSavesAndReadsBack)
{
    ASSERT_TRUE(MoveMapElement(*B, Map, 0));
    ASSERT_TRUE(MoveMapElement(*T1, *A2, 0));
    ASSERT_TRUE(MoveMapElementBefore(*A1, *B1));
    ASSERT_TRUE(MoveMapElement(*C, *A, 1));
    ASSERT_TRUE(MoveMapElementBefore(*Top, *X7));
    const std::string moved = "План(B(a1 b1) A(a2(t1 t2) C) S(top x7))";
    ASSERT_EQ(Dump(Map), moved);

    std::unique_ptr<TMap> read = LoadMapBytes(MapFileBytes(Map));
    EXPECT_EQ(Dump(*read), moved);
    auto* t1 = dynamic_cast<TMapItem*>(read->FindByName("t1"));
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1->ItemType(), IT_DBOFORM);
}

TEST_F(MapElementMoves, DeepestNestingTheMoveAllowsIsRead)
{
    // A chain of 63 in C: the group "B" below "d63" would stand at level
    // 65 and is refused; below "d62" it stands at 64.
    TMapItem* d63 = AddChain(*C, 63, "d");
    ASSERT_FALSE(MoveMapElement(*B, *d63, 0));
    auto* d62 = dynamic_cast<TMapItem*>(d63->Parent());
    ASSERT_TRUE(MoveMapElement(*B, *d62, 0));
    EXPECT_EQ(GroupLevel(*B), MAX_GROUP_NESTING);

    std::unique_ptr<TMap> read = LoadMapBytes(MapFileBytes(Map));
    EXPECT_EQ(Dump(*read), Dump(Map));

    // One group more is what the loader refuses.
    AddElement(*B, IT_GROUP, "too deep");
    EXPECT_ANY_THROW(LoadMapBytes(MapFileBytes(Map)));
}

} // namespace

/*
 * Tests the element tree of a map: flags, names, file paths, extents and areas that pass between
 * parents and children, then saving and loading, access levels, and helpers that walk the whole
 * tree. Most tests build a small tree in memory, change one element and look at the effect on the
 * others. Settings shared by the whole program are changed in several tests, which hold a guard
 * that puts them back.
 */
#include "tests/mapmodel/map/MapTestSupport.h"

#include "mapmodel/map/MapFormatStream.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/MapTree.h"
#include "mapmodel/map/TMapGroupFile.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/map/TMapItemExtComponent.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TSelectGroupList.h"
#include "platform/core/EAbstractError.h"
#include "platform/files/MemoryStream.h"

#include <gtest/gtest.h>

namespace {

// Map M > group G > group H > group K > layer A.
struct DeepTree {
    // Owns the whole tree; the pointers below are borrowed and live as long as it does.
    TMap Map;
    TMapGroup* G;
    TMapGroup* H;
    TMapGroup* K;
    TMapLayer* A;

    DeepTree()
    {
        Map.SetName("M");
        G = Adopt<TMapGroup>(Map, "G");
        H = Adopt<TMapGroup>(*G, "H");
        K = Adopt<TMapGroup>(*H, "K");
        A = Adopt<TMapLayer>(*K, "A");
        // New items start with flags already set (a new layer has 3), so they are cleared to let
        // tests see which calls set them.
        for (TMapItem* item : {static_cast<TMapItem*>(G), static_cast<TMapItem*>(H), static_cast<TMapItem*>(K),
                               static_cast<TMapItem*>(A)})
            item->SetItemFlags(0);
    }

    // Builds a child, hands it to the parent and returns a plain pointer. The pointer is taken
    // before the move, since the unique_ptr is empty afterwards.
    template <class T>
    static T* Adopt(TMapObj& parent, const std::string& name)
    {
        auto child = std::make_unique<T>(&parent);
        child->SetName(name);
        T* raw = child.get();
        parent.Add(std::move(child));
        return raw;
    }
};

// Copies all the switches on entry and writes them back on exit, also when an assertion leaves the
// test early. Declare it before the first change.
class SwitchesGuard {
public:
    SwitchesGuard() : FSaved(Switches()) {}
    ~SwitchesGuard() { Switches() = FSaved; }

private:
    MapSwitches FSaved;
};

} // namespace

TEST(TMapObj, NewLayerDefaults)
{
    TMapLayer layer(nullptr);
    EXPECT_EQ(layer.ListCode(), 0xF003);
    EXPECT_EQ(layer.ItemFlags(), 3);
    EXPECT_TRUE(layer.ReadOnly());
    EXPECT_TRUE(layer.IsReadOnly());
    EXPECT_EQ(layer.CurrentFilter(), -1);
    EXPECT_EQ(layer.Filters(), nullptr);
    EXPECT_EQ(layer.MaxScale(), -1.0);
    EXPECT_EQ(layer.CodeField().Text(), "0");
    // Top below bottom: the extent starts out inverted and covers nothing.
    EXPECT_LT(layer.Extent().TopX, layer.Extent().BottomX);
    EXPECT_EQ(layer.GetKindName(), "Элемент карты");
    EXPECT_EQ(layer.GetImageIndex(), 0);
    EXPECT_EQ(layer.GetLayerStyleCode(), -1);
    // The item code lives in the extension's first component from creation.
    ASSERT_EQ(layer.Extension().Count(), 1);
    EXPECT_EQ(layer.Extension().Component(0)->Name, "CodItem");
    EXPECT_EQ(layer.GetItemCode(), 0);
    EXPECT_EQ(layer.GetLayerColor(), 0xFF0000u);
}

TEST(TMapObj, SettingFlagPropagatesUpClearingDoesNot)
{
    DeepTree t;
    // Showing the deepest layer also shows each group above it, otherwise it would stay hidden in
    // the tree.
    t.A->SetVisible(true);
    EXPECT_TRUE(t.G->GetVisible());
    EXPECT_TRUE(t.H->GetVisible());
    EXPECT_TRUE(t.K->GetVisible());
    EXPECT_TRUE(t.A->IsVisibleInTree());
    // Hiding it leaves the groups visible, as they may hold other layers.
    t.A->SetVisible(false);
    EXPECT_TRUE(t.K->GetVisible());
    EXPECT_FALSE(t.A->GetVisible());

    t.A->SetVisible(true);
    // The layer keeps its own flag while a group above is hidden; IsVisibleInTree needs the whole
    // chain.
    t.H->SetVisible(false);
    EXPECT_TRUE(t.A->GetVisible());
    EXPECT_FALSE(t.A->IsVisibleInTree());

    t.A->SetDataView(true);
    EXPECT_TRUE(t.A->IsDataViewInTree());
    // Two levels are skipped here: clearing the flag on the outermost group is enough to turn data
    // view off for the layer.
    t.G->SetDataView(false);
    EXPECT_FALSE(t.A->IsDataViewInTree());
    EXPECT_FALSE(t.A->IsDBActiveInTree());
}

TEST(TMapObj, FullNameAndFinding)
{
    DeepTree t;
    EXPECT_EQ(t.A->GetFullName(), "M\\G\\H\\K\\A");
    EXPECT_EQ(t.Map.FindByName("A"), t.A);
    EXPECT_EQ(t.Map.FindByName("K"), t.K);
    EXPECT_EQ(t.Map.FindByName("Z"), nullptr);
    // Counts everything below the element but not the element itself: G, H, K and A make 4, and
    // from G it is 3.
    EXPECT_EQ(t.Map.GetItemCount(), 4);
    EXPECT_EQ(t.G->GetItemCount(), 3);
    EXPECT_EQ(t.A->GetMap(), &t.Map);
    EXPECT_EQ(FindLayerInList(*t.K, "A", 0), t.A);
    // Child(0) is G, and the layer lies two groups deeper: this search looks at direct children
    // and does not descend, unlike FindByName.
    EXPECT_EQ(FindLayerInList(*t.Map.Child(0), "A", 0), nullptr);
    EXPECT_EQ(FindGroupByName(t.Map, "G"), t.G);
}

TEST(TMapObj, FileNameFromParentFolder)
{
    SwitchesGuard guard;
    Switches().ProgramFolder = "/opt/vorlan/";
    DeepTree t;
    t.A->SetFileName("D:\\old\\x.&qz");
    EXPECT_EQ(t.A->GetFileName(), "D:\\old\\x.&qz");
    EXPECT_EQ(t.A->GetFolder(), "D:\\old");
    // With the flag an item keeps just the last part of its file name and asks its parent for the
    // folder.
    for (TMapObj* e : {static_cast<TMapObj*>(t.A), static_cast<TMapObj*>(t.K), static_cast<TMapObj*>(t.H)})
        e->SetPathFromParent(true);
    // The top-level group has neither the flag nor a file name.
    EXPECT_EQ(t.A->GetFileName(), "\\x.&qz");
    t.G->SetPathFromParent(true);
    t.Map.SetPathFromParent(true);
    // Now the chain reaches the map, whose own flag leads on to the program folder. The slash at
    // the end of that folder is dropped before the backslash is added.
    EXPECT_EQ(t.A->GetFileName(), "/opt/vorlan\\x.&qz");
    t.Map.SetPathFromParent(false);
    t.Map.SetFileName("/maps/town.map");
    // Without its flag the map gives the folder of its own file.
    EXPECT_EQ(t.A->GetFileName(), "/maps\\x.&qz");
    // The last argument 1 searches by file name, without folder and extension, where 0 searches by
    // item name.
    EXPECT_EQ(FindLayerInList(*t.K, "x", 1), t.A);
}

TEST(TMapObj, ScaleRangeAccessAndDrawPass)
{
    SwitchesGuard guard;
    TMapLayer layer(nullptr);
    // The maximum is still -1, meaning no upper limit, so 1000000 passes; the minimum itself is
    // inside the range.
    layer.SetMinScale(500);
    EXPECT_FALSE(layer.InScaleRange(200));
    EXPECT_TRUE(layer.InScaleRange(500));
    EXPECT_TRUE(layer.InScaleRange(1000000));
    layer.SetMaxScale(2000);
    EXPECT_FALSE(layer.InScaleRange(2001));

    SetAccessMask(1);
    layer.SetAccessLevel(1);
    EXPECT_TRUE(layer.AccessOpen());
    layer.SetAccessLevel(2);
    EXPECT_FALSE(layer.AccessOpen());
    // This mask opens level 3, but level 4 stays closed.
    SetAccessMask(9);
    layer.SetAccessLevel(3);
    EXPECT_TRUE(layer.AccessOpen());
    layer.SetAccessLevel(4);
    EXPECT_FALSE(layer.AccessOpen());
    EXPECT_FALSE(IsAccessOpen(200));

    Switches().LineDrawCount = 3;
    Switches().DBDrawCount = 4;
    // The layer has no draw pass of its own yet, so it takes the first pass for its main drawing,
    // the last line pass (3) for lines and the last data pass (4) for data. Pass 0 is accepted for
    // data too.
    EXPECT_TRUE(layer.IsDrawPassFirst(1));
    EXPECT_TRUE(layer.IsDrawPassLine(3));
    EXPECT_FALSE(layer.IsDrawPassLine(2));
    EXPECT_TRUE(layer.IsDrawPassDB(4));
    EXPECT_TRUE(layer.IsDrawPassDB(0));
    // Cleared first so that the Modified check below proves SetDrawPass sets it.
    layer.SetModified(false);
    // Just the low four bits are kept: 0x15 becomes 5, stored in bits 8 to 11 of the flags as
    // 0x0500. From then on the layer answers to pass 5 for lines and no longer to the first pass.
    layer.SetDrawPass(0x15);
    EXPECT_EQ(layer.GetDrawPass(), 5);
    EXPECT_EQ(layer.ElementFlags(), 0x0500);
    EXPECT_TRUE(layer.Modified());
    EXPECT_FALSE(layer.IsDrawPassFirst(1));
    EXPECT_TRUE(layer.IsDrawPassLine(5));
}

TEST(TMapObj, StyleSourceAndStyleFile)
{
    SwitchesGuard guard;
    // Made-up addresses that are compared and not dereferenced.
    auto* registryEntry = reinterpret_cast<TStyleFile*>(0x1000);
    Switches().StyleFileRegistryEntry = [&](int index) { return index == 1 ? registryEntry : nullptr; };
    TMap map;
    // The empty deleter keeps the shared pointer from freeing an address that was not allocated.
    auto own = std::shared_ptr<TStyleFile>(reinterpret_cast<TStyleFile*>(0x2000), [](TStyleFile*) {});
    map.SetStyleFile(own);
    auto* group = DeepTree::Adopt<TMapGroup>(map, "G");
    auto* layer = DeepTree::Adopt<TMapLayer>(*group, "L");

    struct Case {
        const char* Field;
        TStyleFile* Expected;
    };
    // Fields 0, 1 and blank lead to the map's own file, 1 by way of the group, whose source is
    // also 1. From 2 on the number less two is the registry index: "3" asks for entry 1, and "2"
    // asks for entry 0, which is null here. Negative and unreadable values give no file.
    const Case cases[] = {{"1", own.get()}, {"0", own.get()}, {"", own.get()}, {"  ", own.get()},
                          {"3", registryEntry}, {"2", nullptr}, {"9", nullptr}, {"-1", nullptr}, {"abc", nullptr}};
    group->SetStyleSource(1);
    for (const Case& c : cases) {
        layer->CodeField().SetText(c.Field);
        EXPECT_EQ(layer->GetStyleFile(), c.Expected) << c.Field;
    }
    layer->CodeField().SetText("abc");
    // GetStyleFile treats the unreadable field as no file, but reading the number itself raises.
    EXPECT_THROW(layer->GetStyleSource(), EConvertError);
    layer->SetStyleSource(12);
    EXPECT_EQ(layer->GetStyleSource(), 12);
}

TEST(TMapObj, TreeHelpers)
{
    EXPECT_EQ(ItemTypeImageIndex(0x81), 2);
    EXPECT_EQ(ItemTypeImageIndex(7), 0);
    // Image numbers do not follow type numbers, so they cannot be computed from each other: 6
    // gives 7, 16 gives 14.
    EXPECT_EQ(ItemTypeImageIndex(6), 7);
    EXPECT_EQ(ItemTypeImageIndex(16), 14);
    EXPECT_EQ(GetListCodeName(0xF00B), "слой условных знаков");
    EXPECT_EQ(GetListCodeName(0xF0FE), "неизвестный тип");
    // Tries each kind from 0 to 7, so an extra accepted kind would show as well as a missing one.
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_EQ(LayerTypeAcceptsObjectKind(5, kind), kind == 4 || kind == 6) << kind;
    EXPECT_TRUE(LayerTypeAcceptsObjectKind(7, 1));
    EXPECT_FALSE(LayerTypeAcceptsObjectKind(2, 1));
    EXPECT_EQ(MakeValidFileName("a\\b/c|d:e\"f*g?h"), "a_b_c_d_e_f_g_h");
}

TEST(TMapObj, SetItemsVisibleRecursively)
{
    DeepTree t;
    // The last argument asks for recursion: with false the direct child G changes and H below it
    // does not.
    SetItemsVisible(t.Map, true, false);
    EXPECT_TRUE(t.G->GetVisible());
    EXPECT_FALSE(t.H->GetVisible());
    SetItemsActive(t.Map, true, true);
    EXPECT_TRUE(t.A->GetActive());
    EXPECT_TRUE(t.A->IsActiveInTree());
}

TEST(TMapObj, GroupExtentIsUnionOfChildren)
{
    DeepTree t;
    t.A->SetExtent({10, 5, 20, 15});
    auto* b = DeepTree::Adopt<TMapLayer>(*t.K, "B");
    b->SetExtent({12, 8, 18, 11});
    // The larger TopX and RightY and the smaller BottomX and LeftY win: 12 of 10 and 12, 5 of 5
    // and 8, 20 of 20 and 18, 11 of 15 and 11.
    TRectDouble e = t.Map.GetExtent();
    EXPECT_EQ(e.TopX, 12);
    EXPECT_EQ(e.BottomX, 5);
    EXPECT_EQ(e.RightY, 20);
    EXPECT_EQ(e.LeftY, 11);
    // Asking the map also stores the result in the groups on the way, so the plain Extent() of G
    // is up to date.
    EXPECT_EQ(t.G->Extent().TopX, 12);
}

TEST(TMapObj, AbstractOperationsRaise)
{
    TMapLayer layer(nullptr);
    EXPECT_THROW(layer.CreateFile(), EAbstractError);
    EXPECT_THROW(layer.Open(), EAbstractError);
    EXPECT_THROW(layer.ImportFile("x"), EAbstractError);
    // Closing is harmless on a plain layer, and a group accepts CreateFile though it has no file
    // to make.
    EXPECT_NO_THROW(layer.Close());
    TMapGroup group(nullptr);
    EXPECT_NO_THROW(group.CreateFile());
    EXPECT_FALSE(group.ClearObjects(true));
}

TEST(TMapObj, CopyCarriesTheSourceItemHeaderForm)
{
    ScopedTestKind kind;
    TMap map;
    auto* group = DeepTree::Adopt<TMapGroup>(map, "G");
    auto* layer = DeepTree::Adopt<TTestContourLayer>(*group, "L");
    layer->SetItemCode(42);
    layer->SetLayerColor(0x123456);
    layer->SelectionGroup().AddEntry(0);

    TTestContourLayer copy(nullptr);
    copy.Assign(*layer);
    EXPECT_EQ(copy.Name(), "L");
    EXPECT_EQ(copy.GetItemCode(), 42);
    EXPECT_EQ(copy.GetLayerColor(), 0x123456u);
    EXPECT_TRUE(copy.Modified());

    // Without a map and without a wrapped stream the older form is used.
    MemoryStream plain;
    copy.SaveToStream(plain);
    MemoryStream wrappedBytes;
    // The wrapper carries the list code, which tells the layer to write the newer form even though
    // it has no map to ask.
    MapFormatStream wrapped(wrappedBytes, MAP_LIST_CODE_NEW);
    copy.SaveToStream(wrapped);
    // The limit of 240 lies just under the 244 header bytes of an extension, so a missing
    // extension would be noticed.
    EXPECT_GT(wrappedBytes.Size(), plain.Size() + 240);

    TMapGroup other(nullptr);
    // A group does not accept a layer as its source.
    EXPECT_THROW(other.Assign(*layer), Exception);
}

TEST(TMapObj, GroupWritesTypeBytesAndLoadsUnknownTypesAsPlainLayers)
{
    TMap map;
    auto* group = DeepTree::Adopt<TMapGroup>(map, "G");
    auto* plain = DeepTree::Adopt<TMapLayer>(*group, "P");
    plain->SetItemType(9);
    auto* file = DeepTree::Adopt<TMapGroupFile>(*group, "F");
    file->SetFileName("a\\b.grp");
    auto loaded = LoadMapBytes(MapFileBytes(map));
    auto* g = dynamic_cast<TMapGroup*>(loaded->Child(0));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Count(), 2);
    // Compares the exact class, since a cast to TMapLayer would also let a derived layer pass.
    EXPECT_EQ(typeid(*g->Child(0)), typeid(TMapLayer));
    // The type byte survives although no class is registered for it, so saving again does not lose
    // it.
    EXPECT_EQ(dynamic_cast<TMapItem*>(g->Child(0))->ItemType(), 9);
    auto* f = dynamic_cast<TMapGroupFile*>(g->Child(1));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FileName(), "a\\b.grp");
    EXPECT_EQ(f->GetImageIndex(), 13);
}

TEST(TMapObj, BalanceAreasSumUpTheTree)
{
    DeepTree t;
    t.A->SetBalanceArea(2.5);
    auto* b = DeepTree::Adopt<TMapLayer>(*t.H, "B");
    b->SetBalanceArea(1.0);
    // Each group gets the sum of its children: K has 2.5 from A, H adds 1.0 from B to make 3.5,
    // and G and the map pass that on.
    t.Map.SumBalanceArea();
    EXPECT_EQ(t.K->BalanceArea(), 2.5);
    EXPECT_EQ(t.H->BalanceArea(), 3.5);
    EXPECT_EQ(t.Map.BalanceArea(), 3.5);
    t.Map.ClearBalanceArea();
    // Clearing reaches the layers too, so areas have to be set again before the next sum.
    EXPECT_EQ(t.A->BalanceArea(), 0);
    EXPECT_EQ(t.Map.BalanceArea(), 0);
}

TEST(AccessLevel, IndexAndLevelConversions)
{
    // The index drops the high bit of the level byte: -1 is 0xFF and gives 127, 0x83 gives 3. The
    // other way, indexes 0 to 3 are kept and all others tried here, such as 4, -1 and 0x83, fall
    // back to 0.
    struct Case {
        int Value;
        int Index;  // AccessLevelToIndex of the value as a level byte
        int Level;  // IndexToAccessLevel of the value as an index
    } cases[] = {
        {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 0}, {-1, 127, 0}, {0x83, 3, 0}, {0x80, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AccessLevelToIndex(static_cast<uint8_t>(c.Value)), c.Index) << c.Value;
        EXPECT_EQ(IndexToAccessLevel(c.Value), c.Level) << c.Value;
    }
}

TEST(TSelectGroupList, EntriesPerBlock)
{
    TSelectGroupList s;
    s.AddEntry(0);
    s.AddEntry(1);
    // Adding a block that is already there changes nothing, so the count stays 2.
    s.AddEntry(1);
    EXPECT_EQ(s.EntryCount(), 2);
    s.AddValue(1, 7);
    EXPECT_TRUE(s.Contains(1, 7));
    EXPECT_FALSE(s.Contains(0, 7));
    EXPECT_FALSE(s.Contains(5, 7));
    EXPECT_EQ(s.GetCount(1), 1);
    // Asking about an unknown block is answered with false, but adding a value to one raises:
    // AddEntry has to come first.
    EXPECT_THROW(s.AddValue(3, 1), EStringListError);
    s.Clear();
    EXPECT_EQ(s.EntryCount(), 0);
}

namespace {
// A layer that finds one object code of its own.
class TCodeLayer : public TMapLayer {
public:
    using TMapLayer::TMapLayer;
    int32_t Code = 0;
    TEditObjPtr FindByCode(int32_t objectCode) override
    {
        // The object is empty; the caller can tell just that something was found.
        return objectCode == Code ? std::make_unique<TEditObj>() : nullptr;
    }
};
} // namespace

TEST(MapTree, FindObjectByCodeAsksVisibleLayersInOrder)
{
    TMap map;
    auto* hidden = DeepTree::Adopt<TCodeLayer>(map, "hidden");
    auto* shown = DeepTree::Adopt<TCodeLayer>(map, "shown");
    // Both layers know code 5, so the null result after hiding the second one comes from
    // visibility and not from a missing code.
    hidden->Code = 5;
    shown->Code = 5;
    hidden->SetItemFlags(0);
    shown->SetItemFlags(IF_VISIBLE);
    EXPECT_NE(FindObjectByCodeInLayers(map, 5), nullptr);
    shown->SetItemFlags(0);
    EXPECT_EQ(FindObjectByCodeInLayers(map, 5), nullptr);
    EXPECT_EQ(FindObjectByCodeInLayers(map, 6), nullptr);
}

TEST(MapTree, RasterParamsReachEveryRasterOfTheTree)
{
    TMap map;
    auto* group = DeepTree::Adopt<TMapGroup>(map, "G");
    auto* inner = DeepTree::Adopt<TMapGroup>(*group, "H");
    // One raster sits in the outer group and one in the inner group, so the call has to descend
    // two levels to reach both.
    auto* top = DeepTree::Adopt<TRastrLayer>(*group, "R1");
    auto* deep = DeepTree::Adopt<TRastrLayer>(*inner, "R2");
    const struct {
        int32_t In;
        int32_t Expected;
    } modes[] = {{0, 1}, {1, 3}, {2, 2}, {7, 2}}; // 7 keeps the mode set before it
    // The rows run in order on the same rasters: the last one expects 2 because the row before it
    // set 2.
    for (const auto& m : modes) {
        SetAllRasterParams(map, 0x0000FF, 0x00FF00, 0x8800C6, m.In, true);
        for (TRastrLayer* r : {top, deep}) {
            EXPECT_EQ(r->ImageColor, 0x0000FFu);
            EXPECT_EQ(r->BackColor, 0x00FF00u);
            EXPECT_EQ(r->Rop, 0x8800C6u);
            EXPECT_TRUE(r->GetTransparent());
            EXPECT_EQ(r->StretchMode, m.Expected) << m.In;
        }
    }
}

TEST(MapTree, LayerAcceptsObjectsOfItsKind)
{
    TMap map;
    auto* signs = DeepTree::Adopt<TMapLayer>(map, "S");
    // Type 5 takes the kinds 4 and 6, as in the helper test above; here the kind is read from the
    // object itself.
    signs->SetItemType(5);
    TEditObj obj;
    const struct {
        uint8_t Kind;
        bool Accepted;
    } cases[] = {{4, true}, {6, true}, {1, false}, {3, false}};
    for (const auto& c : cases) {
        obj.SetKind(c.Kind);
        EXPECT_EQ(LayerAcceptsObject(*signs, obj), c.Accepted) << int(c.Kind);
    }
}

#include "tools/styleeditor/TLayerSetup.h"

#include "mapmodel/map/ElementRemoval.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/files/FileSystem.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"
#include "tools/styleeditor/ElementParamDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The map "План": the group "Кадастр" holding a contour layer "Участки", a
// line layer "Заборы" and the nested group "Старое" with the contour layer
// "Ветхие"; a top-level text layer "Подписи"; the group from file "Соседи"
// holding "Чужие"; a contour layer "Архив" at a level only level-3 users
// see; the empty group "Пустая". Every element starts visible and active.
// The main window's calls are counted.
class LayerChooser : public ::testing::Test {
protected:
    // The access mask is reset before anything else so that a level left by another test cannot
    // change what is listed. The order of the Add calls is the model order that the move tests
    // compare against.
    void SetUp() override
    {
        SetAccessMask(0);
        Map.SetName("План");
        TMapObj* cadastre = Add(Map, IT_GROUP, "Кадастр");
        Add(*cadastre, IT_CONTOUR, "Участки");
        Add(*cadastre, IT_LINE, "Заборы");
        // The inner Add returns the new group, so the outer one can hang a layer below it in the
        // same expression.
        Add(*Add(*cadastre, IT_GROUP0, "Старое"), IT_CONTOUR, "Ветхие");
        Add(Map, IT_TEXT, "Подписи");
        Add(*Add(Map, IT_GROUP_FILE, "Соседи"), IT_CONTOUR, "Чужие");
        Add(Map, IT_CONTOUR, "Архив")->SetAccessLevel(3);
        Add(Map, IT_GROUP, "Пустая");
        // Done after the last Add, so a later Modified() can be put down to the chooser and not to
        // building the map.
        ClearModified(Map);

        SavedCalls = MapWindowCalls();
        // The slots are filled by position: current item changed, redraw, caption. Swapping two of
        // them would still compile but count the wrong call.
        MapWindowCalls() = {[this] { ++CurrentChanged; }, [this] { ++Refreshed; }, [this] { ++CaptionUpdated; }};
    }

    // The installed callbacks hold a pointer to this fixture, so the saved ones must return before
    // it is destroyed.
    void TearDown() override
    {
        MapWindowCalls() = SavedCalls;
        SetAccessMask(0);
    }

    static TMapItem* Add(TMapObj& parent, uint8_t itemType, const std::string& name)
    {
        return AddElement(parent, itemType, name);
    }

    static void ClearModified(TMapObj& element) { ClearModifiedBelow(element); }

    // Gives null both for an unknown name and for an element that is not a TMapItem. The map
    // itself can be reached through Element() alone, which compares its name first.
    TMapItem* Item(const std::string& name) { return dynamic_cast<TMapItem*>(Map.FindByName(name)); }
    TMapObj* Element(const std::string& name) { return name == Map.Name() ? &Map : Map.FindByName(name); }

    // Made as the commands make it: the tree is built once, when CanFill
    // goes back on.
    std::unique_ptr<TLayerSetup> Chooser(uint32_t filter = AllItemTypes, int mode = 0)
    {
        auto chooser = std::make_unique<TLayerSetup>();
        chooser->CanFill = false;
        chooser->SetMap(&Map);
        chooser->SetTypeFilter(filter);
        chooser->SetMode(mode);
        chooser->CanFill = true;
        chooser->FillTree();
        return chooser;
    }

    // The iterator walks parents before their children and enters closed nodes too, so the result
    // does not depend on which groups are expanded. The map's node comes first.
    static std::vector<std::string> Listed(const TLayerSetup& chooser)
    {
        std::vector<std::string> names;
        for (QTreeWidgetItemIterator it(chooser.tvLayers); *it; ++it)
            names.push_back((*it)->text(0).toStdString());
        return names;
    }

    // Reads the model directly, so elements that the filter or the access level keeps out of the
    // tree are included.
    static std::vector<std::string> NamesIn(TMapObj& list)
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i)
            names.push_back(list.Child(i)->Name());
        return names;
    }

    static std::string Selected(const TLayerSetup& chooser)
    {
        const QTreeWidgetItem* node = chooser.SelectedNode();
        return node ? node->text(0).toStdString() : std::string("(none)");
    }

    // Sent straight to the tree and handled before the call returns, so the chooser needs neither
    // focus nor to be shown, and the event may live on the stack.
    static void Press(TLayerSetup& chooser, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(chooser.tvLayers, &event);
    }

    // The choosers keep a pointer to this map. They are locals of the tests and so are gone before
    // it.
    TMap Map;
    LayerSetupWindowCalls SavedCalls;
    // Counted up by the replaced window calls. The framework makes a new fixture for each test, so
    // all three start at zero.
    int CurrentChanged = 0;
    int Refreshed = 0;
    int CaptionUpdated = 0;
};

TEST_F(LayerChooser, ListsWhatTheFilterLetsThroughAndTheUserMaySee)
{
    struct Case {
        const char* Name;
        uint32_t Filter;
        std::vector<std::string> Listed;
    };
    // The map's node is listed under each filter. Groups that pass are listed even when nothing in
    // them does, as "Пустая" shows. "Чужие" is missing even under AllItemTypes, because the
    // content of a group from file is not listed, and "Архив" is missing because the mask is 0.
    const Case cases[] = {
        {"all", AllItemTypes,
         {"План", "Кадастр", "Участки", "Заборы", "Старое", "Ветхие", "Подписи", "Соседи", "Пустая"}},
        {"contours", PolyItemTypes, {"План", "Кадастр", "Участки", "Старое", "Ветхие", "Соседи", "Пустая"}},
        {"texts", TextItemTypes, {"План", "Кадастр", "Старое", "Подписи", "Соседи", "Пустая"}},
        // Without the group types nothing inside a group is reached.
        {"contour layers only", ItemTypeBit(IT_CONTOUR), {"План"}},
        {"object layers", ObjectItemTypes, {"План", "Подписи"}},
        // Without type 0 the nested group of type 0 and its layer go.
        {"groups of type 1", ItemTypeBit(IT_GROUP) | ItemTypeBit(IT_CONTOUR), {"План", "Кадастр", "Участки", "Пустая"}},
        {"object-link dialog", GroupItemTypes | ObjectItemTypes,
         {"План", "Кадастр", "Участки", "Заборы", "Старое", "Ветхие", "Подписи", "Соседи", "Пустая"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Listed(*Chooser(c.Filter)), c.Listed) << c.Name;

    // At level 3 "Архив" appears. "Участки" passes the same filter but stays out, since its group
    // does not pass and is therefore not entered.
    SetAccessMask(3);
    EXPECT_EQ(Listed(*Chooser(ItemTypeBit(IT_CONTOUR))), (std::vector<std::string>{"План", "Архив"}));
}

TEST_F(LayerChooser, NodesShowTheKindAndTheFlagsOfTheirElement)
{
    // The flags are set before the chooser is made, so the state images come from filling the tree
    // and not from a toggle.
    Item("Заборы")->SetActive(false);
    Item("Ветхие")->SetVisible(false);
    Item("Подписи")->SetVisible(false);
    Item("Подписи")->SetActive(false);
    auto chooser = Chooser();
    struct Expected {
        std::string Name;
        int Image;
        int State;
    };
    // The last number encodes both flags: 1 visible and active, 2 visible but inactive, 3 hidden
    // but active, 4 neither. "Ветхие" is hidden and active, hence 3, while its group "Старое"
    // keeps 1. The middle number follows the kind: both plain group types share 2 and the group
    // from file has 13.
    const std::vector<Expected> expected = {
        {"План", 1, 1},   {"Кадастр", 2, 1}, {"Участки", 4, 1}, {"Заборы", 5, 2}, {"Старое", 2, 1},
        {"Ветхие", 4, 3}, {"Подписи", 7, 4}, {"Соседи", 13, 1}, {"Пустая", 2, 1},
    };
    std::vector<Expected> shown;
    for (QTreeWidgetItemIterator it(chooser->tvLayers); *it; ++it)
        shown.push_back({(*it)->text(0).toStdString(), TLayerSetup::NodeImage(*it), TLayerSetup::NodeStateImage(*it)});
    // Stops the test on a different count, as the loop below indexes both lists with one index.
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].Name, expected[i].Name);
        EXPECT_EQ(shown[i].Image, expected[i].Image) << expected[i].Name;
        EXPECT_EQ(shown[i].State, expected[i].State) << expected[i].Name;
    }

    // The header names the selection; the check marks follow its flags.
    EXPECT_EQ(chooser->lbNameLayer->text().toStdString(), " Нет");
    ASSERT_TRUE(chooser->SelectElement(Item("Заборы")));
    EXPECT_EQ(chooser->lbNameLayer->text().toStdString(), "Заборы");
    EXPECT_FALSE(chooser->imTypeLayer->pixmap().isNull());
    EXPECT_TRUE(chooser->miVisibleLayer->isChecked());
    EXPECT_FALSE(chooser->miActivLayer->isChecked());
}

// Mode 1 starts with LayersOnly on. The count of current-item calls is followed through the whole
// test: 1 after "Ветхие", still 1 after a rebuild, 2 after the group, 3 after the map, and still 3
// once FollowCurrent is off.
TEST_F(LayerChooser, LayersOnlyKeepsTheMapAndGroupsFromBeingConfirmed)
{
    auto chooser = Chooser(AllItemTypes, 1);
    EXPECT_FALSE(chooser->btOK->isEnabled());
    for (TMapObj* element : {Element("План"), Element("Кадастр"), Element("Соседи")}) {
        ASSERT_TRUE(chooser->SelectElement(element));
        EXPECT_FALSE(chooser->btOK->isEnabled()) << element->Name();
        // Selecting such a node succeeds in the tree but must leave the map's current item
        // untouched, which here is still null.
        EXPECT_EQ(Map.CurrentItem(), nullptr) << element->Name();
    }
    ASSERT_TRUE(chooser->SelectElement(Item("Ветхие")));
    EXPECT_TRUE(chooser->btOK->isEnabled());
    EXPECT_EQ(chooser->GetSelectedLayer(), Item("Ветхие"));
    EXPECT_EQ(Map.CurrentLayer(), Item("Ветхие"));
    EXPECT_EQ(CurrentChanged, 1);

    // A rebuild starts on the current item without telling anyone again.
    chooser->FillTree();
    EXPECT_EQ(Selected(*chooser), "Ветхие");
    EXPECT_TRUE(chooser->btOK->isEnabled());
    EXPECT_EQ(CurrentChanged, 1);

    // Off, the map and groups become the current item themselves.
    chooser->LayersOnly = false;
    ASSERT_TRUE(chooser->SelectElement(Element("Кадастр")));
    EXPECT_TRUE(chooser->btOK->isEnabled());
    EXPECT_EQ(Map.CurrentItem(), Element("Кадастр"));
    // A group can be the current item without there being a current layer, so callers that need a
    // layer get null here.
    EXPECT_EQ(Map.CurrentLayer(), nullptr);
    EXPECT_EQ(chooser->GetSelectedLayer(), nullptr);
    ASSERT_TRUE(chooser->SelectElement(&Map));
    EXPECT_EQ(Map.CurrentItem(), &Map);
    EXPECT_EQ(CurrentChanged, 3);
    chooser->FillTree();
    // The rebuild finds the map as current item and selects its node, just as it did for a layer
    // above.
    EXPECT_EQ(chooser->SelectedNode(), chooser->MapNode());

    // Without FollowCurrent the answer is the selected layer alone.
    chooser->FollowCurrent = false;
    ASSERT_TRUE(chooser->SelectElement(Item("Участки")));
    EXPECT_EQ(chooser->GetSelectedLayer(), Item("Участки"));
    // The selection has moved to "Участки", yet the map keeps its earlier current item and the
    // main window is not told.
    EXPECT_EQ(Map.CurrentItem(), &Map);
    EXPECT_EQ(CurrentChanged, 3);
}

TEST_F(LayerChooser, ACurrentItemThatIsNotListedLeavesNothingSelected)
{
    // Set on the model directly, before the chooser exists. The filter lists no text layers, so
    // the tree has no node for it. Filling must neither replace the current item nor report a
    // change, or opening the chooser would alter the user's choice.
    Map.SetCurrentItem(Item("Подписи"));
    auto chooser = Chooser(PolyItemTypes, 1);
    EXPECT_EQ(chooser->SelectedNode(), nullptr);
    EXPECT_FALSE(chooser->btOK->isEnabled());
    EXPECT_EQ(Map.CurrentItem(), Item("Подписи"));
    EXPECT_EQ(CurrentChanged, 0);
}

// The model moves one place in the whole list, whatever the filter hides;
// the tree shows the model's order afterwards.
TEST_F(LayerChooser, MovesGoOnePlaceInTheListOfTheParent)
{
    auto chooser = Chooser(PolyItemTypes);
    TMapObj& cadastre = *Element("Кадастр");
    ASSERT_TRUE(chooser->SelectElement(Item("Старое")));
    // The list is "Участки", "Заборы", "Старое". The first press passes "Заборы", which the filter
    // hides, so the tree looks the same although the model changed. The second press passes
    // "Участки" and shows in the tree.
    Press(*chooser, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(NamesIn(cadastre), (std::vector<std::string>{"Участки", "Старое", "Заборы"}));
    EXPECT_TRUE(cadastre.Modified());
    // A move marks the parent whose list changed and not the map above it.
    EXPECT_FALSE(Map.Modified());
    EXPECT_EQ(Selected(*chooser), "Старое");
    Press(*chooser, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(NamesIn(cadastre), (std::vector<std::string>{"Старое", "Участки", "Заборы"}));
    EXPECT_EQ(Listed(*chooser),
              (std::vector<std::string>{"План", "Кадастр", "Старое", "Ветхие", "Участки", "Соседи", "Пустая"}));

    // First child up, last child down, and the map node either way: nothing.
    const std::vector<std::string> before = NamesIn(cadastre);
    Press(*chooser, Qt::Key_Up, Qt::ControlModifier);
    // "Участки" is the last listed child of the group, but the hidden "Заборы" still follows it in
    // the model. The unchanged list shows that the end is judged by the nodes in the tree, while
    // the size of a step is judged by the model.
    ASSERT_TRUE(chooser->SelectElement(Item("Участки")));
    Press(*chooser, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(NamesIn(cadastre), before);
    ASSERT_TRUE(chooser->SelectElement(&Map));
    Press(*chooser, Qt::Key_Up, Qt::ControlModifier);
    Press(*chooser, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(chooser->SelectElement(Item("Пустая")));
    Press(*chooser, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(NamesIn(Map), (std::vector<std::string>{"Кадастр", "Подписи", "Соседи", "Архив", "Пустая"}));
    EXPECT_FALSE(Map.Modified());

    // A top-level element moves in the map's list, past the hidden one.
    chooser->miUpLayerClick();
    // "Архив" is hidden by its access level, so again the step is seen in the model alone. This
    // time the parent is the map itself, which therefore becomes modified.
    EXPECT_EQ(NamesIn(Map), (std::vector<std::string>{"Кадастр", "Подписи", "Соседи", "Пустая", "Архив"}));
    EXPECT_TRUE(Map.Modified());
}

TEST_F(LayerChooser, TogglesSetTheFlagAndShowIt)
{
    TMapItem* cadastre = Item("Кадастр");
    TMapItem* parcels = Item("Участки");
    // Group and layer are both hidden so that one F5 on the layer has to change two elements.
    cadastre->SetVisible(false);
    parcels->SetVisible(false);
    auto chooser = Chooser();
    ASSERT_TRUE(chooser->SelectElement(parcels));
    EXPECT_FALSE(chooser->miVisibleLayer->isChecked());

    // Showing a layer inside a hidden group shows the group too.
    Press(*chooser, Qt::Key_F5);
    EXPECT_TRUE(parcels->GetVisible());
    EXPECT_TRUE(cadastre->GetVisible());
    EXPECT_TRUE(parcels->Modified());
    EXPECT_TRUE(chooser->miVisibleLayer->isChecked());
    Press(*chooser, Qt::Key_F6);
    EXPECT_FALSE(parcels->GetActive());
    EXPECT_FALSE(chooser->miActivLayer->isChecked());
    std::vector<int> states;
    for (QTreeWidgetItemIterator it(chooser->tvLayers); *it; ++it)
        if ((*it)->text(0) == "Кадастр" || (*it)->text(0) == "Участки")
            states.push_back(TLayerSetup::NodeStateImage(*it));
    // "Кадастр" went from hidden to visible and active, so 1. "Участки" is visible but was made
    // inactive by F6, so 2. The group's node has to be repainted although another node was
    // selected.
    EXPECT_EQ(states, (std::vector<int>{1, 2}));

    // The map node has no flags; a chooser without editing takes no keys.
    ASSERT_TRUE(chooser->SelectElement(&Map));
    Press(*chooser, Qt::Key_F5);
    Press(*chooser, Qt::Key_F6);
    // Each of the three keys below would have an effect with editing on: F5 would hide the layer,
    // Shift+F6 would activate it, and Ctrl+Down would move it from first place. The unchanged
    // state therefore proves that they were ignored.
    chooser->EditEnabled = false;
    ASSERT_TRUE(chooser->SelectElement(parcels));
    Press(*chooser, Qt::Key_F5);
    Press(*chooser, Qt::Key_F6, Qt::ShiftModifier);
    Press(*chooser, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(parcels->GetVisible());
    EXPECT_FALSE(parcels->GetActive());
    EXPECT_EQ(NamesIn(*cadastre), (std::vector<std::string>{"Участки", "Заборы", "Старое"}));
}

// The "все слои" entries act on the children of the selected map or group
// node, or on those of a layer node's parent; "включая подслои" enters the
// nested groups.
struct AllLayersCase {
    // Also becomes the name of the generated test, so it must be unique and made of plain ASCII
    // letters, digits or underscores.
    const char* Name;
    const char* Selected;
    // F5 acts on visibility and F6 on the active flag. The test takes from it which flag to
    // prepare and to read back.
    int Key;
    // Ctrl switches the flag off and Shift switches it on.
    Qt::KeyboardModifiers Mods;
    bool Nested;
    // Names whose flag ends at the wanted value, in the order of the test's own name list.
    std::vector<std::string> Changed;
};

class LayerChooserAllLayers : public LayerChooser, public ::testing::WithParamInterface<AllLayersCase> {};

TEST_P(LayerChooserAllLayers, ChangeTheChildrenOfTheSelectedNode)
{
    const AllLayersCase& c = GetParam();
    const bool visibility = c.Key == Qt::Key_F5;
    // The "on" entries are tried on elements switched off first.
    const bool value = c.Mods == Qt::ShiftModifier;
    std::vector<TMapItem*> all;
    // "Чужие" is included although the tree does not list it, so that changes reaching the model
    // behind the tree are noticed. "Архив" is not followed here.
    for (const char* name : {"Кадастр", "Участки", "Заборы", "Старое", "Ветхие", "Подписи", "Соседи", "Чужие", "Пустая"}) {
        all.push_back(Item(name));
        // Each element keeps just the other flag. For F5 that is IF_ACTIVE, so all start hidden
        // and whatever is visible afterwards was switched on by the key.
        if (value)
            (visibility ? all.back()->SetItemFlags(IF_ACTIVE) : all.back()->SetItemFlags(IF_VISIBLE));
    }
    auto chooser = Chooser();
    chooser->N9->setChecked(c.Nested);
    ASSERT_TRUE(chooser->SelectElement(Element(c.Selected)));
    Press(*chooser, c.Key, c.Mods);

    std::vector<std::string> changed;
    for (TMapItem* item : all)
        if ((visibility ? item->GetVisible() : item->GetActive()) == value)
            changed.push_back(item->Name());
    EXPECT_EQ(changed, c.Changed);
}

// With "Заборы" selected, the children of its parent "Кадастр" change, and the group itself does
// not. In the nested map case "Чужие" changes too, so the walk follows the model and not the
// listed nodes. In the last case the key acts on the children of "Старое", which is just "Ветхие",
// and the two groups above are switched on with it.
const AllLayersCase ALL_LAYERS_CASES[] = {
    {"GroupHidden", "Кадастр", Qt::Key_F5, Qt::ControlModifier, false, {"Участки", "Заборы", "Старое"}},
    {"GroupHiddenNested", "Кадастр", Qt::Key_F5, Qt::ControlModifier, true, {"Участки", "Заборы", "Старое", "Ветхие"}},
    {"LayerNodeTakesItsParent", "Заборы", Qt::Key_F6, Qt::ControlModifier, false, {"Участки", "Заборы", "Старое"}},
    {"MapShown", "План", Qt::Key_F5, Qt::ShiftModifier, false, {"Кадастр", "Подписи", "Соседи", "Пустая"}},
    {"MapActiveNested", "План", Qt::Key_F6, Qt::ShiftModifier, true,
     {"Кадастр", "Участки", "Заборы", "Старое", "Ветхие", "Подписи", "Соседи", "Чужие", "Пустая"}},
    // Setting a flag sets it on the groups above as well.
    {"ShownInsideAHiddenGroup", "Ветхие", Qt::Key_F5, Qt::ShiftModifier, false, {"Кадастр", "Старое", "Ветхие"}},
};

INSTANTIATE_TEST_SUITE_P(Entries, LayerChooserAllLayers, ::testing::ValuesIn(ALL_LAYERS_CASES),
                         [](const ::testing::TestParamInfo<AllLayersCase>& info) { return info.param.Name; });

// The removal's clean-up is recorded; the real program's would drop the
// main window's pointers.
class LayerChooserDelete : public LayerChooser {
protected:
    void SetUp() override
    {
        LayerChooser::SetUp();
        // Installing a hook hands back the one it replaces, which TearDown needs to restore the
        // chain.
        Previous = SetElementCleanupHook([this](TMapItem& element) { Cleaned.push_back(element.Name()); });
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. The hook writes to Cleaned, so it must not stay
        // installed beyond this fixture.
        SetElementCleanupHook(Previous);
        LayerChooser::TearDown();
    }

    // Collects messages and questions in place of real boxes, and replies to questions from
    // Answers in order.
    RecordingUi Ui;
    ElementCleanupHook Previous;
    std::vector<std::string> Cleaned;
};

TEST_F(LayerChooserDelete, DeletesThroughTheRemovalAndRebuildsOnTheParent)
{
    // Deletion needs level 2 at least. The same click at level 1 is refused in the next test.
    SetAccessMask(2);
    auto chooser = Chooser();
    ASSERT_TRUE(chooser->SelectElement(&Map));
    chooser->miDeleteLayerClick();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Нельзя удалить карту!");
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);

    // An empty group goes without a question.
    ASSERT_TRUE(chooser->SelectElement(Element("Пустая")));
    chooser->miDeleteLayerClick();
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_EQ(Element("Пустая"), nullptr);
    EXPECT_EQ(Cleaned, std::vector<std::string>{"Пустая"});
    EXPECT_TRUE(Map.Modified());

    // A group with children asks; only OK deletes it.
    ASSERT_TRUE(chooser->SelectElement(Item("Ветхие")));
    ASSERT_TRUE(chooser->SelectElement(Element("Кадастр")));
    // Selecting the group leaves the layer inside it as the current item. The deletion then
    // removes the current item together with its parent, which is the case where a pointer to a
    // freed layer could remain.
    ASSERT_EQ(Map.CurrentItem(), Item("Ветхие"));
    // The first click takes Cancel and must leave the group in place, the second takes Ok. Both
    // ask, hence two equal questions below.
    Ui.Answers = {DialogResult::Cancel, DialogResult::Ok};
    chooser->miDeleteLayerClick();
    EXPECT_NE(Element("Кадастр"), nullptr);
    chooser->miDeleteLayerClick();
    EXPECT_EQ(Ui.Questions, (std::vector<std::string>{"Покрытие не пустое!\rУдалить?", "Покрытие не пустое!\rУдалить?"}));
    EXPECT_EQ(Element("Кадастр"), nullptr);
    EXPECT_EQ(Element("Ветхие"), nullptr);
    // The clean-up is called for the deleted group alone and not separately for the layers inside
    // it.
    EXPECT_EQ(Cleaned, (std::vector<std::string>{"Пустая", "Кадастр"}));
    // The current item went to the group's parent, the map, whose node the
    // rebuilt tree selects.
    EXPECT_EQ(Map.CurrentItem(), &Map);
    // One call came from selecting "Ветхие" and one from passing the current item to the map.
    // Deleting "Пустая" added none.
    EXPECT_EQ(CurrentChanged, 2);
    EXPECT_EQ(chooser->SelectedNode(), chooser->MapNode());
    // "Архив" still exists in the map but needs level 3, so it is not listed at level 2.
    EXPECT_EQ(Listed(*chooser), (std::vector<std::string>{"План", "Подписи", "Соседи"}));

    // A layer goes without a question; the current item passes to the map.
    ASSERT_TRUE(chooser->SelectElement(Item("Подписи")));
    chooser->miDeleteLayerClick();
    // Still the two questions about the group, so the layer caused none.
    EXPECT_EQ(Ui.Questions.size(), 2u);
    EXPECT_EQ(Listed(*chooser), (std::vector<std::string>{"План", "Соседи"}));
    EXPECT_EQ(Map.CurrentItem(), &Map);
}

TEST_F(LayerChooserDelete, IsRefusedBelowLevelTwoAndForWhatTheUserMayNotSee)
{
    SetAccessMask(1);
    auto chooser = Chooser();
    ASSERT_TRUE(chooser->SelectElement(Item("Подписи")));
    chooser->miDeleteLayerClick();
    EXPECT_NE(Item("Подписи"), nullptr);
    // Below level 2 the click is dropped silently. The user sees the limit in the menu instead,
    // where the entry is disabled.
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_TRUE(Ui.Questions.empty());
    chooser->tvLayersContextMenu(QPoint(2, 2));
    EXPECT_TRUE(chooser->pMenuLayers->isVisible());
    EXPECT_FALSE(chooser->miDeleteLayer->isEnabled());
    chooser->pMenuLayers->hide();

    // A group the user sees that holds a layer the user may not see.
    SetAccessMask(2);
    // To the user the group looks empty, because its one layer needs level 3. The refusal has to
    // come from the model, and before the question about a group that is not empty.
    TMapItem* hidden = Add(*Element("Пустая"), IT_CONTOUR, "Секретный");
    hidden->SetAccessLevel(3);
    chooser->FillTree();
    ASSERT_TRUE(chooser->SelectElement(Element("Пустая")));
    chooser->miDeleteLayerClick();
    EXPECT_NE(Element("Пустая"), nullptr);
    EXPECT_TRUE(Ui.Questions.empty());
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Операция невыполнима!");
    EXPECT_TRUE(Cleaned.empty());
}

// Dialogs registered for a kind stand in for the layer manager's.
class LayerChooserProperties : public LayerChooser {
protected:
    void TearDown() override
    {
        // The registered dialogs outlive the test and one of them captures the fixture, so an
        // empty function takes their place for both kinds used here.
        RegisterParamDialog(IT_CONTOUR, {});
        RegisterParamDialog(MAP_PARAM_KIND, {});
        LayerChooser::TearDown();
    }

    std::vector<std::string> Opened;
};

TEST_F(LayerChooserProperties, OpenTheDialogOfTheKindAndShowTheNewName)
{
    RegisterParamDialog(IT_CONTOUR, [this](QWidget* owner, TMapObj& element) {
        // The name is recorded before the change, so Opened holds the old name while the tree and
        // the header must show the new one. Returning true stands for a confirmed dialog.
        Opened.push_back(element.Name());
        EXPECT_NE(owner, nullptr);
        element.SetName(element.Name() + "-2");
        return true;
    });
    auto chooser = Chooser();
    ASSERT_TRUE(chooser->SelectElement(Item("Участки")));
    chooser->miLayerSetupClick();
    EXPECT_EQ(Opened, std::vector<std::string>{"Участки"});
    EXPECT_EQ(Selected(*chooser), "Участки-2");
    EXPECT_EQ(chooser->lbNameLayer->text().toStdString(), "Участки-2");

    // Kinds without a dialog open nothing.
    for (const char* name : {"Заборы", "Соседи"}) {
        ASSERT_TRUE(chooser->SelectElement(Element(name)));
        chooser->miLayerSetupClick();
    }
    EXPECT_EQ(Opened.size(), 1u);
    // The caption belongs to the map's name, so the dialog of a layer must not renew it.
    EXPECT_EQ(CaptionUpdated, 0);
}

TEST_F(LayerChooserProperties, TheMapDialogSavesAChangedMapAndRenewsTheCaption)
{
    TempDir dir;
    const std::string file = dir.File("plan.map");
    // Saving gives the map its file name. The file is then removed, so that finding it again
    // proves that the chooser saved.
    Map.SaveAs(file);
    std::remove(file.c_str());
    RegisterParamDialog(MAP_PARAM_KIND, [](QWidget*, TMapObj& element) {
        auto& map = dynamic_cast<TMap&>(element);
        map.SetName("Новый план");
        // Marks the map as changed, as a real dialog would, which is what the saving after the
        // dialog depends on.
        map.SetPropertiesModified(true);
        return true;
    });
    auto chooser = Chooser();
    ASSERT_TRUE(chooser->SelectElement(&Map));
    chooser->miLayerSetupClick();
    EXPECT_EQ(CaptionUpdated, 1);
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(chooser->MapNode()->text(0).toStdString(), "Новый план");
    EXPECT_EQ(chooser->lbNameLayer->text().toStdString(), "Новый план");
}

TEST_F(LayerChooser, OkOffersToShowAHiddenLayerAndClosesEitherWay)
{
    struct Case {
        DialogResult Answer;
        bool Visible;
    };
    for (const Case c : {Case{DialogResult::Yes, true}, Case{DialogResult::No, false}}) {
        // Made anew for each answer, so the list of questions holds those of one pass. The layer
        // is hidden again too, because the pass with Yes switched it on.
        RecordingUi ui;
        ui.Answers = {c.Answer};
        Item("Заборы")->SetVisible(false);
        auto chooser = Chooser(AllItemTypes, 1);
        ASSERT_TRUE(chooser->SelectElement(Item("Заборы")));
        chooser->btOK->click();
        EXPECT_EQ(ui.Questions, std::vector<std::string>{"Видимость слоя выключена! Включить?"});
        EXPECT_EQ(Item("Заборы")->GetVisible(), c.Visible);
        EXPECT_EQ(chooser->result(), QDialog::Accepted);
    }
}

TEST_F(LayerChooser, AGroupKeepsItsNodeOpenOrClosedAcrossRebuilds)
{
    auto* cadastre = dynamic_cast<TMapGroup*>(Element("Кадастр"));
    ASSERT_NE(cadastre, nullptr);
    EXPECT_FALSE(cadastre->Expanded());
    auto chooser = Chooser();
    // Looks the node up at each use, since a rebuild makes the tree's nodes anew and a kept
    // pointer could dangle.
    auto node = [&] { return chooser->MapNode()->child(0); };
    EXPECT_FALSE(node()->isExpanded());
    node()->setExpanded(true);
    EXPECT_TRUE(cadastre->Expanded());
    chooser->FillTree();
    EXPECT_TRUE(node()->isExpanded());
    // A second chooser over the same map opens the node as well, so the state lives in the group
    // and not in the window.
    EXPECT_TRUE(Chooser()->MapNode()->child(0)->isExpanded());
    node()->setExpanded(false);
    chooser->FillTree();
    EXPECT_FALSE(node()->isExpanded());
    EXPECT_FALSE(cadastre->Expanded());
}

TEST_F(LayerChooser, TheModeSetsCaptionButtonsAndPlace)
{
    auto chooser = Chooser(AllItemTypes, 1);
    EXPECT_EQ(chooser->windowTitle().toStdString(), "Выберите слой");
    EXPECT_FALSE(chooser->plButton->isHidden());
    // Another non-zero mode gives the same caption and buttons as mode 1, whereas 0 below hides
    // the buttons.
    chooser->SetMode(7);
    EXPECT_EQ(chooser->windowTitle().toStdString(), "Выберите слой");
    EXPECT_FALSE(chooser->plButton->isHidden());
    // Set after SetMode and before show, as a caller with its own wording does. Showing the window
    // must not put the mode's caption back.
    chooser->setWindowTitle("Выбор слоя для нового объекта");
    chooser->show();
    EXPECT_EQ(chooser->windowTitle().toStdString(), "Выбор слоя для нового объекта");
    const QPoint centre = chooser->screen()->availableGeometry().center();
    // Allows for the halves lost when a size with an even or odd number of pixels is centred.
    EXPECT_LE((chooser->frameGeometry().center() - centre).manhattanLength(), 2);
    chooser->hide();

    chooser->SetMode(0);
    EXPECT_EQ(chooser->windowTitle().toStdString(), "Слои карты");
    EXPECT_TRUE(chooser->plButton->isHidden());
    chooser->sbUpadteMap->click();
    EXPECT_EQ(Refreshed, 1);
}

// Esc closes the chooser; with editing enabled the main window comes first.
TEST_F(LayerChooser, EscReturnsToTheMainWindowWhenEditing)
{
    for (const bool editing : {true, false}) {
        QWidget main;
        // Declared after its parent so that it is destroyed first. In the other order the parent
        // would try to delete a child that lives on the stack.
        TLayerSetup chooser(&main);
        chooser.EditEnabled = editing;
        chooser.SetTypeFilter(AllItemTypes);
        chooser.SetMap(&Map);
        chooser.show();
        Press(chooser, Qt::Key_Escape);
        EXPECT_FALSE(chooser.isVisible()) << editing;
        EXPECT_EQ(chooser.result(), QDialog::Rejected) << editing;
        // The main window was not shown before, so being visible here can come from Esc alone.
        EXPECT_EQ(main.isVisible(), editing);
        // Without editing there is no pop-up menu either.
        chooser.tvLayersContextMenu(QPoint(2, 2));
        EXPECT_EQ(chooser.pMenuLayers->isVisible(), editing);
        chooser.pMenuLayers->hide();
    }
}

// Changes made in the tool window reach the map file when the user turns to
// another window.
TEST_F(LayerChooser, DeactivationRedrawsAndSavesAChangedMap)
{
    TempDir dir;
    const std::string file = dir.File("plan.map");
    Map.SaveAs(file);
    auto chooser = Chooser();
    // Removed after the chooser is made and before the first deactivation, so a file found later
    // can come from FormDeactivate alone.
    std::remove(file.c_str());
    chooser->FormDeactivate();
    EXPECT_EQ(Refreshed, 0);
    EXPECT_FALSE(FileExists(file));

    ASSERT_TRUE(chooser->SelectElement(Item("Подписи")));
    chooser->EditEnabled = false;
    // Called directly, the menu handler changes the flag even with editing off. This leaves a
    // modified map, which the deactivation must then ignore until editing is on again.
    chooser->miVisibleLayerClick();
    chooser->FormDeactivate();
    EXPECT_EQ(Refreshed, 0);
    EXPECT_FALSE(FileExists(file));

    chooser->EditEnabled = true;
    chooser->FormDeactivate();
    EXPECT_EQ(Refreshed, 1);
    EXPECT_TRUE(FileExists(file));
    // Read into a second map, so the hidden flag is checked as it was written to the file and not
    // as it stands in memory.
    TMap saved;
    saved.LoadFromFile(file);
    auto* texts = dynamic_cast<TMapItem*>(saved.FindByName("Подписи"));
    ASSERT_NE(texts, nullptr);
    EXPECT_FALSE(texts->GetVisible());
}

} // namespace

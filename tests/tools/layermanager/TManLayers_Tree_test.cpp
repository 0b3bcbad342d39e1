/*
 * Tests the layer manager window through its buttons, keys, menu actions, check boxes and drag
 * events, and compares the tree it shows with the map behind it. Much of the work is table driven:
 * a row of command cases names a user level, a selected element and a command, and one
 * parameterised test runs it and checks tree texts, messages and questions. Dialogs are never
 * answered by hand; handlers set on the fixture or in the window's services fill them in. Many
 * tests end by saving the map, loading it into a second one and comparing the two trees, so an
 * edit that reaches only the screen fails. The access mask and the manager settings are shared
 * state, so tests set the mask before they open a window.
 */
#include "tools/layermanager/TManLayers.h"

#include "mapmodel/map/ElementMoves.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/raster/TMapImageLayer.h"
#include "samples/DemoMapWriter.h"
#include "tests/mapmodel/notes/NoteLayerTestSupport.h"
#include "tests/samples/DemoMapSuite.h"
#include "tests/tools/layermanager/TManLayersFixture.h"
#include "tools/layerdialogs/TMapItemParam.h"
#include "tools/layerdialogs/TMapNoteParam.h"
#include "tools/layerdialogs/TNewMapItem.h"
#include "tools/layermanager/ManagerTree.h"
#include "tools/styleeditor/ElementParamDialogs.h"

#include "ui_TManLayers.h"

#include <QAction>
#include <QCheckBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// "name:type" of the map and every element listed below it, in tree order
// (the map as type -1), as the manager lists them.
void ListElements(TMapObj& element, std::vector<std::string>& out)
{
    // The map itself is not a TMapItem, so the cast yields null for it and the type becomes -1; a
    // map named "План" gives "План:-1".
    auto* item = dynamic_cast<TMapItem*>(&element);
    out.push_back(element.Name() + ":" + std::to_string(item ? int(item->ItemType()) : -1));
    if (!ShowsChildren(element))
        return;
    // Children are visited depth first in index order, each parent before its children. This
    // matches the order of the tree iterator in TreeElements, which lets the two lists be compared
    // position by position.
    for (int i = 0; i < element.Count(); ++i)
        if (TMapObj* child = element.Child(i); child && IsListed(*child))
            ListElements(*child, out);
}

// Builds the same "name:type" list from the nodes of the window. Names and types come from the
// elements the nodes stand for, not from the node texts, so the counts in brackets do not disturb
// the comparison. Each node must carry an element, since the result of NodeElement is used without
// a null check.
std::vector<std::string> TreeElements(const TManLayers& window)
{
    std::vector<std::string> out;
    for (QTreeWidgetItemIterator it(window.ui->tvLayers); *it; ++it) {
        TMapObj* element = TManLayers::NodeElement(*it);
        auto* item = dynamic_cast<TMapItem*>(element);
        out.push_back(element->Name() + ":" + std::to_string(item ? int(item->ItemType()) : -1));
    }
    return out;
}

// The map is saved, read back from its file, and the tree the manager shows
// is the tree of the map read back.
void ExpectSavedAsShown(TMap& map, const TManLayers& window)
{
    // The reloaded map has its own objects, so pointers cannot be compared and the check rests on
    // strings. It covers names, types, nesting order and what is listed; flags, item codes and
    // other properties need their own expectations.
    map.Save();
    TMap reloaded;
    reloaded.LoadFromFile(map.FileName());
    std::vector<std::string> saved;
    ListElements(reloaded, saved);
    EXPECT_EQ(saved, TreeElements(window));
}

// Answers the new-element picker with the kind and a parameter dialog with
// OK under the name (empty: the name it shows); everything else is
// cancelled.
int AcceptDialog(QDialog& dialog, int kind, const std::string& name, bool acceptParams = true)
{
    // Creating an element can bring up two dialogs in turn, the picker and then the parameter
    // dialog, and both pass through this one function. The dialog's type decides which answer is
    // given, so kind has no effect on a parameter dialog and name none on the picker.
    if (auto* picker = dynamic_cast<TNewMapItem*>(&dialog)) {
        picker->SetSelectedIndex(kind);
        return QDialog::Accepted;
    }
    auto* params = dynamic_cast<TMapItemParam*>(&dialog);
    if (!params || !acceptParams)
        return QDialog::Rejected;
    // The dialog is never really shown, so its activation step is called by hand. The name is set
    // after it, as a user would type into a form that is already open.
    params->FormActivate();
    if (!name.empty())
        params->edName->setText(QString::fromStdString(name));
    // OK is run through the dialog's own handler and its result is passed on, not a fixed
    // Accepted. If the handler does not accept the input, the caller sees that as well.
    params->btOkClick();
    return params->result();
}

// What a case asks the window to do, independent of how it is triggered. A new value needs a row
// in the ways table of RunCommand, or the case ends in the failure at the end of that function.
enum class Command {
    Create,
    Delete,
    Earlier,
    Later,
    OutOfGroup,
    IntoGroup,
    Visibility,
    Activity,
    AllVisible,
    AllActive,
    AllInactive,
};
// The route by which a command is given. Not each command has each route; RunCommand asserts that
// the requested one exists.
enum class Via { Button, Key, Menu, CheckBox };

// What a case sees of the fixture.
struct Fixture {
    // The struct only borrows the map, the window and the elements from the running test. Checks
    // made after a deletion look the element up by name in the map and do not follow a pointer
    // kept here.
    TMap& Map;
    TManLayers& Window;
    TMapItem* Cadastre;
    TMapItem* Plots;
    TMapItem* Fences;
    TMapItem* Labels;
    // Looked up by name in the test body, unlike the other elements, which are members of the test
    // fixture.
    TMapItem* Archive;
};

// One row of the command table. The rows use designated initialisers, which C++ accepts only in
// declaration order, so moving a field here means reordering it in the rows too. Name also becomes
// the suffix of the test's name and therefore has to be unique and made of letters and digits.
struct CommandCase {
    const char* Name;
    // Used both as the access mask and as the level the window is opened with. The table uses 0 to
    // 3; the lower levels list fewer elements, for example "Архив" is missing from the trees
    // expected at levels 0 and 1.
    int Level;
    // The selected element's name; empty: the map.
    const char* Selected;
    // Run picks the row in RunCommand's table and By the column.
    Command Run;
    Via By;
    // The tree's texts afterwards; empty: as before.
    std::vector<std::string> Tree;
    // Both lists are compared whole and in order, so leaving one out of a row is itself an
    // expectation: the command must show no message or ask no question.
    std::vector<std::string> Messages;
    std::vector<std::string> Questions;
    // Picker row of a creation, and whether its parameter dialog is accepted.
    int Kind = 0;
    // False cancels the parameter dialog after the picker was accepted, which is how a creation is
    // abandoned halfway.
    bool AcceptParams = true;
    // Plain function pointers, so the lambdas in the table cannot capture anything and reach the
    // test only through the Fixture argument. Prepare runs on the open window before its tree is
    // refilled, Check after the command and before the map is saved.
    void (*Prepare)(Fixture&) = nullptr;
    void (*Check)(Fixture&) = nullptr;
};

// GoogleTest finds this overload by argument lookup and prints the case by name in its output;
// otherwise it would fall back to dumping the bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The refusal text shared by several commands, kept in one place so that the cases and the later
// tests compare against the same string.
const char* const NOT_ALLOWED = "Операция не допустима!";

// Returns the first match in tree order, so a case should select a name that occurs once. Elements
// the current level does not list have no node and give null, which the caller turns into a failed
// assertion.
QTreeWidgetItem* NodeNamed(TManLayers& window, const std::string& name)
{
    if (name.empty())
        return window.RootNode();
    for (QTreeWidgetItemIterator it(window.ui->tvLayers); *it; ++it)
        if (TManLayers::NodeElement(*it)->Name() == name)
            return *it;
    return nullptr;
}

// Looks the action up by its Qt object name, which must match the name used in the form; an
// unknown name gives null.
QAction* MenuAction(TManLayers& window, const char* name)
{
    return window.findChild<QAction*>(name);
}

void Press(TManLayers& window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // sendEvent delivers the key synchronously, so the command has finished when this returns. It
    // goes to the tree directly and does not depend on keyboard focus or on the window being
    // active.
    QKeyEvent event(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(window.ui->tvLayers, &event);
}

// Gives a command to the window by one of its routes, always acting on the node selected
// beforehand. The fatal assertions here leave only this function; the test that called it goes on
// to compare the tree.
void RunCommand(TManLayers& w, Command command, Via by)
{
    Ui::TManLayers& f = *w.ui;
    struct Way {
        Command Run;
        QAbstractButton* Button;
        int Key;
        Qt::KeyboardModifiers Mods;
        const char* Menu;
    };
    // Null or 0 marks a route the command lacks: moving out of or into a group has a button but no
    // key or menu entry, and the three commands for all layers have no button. Modifiers matter,
    // as F6 alone toggles activity, Shift+F6 activates all and Ctrl+F6 deactivates all.
    const Way ways[] = {
        {Command::Create, f.btAddLr, Qt::Key_Insert, Qt::NoModifier, "miCreateItem"},
        {Command::Delete, f.btDelLr, Qt::Key_Delete, Qt::NoModifier, "miDeleteLayer"},
        {Command::Earlier, f.btUpLr, Qt::Key_Up, Qt::ControlModifier, "miUpLr"},
        {Command::Later, f.btDownLr, Qt::Key_Down, Qt::ControlModifier, "miDownLr"},
        {Command::OutOfGroup, f.miUpGroup, 0, Qt::NoModifier, nullptr},
        {Command::IntoGroup, f.miDownGroup, 0, Qt::NoModifier, nullptr},
        {Command::Visibility, f.btView, Qt::Key_F5, Qt::NoModifier, "miVisible"},
        {Command::Activity, f.btActiv, Qt::Key_F6, Qt::NoModifier, "miActive"},
        {Command::AllVisible, nullptr, Qt::Key_F5, Qt::ShiftModifier, "miAllVisible"},
        {Command::AllActive, nullptr, Qt::Key_F6, Qt::ShiftModifier, "miAllActive"},
        {Command::AllInactive, nullptr, Qt::Key_F6, Qt::ControlModifier, "miAllDeactive"},
    };
    for (const Way& way : ways) {
        if (way.Run != command)
            continue;
        switch (by) {
        case Via::Button:
            ASSERT_TRUE(way.Button);
            way.Button->click();
            return;
        case Via::Key:
            ASSERT_NE(way.Key, 0);
            Press(w, way.Key, way.Mods);
            return;
        case Via::Menu:
            ASSERT_TRUE(way.Menu);
            ASSERT_TRUE(MenuAction(w, way.Menu)) << way.Menu;
            MenuAction(w, way.Menu)->trigger();
            return;
        case Via::CheckBox: {
            QTreeWidgetItem* node = w.SelectedNode();
            // Changing the check state makes the tree emit its itemChanged signal, as a click on
            // the box would. The new state is the opposite of the present one, so an unchecked,
            // hidden layer gets checked.
            node->setCheckState(0, node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return;
        }
        }
    }
    FAIL() << "no way to run the command";
}

// The brackets give listed direct children, then all listed elements below. The untouched map at
// level 3 is "План (3/5)": Кадастр, Архив and Подписи directly, plus Участки and Заборы inside
// Кадастр. A layer created in Кадастр makes that (3/6) and the group (3/3). Counts follow the
// level: at level 0 "План (2/4)" leaves out Архив, yet moving Подписи earlier passes it and
// Кадастр in a single step and ends at index 0.
const CommandCase COMMAND_CASES[] = {
    // Create.
    {.Name = "MapCreatesAGroupWhateverKind", .Level = 3, .Selected = "", .Run = Command::Create, .By = Via::Button,
     .Tree = {"План (4/6)", "Кадастр (2/2)", "Участки", "Заборы", "Архив", "Подписи", "Новый (0/0)"}, .Kind = 3,
     .Check =
         [](Fixture& f) {
             // Picker row 3 makes a line layer inside a group, as the kinds test further down
             // shows. With the map selected the same row must still give a group.
             auto* group = dynamic_cast<TMapGroup*>(f.Map.FindByName("Новый"));
             ASSERT_TRUE(group);
             EXPECT_EQ(group->ItemType(), IT_GROUP0);
             EXPECT_EQ(group->ItemFlags(), IF_VISIBLE | IF_ACTIVE);
             EXPECT_NE(group->GetItemCode(), 0);
             // The selection stays on the map and does not jump to the new group, so a second
             // creation would go to the same place.
             EXPECT_EQ(f.Window.SelectedNode(), f.Window.RootNode());
         }},
    {.Name = "GroupCreatesTheChosenKindByKey", .Level = 3, .Selected = "Кадастр", .Run = Command::Create,
     .By = Via::Key, .Tree = {"План (3/6)", "Кадастр (3/3)", "Участки", "Заборы", "Новый", "Архив", "Подписи"},
     .Kind = 4,
     .Check =
         [](Fixture& f) {
             // Row 4 gives a sign layer, appended after the group's existing children. The group
             // also has to be expanded.
             auto* sign = dynamic_cast<TMapItem*>(f.Map.FindByName("Новый"));
             ASSERT_TRUE(sign);
             EXPECT_EQ(sign->ItemType(), IT_SIGN);
             EXPECT_EQ(sign->Parent(), f.Cadastre);
             EXPECT_TRUE(dynamic_cast<TMapGroup*>(f.Cadastre)->Expanded());
         }},
    {.Name = "NestedGroupTakesTheParentsNestedByte", .Level = 3, .Selected = "Кадастр", .Run = Command::Create,
     .By = Via::Menu, .Tree = {"План (3/6)", "Кадастр (3/3)", "Участки", "Заборы", "Новый (0/0)", "Архив", "Подписи"},
     .Kind = 0,
     .Prepare = [](Fixture& f) { dynamic_cast<TMapGroup*>(f.Cadastre)->SetIndependent(1); },
     .Check =
         [](Fixture& f) { EXPECT_EQ(dynamic_cast<TMapItem*>(f.Map.FindByName("Новый"))->ItemType(), IT_GROUP); }},
    {.Name = "ContourLayerGetsAThematicLayer", .Level = 3, .Selected = "Участки", .Run = Command::Create,
     .By = Via::Button, .Tree = {"План (3/6)", "Кадастр (2/3)", "Участки", "Новый", "Заборы", "Архив", "Подписи"},
     .Check =
         [](Fixture& f) {
             // The picker row is left at its default 0, which elsewhere stands for a group; on a
             // contour layer the result is a thematic layer all the same. It hangs below Участки,
             // so Кадастр shows (2/3): two direct children, three elements in all.
             ASSERT_EQ(f.Plots->Count(), 1);
             EXPECT_EQ(dynamic_cast<TMapItem*>(f.Plots->Child(0))->ItemType(), IT_DBOFORM);
             // The change is recorded on the layer that received the child.
             EXPECT_TRUE(f.Plots->Modified());
         }},
    {.Name = "ThematicDesignKindWarnsUnderAGroup", .Level = 3, .Selected = "Кадастр", .Run = Command::Create,
     .By = Via::Button, .Messages = {"К данному слою нельзя добавить оформление по базе данных!"}, .Kind = 10},
    {.Name = "GeodeticLayerTakesNoChildren", .Level = 3, .Selected = "Пункты", .Run = Command::Create,
     .By = Via::Button, .Tree = {"План (4/6)", "Кадастр (2/2)", "Участки", "Заборы", "Архив", "Подписи", "Пункты"},
     .Messages = {"Новые слои могут быть созданы только в карте или группе слоев"},
     .Prepare = [](Fixture& f) { AddElement(f.Map, IT_GEOPOINT, "Пункты"); }},
    {.Name = "CancelledDialogCreatesNothing", .Level = 3, .Selected = "Кадастр", .Run = Command::Create,
     .By = Via::Button, .Kind = 2, .AcceptParams = false},
    {.Name = "LevelOneInsertIsRefused", .Level = 1, .Selected = "Кадастр", .Run = Command::Create, .By = Via::Key,
     .Messages = {NOT_ALLOWED}},
    // Delete.
    {.Name = "LayerDeletedAfterOneQuestion", .Level = 3, .Selected = "Заборы", .Run = Command::Delete,
     .By = Via::Key, .Tree = {"План (3/4)", "Кадастр (1/1)", "Участки", "Архив", "Подписи"},
     .Questions = {"Удалить слой\rЗаборы"}},
    {.Name = "GroupWithChildrenAsksTwice", .Level = 3, .Selected = "Кадастр", .Run = Command::Delete,
     .By = Via::Button, .Tree = {"План (2/2)", "Архив", "Подписи"},
     .Questions = {"Удалить слой\rКадастр", "Покрытие не пустое!\rУдалить?"},
     .Check = [](Fixture& f) { EXPECT_EQ(f.Map.FindByName("Участки"), nullptr); }},
    {.Name = "MapIsNotDeleted", .Level = 3, .Selected = "", .Run = Command::Delete, .By = Via::Menu,
     .Messages = {"Нельзя удалить карту!"}},
    {.Name = "GroupHoldingAClosedLayerIsNotDeleted", .Level = 2, .Selected = "Кадастр", .Run = Command::Delete,
     .By = Via::Button, .Tree = {"План (3/4)", "Кадастр (1/1)", "Участки", "Архив", "Подписи"},
     .Messages = {NOT_ALLOWED}, .Prepare = [](Fixture& f) { f.Fences->SetAccessLevel(3); }},
    {.Name = "LevelOneDeleteIsRefused", .Level = 1, .Selected = "Заборы", .Run = Command::Delete, .By = Via::Key,
     .Messages = {NOT_ALLOWED}},
    // Earlier and later.
    {.Name = "EarlierPassesWhatTheUserCannotSee", .Level = 0, .Selected = "Подписи", .Run = Command::Earlier,
     .By = Via::Key, .Tree = {"План (2/4)", "Подписи", "Кадастр (2/2)", "Участки", "Заборы"},
     .Check = [](Fixture& f) { EXPECT_EQ(f.Map.IndexOf(f.Labels), 0); }},
    {.Name = "LaterInAGroup", .Level = 3, .Selected = "Участки", .Run = Command::Later, .By = Via::Button,
     .Tree = {"План (3/5)", "Кадастр (2/2)", "Заборы", "Участки", "Архив", "Подписи"},
     .Check = [](Fixture& f) { EXPECT_EQ(TManLayers::NodeElement(f.Window.SelectedNode()), f.Plots); }},
    {.Name = "FirstStaysFirst", .Level = 3, .Selected = "Кадастр", .Run = Command::Earlier, .By = Via::Menu},
    {.Name = "LastStaysLast", .Level = 3, .Selected = "Подписи", .Run = Command::Later, .By = Via::Key},
    // Out of and into groups.
    {.Name = "OutOfTheGroupBeforeIt", .Level = 1, .Selected = "Заборы", .Run = Command::OutOfGroup,
     .By = Via::Button, .Tree = {"План (3/4)", "Заборы", "Кадастр (1/1)", "Участки", "Подписи"}},
    {.Name = "TopLevelCannotGoUp", .Level = 3, .Selected = "Кадастр", .Run = Command::OutOfGroup,
     .By = Via::Button, .Messages = {"Выше переместить нельзя!"}},
    {.Name = "ThematicLayerCannotGoUp", .Level = 3, .Selected = "Тема", .Run = Command::OutOfGroup,
     .By = Via::Button, .Tree = {"План (3/6)", "Кадастр (2/3)", "Участки", "Тема", "Заборы", "Архив", "Подписи"},
     .Messages = {"Выше переместить нельзя!"},
     .Prepare = [](Fixture& f) { AddElement(*f.Plots, IT_DBOFORM, "Тема"); }},
    {.Name = "LastCannotGoIntoAGroup", .Level = 3, .Selected = "Подписи", .Run = Command::IntoGroup,
     .By = Via::Button, .Messages = {"Слой последний в группе!"}},
    {.Name = "NextMustBeAGroup", .Level = 3, .Selected = "Архив", .Run = Command::IntoGroup, .By = Via::Button,
     .Messages = {"Следующий слой должен быть группой!"}},
    {.Name = "IntoTheNextGroupFirst", .Level = 3, .Selected = "Подписи", .Run = Command::IntoGroup,
     .By = Via::Button, .Tree = {"План (2/5)", "Кадастр (3/3)", "Подписи", "Участки", "Заборы", "Архив"},
     .Prepare = [](Fixture& f) { ASSERT_TRUE(MoveMapElement(*f.Labels, f.Map, 0)); }},
    // Visibility and activity.
    {.Name = "F5HidesALayer", .Level = 1, .Selected = "Участки", .Run = Command::Visibility, .By = Via::Key,
     .Check =
         [](Fixture& f) {
             // State 3 is what a hidden layer's node carries and 1 what a visible and active one
             // does. The check box and the menu's check mark have to follow the same change.
             EXPECT_FALSE(f.Plots->GetVisible());
             QTreeWidgetItem* node = f.Window.NodeOf(f.Plots);
             EXPECT_EQ(TManLayers::NodeState(node), 3);
             EXPECT_EQ(node->checkState(0), Qt::Unchecked);
             EXPECT_FALSE(f.Window.miVisible->isChecked());
         }},
    {.Name = "CheckBoxShowsALayerOfAHiddenGroup", .Level = 0, .Selected = "Участки", .Run = Command::Visibility,
     .By = Via::CheckBox,
     .Prepare =
         [](Fixture& f) {
             // Both the group and its layer start hidden, so that showing the layer alone would
             // leave it invisible behind its group.
             f.Cadastre->SetVisible(false);
             f.Plots->SetVisible(false);
         },
     .Check =
         [](Fixture& f) {
             EXPECT_TRUE(f.Plots->GetVisible());
             // Showing a layer shows the group around it too, and the group's node is refreshed
             // along with the layer's, although only the layer was selected.
             EXPECT_TRUE(f.Cadastre->GetVisible());
             QTreeWidgetItem* group = f.Window.NodeOf(f.Cadastre);
             EXPECT_EQ(TManLayers::NodeState(group), 1);
             EXPECT_EQ(group->checkState(0), Qt::Checked);
         }},
    {.Name = "ActivityFromTheMenu", .Level = 3, .Selected = "Подписи", .Run = Command::Activity, .By = Via::Menu,
     .Check =
         [](Fixture& f) {
             EXPECT_TRUE(f.Labels->GetActive());
             // Подписи is active now but still hidden, and the node keeps state 3: being hidden
             // takes precedence over being active in the state shown.
             EXPECT_EQ(TManLayers::NodeState(f.Window.NodeOf(f.Labels)), 3);
         }},
    {.Name = "ActivityOfAnInactiveGroupsLayer", .Level = 3, .Selected = "Заборы", .Run = Command::Activity,
     .By = Via::Button,
     .Prepare =
         [](Fixture& f) {
             // Group and layer both start inactive; the command is then given to the layer only.
             f.Cadastre->SetActive(false);
             f.Fences->SetActive(false);
         },
     .Check =
         [](Fixture& f) {
             // Activity spreads upwards as visibility does, and the group's node changes to state
             // 1 with it.
             EXPECT_TRUE(f.Cadastre->GetActive());
             EXPECT_EQ(TManLayers::NodeState(f.Window.NodeOf(f.Cadastre)), 1);
         }},
    {.Name = "AllVisibleLeavesClosedLayers", .Level = 1, .Selected = "", .Run = Command::AllVisible,
     .By = Via::Key, .Prepare = [](Fixture& f) { f.Archive->SetVisible(false); },
     .Check =
         [](Fixture& f) {
             // The command on the map reaches the layers the user may see. Архив is closed to
             // level 1, so it stays hidden as the preparation left it.
             EXPECT_TRUE(f.Labels->GetVisible());
             EXPECT_FALSE(f.Archive->GetVisible());
         }},
    {.Name = "AllInactiveInAGroupKeepsTheGroup", .Level = 3, .Selected = "Кадастр", .Run = Command::AllInactive,
     .By = Via::Menu,
     .Check =
         [](Fixture& f) {
             // Run on a group, the command switches off the layers inside and leaves the group
             // itself active. Compare the next case, where activating all does switch the group
             // on.
             EXPECT_FALSE(f.Plots->GetActive());
             EXPECT_FALSE(f.Fences->GetActive());
             EXPECT_TRUE(f.Cadastre->GetActive());
             EXPECT_FALSE(f.Labels->GetActive());
         }},
    {.Name = "AllActiveInAGroupActivatesTheGroup", .Level = 3, .Selected = "Кадастр", .Run = Command::AllActive,
     .By = Via::Key,
     .Prepare =
         [](Fixture& f) {
             f.Cadastre->SetActive(false);
             f.Plots->SetActive(false);
         },
     .Check =
         [](Fixture& f) {
             // With an inactive group the layers would gain nothing from being active, so this
             // direction includes the group.
             EXPECT_TRUE(f.Plots->GetActive());
             EXPECT_TRUE(f.Cadastre->GetActive());
         }},
    {.Name = "AllLayersLeaveALayerAlone", .Level = 3, .Selected = "Подписи", .Run = Command::AllVisible,
     .By = Via::Key, .Check = [](Fixture& f) { EXPECT_FALSE(f.Labels->GetVisible()); }},
};

// Joins the window fixture with GoogleTest's parameter interface, so the body has both the map
// with its elements and GetParam().
class TreeCommands : public LayerManagerWindow, public ::testing::WithParamInterface<CommandCase> {};

// Runs one row: open the window, prepare and refill, select, give the command, then compare tree,
// messages and questions, and last the saved map. The order matters, since the baseline has to
// include the preparation but none of the command's effects.
TEST_P(TreeCommands, ChangeTheMapAndTheTreeInStep)
{
    const CommandCase& c = GetParam();
    SetAccessMask(c.Level < 0 ? 0 : c.Level);
    // Taken from the map and not from the tree, because at levels 0 and 1 the tree has no node for
    // it while a case still checks its visibility.
    TMapItem* archive = dynamic_cast<TMapItem*>(Map.FindByName("Архив"));
    // The window is opened first so that a preparation meets a map that
    // the window refills from.
    std::unique_ptr<TManLayers> window = Open(c.Level);
    Fixture f{Map, *window, Cadastre, Plots, Fences, Labels, archive};
    if (c.Prepare) {
        c.Prepare(f);
        window->FillTree();
    }
    // Taken after the preparation, so a row without a Tree means that the command changed none of
    // the node texts, not that they equal the untouched fixture.
    const std::vector<std::string> before = Listed(*window);
    // Looked up only after the refill, so that elements added by a preparation, such as "Пункты"
    // or "Тема", can be selected too.
    QTreeWidgetItem* selected = NodeNamed(*window, c.Selected);
    ASSERT_TRUE(selected) << c.Selected;
    window->ui->tvLayers->setCurrentItem(selected);
    Dialog = [&c](QDialog& dialog) { return AcceptDialog(dialog, c.Kind, "Новый", c.AcceptParams); };
    // Drops whatever opening and preparing may have recorded, so that the exact comparisons below
    // see the command alone.
    Ui.Messages.clear();
    Ui.Questions.clear();

    RunCommand(*window, c.Run, c.By);

    EXPECT_EQ(Listed(*window), c.Tree.empty() ? before : c.Tree);
    std::vector<std::string> messages;
    for (const auto& m : Ui.Messages)
        messages.push_back(m.Text);
    EXPECT_EQ(messages, c.Messages);
    EXPECT_EQ(Ui.Questions, c.Questions);
    // Checked before the save below, so a case sees modified flags as the command left them.
    if (c.Check)
        c.Check(f);
    ExpectSavedAsShown(Map, *window);
}

// The generator names each test after its row, which lets a single case be picked with a
// GoogleTest filter.
INSTANTIATE_TEST_SUITE_P(LayerManager, TreeCommands, ::testing::ValuesIn(COMMAND_CASES),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.Name; });

// Selecting a node is enough to update the actions; no menu is opened. The map and the group offer
// the commands for all layers, packet import needs a group, and the text size is for the text
// layer Подписи.
TEST_F(LayerManagerWindow, MenusFollowTheSelectedKind)
{
    SetAccessMask(3);
    std::unique_ptr<TManLayers> window = Open(3);
    const struct {
        const TMapObj* Selected;
        bool AllLayers, PacketImport, TextSize, SymChange, ToContours, ToLines;
    } cases[] = {
        {&Map, true, false, false, false, false, false},
        {Cadastre, true, true, false, false, false, false},
        {Plots, false, false, false, false, false, true},
        {Fences, false, false, false, false, true, false},
        {Labels, false, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        window->ui->tvLayers->setCurrentItem(window->NodeOf(c.Selected));
        const std::string at = c.Selected->Name();
        EXPECT_EQ(window->miAllLayers->menuAction()->isVisible(), c.AllLayers) << at;
        EXPECT_EQ(window->acPacketImport->isEnabled(), c.PacketImport) << at;
        EXPECT_EQ(window->acSetTextSize->isEnabled(), c.TextSize) << at;
        EXPECT_EQ(window->acSymChange->isEnabled(), c.SymChange) << at;
        EXPECT_EQ(MenuAction(*window, "miLinesToContur")->isVisible(), c.ToContours) << at;
        EXPECT_EQ(MenuAction(*window, "miConturToLines")->isVisible(), c.ToLines) << at;
        // The separator has no column of its own: it shows exactly when one of the two conversions
        // does. For Участки that is false || true, so it is visible; for Подписи both are false
        // and it is hidden.
        EXPECT_EQ(MenuAction(*window, "miConvertSeparator")->isVisible(), c.ToContours || c.ToLines) << at;
    }
}

// Creates a layer of each picker kind in the same group and checks type, icon, flags and which
// file dialog came up. Row 10 is left out because it only warns under a group, as a command case
// shows.
TEST_F(LayerManagerWindow, CreatesEveryKindWithItsFileChoice)
{
    SetAccessMask(3);
    // A real picture is needed, since its size of 40 by 20 pixels turns up in the link points of
    // the image layer.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(Dir.File("снимок.bmp"))));
    std::unique_ptr<TManLayers> window = Open(3);
    // Sets a known view rectangle, given as highest X, lowest X, highest Y, lowest Y. The picture
    // layer made later is fitted to it.
    window->SetMap(&Map, TRectDouble{200, 100, 700, 300}, 500);
    window->FillTree();

    // Kind is the picker row and Image the icon expected on the node, here always Kind + 2. Row 0
    // gives IT_GROUP0 because Кадастр keeps its default nesting setting; the command case that
    // calls SetIndependent(1) on it gets IT_GROUP.
    const struct {
        int Kind;
        uint8_t ItemType;
        int Image;
        const char* File; // chosen in the file dialog; none: no dialog expected
        const char* Dialog;
    } kinds[] = {
        {0, IT_GROUP0, 2, nullptr, nullptr},
        {1, IT_RASTER, 3, "план.mrs", "odRastrLr"},
        {2, IT_CONTOUR, 4, "k2.q&z", "odTalvLayer"},
        {3, IT_LINE, 5, "k3.q&z", "odTalvLayer"},
        {4, IT_SIGN, 6, "k4.q&z", "odTalvLayer"},
        {5, IT_TEXT, 7, "k5.q&z", "odTalvLayer"},
        {6, IT_GEOPOINT, 8, "k6.txt", "odFiles"},
        {7, IT_MEMO, 9, "k7.db", "odMapMemo"},
        {8, IT_GRID, 10, nullptr, nullptr},
        {9, IT_NOTE, 11, "k9.q&z", "odTalvLayer"},
        {11, IT_GROUP_FILE, 13, nullptr, nullptr},
        {12, IT_IMAGE, 14, "снимок.bmp", "odImages"},
    };
    for (const auto& k : kinds) {
        const std::string name = "Вид " + std::to_string(k.Kind);
        window->ui->tvLayers->setCurrentItem(window->NodeOf(Cadastre));
        std::vector<std::string> dialogs;
        // Each file dialog is recorded by its object name before it is answered. For kinds without
        // a file the answer is a cancel, and the recorded name makes the comparison below fail if
        // a dialog came up anyway.
        FileDialog = [&](QFileDialog& dialog) {
            dialogs.push_back(dialog.objectName().toStdString());
            dialog.selectFile(QString::fromStdString(Dir.File(k.File ? k.File : "x")));
            return k.File != nullptr;
        };
        // For the picture an empty name leaves the parameter dialog's own suggestion in place,
        // which lets the test see the name derived from the file.
        Dialog = [&](QDialog& dialog) { return AcceptDialog(dialog, k.Kind, k.Kind == 12 ? "" : name); };
        Press(*window->ui->tvLayers, Qt::Key_Insert);

        // The picture layer is named after its file.
        TMapObj* element = Map.FindByName(k.Kind == 12 ? std::string("снимок") : name);
        auto* item = dynamic_cast<TMapItem*>(element);
        ASSERT_TRUE(item) << k.Kind;
        EXPECT_EQ(item->ItemType(), k.ItemType) << k.Kind;
        EXPECT_EQ(item->Parent(), Cadastre) << k.Kind;
        EXPECT_EQ(item->ItemFlags(), IF_VISIBLE | IF_ACTIVE) << k.Kind;
        QTreeWidgetItem* node = window->NodeOf(item);
        ASSERT_TRUE(node) << k.Kind;
        EXPECT_EQ(TManLayers::NodeImage(node), k.Image) << k.Kind;
        EXPECT_EQ(TManLayers::NodeState(node), 1) << k.Kind;
        EXPECT_EQ(dialogs, k.Dialog ? std::vector<std::string>{k.Dialog} : std::vector<std::string>{}) << k.Kind;
        // After the follow-ups the group is selected again.
        EXPECT_EQ(TManLayers::NodeElement(window->SelectedNode()), Cadastre) << k.Kind;
        // Leaves kinds 2, 3, 4, 5 and 9, whose layer must point at exactly the chosen path.
        if (k.File && k.Kind != 1 && k.Kind != 12 && k.Kind != 6 && k.Kind != 7)
            EXPECT_EQ(item->LocalFileName(), Dir.File(k.File)) << k.Kind;
        if (k.Kind == 12) {
            auto* image = dynamic_cast<TMapImageLayer*>(item);
            // The picture is tied to the view rectangle by two opposite corners. With X running
            // north and Y east, the upper left is X 200, Y 300 and the lower right X 100, Y 700;
            // the second point belongs to pixel (40, 20), the picture's full size.
            EXPECT_EQ(image->LinkMode(), LINK_TWO_POINTS);
            EXPECT_EQ(image->LinkPoints[0].MapX, 200);
            EXPECT_EQ(image->LinkPoints[0].MapY, 300);
            EXPECT_EQ(image->LinkPoints[1].MapX, 100);
            EXPECT_EQ(image->LinkPoints[1].MapY, 700);
            EXPECT_EQ(image->LinkPoints[1].PixelX, 40);
            EXPECT_EQ(image->LinkPoints[1].PixelY, 20);
        }
    }
    // Twelve kinds were created next to the two original layers. Both numbers are 14 because none
    // of the new elements has children.
    EXPECT_EQ(window->NodeOf(Cadastre)->text(0).toStdString(), "Кадастр (14/14)");
    // The last kind is offered first next time.
    int offered = -1;
    // Only looks at the preselected row and cancels, so nothing is created. The starting value -1
    // would remain if the picker did not come up.
    Dialog = [&](QDialog& dialog) {
        if (auto* picker = dynamic_cast<TNewMapItem*>(&dialog))
            offered = picker->GetSelectedIndex();
        return int(QDialog::Rejected);
    };
    window->ui->btAddLr->click();
    EXPECT_EQ(offered, 12);
    ExpectSavedAsShown(Map, *window);
}

// A new callout-note layer whose chosen store already holds notes: the
// store's own question decides, and Cancel keeps them.
TEST_F(LayerManagerWindow, NewNoteLayerKeepsAnExistingStoreUnlessTheUserAgrees)
{
    SetAccessMask(3);
    // Each round builds its own store and window, so the answer of the first cannot affect the
    // second. The layer names differ because the layer of the first round stays in the map.
    for (bool agree : {false, true}) {
        NoteLayerOn existing({NoteValues{.Code = 1, .Text = "a", .AnchorX = 6000, .AnchorY = 2000, .TargetX = 5500,
                                         .TargetY = 1500, .Height = 300}});
        // The path is read while the layer still exists; the layer is then released so that the
        // manager opens the store on its own.
        const std::string store = existing.layer->GetFileName();
        existing.layer.reset();
        std::unique_ptr<TManLayers> window = Open(3);
        window->ui->tvLayers->setCurrentItem(window->NodeOf(Cadastre));
        const std::string name = agree ? "Сноски да" : "Сноски нет";
        Dialog = [&](QDialog& dialog) {
            const int result = AcceptDialog(dialog, 9, name);
            // The notes are made from the parcels, which have none: the
            // store keeps only what it held.
            if (auto* params = dynamic_cast<TMapNoteParam*>(&dialog))
                params->Layer()->SourceLayer = dynamic_cast<TMapLayer*>(Plots);
            return result;
        };
        FileDialog = [&](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(store));
            return true;
        };
        Ui.Questions.clear();
        // The answer is queued before the click, since the question is asked while the layer is
        // being created.
        Ui.Answers = {agree ? DialogResult::Ok : DialogResult::Cancel};
        window->ui->btAddLr->click();
        auto* notes = dynamic_cast<TNoteLayer*>(Map.FindByName(name));
        ASSERT_TRUE(notes);
        EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Удалить данные из слоя " + name + "?"});
        // Ok empties the store and nothing is added from the source, leaving 0 objects; Cancel
        // keeps the one note with code 1.
        EXPECT_EQ(notes->GetObjectCount(), agree ? 0 : 1);
        notes->Close();
    }
}

TEST_F(LayerManagerWindow, ParameterDialogsRenameAndTheMapIsSavedAfterItsOwn)
{
    SetAccessMask(3);
    std::unique_ptr<TManLayers> window = Open(3);
    int renamed = 0;
    {
        // The services are copied, extended and set again, so the dialog handlers installed by the
        // fixture keep working.
        LayerManagerServices services = window->Services();
        services.MapRenamed = [&] { ++renamed; };
        window->SetServices(services);
    }
    // Stands in for the map's parameter dialog: it makes the change directly, marks the properties
    // as modified and reports acceptance.
    RegisterParamDialog(MAP_PARAM_KIND, [](QWidget*, TMapObj& element) {
        element.SetName("Новый план");
        dynamic_cast<TMap&>(element).SetPropertiesModified(true);
        return true;
    });
    window->ui->btSetParamLr->click();
    // The registration is not tied to this window, so it is cleared at once to keep the substitute
    // from being used elsewhere.
    RegisterParamDialog(MAP_PARAM_KIND, {});
    EXPECT_EQ(renamed, 1);
    EXPECT_EQ(window->RootNode()->text(0).toStdString(), "Новый план (3/5)");
    {
        // The test has not called Save, so the new name can only be in the file if the manager
        // saved the map after its dialog.
        TMap reloaded;
        reloaded.LoadFromFile(Map.FileName());
        EXPECT_EQ(reloaded.Name(), "Новый план");
    }

    // A layer's dialog: the node shows the new name; Cancel changes nothing.
    window->ui->tvLayers->setCurrentItem(window->NodeOf(Fences));
    Dialog = [](QDialog& dialog) { return AcceptDialog(dialog, 0, "Ограды", false); };
    window->ui->btSetParamLr->click();
    EXPECT_EQ(Fences->Name(), "Заборы");
    Dialog = [](QDialog& dialog) { return AcceptDialog(dialog, 0, "Ограды"); };
    // The signal is emitted directly in place of a double click, which checks the connection
    // without needing mouse positions.
    emit window->ui->tvLayers->itemDoubleClicked(window->NodeOf(Fences), 0);
    EXPECT_EQ(Fences->Name(), "Ограды");
    EXPECT_EQ(window->NodeOf(Fences)->text(0).toStdString(), "Ограды");
    EXPECT_EQ(TManLayers::NodeElement(window->SelectedNode()), Fences);
    // Still 1: renaming a layer must not be reported as a rename of the map.
    EXPECT_EQ(renamed, 1);

    // The dialogs edit what a level-1 user may not: neither the button nor
    // a double click opens them.
    window.reset();
    SetAccessMask(1);
    std::unique_ptr<TManLayers> reader = Open(1);
    reader->ui->tvLayers->setCurrentItem(reader->NodeOf(Fences));
    bool shown = false;
    Dialog = [&](QDialog& dialog) {
        shown = true;
        return AcceptDialog(dialog, 0, "Изгороди");
    };
    Ui.Messages.clear();
    // Calls the method itself, so the refusal has to come from it and not from the state of a
    // button. Together with the double click this gives the two messages expected below.
    reader->EditItemParams();
    emit reader->ui->tvLayers->itemDoubleClicked(reader->NodeOf(Fences), 0);
    EXPECT_FALSE(shown);
    EXPECT_EQ(Fences->Name(), "Ограды");
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(Ui.Messages[0].Text, NOT_ALLOWED);
}

// New codes have to differ from the old ones and from each other. At level 1 the handler is called
// directly and must leave the codes alone and show one message.
TEST_F(LayerManagerWindow, ResetLayerCodesRenumbersTheChildren)
{
    SetAccessMask(3);
    std::unique_ptr<TManLayers> window = Open(3);
    window->ui->tvLayers->setCurrentItem(window->NodeOf(Cadastre));
    const int plots = Plots->GetItemCode();
    const int fences = Fences->GetItemCode();
    window->acResetLayerID->trigger();
    EXPECT_NE(Plots->GetItemCode(), plots);
    EXPECT_NE(Fences->GetItemCode(), fences);
    EXPECT_NE(Plots->GetItemCode(), Fences->GetItemCode());

    SetAccessMask(1);
    std::unique_ptr<TManLayers> reader = Open(1);
    reader->ui->tvLayers->setCurrentItem(reader->NodeOf(Cadastre));
    const int kept = Plots->GetItemCode();
    Ui.Messages.clear();
    reader->acResetLayerIDExecute();
    EXPECT_EQ(Plots->GetItemCode(), kept);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, NOT_ALLOWED);
}

// Real drag events posted to the tree's viewport: the move is offered only
// where the rules allow it, and the drop moves through the window, never
// through the tree's own row moves.
TEST_F(LayerManagerWindow, DragAndDropMovesThroughTheRules)
{
    SetAccessMask(3);
    std::unique_ptr<TManLayers> window = Open(3);
    QTreeWidget* tree = window->ui->tvLayers;
    QWidget* viewport = tree->viewport();
    // The drag positions come from the nodes' rectangles, so the window gets a fixed size and
    // pending layout events are processed before the first one is read.
    window->resize(600, 700);
    QApplication::processEvents();
    // Stays empty: what is being dragged is remembered by the window when the drag starts, not
    // carried in the event's data.
    QMimeData mime;
    // Drags of the tree offer both; the drop answers with a copy.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Computed anew for each event, because a move changes the rows and positions taken earlier
    // would point at other nodes.
    auto centre = [&](const TMapObj* element) { return tree->visualItemRect(window->NodeOf(element)).center(); };
    // The platform sends moves and the drop only after an accepted enter.
    auto enter = [&](const TMapObj* element) {
        // Starts the window's own record of the drag, which takes the current node; the node to be
        // moved therefore has to be selected before this is called.
        window->tvLayersStartDrag();
        QDragEnterEvent event(centre(element), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        return event.isAccepted();
    };
    auto offered = [&](const TMapObj* element) {
        QDragMoveEvent move(centre(element), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        return move.isAccepted();
    };
    auto drop = [&](const TMapObj* element) {
        QDropEvent event(QPointF(centre(element)), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        return event.dropAction();
    };

    tree->setCurrentItem(window->NodeOf(Labels));
    EXPECT_FALSE(enter(Labels)) << "moving with the mouse is off";
    ManagerSettings().MoveLayersWithMouse = true;
    ASSERT_TRUE(enter(Labels));
    EXPECT_TRUE(offered(Cadastre));
    EXPECT_TRUE(offered(Fences));
    EXPECT_FALSE(offered(Labels)) << "itself";
    // Dropping on a layer places the dragged one directly before it, in the same group. Подписи
    // thus lands between Участки and Заборы, and the counts go from (3/5) and (2/2) to (2/5) and
    // (3/3).
    EXPECT_EQ(drop(Fences), Qt::CopyAction);
    EXPECT_EQ(Listed(*window), (std::vector<std::string>{"План (2/5)", "Кадастр (3/3)", "Участки", "Подписи",
                                                         "Заборы", "Архив"}));
    EXPECT_EQ(Labels->Parent(), Cadastre);
    EXPECT_TRUE(Cadastre->Modified());
    // The drag has to be forgotten after the drop, or a later event could move the same layer
    // again.
    EXPECT_EQ(window->DragNode(), nullptr);
    ExpectSavedAsShown(Map, *window);

    // A group is never dropped below itself, nor anything on the map.
    tree->setCurrentItem(window->NodeOf(Cadastre));
    ASSERT_TRUE(enter(Cadastre));
    EXPECT_FALSE(offered(Plots));
    // The drop is sent although the position was refused, to prove that the map stays unchanged
    // even then.
    drop(Plots);
    EXPECT_EQ(Plots->Parent(), Cadastre);
    EXPECT_EQ(Map.IndexOf(Cadastre), 0);
    tree->setCurrentItem(window->NodeOf(Plots));
    ASSERT_TRUE(enter(Plots));
    QDragMoveEvent overRoot(tree->visualItemRect(window->RootNode()).center(), actions, &mime, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(viewport, &overRoot);
    EXPECT_FALSE(overRoot.isAccepted());
    // A layer out of the group, before the secret layer at the top.
    EXPECT_TRUE(offered(Map.FindByName("Архив")));
    drop(Map.FindByName("Архив"));
    EXPECT_EQ(Plots->Parent(), &Map);
    EXPECT_EQ(Map.IndexOf(Plots) + 1, Map.IndexOf(Map.FindByName("Архив")));
    // Covers the whole test, as the messages are never cleared here; the refused drop passes
    // without one.
    EXPECT_TRUE(Ui.Messages.empty());
    ExpectSavedAsShown(Map, *window);
}

TEST_F(LayerManagerWindow, DropTooDeepIsRefused)
{
    SetAccessMask(3);
    TMapObj* list = &Map;
    // Builds a chain of groups, Г1 in the map and each further one inside the last, down to the
    // deepest level allowed. A line layer at the bottom serves as the drop target.
    for (int depth = 1; depth <= MAX_GROUP_NESTING; ++depth)
        list = AddElement(*list, IT_GROUP, "Г" + std::to_string(depth));
    TMapItem* bottom = AddElement(*list, IT_LINE, "Дно");
    std::unique_ptr<TManLayers> window = Open(3);
    ManagerSettings().MoveLayersWithMouse = true;
    window->ui->tvLayers->setCurrentItem(window->NodeOf(Cadastre));
    window->tvLayersStartDrag();
    // A drop before "Дно" would put Кадастр, itself a group, inside the deepest one, at level
    // MAX_GROUP_NESTING + 1. The handlers are called directly, and the end of the drag must refuse
    // on its own, with a message, whatever the hover answer was.
    EXPECT_FALSE(window->tvLayersDragOver(window->NodeOf(bottom)));
    window->tvLayersEndDrag(window->NodeOf(bottom));
    EXPECT_EQ(Cadastre->Parent(), &Map);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, NOT_ALLOWED);
}

// The manager on the demo map as its level-3 user: a group is created,
// moved into another group and out again, a layer deleted; the saved map
// reads back as the manager shows it.
class DemoLayerManager : public DemoMapSuite {
protected:
    void SetUp() override
    {
        SetAccessMask(3);
        // The settings are shared by all manager windows and the test switches on moving with the
        // mouse, so a copy is kept for TearDown.
        Saved = ManagerSettings();
    }
    void TearDown() override
    {
        // Puts back the settings and the access mask, so tests that run later do not inherit level
        // 3 or mouse moves.
        ManagerSettings() = Saved;
        SetAccessMask(0);
    }
    RecordingUi Ui;
    LayerManagerSettings Saved;
};

TEST_F(DemoLayerManager, CreatesMovesAndDeletesOnTheDemoMap)
{
    TMap& map = OpenMap();
    TManLayers window;
    LayerManagerServices services;
    services.UserLevel = 3;
    // Cancels any file dialog. The only creation here is a group, picker row 0, which needs no
    // file.
    services.ShowFileDialog = [](QFileDialog&) { return false; };
    services.ShowDialog = [](QDialog& dialog) { return AcceptDialog(dialog, 0, "Проекты"); };
    window.SetMap(&map, TRectDouble{DEMO_SOUTH_X + DEMO_SIDE, DEMO_SOUTH_X, DEMO_WEST_Y + DEMO_SIDE, DEMO_WEST_Y},
                  DEMO_OVERALL_SCALE);
    window.SetServices(services);
    window.show();
    QTreeWidget* tree = window.ui->tvLayers;

    // A new top-level group, last in the map's list, then one place earlier.
    tree->setCurrentItem(window.RootNode());
    window.ui->btAddLr->click();
    auto* projects = dynamic_cast<TMapItem*>(map.FindByName("Проекты"));
    ASSERT_TRUE(projects);
    EXPECT_EQ(map.IndexOf(projects), map.Count() - 1);
    tree->setCurrentItem(window.NodeOf(projects));
    Press(window, Qt::Key_Up, Qt::ControlModifier);
    // The group was last, at Count() - 1, and Ctrl+Up moves it by one place, so one element now
    // follows it.
    EXPECT_EQ(map.IndexOf(projects), map.Count() - 2);
    ExpectSavedAsShown(map, window);

    // The streets' first layer goes into the new group and out again.
    TMapObj* streets = map.FindByName("Улицы");
    ASSERT_TRUE(streets && streets->Count() > 0);
    auto* layer = dynamic_cast<TMapItem*>(streets->Child(0));
    ManagerSettings().MoveLayersWithMouse = true;
    tree->setCurrentItem(window.NodeOf(layer));
    window.tvLayersStartDrag();
    // A drop on a group puts the layer before it and not inside, so the parent is now the map.
    // That also makes the group the layer's next neighbour, which the command for moving into a
    // group requires.
    window.tvLayersEndDrag(window.NodeOf(projects));
    EXPECT_EQ(layer->Parent(), &map);
    // No node is selected again between these steps: both commands rely on the moved layer still
    // being the selected one.
    window.miDownGroupClick();
    EXPECT_EQ(layer->Parent(), projects);
    ExpectSavedAsShown(map, window);
    window.miUpGroupClick();
    EXPECT_EQ(layer->Parent(), &map);

    // The emptied group is deleted after one question.
    tree->setCurrentItem(window.NodeOf(projects));
    Ui.Questions.clear();
    Press(window, Qt::Key_Delete);
    // Only the first question appears. The second one, asked for a group with children, is not due
    // because the layer was moved out before.
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Удалить слой\rПроекты"});
    EXPECT_EQ(map.FindByName("Проекты"), nullptr);
    EXPECT_TRUE(Ui.Messages.empty());
    ExpectSavedAsShown(map, window);
}

} // namespace

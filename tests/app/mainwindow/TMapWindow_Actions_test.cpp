/*
 * Checks how the main window's commands depend on the map, the user's level, the editor and the
 * tool windows already open. Each test starts with a created window, a level 1 user and an empty
 * message record; a map, a layer and an object under edit are added as the case needs. Commands
 * are then called on the window directly, and the result is read from its accessors, its actions
 * or the recorded warnings. Enabled states are read after amMainUpdate, which brings them in line
 * with the current state.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/mainwindow/EditModeRules.h"
#include "app/mainwindow/TEditPanel.h"
#include "database/recordview/TDBViewForm.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/coordinates/TTableKoord.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Actions : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFileName(Dir.File("vorlan"));
        SetUserLevel(1);
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        // Drops whatever was reported during creation, so that Warnings() holds what the test
        // itself causes.
        Ui.Messages.clear();
    }

    void TearDown() override
    {
        // The window is destroyed while the global program state is still in place.
        Window.reset();
        ReleaseProgramState();
    }

    void SetUserLevel(int level) { LogOnTestUser(Dir.File("users.bin"), level); }

    // Leaves a fresh map with one current layer in the window. The returned pointer is borrowed:
    // the map owns the layer, so it must not be used after the map is closed or replaced.
    TMapLayer* OpenMapWithLayer(uint8_t itemType)
    {
        Window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
        auto layer = std::make_unique<TMapLayer>(Window->Map());
        layer->SetItemType(itemType);
        layer->SetName("Слой");
        TMapLayer* raw = layer.get();
        Window->Map()->Add(std::move(layer));
        Window->Map()->SetCurrentLayer(raw);
        return raw;
    }

    // Sets the object directly, without switching the editor on or entering a mode, and without
    // matching its kind to the current layer. StartObjectEdit is tested from this state.
    void PutObjectUnderEdit(uint8_t kind)
    {
        auto obj = std::make_unique<TEditObj>(Window->DMMapView);
        obj->ResetForKind(kind);
        Window->SetEditObj(std::move(obj));
    }

    // Tries an action first and a widget second, because the lists of names mix menu commands and
    // toolbar buttons. An unknown name records a failure of its own, since the returned false
    // alone would satisfy an expectation of "disabled".
    bool Enabled(const char* name) const
    {
        if (auto* action = Window->findChild<QAction*>(name))
            return action->isEnabled();
        auto* widget = Window->findChild<QWidget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isEnabled();
    }

    // Keeps the warnings in the order they came and leaves out other kinds of message, so an empty
    // result does not mean that nothing was reported.
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> texts;
        for (const auto& m : Ui.Messages) {
            if (m.Kind == MessageKind::Warning)
                texts.push_back(m.Text);
        }
        return texts;
    }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
};

// Gives object names rather than visible texts, so rewording a command does not upset the menu
// tests. Separators appear as "-" and keep their place in the order.
std::vector<std::string> Captions(const QList<QAction*>& actions)
{
    std::vector<std::string> texts;
    for (QAction* a : actions)
        texts.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
    return texts;
}

TEST_F(Actions, MenusHoldTheCommandsInOrder)
{
    std::vector<std::string> menus;
    for (QAction* a : Window->menuBar()->actions())
        menus.push_back(a->text().toStdString());
    EXPECT_EQ(menus, (std::vector<std::string>{"Карта", "Вид", "Слои", "Данные", "Настройка", "?"}));

    std::vector<std::string> file = Captions(Window->mnFile->actions());
    const std::vector<std::string> head = {"acNewMap", "-",        "acOpenMap",     "acSaveAsMap", "acCloseMap",
                                           "-",        "acMapProperty", "-",        "acPrint",     "-"};
    // The head has 10 entries, and ten recent maps, a separator and acExit follow, so at least 22
    // are needed. The check is fatal because the indexes below would otherwise run past the end.
    ASSERT_GE(file.size(), head.size() + 12);
    EXPECT_EQ(std::vector<std::string>(file.begin(), file.begin() + long(head.size())), head);
    EXPECT_EQ(file[head.size()], "acOldFile01");
    EXPECT_EQ(file[head.size() + 9], "acOldFile10");
    // Counted from the end, so these two are found even if more entries stand between them and the
    // recent maps.
    EXPECT_EQ(std::vector<std::string>(file.end() - 2, file.end()), (std::vector<std::string>{"-", "acExit"}));

    EXPECT_EQ(Captions(Window->mnView->actions()),
              (std::vector<std::string>{"acAllView", "-", "acViewUp", "acViewDown", "-", "acUndoView", "-",
                                        "acViewSetup"}));
    EXPECT_EQ(Captions(Window->mnData->actions()),
              (std::vector<std::string>{"acDataTable", "acDataQuery", "acDataManger", "acLinkObject",
                                        "acBitmapView"}));
    EXPECT_EQ(Captions(Window->mnHelp->actions()),
              (std::vector<std::string>{"acUserInfo", "acWhatsNew", "-", "acAbout"}));
    // The menu's list above still contains this action, because actions() gives hidden ones too.
    EXPECT_FALSE(Window->acDataTable->isVisible());
    EXPECT_EQ(Window->acExit->shortcut(), QKeySequence("Alt+X"));
    EXPECT_EQ(Window->acPrint->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(Window->acStyleEdit->shortcut(), QKeySequence("F9"));
}

TEST_F(Actions, UpdateFollowsMapAndEditor)
{
    // Hidden actions report disabled whatever their flag; these stand for
    // filled recent-map entries.
    Window->acOldFile[0]->setVisible(true);
    Window->acOldFile[9]->setVisible(true);
    Window->amMainUpdate();
    for (const char* name : {"acNewMap", "acOpenMap", "acOldFile01", "acExit", "acDataManger", "acSetup"})
        EXPECT_TRUE(Enabled(name)) << "no map: " << name;
    for (const char* name : {"acSaveAsMap", "acCloseMap", "acPrint", "acDataQuery", "btAllPlan", "btPlusPlan",
                             "btMinusPlan", "sbUndoView", "sbEditObj", "btPrintMap", "btLayerMap", "tbMapCopy"})
        EXPECT_FALSE(Enabled(name)) << "no map: " << name;

    OpenMapWithLayer(IT_CONTOUR);
    Window->amMainUpdate();
    for (const char* name : {"acCloseMap", "acPrint", "btAllPlan", "sbEditObj", "acNewMap"})
        EXPECT_TRUE(Enabled(name)) << "map: " << name;

    Window->SetEditorOn(true);
    Window->SetEditMode(emContour);
    // The lists below hold for a running edit. If the mode had been refused, their failures would
    // point at the wrong cause, so the test stops here.
    ASSERT_TRUE(Window->IsMapEditing());
    Window->amMainUpdate();
    // While an edit runs, the commands that would replace, close or leave the map are barred.
    // Those in the next list leave the edit alone and stay enabled.
    for (const char* name : {"acNewMap", "acOpenMap", "acOldFile10", "acCloseMap", "acExit"})
        EXPECT_FALSE(Enabled(name)) << "editing: " << name;
    for (const char* name : {"acPrint", "acSaveAsMap", "sbEditObj", "acDataManger"})
        EXPECT_TRUE(Enabled(name)) << "editing: " << name;
}

TEST_F(Actions, LevelZeroUserKeepsPrintingButNotTheEditor)
{
    // Replaces the level 1 login made in SetUp, and has to come before the update that works out
    // the enabled states.
    SetUserLevel(0);
    OpenMapWithLayer(IT_CONTOUR);
    Window->amMainUpdate();
    EXPECT_TRUE(Enabled("acPrint"));
    EXPECT_TRUE(Enabled("btPrintMap"));
    EXPECT_FALSE(Enabled("sbEditObj"));

    PutObjectUnderEdit(EDIT_CONTOUR);
    Window->StartObjectEdit();
    EXPECT_FALSE(Window->EditorOn());
    EXPECT_EQ(Window->EditMode(), emNone);

    bool asked = false;
    // Would return a valid layer if it were called, so an editor that stays off cannot be put down
    // to a cancelled choice.
    Window->OnPickNewObjectLayer = [&](const std::string&) -> TMapLayer* {
        asked = true;
        return Window->Map()->CurrentLayer();
    };
    Window->ChooseNewObjectLayer();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(Window->EditorOn());
    EXPECT_NE(Window->EditObj(), nullptr) << "nothing is dropped for a user who cannot go on";
}

TEST_F(Actions, AddressButtonShowsOnlyForAMapWithAddresses)
{
    auto* planBar = Window->findChild<QToolBar*>("tbPlan");
    ASSERT_NE(planBar, nullptr);
    // A widget on a toolbar is shown and hidden through the action the toolbar made for it, so the
    // visibility is read from that action and not from the button. A button that is not on the bar
    // counts as not shown.
    auto shown = [&] {
        for (QAction* place : planBar->actions()) {
            if (planBar->widgetForAction(place) == Window->sbAdress)
                return place->isVisible();
        }
        return false;
    };
    OpenMapWithLayer(IT_CONTOUR);
    Window->amMainUpdate();
    EXPECT_FALSE(shown());
    TAdressData& addresses = Window->Map()->AddressData();
    // A single new item, with nothing filled in, is enough for the map to count as having
    // addresses.
    addresses.Add(addresses.NewItem());
    Window->amMainUpdate();
    EXPECT_TRUE(shown());
    Window->CloseMap();
    Window->amMainUpdate();
    EXPECT_FALSE(shown());
}

TEST_F(Actions, ClosingWindowLeavesActionsAsTheyAre)
{
    Window->amMainUpdate();
    ASSERT_TRUE(Enabled("acNewMap"));
    Window->FormClose();
    // Both flags are set against what an update gives without a map, where acNewMap is enabled and
    // acSaveAsMap is not. An update that still worked after FormClose would turn both round.
    Window->acNewMap->setEnabled(false);
    Window->acSaveAsMap->setEnabled(true);
    Window->amMainUpdate();
    EXPECT_FALSE(Enabled("acNewMap"));
    EXPECT_TRUE(Enabled("acSaveAsMap"));
}

TEST_F(Actions, AtMostOneToolWindowIsOpen)
{
    OpenMapWithLayer(IT_CONTOUR);
    PutObjectUnderEdit(EDIT_CONTOUR);

    Window->ShowKoordTable();
    ASSERT_NE(Window->TableKoord(), nullptr);
    EXPECT_EQ(Window->TableKoord()->windowTitle().toStdString(), "Каталог координат");

    Window->ToggleMemoView();
    EXPECT_EQ(Window->TableKoord(), nullptr) << "the notes window closes the catalogue";
    ASSERT_NE(Window->MapMemoEdit(), nullptr);
    EXPECT_TRUE(Window->MapMemoEdit()->isVisible());

    Window->ToggleDataView();
    EXPECT_EQ(Window->MapMemoEdit(), nullptr);
    ASSERT_NE(Window->DBViewForm(), nullptr);
    EXPECT_TRUE(Window->DBViewForm()->isVisible());
    // Compares addresses: the data view has to work on the current layer's own link list, not on a
    // copy.
    EXPECT_EQ(Window->DBViewForm()->LinkList(), &Window->Map()->CurrentLayer()->Links());

    Window->ShowKoordTable();
    EXPECT_EQ(Window->DBViewForm(), nullptr);
    EXPECT_NE(Window->TableKoord(), nullptr);

    // The catalogue is open at this point, so the first toggle replaces it with the notes window
    // and the second closes that window.
    Window->ToggleMemoView();
    Window->ToggleMemoView();
    EXPECT_EQ(Window->MapMemoEdit(), nullptr) << "a second toggle closes the notes window";
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(Actions, RecordInEditKeepsTheDataViewOpen)
{
    OpenMapWithLayer(IT_CONTOUR);
    PutObjectUnderEdit(EDIT_CONTOUR);
    Window->ToggleDataView();
    ASSERT_NE(Window->DBViewForm(), nullptr);
    // The unfinished record is what blocks the change. In AtMostOneToolWindowIsOpen the same data
    // view, without it, gives way to the catalogue.
    Window->DBViewForm()->SetEditMode(true);

    // Every path that would replace it: the catalogue, the notes window, the
    // toggle itself.
    Window->ShowKoordTable();
    Window->ToggleMemoView();
    Window->ToggleDataView();
    // One warning for each of the three refused calls, so a path that gave up silently would fail
    // here.
    EXPECT_EQ(Warnings(), std::vector<std::string>(3, "Редактирование базы данных не закончено!"));
    ASSERT_NE(Window->DBViewForm(), nullptr);
    EXPECT_TRUE(Window->DBViewForm()->isVisible());
    EXPECT_EQ(Window->TableKoord(), nullptr);
    EXPECT_EQ(Window->MapMemoEdit(), nullptr);
}

TEST_F(Actions, CatalogueNeedsAnObjectUnderEdit)
{
    OpenMapWithLayer(IT_CONTOUR);
    // A map with a current layer is not enough: no object was put under edit, so the call opens
    // nothing.
    Window->ShowKoordTable();
    EXPECT_EQ(Window->TableKoord(), nullptr);
}

struct StartCase {
    const char* Name;
    uint8_t Kind;
    TMapEditMode Mode;
};

// Adds the parameter through WithParamInterface, because Actions already derives from Test and
// TestWithParam would bring in a second Test base.
class StartObjectEdit : public Actions, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartObjectEdit, SwitchesTheEditorOnInTheObjectsMode)
{
    OpenMapWithLayer(IT_CONTOUR);
    // The current layer is a contour layer in each case, so the expected mode can come from the
    // object's kind alone: a line object on it still gives emLine.
    PutObjectUnderEdit(GetParam().Kind);
    Window->StartObjectEdit();
    EXPECT_TRUE(Window->EditorOn());
    EXPECT_TRUE(Window->sbEditObj->isChecked());
    EXPECT_EQ(Window->EditMode(), GetParam().Mode);
}

INSTANTIATE_TEST_SUITE_P(Actions, StartObjectEdit,
                         ::testing::Values(StartCase{"Contour", EDIT_CONTOUR, emContour},
                                           StartCase{"Line", EDIT_LINE, emLine}, StartCase{"Text", EDIT_TEXT, emText},
                                           StartCase{"Sign", EDIT_CONV_SIGN, emSymbol},
                                           StartCase{"Note", EDIT_NOTE, emNote}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Actions, StartObjectEditGoesThroughTheEditPanel)
{
    // The label and button checks below need a panel, which the other tests of this fixture do not
    // ask for, so the window is activated and the panel is asserted first.
    Window->FormActivate();
    ASSERT_NE(Window->EditPanel(), nullptr);
    OpenMapWithLayer(IT_LINE);
    PutObjectUnderEdit(EDIT_LINE);
    Window->StartObjectEdit();
    EXPECT_EQ(Window->EditMode(), emLine);
    EXPECT_EQ(Window->EditPanel()->lbStatEdit()->text().toStdString(), "Редакт. линии");

    Window->BeginMoveObject();
    ASSERT_EQ(Window->EditOperation(), eoMove);
    // Called in the middle of a move, it has to show that operation on the panel, with the move
    // button pressed and the rotate button released.
    Window->StartObjectEdit();
    auto* move = Window->EditPanel()->findChild<QToolButton*>("sbObjMove");
    auto* rotate = Window->EditPanel()->findChild<QToolButton*>("sbObjRotate");
    ASSERT_NE(move, nullptr);
    ASSERT_NE(rotate, nullptr);
    EXPECT_TRUE(move->isChecked());
    EXPECT_FALSE(rotate->isChecked());
}

TEST_F(Actions, StartObjectEditWithoutObjectOnlySwitchesTheEditorOn)
{
    OpenMapWithLayer(IT_CONTOUR);
    Window->StartObjectEdit();
    EXPECT_TRUE(Window->EditorOn());
    EXPECT_EQ(Window->EditMode(), emNone);
    // A second call must not switch it off again.
    Window->StartObjectEdit();
    EXPECT_TRUE(Window->EditorOn());
}

TEST_F(Actions, ChooseNewObjectLayerEntersTheModeOfThePickedLayer)
{
    OpenMapWithLayer(IT_CONTOUR);
    auto lines = std::make_unique<TMapLayer>(Window->Map());
    lines->SetItemType(IT_LINE);
    TMapLayer* lineLayer = lines.get();
    // Added but not made current, so the later check of CurrentLayer() proves that the choice
    // itself switched layers.
    Window->Map()->Add(std::move(lines));
    PutObjectUnderEdit(EDIT_CONTOUR);

    std::string caption;
    Window->OnPickNewObjectLayer = [&](const std::string& c) {
        caption = c;
        return lineLayer;
    };
    Window->ChooseNewObjectLayer();
    EXPECT_EQ(caption, "Выбор слоя для нового объекта");
    EXPECT_EQ(Window->Map()->CurrentLayer(), lineLayer);
    EXPECT_TRUE(Window->EditorOn());
    EXPECT_EQ(Window->EditMode(), emLine);
    ASSERT_NE(Window->EditObj(), nullptr);
    // The contour put under edit before the choice has given way to an object of the picked
    // layer's kind.
    EXPECT_EQ(Window->EditObj()->Kind(), EDIT_LINE);
}

TEST_F(Actions, ChooseNewObjectLayerCancelledOnlyDropsTheObject)
{
    TMapLayer* contours = OpenMapWithLayer(IT_CONTOUR);
    PutObjectUnderEdit(EDIT_CONTOUR);
    // A null layer stands for a cancelled choice.
    Window->OnPickNewObjectLayer = [](const std::string&) -> TMapLayer* { return nullptr; };
    Window->ChooseNewObjectLayer();
    // The old object is gone even though no layer was picked. A level 0 user, who is turned away
    // before the question, keeps it.
    EXPECT_EQ(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->Map()->CurrentLayer(), contours);
    EXPECT_FALSE(Window->EditorOn());
}

TEST_F(Actions, InsertModeShowsInLabelAndObject)
{
    OpenMapWithLayer(IT_CONTOUR);
    PutObjectUnderEdit(EDIT_CONTOUR);
    // Insert is already in force before any call, so the first change goes to overwrite. Starting
    // with insert would not show that the label follows.
    EXPECT_EQ(Window->lbInsOver->text().toStdString(), " Вст. ");
    Window->SetInsertMode(EDIT_OVERWRITE);
    EXPECT_EQ(Window->lbInsOver->text().toStdString(), " Зам. ");
    // The mode has to reach the object already under edit, not just the label.
    EXPECT_EQ(Window->EditObj()->EditMode(), EDIT_OVERWRITE);
    Window->SetInsertMode(EDIT_INSERT);
    EXPECT_EQ(Window->lbInsOver->text().toStdString(), " Вст. ");
    EXPECT_EQ(Window->EditObj()->EditMode(), EDIT_INSERT);
}

TEST_F(Actions, StyleEditorOnlyWarns)
{
    // trigger() does nothing on a disabled action, so the warning also shows that the command is
    // enabled without a map.
    Window->acStyleEdit->trigger();
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"Операция пока не доступна! Используйте программу \"Редактор стилей\""});
}

} // namespace

/*
 * Checks the editing tool panel in two settings: alone, where its own widgets and the stored
 * settings answer, and attached to a main window, where clicks and typing have to change the
 * window's mode, object or height. The standalone tests set state through the panel's methods and
 * read the widgets back by object name. The fixture first builds an activated window with a map, a
 * current layer and a logged-on user, then takes the panel from that window. A layer that records
 * store calls shows what OK hands over.
 */
#include "app/mainwindow/TEditPanel.h"

#include "app/dialogs/TMapMemoEdit.h"
#include "app/mainwindow/EditModeRules.h"
#include "app/mainwindow/TMapWindow.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/coordinates/TTableKoord.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

QToolButton* Button(TEditPanel& panel, const char* name)
{
    // findChild gives null for an unknown object name or another widget type, and callers use the
    // result unchecked, so the names must match those set in the panel.
    return panel.findChild<QToolButton*>(name);
}

// Reads the widget's own hidden flag through isHidden(). isVisible() would be false for each child
// as long as the panel itself is not on screen. A missing widget counts as not shown, so an
// expectation of false also holds for a misspelt name.
bool Shown(TEditPanel& panel, const char* name)
{
    auto* widget = panel.findChild<QWidget*>(name);
    return widget && !widget->isHidden();
}

} // namespace

TEST(TEditPanel, ModePressesItsButtonAloneAndShowsItsInputs)
{
    TEditPanel panel;
    const struct {
        int Mode;
        const char* Text;
        const char* Pressed;
        // True where the text and height boxes take the place of the notes button and the status
        // label, which is the case for modes 3 and 4.
        bool TextInputs;
        bool Card;
    } cases[] = {
        {1, "Корр. контура", "sbEditPoly", false, true},
        {2, "Корр. линии", "sbEditLine", false, true},
        {3, "Корр. текста", "sbEditText", true, false},
        {4, "Корр. сноски", "sbEditNote", true, false},
        {5, "Коор. знака", "sbEditPoint", false, false},
        {6, "Выбор объекта", "sbSelect", false, false},
        {7, "Выбор фрагмента", "sbSetView", false, false},
    };
    const char* modeButtons[] = {"sbEditPoly", "sbEditLine", "sbEditText", "sbEditNote",
                                 "sbEditPoint", "sbSelect",   "sbSetView"};
    // One panel runs through the rows in order, so each row also tests the change from the row
    // before: going from 4 to 5 has to hide the text boxes again and release sbEditNote.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        panel.SetMode(c.Mode);
        // The wording is compared in modes 3 and 4 too, although the label is hidden there.
        EXPECT_EQ(panel.lbStatEdit()->text().toStdString(), c.Text);
        for (const char* name : modeButtons)
            EXPECT_EQ(Button(panel, name)->isChecked(), std::string(name) == c.Pressed) << name;
        EXPECT_EQ(Shown(panel, "edText"), c.TextInputs);
        EXPECT_EQ(Shown(panel, "edHT"), c.TextInputs);
        EXPECT_EQ(Shown(panel, "sbMemo"), !c.TextInputs);
        EXPECT_EQ(Shown(panel, "lbStatEdit"), !c.TextInputs);
        EXPECT_EQ(Shown(panel, "sbCard"), c.Card);
        EXPECT_TRUE(panel.PanelEnabled());
    }

    // Mode 0 only changes the text.
    panel.SetMode(0);
    EXPECT_EQ(panel.lbStatEdit()->text().toStdString(), "Операции редактирования");
    // Still pressed from mode 7, the last row of the table, so this expectation depends on the
    // order of the rows.
    EXPECT_TRUE(Button(panel, "sbSetView")->isChecked());
}

TEST(TEditPanel, EditorRowFollowsTheEditorSwitch)
{
    TEditPanel panel;
    // The maximum height of plOper serves as the height of one row: the panel is two rows high
    // with the editor off and three with it on.
    const int rowHeight = panel.plOper()->maximumHeight();
    EXPECT_TRUE(panel.EditorOn());
    EXPECT_FALSE(panel.plOper()->isHidden());
    EXPECT_FALSE(Shown(panel, "sbBalance"));

    // Pressed beforehand to show that switching the editor off releases a running move button.
    Button(panel, "sbObjMove")->setChecked(true);
    panel.SetEditorOn(false);
    EXPECT_TRUE(panel.plOper()->isHidden());
    EXPECT_TRUE(Shown(panel, "sbBalance"));
    EXPECT_EQ(panel.height(), 2 * rowHeight);
    EXPECT_FALSE(Button(panel, "sbObjMove")->isChecked());

    panel.SetEditorOn(true);
    EXPECT_FALSE(panel.plOper()->isHidden());
    EXPECT_FALSE(Shown(panel, "sbBalance"));
    EXPECT_EQ(panel.height(), 3 * rowHeight);

    // Unchanged: the height the user gave the window stays.
    panel.resize(panel.width(), 200);
    panel.SetEditorOn(true);
    EXPECT_EQ(panel.height(), 200);
}

TEST(TEditPanel, CreationShowsNoTextInputsAndTakesItsPlaceFromTheSettings)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        TEditPanel panel;
        EXPECT_FALSE(Shown(panel, "edText"));
        EXPECT_FALSE(Shown(panel, "edHT"));
        EXPECT_FALSE(Shown(panel, "sbHT"));
        EXPECT_TRUE(Shown(panel, "sbMemo"));
        EXPECT_FALSE(Shown(panel, "sbCard"));
        EXPECT_EQ(panel.windowTitle().toStdString(), "Операции");
    }

    Globals().Cfg = std::make_unique<TVorlanCfg>();
    // A stored -1 asks for the default place, while other negative values are raised to 0: (-50,
    // -7) has to give (0, 0).
    struct {
        int X, Y;
        int WantX, WantY; // -2: the default place
    } cases[] = {{-1, -1, -2, -2}, {40, 30, 40, 30}, {-50, -7, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.X);
        // The place is read while the panel is constructed, so the settings have to be filled
        // before that.
        Globals().Cfg->EditPanelX = c.X;
        Globals().Cfg->EditPanelY = c.Y;
        {
            TEditPanel panel;
            // The default is near the bottom right corner, 28 and 22 pixels short of it. With an
            // area 800 wide and a panel 300 wide, x is 800 - 300 - 28 = 472.
            const int wantX = c.WantX == -2 ? area.width() - panel.width() - 28 : c.WantX;
            const int wantY = c.WantY == -2 ? area.height() - panel.height() - 22 : c.WantY;
            // The lower bound of 0 matters on a small screen: an area 300 wide and a panel 290
            // wide would otherwise give -18.
            EXPECT_EQ(panel.pos(), QPoint(std::max(wantX, 0), std::max(wantY, 0)));
            // The panel has to write this place to the settings by the time the scope destroys it,
            // whatever place it started from.
            panel.move(12, 34);
        }
        EXPECT_EQ(Globals().Cfg->EditPanelX, 12);
        EXPECT_EQ(Globals().Cfg->EditPanelY, 34);
    }
    // The settings are global, so they are dropped to keep a stored place from reaching later
    // tests.
    Globals().Cfg.reset();
}

TEST(TEditPanel, SwitchingTheEditorRowKeepsTheWindowOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TEditPanel panel;
    panel.move(area.width() + 500, area.height() + 500);
    panel.SetEditorOn(false);
    // The size is read after the switch, so the margin of 8 pixels is measured with the lower,
    // two-row height. A position computed before the resize would miss the expected y.
    EXPECT_EQ(panel.pos(), QPoint(area.width() - panel.width() - 8, area.height() - panel.height() - 8));
}

TEST(TEditPanel, TextBoxShowsLineBreaksAsHashes)
{
    // The carriage return gives the hash and the line feed is dropped, each on its own: in
    // "a\nb\r" the lone line feed vanishes and the lone return becomes "#".
    const struct {
        const char* Text;
        const char* Shown;
    } cases[] = {
        {"a\r\nb", "a#b"},
        {"a\nb\r", "ab#"},
        {"", ""},
    };
    TEditPanel panel;
    for (const auto& c : cases) {
        panel.SetText(c.Text);
        EXPECT_EQ(panel.edText()->text().toStdString(), c.Shown);
    }
    // The way back is not an exact inverse: each hash gives a full "\r\n", so a lone return would
    // come back as a pair.
    EXPECT_EQ(TEditPanel::TextFromBox("c#d#"), "c\r\nd\r\n");

    // At most 255 characters, counted as characters and not UTF-8 bytes.
    std::string longText;
    // This letter takes two bytes in UTF-8, so the text is 600 bytes long. A limit of 255 bytes
    // would cut it in the middle of the 128th letter, while a limit of 255 characters keeps 510
    // bytes.
    for (int i = 0; i < 300; ++i)
        longText += "ж";
    panel.SetText(longText);
    EXPECT_EQ(panel.edText()->text().size(), 255);
    EXPECT_EQ(panel.GetText(), std::string(longText, 0, 255 * 2));
}

TEST(TEditPanel, HeightBoxWritesTwoDecimalsAndReadsPointDecimals)
{
    TEditPanel panel;
    // 2.456 is rounded for display, and reading parses the displayed text, so the box gives 2.46
    // and the third decimal is lost.
    panel.SetHeightValue(2.456);
    EXPECT_EQ(panel.edHT()->text().toStdString(), "2.46");
    EXPECT_DOUBLE_EQ(panel.GetHeightValue(), 2.46);
    EXPECT_TRUE(panel.PanelEnabled());

    // The comma is refused as a separator, and the handler has already replaced the text when
    // setText returns.
    panel.edHT()->setText("1,5");
    // No main window to ask: the box falls back to 10.
    EXPECT_EQ(panel.edHT()->text().toStdString(), "10.00");

    // Mode 3 starts with the height box shown. ShowHeightBox then swaps the box and its spin
    // button against the notes button, and back.
    panel.SetMode(3);
    panel.ShowHeightBox(false);
    EXPECT_FALSE(Shown(panel, "edHT"));
    EXPECT_FALSE(Shown(panel, "sbHT"));
    EXPECT_TRUE(Shown(panel, "sbMemo"));
    panel.ShowHeightBox(true);
    EXPECT_TRUE(Shown(panel, "edHT"));
    EXPECT_TRUE(Shown(panel, "sbHT"));
    EXPECT_FALSE(Shown(panel, "sbMemo"));
}

TEST(TEditPanel, ToolsMenuOffersTheObjectOperations)
{
    TEditPanel panel;
    std::vector<std::string> items;
    for (QAction* action : panel.pmTools()->actions())
        items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"Копировать...", "Перенести...", "-", "Отбивка контура...",
                                               "Отбивка - автомат"}));
}

namespace {

// A layer that records what the editor stores in it instead of keeping a
// store.
class RecordingLayer : public TMapLayer {
public:
    RecordingLayer(TMapObj* owner, uint8_t itemType) : TMapLayer(owner) { SetItemType(itemType); }

    bool AddObject(TEditObj& obj) override
    {
        // The count is taken at the moment of the call, because the window empties the object
        // after a successful OK and a later look would find 0 points.
        Stored.push_back(obj.Count());
        return true;
    }
    bool ReplaceObject(TEditObj& obj) override
    {
        // Goes into the same list as an addition, so Stored tells how often and with how many
        // points the editor stored, but not by which of the two calls.
        Stored.push_back(obj.Count());
        return true;
    }

    std::vector<int> Stored;
};

// The main window after its first activation, with a map of one contour
// layer and its own panel.
class PanelOnWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window exists, so that paths derived from the program name lead into the
        // temporary directory from the start.
        SetProgramFileName(Dir.File("vorlan"));
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        Window->FormActivate();
        Window->DMMapView->resize(400, 300);
        Window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
        auto layer = std::make_unique<RecordingLayer>(Window->Map(), IT_CONTOUR);
        // A borrowed pointer, taken before the layer moves into the map. It is valid as long as
        // that map lives.
        Contours = layer.get();
        Window->Map()->Add(std::move(layer));
        Window->Map()->SetCurrentLayer(Contours);
        SetUserLevel(1);
        Panel = Window->EditPanel();
        // A fatal failure in SetUp keeps the test body from running, so the tests use Panel
        // without checking it again.
        ASSERT_NE(Panel, nullptr);
    }

    void TearDown() override
    {
        // The window goes first, so that its destructors still find the global program state in
        // place.
        Window.reset();
        ReleaseProgramState();
    }

    void SetUserLevel(int level) { LogOnTestUser(Dir.File("users.bin"), level); }

    // click() runs the connected handlers before it returns, so the window can be checked on the
    // next line. On a disabled button it does nothing.
    void Click(const char* name) { Button(*Panel, name)->click(); }

    // Types into a line edit as the user would, so that its edit signals run.
    static void Type(QLineEdit* edit, const std::string& text)
    {
        // With everything selected, the first character replaces the old text. An empty text sends
        // no key at all and leaves the old one standing.
        edit->selectAll();
        for (QChar ch : QString::fromStdString(text)) {
            // Key code 0 is enough, because the line edit inserts the text carried by the event.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(edit, &press);
        }
    }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
    TEditPanel* Panel = nullptr;
    RecordingLayer* Contours = nullptr;
};

} // namespace

TEST_F(PanelOnWindow, ModeButtonsEnterTheEditModesOfTheWindow)
{
    Window->SetEditorOn(true);
    Click("sbEditPoly");
    EXPECT_EQ(Window->SelectMode(), smEdit);
    EXPECT_EQ(Window->EditMode(), emContour);
    // A mode entered by a click carries the window's wording, not the "Корр. контура" that
    // SetMode(1) writes.
    EXPECT_EQ(Panel->lbStatEdit()->text().toStdString(), "Редакт. контура");
    EXPECT_TRUE(Button(*Panel, "sbEditPoly")->isChecked());
    EXPECT_TRUE(Shown(*Panel, "sbCard"));

    Click("sbEditText");
    EXPECT_EQ(Window->EditMode(), emText);
    EXPECT_EQ(Panel->windowTitle().toStdString(), "Корр. текста");
    EXPECT_FALSE(Button(*Panel, "sbEditPoly")->isChecked());

    Click("sbSelect");
    EXPECT_EQ(Window->SelectMode(), smObject);
    EXPECT_EQ(Panel->lbStatEdit()->text().toStdString(), "Выбор объекта");
    Click("sbSetView");
    EXPECT_EQ(Window->SelectMode(), smFragment);

    // The window setting the panel's mode does not come back to it.
    Panel->SetMode(6);
    EXPECT_TRUE(Button(*Panel, "sbSelect")->isChecked());
    EXPECT_EQ(Window->SelectMode(), smFragment);
}

TEST_F(PanelOnWindow, LevelZeroUserCannotEditThroughThePanel)
{
    SetUserLevel(0);
    Window->SetEditorOn(true);
    // The switch itself has to be refused for level 0. If the editor were on, the clicks below
    // would be judged in the wrong state, so the test stops here.
    ASSERT_FALSE(Window->EditorOn());

    for (const char* name : {"sbEditPoly", "sbEditLine", "sbEditText", "sbEditPoint", "sbEditNote"}) {
        Click(name);
        EXPECT_EQ(Window->EditMode(), emNone) << name;
        EXPECT_EQ(Window->EditObj(), nullptr) << name;
    }

    // An object that came under edit some other way is not stored by OK.
    auto obj = std::make_unique<TEditObj>(Window->DMMapView);
    obj->ResetForKind(EDIT_CONTOUR);
    // The points are (0, 0), (100, 50) and (200, 0), the same that OkStoresTheObjectUnderEdit
    // stores at level 1, so a contour that is too short cannot be the reason for an empty list.
    for (int i = 0; i < 3; ++i)
        obj->AddPoint(100.0 * i, 50.0 * (i % 2));
    Window->SetEditObj(std::move(obj));
    Click("btOk");
    EXPECT_TRUE(Contours->Stored.empty());
}

TEST_F(PanelOnWindow, OkStoresTheObjectUnderEdit)
{
    Window->SetEditorOn(true);
    Click("sbEditPoly");
    // The click on sbEditPoly has already put an empty object under edit, so the three points
    // added here are all it holds.
    for (int i = 0; i < 3; ++i)
        Window->EditObj()->AddPoint(100.0 * i, 50.0 * (i % 2));
    Click("btOk");
    EXPECT_EQ(Contours->Stored, std::vector<int>{3});
    // The object stays under edit but has lost its points, so a second OK would not find the same
    // contour again.
    EXPECT_EQ(Window->EditObj()->Count(), 0);
}

TEST_F(PanelOnWindow, MoveButtonPopsUpWithoutAnObjectUnderEdit)
{
    Window->SetEditorOn(true);
    ASSERT_EQ(Window->EditObj(), nullptr);
    Click("sbObjMove");
    // The click itself presses the checkable button. The refusal has to release it again, or the
    // panel would show a move that is not running.
    EXPECT_FALSE(Button(*Panel, "sbObjMove")->isChecked());
    EXPECT_NE(Window->EditOperation(), eoMove);

    // Entering a mode puts an object under edit, and with it the same click on sbObjMove is
    // accepted.
    Click("sbEditPoly");
    Click("sbObjMove");
    EXPECT_TRUE(Button(*Panel, "sbObjMove")->isChecked());
    EXPECT_EQ(Window->EditOperation(), eoMove);
    Click("sbObjRotate");
    EXPECT_FALSE(Button(*Panel, "sbObjMove")->isChecked());
    EXPECT_TRUE(Button(*Panel, "sbObjRotate")->isChecked());
    EXPECT_EQ(Window->EditOperation(), eoRotate);
    // A second click releases the pressed button and returns to eoPoints. An exclusive button
    // group would not allow that, so the two buttons have to release each other in some other way.
    Click("sbObjRotate");
    EXPECT_FALSE(Button(*Panel, "sbObjRotate")->isChecked());
    EXPECT_EQ(Window->EditOperation(), eoPoints);
}

TEST_F(PanelOnWindow, TypedTextGoesToTheTextUnderEdit)
{
    Window->SetEditorOn(true);
    Click("sbEditText");
    ASSERT_NE(Window->EditObj(), nullptr);
    Window->SetEditText("a\r\nb");
    Window->SetSelectMode(smEdit); // shows the object's text in the panel
    EXPECT_EQ(Panel->edText()->text().toStdString(), "a#b");

    // The typed hash has to reach the object as "\r\n", the reverse of the conversion made for
    // display.
    Type(Panel->edText(), "c#d");
    EXPECT_EQ(Window->GetEditText(), "c\r\nd");
}

TEST_F(PanelOnWindow, HeightBoxAndSpinButtonSetTheTextHeight)
{
    Window->SetEditorOn(true);
    Click("sbEditText");
    // setText is enough here, since the window's height follows each change of the text and not
    // just key presses.
    Panel->edHT()->setText("2.5");
    EXPECT_DOUBLE_EQ(Window->HeightValue(), 2.5);

    // Not a number with the point separator: the window's value comes back.
    Panel->edHT()->setText("1,5");
    EXPECT_EQ(Panel->edHT()->text().toStdString(), "2.50");
    EXPECT_DOUBLE_EQ(Window->HeightValue(), 2.5);

    // At 0.1 the step depends on the direction: down takes 0.01 and gives 0.09, up takes 0.05 and
    // gives 0.15.
    Panel->SetHeightValue(0.1);
    Click("sbHTDown");
    EXPECT_EQ(Panel->edHT()->text().toStdString(), "0.09");
    EXPECT_NEAR(Window->HeightValue(), 0.09, 1e-9);
    Panel->SetHeightValue(0.1);
    Click("sbHTUp");
    EXPECT_EQ(Panel->edHT()->text().toStdString(), "0.15");
    EXPECT_NEAR(Window->HeightValue(), 0.15, 1e-9);

    // No step below 0.01, but the window still gets the box's value.
    Panel->SetHeightValue(0.01);
    Click("sbHTDown");
    EXPECT_EQ(Panel->edHT()->text().toStdString(), "0.01");
    EXPECT_NEAR(Window->HeightValue(), 0.01, 1e-9);
}

TEST_F(PanelOnWindow, CatalogueAndNotesButtonsToggleTheirWindows)
{
    Window->SetEditorOn(true);
    Click("sbEditPoly");

    Click("sbTableKoord");
    ASSERT_NE(Window->TableKoord(), nullptr);
    EXPECT_TRUE(Window->TableKoord()->isVisible());
    Click("sbTableKoord");
    // The second click has to clear the window's pointer, not just hide the form.
    EXPECT_EQ(Window->TableKoord(), nullptr);

    Click("sbMemo");
    ASSERT_NE(Window->MapMemoEdit(), nullptr);
    EXPECT_TRUE(Window->MapMemoEdit()->isVisible());
    EXPECT_NE(dynamic_cast<TMapMemoEdit*>(Window->MapMemoEdit()), nullptr);
    Click("sbMemo");
    EXPECT_EQ(Window->MapMemoEdit(), nullptr);

    // Without a map the buttons do nothing.
    ASSERT_TRUE(Window->CloseMap());
    Click("sbMemo");
    Click("sbTableKoord");
    EXPECT_EQ(Window->MapMemoEdit(), nullptr);
    EXPECT_EQ(Window->TableKoord(), nullptr);
}

TEST_F(PanelOnWindow, CommandsEnterModesAndSetMoveRotateLikeTheButtons)
{
    Window->SetEditorOn(true);
    Panel->ClickEditButton(emLine);
    EXPECT_EQ(Window->EditMode(), emLine);
    EXPECT_TRUE(Button(*Panel, "sbEditLine")->isChecked());
    EXPECT_EQ(Panel->lbStatEdit()->text().toStdString(), "Редакт. линии");

    Panel->SetMoveRotateDown(false, true);
    EXPECT_FALSE(Button(*Panel, "sbObjMove")->isChecked());
    EXPECT_TRUE(Button(*Panel, "sbObjRotate")->isChecked());
    // The first flag is for move and the second for rotate. Going straight from one to the other
    // in a single call has to change both buttons.
    Panel->SetMoveRotateDown(true, false);
    EXPECT_TRUE(Button(*Panel, "sbObjMove")->isChecked());
    EXPECT_FALSE(Button(*Panel, "sbObjRotate")->isChecked());
}

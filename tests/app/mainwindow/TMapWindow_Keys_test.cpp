/*
 * Sends key events to the platform window of a TMapWindow and checks the command that each key
 * carries out there. The fixture builds the window on an empty map with one contour layer as the
 * current layer, at scale 1 and with an editing user logged on. Press, Release and Click pass
 * through SendKey, and MouseAt places the cursor from which the mark keys take their point. What a
 * key does depends on the editor being on, the edit mode and the selection mode, so a test sets
 * these up before it presses anything.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/mainwindow/EditModeRules.h"
#include "app/mainwindow/TLinkList.h"
#include "database/query/TfmLinkObjects.h"
#include "database/recordview/TDBViewForm.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/map/TMapViewPoint2.h"
#include "mapmodel/map/TViewPointList.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// A key as the window receives it from the platform: first at its own
// platform window, before any control.
void SendKey(QObject* target, QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, const char* text)
{
    // The text is UTF-8, so a Cyrillic letter arrives as one character. sendEvent returns only
    // after delivery, so the event can live on the stack and the result can be checked on the next
    // line.
    QKeyEvent event(type, qtKey, mods, QString::fromUtf8(text));
    QCoreApplication::sendEvent(target, &event);
}

class KeysWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = WindowOnEmptyMap(Dir.File("vorlan"));
        // Asking for the id creates the native window without showing it. Until then
        // windowHandle() is null and SendKey would have no target.
        Window->winId(); // the platform window that the keys arrive at
        auto layer = std::make_unique<TMapLayer>(Window->Map());
        layer->SetItemType(IT_CONTOUR);
        layer->SetName("Здания");
        // Taken before the layer moves into the map, which owns it from then on; the pointer is
        // good only while that map exists.
        Contours = layer.get();
        Window->Map()->Add(std::move(layer));
        Window->Map()->SetCurrentLayer(Contours);
        Window->DMMapView->SetScale(1);
        // A user of level 1 may edit. The delete test logs on with level 0 to take that right
        // away.
        LogOnTestUser(Dir.File("users.bin"), 1);
        Ui.Messages.clear();
        Ui.Questions.clear();
    }

    void TearDown() override
    {
        // The window goes before the program state it works with is released.
        Window.reset();
        ReleaseProgramState();
    }

    void Press(int qtKey, Qt::KeyboardModifiers mods = {}, const char* text = "")
    {
        SendKey(Window->windowHandle(), QEvent::KeyPress, qtKey, mods, text);
    }
    void Release(int qtKey, Qt::KeyboardModifiers mods = {})
    {
        SendKey(Window->windowHandle(), QEvent::KeyRelease, qtKey, mods, "");
    }
    void Click(int qtKey, Qt::KeyboardModifiers mods = {}, const char* text = "")
    {
        Press(qtKey, mods, text);
        Release(qtKey, mods);
    }

    // The editor on in the contour mode with vertices along X.
    TEditObj& Contour(int vertices)
    {
        // The editor is switched on before the mode is chosen, and the object under edit is
        // dereferenced right after, so it must exist by then. The returned reference is good only
        // while that object stays under edit.
        Window->SetEditorOn(true);
        Window->SetEditMode(emContour);
        TEditObj& obj = *Window->EditObj();
        // Contour(3) gives (0, 0), (10, 5) and (20, 0): Y alternates so that three vertices do not
        // fall on one line.
        for (int i = 0; i < vertices; ++i)
            obj.AddPoint(10.0 * i, 5.0 * (i % 2));
        return obj;
    }

    // The mouse over the view at a pixel.
    TDblPoint MouseAt(int col, int row)
    {
        // The pixel goes in and the view's own map coordinates come back, so a test can compare a
        // mark with them exactly.
        Window->DMMapView->SetCursorPoint(TPoint{col, row});
        return {Window->DMMapView->GetCursorX(), Window->DMMapView->GetCursorY()};
    }

    std::string Oper() const { return Window->lbOper->text().toStdString(); }
    std::string Text() const { return Window->GetEditText(); }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
    TMapLayer* Contours = nullptr;
};

TEST_F(KeysWindow, TypingATextTakesLettersUntilCtrlD)
{
    Window->SetEditorOn(true);
    // N enters the text mode and is not typed itself: the text checked below starts with "v".
    Click(Qt::Key_N, {}, "n");
    ASSERT_EQ(Window->EditMode(), emText);
    const double centreX = Window->GetCenterX();
    const double centreY = Window->GetCenterY();

    // Outside typing these keys select fragments, set a start mark and move the view. While a text
    // is typed they must do none of that, which the mode, mark and centre checks confirm.
    Click(Qt::Key_V, {}, "v");
    Click(u'Я', {}, "я"); // the Z key
    Click(Qt::Key_Space, {}, " ");
    EXPECT_EQ(Text(), "vя ");
    EXPECT_EQ(Window->SelectMode(), smEdit);
    EXPECT_EQ(Window->LinkList().Count(), 0);
    // The blank went into the text and did not move the view.
    EXPECT_EQ(Window->GetCenterX(), centreX);
    EXPECT_EQ(Window->GetCenterY(), centreY);

    Click(Qt::Key_Backspace, {}, "\b");
    EXPECT_EQ(Text(), "vя");

    // Ctrl+D arrives with the control character 4 as its text. It ends the typing and must not get
    // into the text, which stays "vя" to the end.
    Click(Qt::Key_D, Qt::ControlModifier, "\x04");
    EXPECT_EQ(Window->SelectMode(), smObject);
    // Out of typing, V is the fragment selection again.
    Click(Qt::Key_V, {}, "v");
    EXPECT_EQ(Window->SelectMode(), smFragment);
    EXPECT_EQ(Text(), "vя");
}

TEST_F(KeysWindow, BackspaceOnAnEmptyTextDoesNothing)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emText);
    // The key carries "\b" as its text, so an empty result shows both that nothing is removed from
    // nothing and that the control character is not typed.
    Click(Qt::Key_Backspace, {}, "\b");
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Window->EditMode(), emText);
}

TEST_F(KeysWindow, CyrillicLettersOnTheZAndAKeysOnlyTypeIntoANote)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emNote);
    // These letters sit on the Z, A and S keys, whose commands would add marks and step the label
    // colour. The mark count and the colour show that no command ran beside the typing.
    Click(u'Я', {}, "я");
    Click(u'Ф', {}, "ф");
    Click(u'Ы', {}, "ы");
    EXPECT_EQ(Text(), "яфы");
    EXPECT_EQ(Window->LinkList().Count(), 0);
    EXPECT_EQ(Window->LinkLabelColor(), TLinkList::FIRST_LABEL_COLOR);
    EXPECT_EQ(Window->EditMode(), emNote);
}

TEST_F(KeysWindow, TheSKeyDropsAMarkAndEntersTheNoteModeInBothLayouts)
{
    struct Layout {
        int QtKey;
        const char* Text;
    };
    for (const Layout& layout : {Layout{Qt::Key_S, "s"}, Layout{u'Ы', "ы"}}) {
        SCOPED_TRACE(layout.Text);
        // The first round leaves a mark and the note mode behind, so both are put back before the
        // second layout is tried.
        Window->ClearLinkMarks();
        Contour(0);
        const TDblPoint mouse = MouseAt(120, 80);

        Click(layout.QtKey, {}, layout.Text);

        ASSERT_EQ(Window->LinkList().Count(), 1);
        const TLinkParam& mark = Window->LinkList().Mark(0);
        EXPECT_EQ(mark.Kind, LINK_INTERMEDIATE);
        EXPECT_EQ(mark.X, mouse.X);
        EXPECT_EQ(mark.Y, mouse.Y);
        EXPECT_EQ(Window->EditMode(), emNote);
    }
}

TEST_F(KeysWindow, LetterCommandsWithTheEditorOff)
{
    Click(Qt::Key_D, {}, "d");
    EXPECT_EQ(Window->SelectMode(), smObject);
    Click(u'М', {}, "м"); // the V key
    EXPECT_EQ(Window->SelectMode(), smFragment);
    // Only "*", C, D and V work while the editor is off.
    Click(Qt::Key_R, {}, "r");
    EXPECT_EQ(Window->EditMode(), emNone);
    EXPECT_EQ(Window->EditObj(), nullptr);
}

TEST_F(KeysWindow, UpAndDownWalkTheVerticesRoundTheContour)
{
    TEditObj& obj = Contour(3);
    // The three vertices are numbered 0 to 2. Up goes from 2 round to 0, Down from 0 back to 2 and
    // then to 1.
    obj.SetCurrent(2);
    Click(Qt::Key_Up);
    EXPECT_EQ(obj.Current(), 0);
    Click(Qt::Key_Down);
    EXPECT_EQ(obj.Current(), 2);
    Click(Qt::Key_Down);
    EXPECT_EQ(obj.Current(), 1);
}

TEST_F(KeysWindow, CtrlUpPutsTheSnappedObjectsNextVertex)
{
    TEditObj& obj = Contour(1);
    auto snapped = std::make_unique<TEditObj>(Window->DMMapView);
    snapped->ResetForKind(EDIT_LINE);
    snapped->AddPoint(1, 2);
    snapped->AddPoint(3, 4);
    // Vertex 1 is the last of the two, so the step to the next one has to wrap.
    snapped->SetCurrent(1);
    Window->SetSnapEditObj(std::move(snapped));

    Click(Qt::Key_Up, Qt::ControlModifier);

    // From the last vertex back to vertex 0.
    EXPECT_EQ(Window->SnapEditObj()->Current(), 0);
    ASSERT_EQ(obj.Count(), 2);
    // The vertex added is (1, 2), the one the snapped object moved to, not (3, 4), from which it
    // started.
    EXPECT_EQ(obj.GetX(1), 1);
    EXPECT_EQ(obj.GetY(1), 2);
}

TEST_F(KeysWindow, MTogglesTheMoveAndGInsertsAPerpendicular)
{
    TEditObj& obj = Contour(3);
    Click(Qt::Key_M, {}, "m");
    EXPECT_EQ(Window->EditOperation(), eoMove);
    Click(u'Ь', {}, "ь"); // M in the Russian layout
    EXPECT_EQ(Window->EditOperation(), eoPoints);

    // Starting at vertex 2 tells the two outcomes apart: an insert after the old current vertex
    // would end at 3, but re-entering the mode first ends at 1.
    obj.SetCurrent(2);
    Click(u'П', {}, "п"); // G
    // The mode is entered again (vertex 0 current), then the foot goes in
    // after it.
    EXPECT_EQ(obj.Count(), 4);
    EXPECT_EQ(obj.Current(), 1);

    // Not with two vertices.
    obj.Clear();
    obj.AddPoint(0, 0);
    obj.AddPoint(10, 0);
    Click(Qt::Key_G, {}, "g");
    EXPECT_EQ(obj.Count(), 2);
}

TEST_F(KeysWindow, CommaLinksTheObjectToTheShownRecordWithTheEditorOff)
{
    auto obj = std::make_unique<TEditObj>(Window->DMMapView);
    obj->ResetForKind(EDIT_CONTOUR);
    Window->SetEditObj(std::move(obj));
    // F3 brings up the data view, whose link button the comma key presses; the object to link was
    // put under edit without the editor.
    Click(Qt::Key_F3);
    ASSERT_NE(Window->DBViewForm(), nullptr);
    ASSERT_TRUE(Window->DBViewForm()->isVisible());
    int clicks = 0;
    QObject::connect(Window->DBViewForm()->sbLinkObject(), &QToolButton::clicked, [&] { ++clicks; });

    Click(u'Б', {}, "б"); // the comma key in the Russian layout
    EXPECT_EQ(clicks, 1);
    // While a record is being edited the comma is ignored, so the count stays at 1.
    Window->DBViewForm()->SetEditMode(true);
    Click(Qt::Key_Comma, {}, ",");
    EXPECT_EQ(clicks, 1);
}

TEST_F(KeysWindow, InsertTogglesTheModeOrPastesThePointsClipboard)
{
    TEditObj& obj = Contour(1);
    // An empty clipboard: every Insert toggles, whatever the modifiers.
    Click(Qt::Key_Insert);
    EXPECT_EQ(Window->lbInsOver->text().toStdString(), " Зам. ");
    Click(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Window->lbInsOver->text().toStdString(), " Вст. ");
    Click(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Window->lbInsOver->text().toStdString(), " Зам. ");
    // Three toggles end on " Зам. ", so the insert mode is set again before the points are pasted.
    Window->SetInsertMode(EDIT_INSERT);

    Window->SpareEditObj().ResetForKind(EDIT_LINE);
    Window->SpareEditObj().AddPoint(1, 1);
    Window->SpareEditObj().AddPoint(2, 2);
    // Shift pastes the clipboard points in their stored order after the current vertex, giving X =
    // 1, 2. Ctrl, tried below on a fresh one-vertex object, pastes them in reverse, giving 2, 1.
    Click(Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(obj.Count(), 3);
    EXPECT_EQ(obj.GetX(1), 1);
    EXPECT_EQ(obj.GetX(2), 2);
    obj.Clear();
    obj.AddPoint(0, 0);
    Click(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(obj.Count(), 3);
    EXPECT_EQ(obj.GetX(1), 2);
    EXPECT_EQ(obj.GetX(2), 1);
    // With points in the clipboard Insert only pastes; the label shows that the mode was not
    // toggled as well.
    EXPECT_EQ(Window->lbInsOver->text().toStdString(), " Вст. ");
}

TEST_F(KeysWindow, CtrlDigitsGoToAndCtrlShiftDigitsRememberViews)
{
    TDMMapView& view = *Window->DMMapView;
    view.SetCenter(1000, 2000);
    // Cleared so that the flag tells whether a key stored a view: going to one must leave it
    // false, remembering one sets it.
    Window->Map()->Views().SetModified(false);
    // A view never stored is not gone to.
    Click(Qt::Key_3, Qt::ControlModifier, "3");
    EXPECT_EQ(view.GetCenterX(), 1000);
    EXPECT_FALSE(Window->Map()->Views().Modified());

    // Shift+3 is "#" in the Latin layout and "№" in the Russian one.
    Click(0x2116, Qt::ControlModifier | Qt::ShiftModifier, "№");
    // Bit 0 of Valid marks the slot as holding a stored view.
    EXPECT_EQ(Window->Map()->Views().View(3).Valid & 1, 1);
    EXPECT_TRUE(Window->Map()->Views().Modified());
    // The second store, through "#", must overwrite the first. If that key were missed, Ctrl+3
    // would come back to (1000, 2000) instead of (5000, 6000).
    view.SetCenter(5000, 6000);
    Click(Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier, "#");
    view.SetCenter(0, 0);

    Click(Qt::Key_3, Qt::ControlModifier, "3");
    EXPECT_NEAR(view.GetCenterX(), 5000, 1e-6);
    EXPECT_NEAR(view.GetCenterY(), 6000, 1e-6);
}

TEST_F(KeysWindow, PageUpAndDownScaleTheView)
{
    TDMMapView& view = *Window->DMMapView;
    // A plain page key changes the scale by a factor of 2, one with Ctrl by 5: from 1 up to 2,
    // then from 1 to 5, back to 1 and down to 0.5.
    Click(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(view.GetScale(), 2);
    view.SetScale(1);
    Click(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.GetScale(), 5);
    Click(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.GetScale(), 1);
    Click(Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(view.GetScale(), 0.5);
}

TEST_F(KeysWindow, EscapeStopsADrawOrCancelsAndClearsTheSelection)
{
    TEditObj& obj = Contour(3);
    obj.SetModified(true);
    StopRequest() = false;
    {
        // The map counts as drawing until this block ends. Escape then only raises the stop
        // request: no question comes, and the changed object keeps its 3 vertices.
        MapDrawingScope drawing(*Window->Map());
        Click(Qt::Key_Escape);
    }
    EXPECT_TRUE(StopRequest());
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_EQ(obj.Count(), 3);
    StopRequest() = false;

    Window->Map()->SetSelectedCount(2);
    // With no draw running, the same key asks about the changed object. No answer is queued, and
    // the default reply lets the cancel go ahead.
    Click(Qt::Key_Escape);
    ASSERT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Ui.Questions[0], "Отменить операцию?");
    EXPECT_EQ(obj.Count(), 0);
    EXPECT_EQ(Window->Map()->SelectedCount(), 0);
}

TEST_F(KeysWindow, EscapeWithoutAMapDoesNothing)
{
    Window->SetSelectMode(smObject);
    auto obj = std::make_unique<TEditObj>(Window->DMMapView);
    obj->ResetForKind(EDIT_CONTOUR);
    obj->AddPoint(0, 0);
    // A changed object would normally bring up the cancel question, so silence here shows that the
    // missing map decides.
    obj->SetModified(true);
    Window->SetEditObj(std::move(obj));
    ASSERT_TRUE(Window->CloseMap());
    Ui.Questions.clear();
    StopRequest() = false;

    Click(Qt::Key_Escape);

    EXPECT_FALSE(StopRequest());
    EXPECT_TRUE(Ui.Questions.empty());
}

TEST_F(KeysWindow, DeleteAndTransfersNeedTheEditorOnAndAnEditingUser)
{
    // A stored object picked with the editor off.
    auto obj = std::make_unique<TEditObj>(Window->DMMapView);
    obj->ResetForKind(EDIT_CONTOUR);
    obj->AddPoint(0, 0);
    // The locator ties the object to a layer, which makes it a stored one that Delete could
    // remove.
    auto locator = std::make_unique<TFindPolyData>();
    locator->Layer = Contours;
    obj->SetLocator(std::move(locator));
    Window->SetSelectMode(smObject);
    Window->SetEditObj(std::move(obj));

    Click(Qt::Key_Delete);
    Click(Qt::Key_F6);
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_TRUE(Ui.Messages.empty());

    // A user who lost the right to edit while the editor was on.
    Window->SetEditorOn(true);
    Window->SetSelectMode(smObject);
    LogOnTestUser(Dir.File("users.bin"), 0);
    Click(Qt::Key_Delete);
    EXPECT_TRUE(Ui.Questions.empty());

    LogOnTestUser(Dir.File("users.bin"), 1);
    // The queued Cancel refuses the deletion, so the question is asked but the object stays under
    // edit.
    Ui.Answers.push_back(DialogResult::Cancel);
    Click(Qt::Key_Delete);
    ASSERT_EQ(Ui.Questions.size(), 1u);
    // rfind with start position 0 compares only the beginning of the question, leaving the rest of
    // its text open.
    EXPECT_EQ(Ui.Questions[0].rfind("Удалить объект из слоя\r", 0), 0u);
    EXPECT_NE(Window->EditObj(), nullptr);
}

TEST_F(KeysWindow, LinkMarkKeysMeasureAChainIntoTheOperationLine)
{
    const TDblPoint start = MouseAt(10, 10);
    Click(Qt::Key_Z, {}, "z");
    // A lone start mark is joined to the mouse as it moves.
    Window->HideLinkMarks();
    // The cursor lies 3 and 4 map units from the start mark, so the joining line is 5 long, and
    // showing the marks writes it as "5.00".
    Window->LinkList().SetCursor(start.X + 3, start.Y + 4);
    Window->ShowLinkMarks();
    EXPECT_EQ(Oper(), "5.00");

    const TDblPoint first = MouseAt(40, 50);
    Click(u'Ы', {}, "ы"); // S in the Russian layout
    const TDblPoint second = MouseAt(40, 110);
    Click(Qt::Key_S, {}, "s");
    const TDblPoint end = MouseAt(100, 110);
    Click(u'Ч', {}, "ч"); // X

    TLinkList& list = Window->LinkList();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Mark(0).Kind, LINK_START);
    EXPECT_EQ(list.Mark(3).Kind, LINK_END);
    const auto dist = [](TDblPoint a, TDblPoint b) { return std::hypot(a.X - b.X, a.Y - b.Y); };
    const double total = dist(start, first) + dist(first, second) + dist(second, end);
    char expected[64];
    // The operation line gives the last leg first and then the length of the whole chain, each
    // with two decimals.
    std::snprintf(expected, sizeof expected, "%.2f/%.2f", dist(second, end), total);
    EXPECT_EQ(Oper(), expected);
    EXPECT_TRUE(Window->LinkMarksDrawn());

    Click(Qt::Key_Z, Qt::ShiftModifier, "Z");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(Window->LinkMarksDrawn());
}

TEST_F(KeysWindow, CtrlSnapsMarksToVerticesAndAddsNoneFarFromThem)
{
    const TDblPoint far = MouseAt(200, 150);
    // Ctrl pressed by itself turns snapping on. Z then finds no vertex to snap to and adds no
    // mark, rather than one at the bare mouse position.
    Press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(Window->Snapping());
    Click(Qt::Key_Z, Qt::ControlModifier, "\x1a");
    EXPECT_EQ(Window->LinkList().Count(), 0);

    EXPECT_EQ(Window->SnapEditObj(), nullptr);
    Release(Qt::Key_Control);

    // With an object under edit, its vertex near the mouse other than the
    // current one.
    TEditObj& obj = Contour(0);
    // The mouse is still at `far`. Vertex 1 is nearer but current, so it is passed over and the
    // mark lands exactly on vertex 0.
    obj.AddPoint(far.X + 0.5, far.Y - 0.5);
    obj.AddPoint(far.X + 0.25, far.Y);
    obj.SetCurrent(1);
    Press(Qt::Key_Control, Qt::ControlModifier);
    Click(Qt::Key_X, Qt::ControlModifier, "\x18");
    ASSERT_EQ(Window->LinkList().Count(), 1);
    EXPECT_EQ(Window->LinkList().Mark(0).X, far.X + 0.5);
    EXPECT_EQ(Window->LinkList().Mark(0).Y, far.Y - 0.5);

    Release(Qt::Key_Control);
    EXPECT_FALSE(Window->Snapping());
}

TEST_F(KeysWindow, EightPressesOfAStepTheLabelColourBackToPurple)
{
    Click(Qt::Key_A, {}, "a");
    EXPECT_EQ(Window->LinkLabelColor(), 0x808000u);
    // Seven presses after the first make eight, a full round of the colours. Even values of i send
    // Ф and odd ones A, so both layouts step through the same cycle.
    for (int i = 0; i < 7; ++i)
        Click(i % 2 ? Qt::Key_A : int(u'Ф'), {}, i % 2 ? "a" : "ф");
    EXPECT_EQ(Window->LinkLabelColor(), TLinkList::FIRST_LABEL_COLOR);
}

TEST_F(KeysWindow, ShiftZTakesAllMarksOffTheScreenAtOnce)
{
    Window->show();
    const QImage without = Window->DMMapView->grab().toImage();
    MouseAt(50, 50);
    Click(Qt::Key_Z, {}, "z");
    MouseAt(250, 50);
    Click(Qt::Key_S, {}, "s");
    Window->LinkList().SetCursor(Window->DMMapView->RowToMapX(200), Window->DMMapView->ColToMapY(300));
    const QImage with = Window->DMMapView->grab().toImage();
    // The pixel at column 100 lies on the line between the marks at columns 50 and 250 of row 50,
    // so a difference there shows that the line is drawn.
    EXPECT_NE(with.pixel(100, 50), without.pixel(100, 50));

    Click(Qt::Key_Z, Qt::ShiftModifier, "Z");
    EXPECT_EQ(Window->DMMapView->grab().toImage(), without);
}

TEST_F(KeysWindow, KeysOfOtherWindowsAreNotTaken)
{
    // In the contour mode the S key would drop a mark and enter the note mode, so both checks
    // below would fail if the window took the dialog's key.
    Contour(0);
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    dialog.winId();
    edit->setFocus();

    SendKey(dialog.windowHandle(), QEvent::KeyPress, Qt::Key_S, {}, "s");

    EXPECT_EQ(Window->LinkList().Count(), 0);
    EXPECT_EQ(Window->EditMode(), emContour);
}

TEST_F(KeysWindow, LinkObjectActionOpensTheDialogOnTheMap)
{
    TMap* shown = nullptr;
    // The handler is set before the action is triggered, because the trigger returns only after
    // the modal dialog has been closed by reject().
    WhenModal<TfmLinkObjects>([&](TfmLinkObjects& dialog) {
        shown = dialog.Map();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Связь вложенных объектов");
        dialog.reject();
    });
    Window->acLinkObject->trigger();
    EXPECT_EQ(shown, Window->Map());
}

} // namespace

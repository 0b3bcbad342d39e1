/*
 * Drives the map editor of TMapWindow: entering and leaving modes, storing or cancelling the
 * object under edit, choosing the layer it goes to, and the values of text, note and sign entry.
 * The fixture puts two RecordingLayer objects in an empty map; they note add and replace calls
 * instead of storing, while RecordingUi collects messages and questions and supplies answers. A
 * typical test switches the editor on, sets a mode, which creates the object, adds vertices and
 * calls FinishInput or CancelInput. It then compares the recorded calls, the object and the
 * operation label.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "app/users/UsersFile.h"
#include "database/tree/LoadDatabaseGroups.h"
#include "foundation/drawing/Palette.h"
#include "foundation/geometry/TRectDouble.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TTextStyle.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/Exception.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A layer of a given item type that records what the editor stores in it
// instead of keeping a store; it can be told to fail.
class RecordingLayer : public TMapLayer {
public:
    // One store call. The kind and vertex count are copied, because after a successful store the
    // editor empties the same object for the next input.
    struct Stored {
        std::string Call;
        uint8_t Kind = 0;
        int Vertices = 0;
    };

    RecordingLayer(TMapObj* owner, uint8_t itemType, const std::string& name) : TMapLayer(owner)
    {
        SetItemType(itemType);
        SetName(name);
    }

    bool AddObject(TEditObj& obj) override { return Record("add", obj); }
    bool ReplaceObject(TEditObj& obj) override { return Record("replace", obj); }

    std::vector<Stored> Calls;
    bool Fail = false;

private:
    // Common to add and replace. A failure is thrown before anything is recorded, so Calls holds
    // successful stores alone.
    bool Record(const char* call, const TEditObj& obj)
    {
        if (Fail)
            throw Exception("Ошибка записи слоя");
        Calls.push_back({call, obj.Kind(), obj.Count()});
        return true;
    }
};

// The user has level 1, which is enough to edit, and the contour layer is current. Contours and
// Lines are borrowed from the map and must not be used once the window has let it go.
class EditModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = WindowOnEmptyMap(Dir.File("vorlan"));
        Contours = AddLayer(IT_CONTOUR, "Здания");
        Lines = AddLayer(IT_LINE, "Заборы");
        Window->Map()->SetCurrentLayer(Contours);
        SetUserLevel(1);
        Ui.Messages.clear();
        Ui.Questions.clear();
    }

    void TearDown() override
    {
        // The window goes first, while the user, the settings, the database groups and the palette
        // are still there.
        Window.reset();
        ReleaseGlobals();
        Globals().CurrentUser.reset();
        Globals().Cfg.reset();
        FreeDatabaseGroups();
        SetProgramPalette(nullptr);
        SetProgramFileName("");
    }

    // Replaces the current user. A test may call it again with the window already up, and the next
    // editing action goes by the new level.
    void SetUserLevel(int level)
    {
        UsersFileUser record;
        record.Login = "ivanov";
        record.Level = level;
        record.Active = true;
        auto user = std::make_unique<MUser>(Dir.File("users.bin"));
        user->Assign(UsersFile{}, record);
        Globals().CurrentUser = std::move(user);
    }

    RecordingLayer* AddLayer(uint8_t itemType, const std::string& name)
    {
        auto layer = std::make_unique<RecordingLayer>(Window->Map(), itemType, name);
        // Read before the move, since the map owns the layer afterwards.
        RecordingLayer* raw = layer.get();
        Window->Map()->Add(std::move(layer));
        return raw;
    }

    // The editor on in the mode, with `n` vertices entered along X.
    TEditObj& EnterPoints(TMapEditMode mode, int n)
    {
        // The mode change creates the object, so it must come before the dereference below. For a
        // user who may not edit the mode is refused and EditObj stays null, so this helper needs a
        // level above 0.
        Window->SetEditorOn(true);
        Window->SetEditMode(mode);
        TEditObj& obj = *Window->EditObj();
        // The points zigzag: i = 0, 1, 2 gives (0, 0), (100, 50), (200, 0). Neighbours differ, so
        // none is lost as a duplicate.
        for (int i = 0; i < n; ++i)
            obj.AddPoint(100.0 * i, 50.0 * (i % 2));
        return obj;
    }

    // A contour as a pick from the layer would give it.
    std::unique_ptr<TEditObj> StoredContour(RecordingLayer* layer)
    {
        auto obj = std::make_unique<TEditObj>(Window->DMMapView);
        obj->ResetForKind(EDIT_CONTOUR);
        obj->AddPoint(0, 0);
        obj->AddPoint(0, 100);
        obj->AddPoint(100, 100);
        // Adding points marks the object as modified. Clearing the mark makes it look freshly
        // picked, so CancelInput lets it go without a question.
        obj->SetModified(false);
        // With a locator FinishInput replaces the object in the layer named here; without one it
        // adds a new object.
        auto locator = std::make_unique<TFindPolyData>();
        locator->Layer = layer;
        obj->SetLocator(std::move(locator));
        return obj;
    }

    std::string Oper() const { return Window->lbOper->text().toStdString(); }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
    RecordingLayer* Contours = nullptr;
    RecordingLayer* Lines = nullptr;
};

TEST_F(EditModes, SwitchingTheEditorOnAndOffSetsTheSelectModeAndReleasesTheObject)
{
    EnterPoints(emContour, 2);
    EXPECT_TRUE(Window->EditorOn());
    EXPECT_TRUE(Window->IsMapEditing());
    EXPECT_EQ(Window->SelectMode(), smEdit);
    EXPECT_EQ(Window->DMMapView->MouseMode(), mmPoint);
    EXPECT_TRUE(Window->sbEditObj->isChecked());
    EXPECT_EQ(Oper(), "Ввод нового контура");

    // The button works as a toggle: the editor is on, so this click switches it off and the
    // unfinished contour goes with it.
    Window->sbEditObjClick();

    EXPECT_FALSE(Window->EditorOn());
    EXPECT_FALSE(Window->IsMapEditing());
    EXPECT_EQ(Window->SelectMode(), smFragment);
    EXPECT_EQ(Window->EditMode(), emNone);
    EXPECT_EQ(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->DMMapView->MouseMode(), mmZoomFrame);
    EXPECT_FALSE(Window->sbEditObj->isChecked());
}

TEST_F(EditModes, ALevelZeroUserCannotEditByAnyPath)
{
    // Lowers the level with the window already built, then tries the button, a direct mode change
    // and an object handed in by code.
    SetUserLevel(0);
    Window->sbEditObjClick();
    EXPECT_FALSE(Window->EditorOn());
    EXPECT_FALSE(Window->sbEditObj->isChecked());

    Window->SetEditMode(emContour);
    EXPECT_EQ(Window->EditMode(), emNone);
    EXPECT_EQ(Window->EditObj(), nullptr);

    // An object handed in by another window is not stored either.
    Window->SetEditObj(StoredContour(Contours));
    Window->FinishInput();
    EXPECT_TRUE(Contours->Calls.empty());
    // A successful store clears the locator, so finding it still there shows that the object was
    // left as it came.
    EXPECT_NE(Window->EditObj()->Locator(), nullptr);
}

TEST_F(EditModes, TooFewVerticesAreRefusedAndTheObjectStays)
{
    struct Case {
        TMapEditMode Mode;
        int Vertices;
        const char* Message;
    };
    // Each case is one vertex short: a contour is accepted from 3 and a line from 2. The carriage
    // return belongs to the expected text.
    for (const Case& c : {Case{emContour, 2, "Контур должен иметь\rбольше 2 точек!"},
                          Case{emLine, 1, "Линия должна иметь\rбольше 1 точки!"}}) {
        SCOPED_TRACE(c.Message);
        // Both cases share one recorder, so the first warning must not be counted with the second.
        Ui.Messages.clear();
        TEditObj& obj = EnterPoints(c.Mode, c.Vertices);

        Window->FinishInput();

        ASSERT_EQ(Ui.Messages.size(), 1u);
        EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);
        EXPECT_EQ(Ui.Messages[0].Text, c.Message);
        EXPECT_EQ(Window->EditObj(), &obj);
        EXPECT_EQ(obj.Count(), c.Vertices);
        EXPECT_TRUE(Contours->Calls.empty() && Lines->Calls.empty());
        // Releases the refused object, so that the next case starts with a new one.
        Window->SetEditorOn(false);
    }
}

TEST_F(EditModes, FinishingANewContourStoresItInTheCurrentLayerAndStartsAnother)
{
    TEditObj& obj = EnterPoints(emContour, 3);
    Window->FinishInput();

    ASSERT_EQ(Contours->Calls.size(), 1u);
    EXPECT_EQ(Contours->Calls[0].Call, "add");
    EXPECT_EQ(Contours->Calls[0].Vertices, 3);
    // The object is emptied and used again, not replaced, so a reference held across FinishInput
    // stays valid. Its vertices are gone by now, which is why the count of 3 is read from the
    // recorded call.
    EXPECT_EQ(Window->EditObj(), &obj);
    EXPECT_EQ(obj.Kind(), EDIT_CONTOUR);
    EXPECT_EQ(obj.Count(), 0);
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(EditModes, AHiddenCurrentLayerAsksTheChooserAndAnUnsuitablePickStoresNothing)
{
    // Being current is not enough for a new contour: a hidden layer makes FinishInput ask the
    // chooser.
    Contours->SetVisible(false);
    std::vector<uint8_t> asked;
    // The chooser below captures this by reference, so a later assignment changes what it returns.
    TMapObj* answer = Lines;
    Window->OnChooseLayer = [&](uint8_t itemType) {
        asked.push_back(itemType);
        return answer;
    };
    TEditObj& obj = EnterPoints(emContour, 3);

    Window->FinishInput();

    EXPECT_EQ(asked, std::vector<uint8_t>{IT_CONTOUR});
    // The line layer does not fit a contour, so the pick is dropped without a message. The three
    // vertices and the current layer stay as they were, and the input can be finished again.
    EXPECT_TRUE(Lines->Calls.empty());
    EXPECT_TRUE(Contours->Calls.empty());
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(obj.Count(), 3);
    EXPECT_EQ(Window->Map()->CurrentLayer(), Contours);

    // A contour layer picked there takes the object and becomes current.
    RecordingLayer* other = AddLayer(IT_CONTOUR, "Сооружения");
    answer = other;
    // The same three vertices are stored now; nothing was entered again after the first attempt.
    Window->FinishInput();
    ASSERT_EQ(other->Calls.size(), 1u);
    EXPECT_EQ(Window->Map()->CurrentLayer(), other);
    EXPECT_EQ(obj.Count(), 0);
}

TEST_F(EditModes, AStoredObjectGoesBackToItsOwnLayerWhateverIsCurrent)
{
    RecordingLayer* sheds = AddLayer(IT_CONTOUR, "Сараи");
    Window->Map()->SetCurrentLayer(sheds);
    Window->SetEditorOn(true);
    Window->SetEditObj(StoredContour(Contours));
    EXPECT_EQ(Window->Map()->CurrentLayer(), Contours);
    Window->SetEditMode(emContour);
    EXPECT_EQ(Oper(), "Редактирование контура");
    // SetEditObj has just made the object's own layer current. Without moving away again the test
    // could not tell a store that goes by the locator from one that goes by the current layer.
    Window->Map()->SetCurrentLayer(sheds);

    Window->FinishInput();

    ASSERT_EQ(Contours->Calls.size(), 1u);
    EXPECT_EQ(Contours->Calls[0].Call, "replace");
    EXPECT_TRUE(sheds->Calls.empty());
    // With the locator gone the object counts as new, and the label changes back with it.
    EXPECT_EQ(Oper(), "Ввод нового контура");
    EXPECT_EQ(Window->EditObj()->Count(), 0);
    EXPECT_EQ(Window->EditObj()->Locator(), nullptr);
}

TEST_F(EditModes, AFailedStoreIsReportedAndKeepsTheObjectUnderEdit)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emContour);
    Window->SetEditObj(StoredContour(Contours));
    // From here on the layer throws on add and on replace.
    Contours->Fail = true;

    Window->FinishInput();

    // The exception does not leave FinishInput; it becomes one error message carrying the
    // exception's own text.
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(Ui.Messages[0].Text, "Ошибка записи слоя");
    // Vertices, locator and marks all survive, so the user can try again and would still replace
    // the right object.
    EXPECT_EQ(Window->EditObj()->Count(), 3);
    EXPECT_NE(Window->EditObj()->Locator(), nullptr);
    EXPECT_TRUE(Window->EditMarksShown());
}

TEST_F(EditModes, CancellingAsksOnlyForAModifiedObjectAndARefusalKeepsIt)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emContour);
    Window->SetEditObj(StoredContour(Contours));
    // The stored contour is unmodified, so nothing would be lost and no question is asked.
    EXPECT_TRUE(Window->CancelInput());
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_EQ(Window->EditObj()->Locator(), nullptr);

    // Cancelling leaves an empty object in the window, not null, so input can go on at once.
    TEditObj& obj = *Window->EditObj();
    obj.AddPoint(1, 1);
    // One added point is enough to make the object modified, and this answer refuses to drop it.
    Ui.Answers = {DialogResult::Cancel};
    EXPECT_FALSE(Window->CancelInput());
    EXPECT_EQ(Ui.Questions, std::vector<std::string>{"Отменить операцию?"});
    EXPECT_EQ(obj.Count(), 1);

    // Leaving for the text mode is refused the same way: the contour and
    // its mode stay.
    Ui.Answers = {DialogResult::Cancel};
    Window->SetEditMode(emText);
    EXPECT_EQ(Window->EditMode(), emContour);
    EXPECT_EQ(Window->EditObj(), &obj);

    // This time the cancel goes through. The object is emptied in place and its modified mark
    // cleared, so obj is still valid below.
    EXPECT_TRUE(Window->CancelInput());
    EXPECT_EQ(obj.Count(), 0);
    EXPECT_FALSE(obj.Modified());
}

TEST_F(EditModes, EnteringTheSameOutlineModeAgainOnlyMakesVertexZeroCurrent)
{
    TEditObj& obj = EnterPoints(emLine, 3);
    // The vertex added last is the current one, index 2 of three.
    ASSERT_EQ(obj.Current(), 2);

    // Setting the mode that is already on neither restarts the input nor drops vertices; it moves
    // the current vertex from 2 to 0.
    Window->SetEditMode(emLine);

    EXPECT_EQ(Window->EditObj(), &obj);
    EXPECT_EQ(obj.Current(), 0);
    EXPECT_EQ(obj.Count(), 3);
    EXPECT_TRUE(Window->CardDragEnabled());
}

TEST_F(EditModes, SetEditObjHandsThePreviousObjectBack)
{
    RecordingLayer* sheds = AddLayer(IT_CONTOUR, "Сараи");
    // Another layer is made current first, so that the change to the stored object's layer can be
    // seen.
    Window->Map()->SetCurrentLayer(sheds);
    Window->SetEditorOn(true);
    Window->SetEditMode(emContour);
    TEditObj* first = Window->EditObj();
    auto second = StoredContour(Contours);
    TEditObj* secondRaw = second.get();

    // Ownership moves both ways: the window takes the new object and returns the one it held,
    // which the caller now keeps alive.
    std::unique_ptr<TEditObj> previous = Window->SetEditObj(std::move(second));

    EXPECT_EQ(previous.get(), first);
    EXPECT_EQ(Window->EditObj(), secondRaw);
    // The stored object's layer becomes the current one.
    EXPECT_EQ(Window->Map()->CurrentLayer(), Contours);
    // Null takes the object out of the window. The returned pointer is a temporary that is
    // destroyed right after the comparison, so secondRaw must not be dereferenced from here on.
    EXPECT_EQ(Window->SetEditObj(nullptr).get(), secondRaw);
    EXPECT_EQ(Window->EditObj(), nullptr);
}

TEST_F(EditModes, ANewTextIsTwentyPixelsHighAtTheCurrentScale)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emText);
    const double atOne = Window->HeightValue();
    // Map X runs along the screen rows, so the distance between rows 0 and 20 is twenty pixels in
    // map units. The absolute value makes the direction of the axis irrelevant.
    EXPECT_NEAR(atOne, std::fabs(Window->DMMapView->RowToMapX(0) - Window->DMMapView->RowToMapX(20)), 1e-9);
    EXPECT_EQ(Oper(), "Ввод нового текста");

    // Leaves the mode first, so that text entry starts afresh and works out its height at the new
    // scale.
    Window->SetEditMode(emNone);
    Window->DMMapView->SetScale(2 * Window->DMMapView->GetScale());
    Window->SetEditMode(emText);
    // Twice the scale value puts twice the map distance under the same twenty pixels.
    EXPECT_NEAR(Window->HeightValue(), 2 * atOne, 1e-9);
}

TEST_F(EditModes, TextGeometryOfATakenTextFollowsItsPoints)
{
    Window->SetEditorOn(true);
    auto text = std::make_unique<TEditObj>(Window->DMMapView);
    text->ResetForKind(EDIT_TEXT);
    text->SetText("ab");
    // Direction point 10 north of the base.
    text->Points().Base = TDblPoint{100, 200};
    text->Points().Direction = TDblPoint{110, 200};
    Window->SetEditObj(std::move(text));

    // No text style: width ratio 1.25, so height = 10 / 2 × 1.25.
    EXPECT_DOUBLE_EQ(Window->WidthRatio(), 1.25);
    EXPECT_DOUBLE_EQ(Window->HeightValue(), 6.25);
    // The angle is counted from the Y axis: the direction lies 10 along X and 0 along Y from the
    // base, which gives a quarter turn.
    EXPECT_DOUBLE_EQ(Window->TextAngle(), std::numbers::pi / 2);
    // Taking over the height and angle must not shift the direction point; the tolerance allows
    // for rounding.
    const TDblPoint direction = Window->EditObj()->Points().Direction;
    EXPECT_NEAR(direction.X, 110, 1e-9);
    EXPECT_NEAR(direction.Y, 200, 1e-9);
}

TEST_F(EditModes, EditTextIsCutTo255CharactersAndOnlyForTexts)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emText);
    Window->SetEditText(std::string(300, 'x'));
    EXPECT_EQ(Window->GetEditText(), std::string(255, 'x'));

    Window->SetEditMode(emNone);
    Window->SetEditMode(emLine);
    // A line has no text, so the call is ignored and reading gives an empty string.
    Window->SetEditText("abc");
    EXPECT_EQ(Window->GetEditText(), "");
}

TEST_F(EditModes, HeightValueInTheLineModeIsTheCurrentVertexArc)
{
    TEditObj& obj = EnterPoints(emLine, 2);
    // In the line mode the value belongs to the current vertex, here index 1, the last one added,
    // and not to a text height.
    Window->SetHeightValue(12.5);
    EXPECT_DOUBLE_EQ(obj.GetArcValue(obj.Current()), 12.5);
    EXPECT_DOUBLE_EQ(Window->GetHeightValue(), 12.5);
    // Vertex 0 was given no arc, so the value read changes to 0 as soon as it becomes current.
    obj.SetCurrent(0);
    EXPECT_DOUBLE_EQ(Window->GetHeightValue(), 0);
}

TEST_F(EditModes, ShowEditObjCentresOnTheObjectEvenWhenItIsInView)
{
    // Asks for no vertices, because the points have to be placed around the view centre, which is
    // read next.
    TEditObj& obj = EnterPoints(emContour, 0);
    const double cx = Window->GetCenterX();
    const double cy = Window->GetCenterY();
    // The points span cx - 10 to cx + 30 and cy - 4 to cy + 20, so the middle of the extent is cx
    // + 10, cy + 8. The mean of the vertices would be cx + 16.67, cy + 4, so the check tells the
    // two apart.
    obj.AddPoint(cx - 10, cy - 4);
    obj.AddPoint(cx + 30, cy - 4);
    obj.AddPoint(cx + 30, cy + 20);

    Window->ShowEditObj();

    EXPECT_NEAR(Window->GetCenterX(), cx + 10, 1e-6);
    EXPECT_NEAR(Window->GetCenterY(), cy + 8, 1e-6);
    TRectDouble frame;
    Window->GetViewFrame(frame);
    EXPECT_NEAR((frame.TopX + frame.BottomX) / 2, cx + 10, 1e-6);
}

TEST_F(EditModes, EditOperationsShowTheirTextsOnlyWithAnObject)
{
    // No object exists yet, so the operation is not taken up and stays 0.
    Window->BeginMoveObject();
    EXPECT_EQ(Window->EditOperation(), 0);

    EnterPoints(emLine, 2);
    Window->BeginRotateObject();
    EXPECT_EQ(Window->EditOperation(), 3);
    EXPECT_EQ(Oper(), "поворот объекта");
    Window->EndRotateObject();
    EXPECT_EQ(Oper(), "редактирование точек");
    // A value without a text is kept; the label stays.
    Window->SetEditOperation(1);
    EXPECT_EQ(Window->EditOperation(), 1);
    EXPECT_EQ(Oper(), "редактирование точек");
}

TEST_F(EditModes, ANewNoteTakesTheCurrentNoteLayersLeaderAndHeight)
{
    auto layer = std::make_unique<TNoteLayer>(Window->Map());
    TNoteLayer* notes = layer.get();
    notes->StemHeight = 7;
    notes->StemWidth = 3;
    notes->SetTextHeight(4);
    notes->VertAlign = 8;
    Window->Map()->Add(std::move(layer));
    Window->Map()->SetCurrentLayer(notes);
    Window->SetEditorOn(true);

    // The layer is already current here, because a new note copies its defaults from it when the
    // mode is entered.
    Window->SetEditMode(emNote);

    const TEditObj::NoteData& note = Window->EditObj()->Note();
    EXPECT_EQ(Window->EditObj()->Kind(), EDIT_NOTE);
    // The stem height of 7 is laid off along X and the stem width of 3 along Y, from the target to
    // the anchor.
    EXPECT_DOUBLE_EQ(note.Anchor.X - note.Target.X, 7);
    EXPECT_DOUBLE_EQ(note.Anchor.Y - note.Target.Y, 3);
    EXPECT_DOUBLE_EQ(note.TextHeight, 4);
    EXPECT_EQ(note.VAlign, 8);
    EXPECT_DOUBLE_EQ(Window->HeightValue(), 4);
    EXPECT_EQ(Oper(), "Ввод новой сноски");

    // The note has its geometry but no text, and that alone stops the store.
    Window->FinishInput();
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Вы забыли ввести текст сноски!");
}

TEST_F(EditModes, ANewSignGoesIntoASignLayerActiveInTheTreeEvenWhenHidden)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emSymbol);
    EXPECT_EQ(Window->EditObj()->Kind(), EDIT_CONV_SIGN);
    EXPECT_EQ(Window->EditObj()->SignNumber(), -1);
    EXPECT_DOUBLE_EQ(Window->EditObj()->SignAngle(), std::numbers::pi);
    EXPECT_EQ(Oper(), "Ввод нового знака");

    RecordingLayer* signs = AddLayer(IT_SIGN, "Знаки");
    // A hidden contour layer sends the editor to the chooser, but for a sign layer being current
    // and active is enough.
    signs->SetVisible(false);
    Window->Map()->SetCurrentLayer(signs);
    Window->FinishInput();
    ASSERT_EQ(signs->Calls.size(), 1u);
    EXPECT_EQ(signs->Calls[0].Kind, EDIT_CONV_SIGN);

    // One that is not active asks the chooser; nothing picked, nothing stored.
    signs->SetActive(false);
    // Null stands for a chooser left without a pick; the count of calls then stays at 1.
    Window->OnChooseLayer = [](uint8_t) -> TMapObj* { return nullptr; };
    Window->FinishInput();
    EXPECT_EQ(signs->Calls.size(), 1u);
}

TEST_F(EditModes, EditMarksDrawnTwiceLeaveTheViewAsItWas)
{
    Window->show();
    TEditObj& obj = EnterPoints(emLine, 0);
    const TDMMapView& view = *Window->DMMapView;
    // Screen positions are turned into map coordinates, so the marks fall on known pixels whatever
    // the scale.
    obj.AddPoint(view.RowToMapX(50), view.ColToMapY(50));
    obj.AddPoint(view.RowToMapX(150), view.ColToMapY(250));
    obj.UpdateScreenPoints();
    // DrawEditMarks works as a toggle. Marks already on the view are taken off first, or the
    // picture meant to be without them would contain them.
    if (Window->EditMarksShown())
        Window->DrawEditMarks();
    const QImage without = Window->DMMapView->grab().toImage();

    Window->DrawEditMarks();
    const QImage with = Window->DMMapView->grab().toImage();
    Window->DrawEditMarks();
    const QImage again = Window->DMMapView->grab().toImage();

    // Shows that the marks were drawn at all; without it a DrawEditMarks that does nothing would
    // pass the next check.
    EXPECT_NE(with, without);
    EXPECT_EQ(again, without);
}

// With the editor on, picking another current layer brings the contour or
// line mode of its kind, and a contour layer its slope flag: slope layers
// keep repeated points.
TEST_F(EditModes, ContourAndLineEntryFollowTheCurrentLayer)
{
    auto* slopes = new TCADPolyLayer(Window->Map());
    slopes->SetName("Откосы");
    slopes->SetSlope(true);
    Window->Map()->Add(std::unique_ptr<TCADPolyLayer>(slopes));
    auto* banks = new TCADPolyLayer(Window->Map());
    banks->SetName("Берега");
    Window->Map()->Add(std::unique_ptr<TCADPolyLayer>(banks));
    // The map's change and the window's reaction are separate calls, so both are made each time.
    const auto makeCurrent = [this](TMapLayer* layer) {
        Window->Map()->SetCurrentLayer(layer);
        Window->CurrentLayerChanged();
    };

    // Starts with an empty contour, so the first change of mode has no input to ask about.
    EnterPoints(emContour, 0);
    makeCurrent(Lines);
    EXPECT_EQ(Window->EditMode(), emLine);
    ASSERT_NE(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->EditObj()->Kind(), EDIT_LINE);
    EXPECT_EQ(Oper(), "Ввод новой линии");

    makeCurrent(slopes);
    EXPECT_EQ(Window->EditMode(), emContour);
    EXPECT_FALSE(Window->EditObj()->SkipDuplicates());
    // Same mode: only the slope flag follows.
    makeCurrent(banks);
    EXPECT_EQ(Window->EditMode(), emContour);
    EXPECT_TRUE(Window->EditObj()->SkipDuplicates());
    makeCurrent(slopes);
    EXPECT_FALSE(Window->EditObj()->SkipDuplicates());

    // A contour entered so far is not dropped when the user keeps it.
    Window->EditObj()->AddPoint(0, 0);
    Window->EditObj()->AddPoint(10, 10);
    Ui.Answers = {DialogResult::Cancel};
    makeCurrent(Lines);
    // This is the first question of the whole test: the earlier changes of mode met an empty
    // object and went through unasked.
    EXPECT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Window->EditMode(), emContour);
    EXPECT_EQ(Window->EditObj()->Count(), 2);

    // Switching the editor off redraws the map with the contour mode still
    // set; that is no change of layer.
    Window->SetEditorOn(false);
    EXPECT_EQ(Window->EditMode(), emNone);
    EXPECT_EQ(Window->EditObj(), nullptr);

    // Other modes, and the editor off, leave the mode alone.
    Window->SetEditorOn(true);
    Window->SetEditMode(emText);
    makeCurrent(Contours);
    EXPECT_EQ(Window->EditMode(), emText);
    Window->SetEditorOn(false);
    makeCurrent(Lines);
    EXPECT_EQ(Window->EditMode(), emNone);
    EXPECT_EQ(Window->EditObj(), nullptr);
}

// The text style kept for text entry points into the style file of the map
// shown; another map must not find it there.
TEST_F(EditModes, ShowingAnotherMapForgetsTheTextStyleOfTextEntry)
{
    constexpr int32_t STREET_NAMES = 300001;
    auto style = std::make_unique<TTextStyle>();
    // The style and the layer below carry the same code, and through it text entry finds the style
    // for the current layer.
    style->Code = STREET_NAMES;
    TTextStyle* kept = style.get();
    ASSERT_NE(Switches().SimpleStyleFile, nullptr);
    Switches().SimpleStyleFile->Add(std::move(style));
    auto* names = new TTextLayer(Window->Map());
    names->SetStyleCode(STREET_NAMES);
    Window->Map()->Add(std::unique_ptr<TTextLayer>(names));
    Window->Map()->SetCurrentLayer(names);

    Window->SetEditorOn(true);
    Window->SetEditMode(emText);
    // Makes sure the window really holds the style; otherwise the null check after ShowMap would
    // prove nothing.
    ASSERT_EQ(Window->TextStyle(), kept);
    ASSERT_EQ(Window->TextStyleCode(), STREET_NAMES);
    Window->SetEditorOn(false);

    Window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
    // Pointer and code are reset together, so neither refers to a style of the previous map. From
    // here on kept must not be dereferenced.
    EXPECT_EQ(Window->TextStyle(), nullptr);
    EXPECT_EQ(Window->TextStyleCode(), TEXT_DEFAULT_STYLE);
}

} // namespace

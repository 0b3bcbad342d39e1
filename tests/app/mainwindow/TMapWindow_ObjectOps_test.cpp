/*
 * Drives a real map window through its object operations (delete, copy, move, finishing input,
 * contour building, the layer tool) and checks what ends up in the layer stores. The fixture
 * builds a map with four file-backed layers and logs on a user; a test then puts an object under
 * edit with TakeStored or TakeNew and calls the window. Dialogs opened by such a call block it in
 * a nested event loop, where a timer running AnswerModal clicks the answer the test has prepared.
 * Results are read back from the stores, from the texts recorded by Ui and from the dialog
 * counters, so PickedLayer and AcceptContourDialog must be set before the call.
 */
#include "app/mainwindow/TMapWindow.h"

#include "mapmodel/layers/StoreLayerSettings.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/ElementRemoval.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/ui/TDMMapView.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/objecttools/TCntPoly.h"
#include "tools/objecttools/TFormBalance.h"
#include "tools/styleeditor/ElementParamDialogs.h"
#include "tools/styleeditor/TLayerSetup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

// Corners run from (x, y) along x first, and the start point is not repeated at the end:
// Square(20, 0, 10) gives (20,0), (30,0), (30,10), (20,10). Comparisons go point by point, so the
// order matters as much as the positions.
Points Square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// Coordinates are rounded to hundredths so that small floating-point or storage differences do not
// break exact comparison: 2.4999 becomes 2.5. Differences below about half a hundredth therefore
// go unnoticed.
Points PointsOf(const TEditObj& obj)
{
    Points points;
    for (int i = 0; i < obj.Count(); ++i)
        points.emplace_back(std::round(obj.GetX(i) * 100) / 100, std::round(obj.GetY(i) * 100) / 100);
    return points;
}

// Every stored object of the layer, in store order.
std::vector<Points> Content(StoreOutlineLayer& layer)
{
    std::vector<Points> objects;
    // The layer keeps the scan position between the two calls, so this walk restarts any scan
    // already running on the same layer.
    for (TEditObjPtr obj = layer.FindFirstObject(); obj; obj = layer.FindNextObject())
        objects.push_back(PointsOf(*obj));
    return objects;
}

std::vector<std::string> Listed(const TLayerSetup& chooser)
{
    std::vector<std::string> names;
    // Walks the whole tree, nested rows included, in the order shown from top to bottom, so
    // expected lists check order as well as presence.
    for (QTreeWidgetItemIterator it(chooser.tvLayers); *it; ++it)
        names.push_back((*it)->text(0).toStdString());
    return names;
}

// A main window on a map of real layer stores in a temporary folder: two
// contour layers, a line layer and a contour layer the user may not see.
// The layer chooser and the contour dialog are answered as the test says
// (by default with Cancel), so no modal loop is left waiting.
class ObjectOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = WindowOnEmptyMap(Dir.File("vorlan"));
        LogOnTestUser(Dir.File("users.bin"), 1);
        SetAccessMask(1);
        Houses = AddLayer<TCADPolyLayer>("Здания", "houses");
        Plots = AddLayer<TCADPolyLayer>("Участки", "plots");
        Fences = AddLayer<TCADLineLayer>("Заборы", "fences");
        Archive = AddLayer<TCADPolyLayer>("Архив", "archive");
        // Level 3 keeps this layer out of the user's reach under mask 1 and also under mask 2,
        // which one test switches to.
        Archive->SetAccessLevel(3);
        Window->Map()->SetCurrentLayer(Houses);
        Window->CurrentLayerChanged();
        Store(Houses, EDIT_CONTOUR, Square(0, 0, 10));
        Store(Houses, EDIT_CONTOUR, Square(20, 0, 10));
        Store(Archive, EDIT_CONTOUR, Square(40, 0, 10));
        Store(Fences, EDIT_LINE, {{0, 0}, {10, 0}});

        QObject::connect(&ModalTimer, &QTimer::timeout, [this] { AnswerModal(); });
        // The timer repeats because one operation can open two dialogs in a row, the contour
        // dialog and then the layer chooser. Its ticks are delivered by the dialog's own event
        // loop while the window call is still blocked.
        ModalTimer.start(5);
        // Whatever the setup itself reported is dropped, so tests can compare the complete lists
        // of messages and questions.
        Ui.Messages.clear();
        Ui.Questions.clear();
    }

    void TearDown() override
    {
        ModalTimer.stop();
        // The window goes before the program state is released and while the temporary folder
        // still exists. The raw layer pointers of the fixture must not be used after this.
        Window.reset();
        SetAccessMask(0);
        ReleaseProgramState();
    }

    // The file name has to be set before CreateFile, which makes the store on disk. The map takes
    // ownership, so the raw pointer is fetched before the move and is good only until the layer is
    // removed from the map.
    template <class Layer> Layer* AddLayer(const std::string& name, const std::string& file)
    {
        auto layer = std::make_unique<Layer>(Window->Map());
        layer->SetName(name);
        layer->SetFileName(Dir.File(file + ".&qz"));
        layer->CreateFile();
        Layer* raw = layer.get();
        Window->Map()->Add(std::move(layer));
        return raw;
    }

    // Writes straight to the layer, bypassing the window and its checks of user rights; that is
    // how Archive gets its contour. ASSERT_TRUE needs a void function and leaves only this helper
    // on failure, not the calling test.
    void Store(StoreOutlineLayer* layer, uint8_t kind, const Points& points)
    {
        TEditObj obj;
        obj.ResetForKind(kind);
        for (auto [x, y] : points)
            obj.AddPoint(x, y);
        ASSERT_TRUE(layer->AddObject(obj));
    }

    // The stored object at the index, under edit as a pick would put it.
    TEditObj& TakeStored(StoreOutlineLayer* layer, int index)
    {
        // The index must be below the number of stored objects, since the result is used without a
        // null check. Positions shift when objects are moved or replaced, so an index names a
        // place in the current store order, not a fixed object.
        TEditObjPtr obj = layer->FindFirstObject();
        for (int i = 0; i < index; ++i)
            obj = layer->FindNextObject();
        obj->SetView(Window->DMMapView);
        Window->SetEditObj(std::move(obj));
        // The reference is valid only while the window keeps this very object under edit;
        // operations that drop or replace it leave the reference dangling.
        return *Window->EditObj();
    }

    // Unlike TakeStored, the object does not come from a layer, so it has no stored original that
    // a move could remove.
    TEditObj& TakeNew(uint8_t kind, const Points& points)
    {
        auto obj = std::make_unique<TEditObj>(Window->DMMapView);
        obj->ResetForKind(kind);
        for (auto [x, y] : points)
            obj->AddPoint(x, y);
        Window->SetEditObj(std::move(obj));
        return *Window->EditObj();
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : Ui.Messages)
            texts.push_back(m.Text);
        return texts;
    }

    void AnswerModal()
    {
        // With no modal dialog open this is null, both casts give null and the tick does nothing.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* chooser = dynamic_cast<TLayerSetup*>(modal)) {
            ++ChooserShown;
            // Caption and rows are copied before the click, because the dialog may be gone once
            // the window call returns.
            ChooserCaption = chooser->windowTitle().toStdString();
            ChooserListed = Listed(*chooser);
            // A null PickedLayer or one the chooser does not offer ends in Cancel, so a wrong
            // choice shows up as a failed expectation instead of a hanging test.
            if (PickedLayer && chooser->SelectElement(PickedLayer))
                chooser->btOK->click();
            else
                chooser->BitBtn2->click();
        } else if (auto* dialog = dynamic_cast<TCntPoly*>(modal)) {
            ++ContourDialogShown;
            if (AcceptContourDialog)
                dialog->btOk->click();
            else
                dialog->btCancel->click();
        }
    }

    // Declared ahead of Window and so destroyed after it: the folder outlives the stores whose
    // files lie in it.
    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
    TCADPolyLayer* Houses = nullptr;
    TCADPolyLayer* Plots = nullptr;
    TCADLineLayer* Fences = nullptr;
    TCADPolyLayer* Archive = nullptr;

    QTimer ModalTimer;
    TMapLayer* PickedLayer = nullptr;
    bool AcceptContourDialog = false;
    // Both counters run on through a test without being reset, so expectations are totals: 1, 1, 2
    // means the second call opened no chooser.
    int ChooserShown = 0;
    int ContourDialogShown = 0;
    std::string ChooserCaption;
    std::vector<std::string> ChooserListed;
};

// Starts with (0,0) and (10,0) and the second point current. The first delete leaves one point,
// moves the current index to 0 and keeps the rubber line; the second empties the object, which
// also switches the rubber line off.
TEST_F(ObjectOps, DeleteInThePointModeRemovesTheCurrentVertexWithoutAQuestion)
{
    Window->SetEditorOn(true);
    Window->SetEditMode(emLine);
    // The edit mode has already put an empty object under edit. Deleting its last point empties it
    // but does not replace it, so the reference holds to the end of the test.
    TEditObj& obj = *Window->EditObj();
    obj.AddPoint(0, 0);
    obj.AddPoint(10, 0);
    obj.SetCurrent(1);
    Window->SetRubberState(1);

    Window->DeleteSelected();
    EXPECT_EQ(PointsOf(obj), (Points{{0, 0}}));
    EXPECT_EQ(obj.Current(), 0);
    EXPECT_EQ(Window->RubberState(), 1);

    Window->DeleteSelected();
    EXPECT_EQ(obj.Count(), 0);
    EXPECT_EQ(Window->RubberState(), 0);
    EXPECT_TRUE(Ui.Questions.empty());
}

TEST_F(ObjectOps, DeleteInTheObjectModeAsksThenRemovesTheStoredObject)
{
    Window->SetSelectMode(smObject);
    TakeStored(Houses, 0);

    // Only the first question gets a prepared answer. The second delete finds the queue empty and
    // goes through, so an unanswered question counts as agreed.
    Ui.Answers.push_back(DialogResult::Cancel);
    Window->DeleteSelected();
    ASSERT_EQ(Ui.Questions, (std::vector<std::string>{"Удалить объект из слоя\r Здания?"}));
    EXPECT_EQ(Content(*Houses).size(), 2u);
    ASSERT_NE(Window->EditObj(), nullptr);

    Window->DeleteSelected();
    EXPECT_EQ(Content(*Houses), (std::vector<Points>{Square(20, 0, 10)}));
    EXPECT_EQ(Window->EditObj(), nullptr);
}

// The group selection takes nothing from a layer the user may not see, so
// deleting it leaves that layer whole; with nothing selected nothing is
// asked.
TEST_F(ObjectOps, DeletingTheSelectionSparesLayersHiddenFromTheUser)
{
    Window->SetSelectMode(smObject);
    TRectDouble all{1000, -1000, 1000, -1000};
    // Two houses and one fence make 3; the contour in Archive is not counted.
    ASSERT_EQ(Window->Map()->SelectInRect(all, 0), 3);

    Window->DeleteSelected();
    EXPECT_EQ(Ui.Questions, (std::vector<std::string>{"Удалить 3 выделенных объектов?"}));
    EXPECT_TRUE(Content(*Houses).empty());
    EXPECT_TRUE(Content(*Fences).empty());
    EXPECT_EQ(Content(*Archive).size(), 1u);

    Ui.Questions.clear();
    Window->DeleteSelected();
    EXPECT_TRUE(Ui.Questions.empty());
}

TEST_F(ObjectOps, NothingIsDeletedOrMovedFromALayerHiddenFromTheUser)
{
    Window->SetSelectMode(smObject);
    TakeStored(Archive, 0);
    Window->DeleteSelected();
    EXPECT_TRUE(Ui.Questions.empty());
    // A usable target is prepared so that the refusal cannot be mistaken for a cancelled choice.
    // The delete above is refused silently, while the move reports a message, and neither gets as
    // far as a dialog.
    PickedLayer = Plots;
    Window->MoveObjectToLayer(false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Операция невыполнима!"}));
    EXPECT_EQ(ChooserShown, 0);
    EXPECT_EQ(Content(*Archive).size(), 1u);
}

TEST_F(ObjectOps, AUserWhoMayNotEditChangesNoLayer)
{
    // Logging on again with 0 takes away the right to edit that SetUp gave. Here even the move
    // stays silent, unlike the move out of a hidden layer, which shows a message.
    LogOnTestUser(Dir.File("users.bin"), 0);
    Window->SetSelectMode(smObject);
    TakeStored(Houses, 0);
    PickedLayer = Plots;

    Window->DeleteSelected();
    Window->CopyObjectToLayer(false);
    Window->MoveObjectToLayer(false);

    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(ChooserShown, 0);
    EXPECT_EQ(Content(*Houses).size(), 2u);
    EXPECT_TRUE(Content(*Plots).empty());
}

// F5 asks the first time, then copies at once into the same layer while the
// current layer is of its type; Shift+F5 asks every time.
TEST_F(ObjectOps, CopyAsksOnceThenReusesTheLayerAndShiftAlwaysAsks)
{
    PickedLayer = Plots;
    TakeStored(Houses, 0);
    Window->CopyObjectToLayer(true);
    EXPECT_EQ(ChooserShown, 1);
    EXPECT_EQ(ChooserCaption, "Выберите слой");
    // Contour layers only, and only those the user may see.
    EXPECT_EQ(ChooserListed, (std::vector<std::string>{"", "Здания", "Участки"}));
    EXPECT_EQ(Content(*Plots), (std::vector<Points>{Square(0, 0, 10)}));
    EXPECT_EQ(Content(*Houses).size(), 2u);
    ASSERT_NE(Window->EditObj(), nullptr);
    // After a copy the window still has an object under edit, but it is empty and has no locator,
    // so later input is not tied to the stored original.
    EXPECT_EQ(Window->EditObj()->Count(), 0);
    EXPECT_EQ(Window->EditObj()->Locator(), nullptr);
    EXPECT_EQ(Window->LastTransferLayer(), Plots);

    TakeStored(Houses, 1);
    Window->CopyObjectToLayer(true);
    // PickedLayer is still Plots, so the target alone would not show that the layer was reused;
    // the unchanged counter does.
    EXPECT_EQ(ChooserShown, 1);
    EXPECT_EQ(Content(*Plots).size(), 2u);

    TakeStored(Houses, 1);
    Window->CopyObjectToLayer(false);
    EXPECT_EQ(ChooserShown, 2);
    EXPECT_EQ(Content(*Plots).size(), 3u);
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(ObjectOps, CopyingALineIntoAContourLayerIsRefused)
{
    TakeStored(Fences, 0);
    // The chooser offers the layers of the current layer's type.
    Window->Map()->SetCurrentLayer(Houses);
    PickedLayer = Plots;
    Window->CopyObjectToLayer(false);
    // The mismatch is found only after the choice: the chooser opens, then the message appears and
    // the line stays under edit with its two points.
    EXPECT_EQ(ChooserShown, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Не совместимы тип объекта и тип слоя!"}));
    EXPECT_TRUE(Content(*Plots).empty());
    ASSERT_NE(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->EditObj()->Count(), 2);
}

TEST_F(ObjectOps, ACancelledLayerChoiceChangesNothingAndSaysNothing)
{
    TakeStored(Houses, 0);
    // PickedLayer is left null, so AnswerModal presses Cancel. The square keeps its four points
    // under edit and its place in the store.
    Window->MoveObjectToLayer(false);
    EXPECT_EQ(ChooserShown, 1);
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(Content(*Houses).size(), 2u);
    EXPECT_EQ(Window->EditObj()->Count(), 4);
}

TEST_F(ObjectOps, MovingANewObjectIsNotPossible)
{
    TakeNew(EDIT_CONTOUR, Square(0, 0, 5));
    Window->MoveObjectToLayer(false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Операция невыполнима!"}));
    // The refusal comes before the layer is asked for, so the user does not choose a target in
    // vain.
    EXPECT_EQ(ChooserShown, 0);
}

TEST_F(ObjectOps, MoveTakesTheObjectFromItsLayerIntoTheTarget)
{
    PickedLayer = Plots;
    TakeStored(Houses, 0);
    Window->MoveObjectToLayer(false);
    EXPECT_EQ(Content(*Houses), (std::vector<Points>{Square(20, 0, 10)}));
    EXPECT_EQ(Content(*Plots), (std::vector<Points>{Square(0, 0, 10)}));
    EXPECT_EQ(Window->EditObj()->Count(), 0);
    EXPECT_TRUE(Ui.Messages.empty());
}

// The target refuses the add without an exception, either before it
// touches the object or after the add has pointed the locator at the
// target: the user is told, the object stays in its layer and under edit
// with its locator, and a later move once the target takes it moves it once.
TEST_F(ObjectOps, ARefusedMoveLosesNothing)
{
    // Spoil makes the target refuse the object, Mend undoes that so the same object can be moved,
    // and Messages lists the expected texts in order.
    struct Case {
        const char* Name;
        std::function<void(TEditObj&)> Spoil;
        std::function<void(TEditObj&)> Mend;
        std::vector<std::string> Messages;
    };
    const Case cases[] = {
        {"target without store", [this](TEditObj&) { Plots->SetStorageMode(STORAGE_INTERNAL); },
         [this](TEditObj&) { Plots->SetStorageMode(STORAGE_STORE); }, {MSG_OBJECT_NOT_STORED}},
        {"too many points",
         [](TEditObj& obj) {
             // The start value is read once, so a square gets points for i = 4 up to and including
             // MAX_OUTLINE_POINTS and ends with one point too many. The step of 0.01 in x keeps
             // neighbouring points apart.
             for (int i = obj.Count(); i <= MAX_OUTLINE_POINTS; ++i)
                 obj.AddPoint(100 + i / 100.0, 5);
         },
         [](TEditObj& obj) {
             while (obj.Count() > 4)
                 obj.DeleteCurrentPoint();
         },
         {"Слишком много точек!\n3969", MSG_OBJECT_NOT_STORED}},
    };
    PickedLayer = Plots;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Ui.Messages.clear();
        TEditObj& obj = TakeStored(Houses, 0);
        c.Spoil(obj);
        Window->MoveObjectToLayer(false);
        EXPECT_EQ(Texts(), c.Messages);
        EXPECT_EQ(Content(*Houses).size(), 2u);
        // Compares addresses: the window must keep the same object, not a fresh copy. The locator
        // check below then shows that it still refers to Houses and not to the refused target.
        ASSERT_EQ(Window->EditObj(), &obj);
        ASSERT_NE(obj.Locator(), nullptr);
        EXPECT_EQ(obj.Locator()->Layer, Houses);

        c.Mend(obj);
        // Taken after Mend, because which points survive the trimming depends on the current
        // point; the stored result is compared with what was really under edit.
        const Points moved = PointsOf(obj);
        Window->MoveObjectToLayer(false);
        EXPECT_EQ(Content(*Houses).size(), 1u);
        EXPECT_EQ(Content(*Plots), (std::vector<Points>{moved}));
        // Back where it came from, for the next case.
        TakeStored(Plots, 0);
        // The way back needs Houses as the pick, then Plots again for the next case. The returned
        // object may take another place in store order, so a case relies only on finding two
        // four-point squares, not on which comes first.
        PickedLayer = Houses;
        Window->MoveObjectToLayer(false);
        PickedLayer = Plots;
        ASSERT_TRUE(Content(*Plots).empty());
    }
}

TEST_F(ObjectOps, AMoveIntoTheSameLayerIsRefused)
{
    PickedLayer = Houses;
    TakeStored(Houses, 0);
    Window->MoveObjectToLayer(false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Операция невыполнима!"}));
    // Order matters here: removing the object and adding it again could leave the same two squares
    // in a different sequence.
    EXPECT_EQ(Content(*Houses), (std::vector<Points>{Square(0, 0, 10), Square(20, 0, 10)}));
}

// A replace the store refuses (too many points) keeps the object under edit
// as a stored one: finishing it again once it fits replaces it instead of
// adding a second copy.
TEST_F(ObjectOps, FinishingAReplaceTheStoreRefusesKeepsTheStoredObject)
{
    Window->SetEditorOn(true);
    TakeStored(Houses, 0);
    Window->SetEditMode(emContour);
    TEditObj& obj = *Window->EditObj();
    // The loop adds MAX_OUTLINE_POINTS - 3 points to the 4 of the square, which gives one more
    // than the store accepts.
    for (int i = 0; i <= MAX_OUTLINE_POINTS - 4; ++i)
        obj.AddPoint(100 + i / 100.0, 5);
    Window->FinishInput();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Слишком много точек!\n3969", MSG_OBJECT_NOT_STORED}));
    ASSERT_EQ(Window->EditObj(), &obj);
    EXPECT_EQ(obj.Count(), MAX_OUTLINE_POINTS + 1);
    ASSERT_NE(obj.Locator(), nullptr);
    EXPECT_EQ(obj.Locator()->Layer, Houses);

    // Stops at 5 points, not 4, so that the result differs from the stored square and an unchanged
    // store would fail the comparison.
    while (obj.Count() > 5)
        obj.DeleteCurrentPoint();
    const Points fitted = PointsOf(obj);
    Window->FinishInput();
    // Still two objects, so nothing was added twice; the replaced one now comes after the
    // untouched square in store order.
    EXPECT_EQ(Content(*Houses), (std::vector<Points>{Square(20, 0, 10), fitted}));
}

// The current layer holds lines while a contour is being entered, so the window cannot store it
// there and asks. The list offers contour layers, following the object being finished and not the
// current layer.
TEST_F(ObjectOps, FinishingWithoutAHandlerAsksTheLayerChooser)
{
    Window->SetEditorOn(true);
    Window->Map()->SetCurrentLayer(Fences);
    Window->SetEditMode(emContour);
    for (auto [x, y] : Square(50, 50, 5))
        Window->EditObj()->AddPoint(x, y);
    PickedLayer = Plots;
    Window->FinishInput();
    EXPECT_EQ(ChooserShown, 1);
    EXPECT_EQ(ChooserListed, (std::vector<std::string>{"", "Здания", "Участки"}));
    EXPECT_EQ(Content(*Plots), (std::vector<Points>{Square(50, 50, 5)}));
}

// "j" asks for the layer only until a contour was built; the editor is left
// empty after each build, so finishing stores nothing a second time.
TEST_F(ObjectOps, AutomaticContourAsksForTheLayerOnceAndLeavesTheEditorEmpty)
{
    // The kept options: a strip 5 m wide centred on the fence.
    const Points strip{{0, 2.5}, {10, 2.5}, {10, -2.5}, {0, -2.5}};
    // These are the options BuildLineContour(true) uses without showing the contour dialog. The
    // width is not set here, so the expected strip, 2.5 to either side of the fence, also depends
    // on the window's initial value.
    Window->LineContourParams().Construction = 0;
    Window->LineContourParams().OutlineOnly = false;
    Window->SetEditorOn(true);
    PickedLayer = Plots;
    TakeStored(Fences, 0);
    Window->BuildLineContour(true);
    EXPECT_EQ(ChooserShown, 1);
    EXPECT_EQ(ContourDialogShown, 0);
    EXPECT_EQ(Content(*Plots), (std::vector<Points>{strip}));
    EXPECT_EQ(Window->LastContourLayer(), Plots);
    EXPECT_EQ(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->NextEditObj(), nullptr);

    // The first build emptied the editor, so the fence has to be taken again. The target now comes
    // from LastContourLayer, which is kept apart from the layer remembered for copies.
    TakeStored(Fences, 0);
    Window->BuildLineContour(true);
    EXPECT_EQ(ChooserShown, 1);
    EXPECT_EQ(Window->EditObj(), nullptr);
    // With nothing under edit this must do nothing; a contour left behind by the build would show
    // up below as a third strip.
    Window->FinishInput();
    EXPECT_EQ(Content(*Plots), (std::vector<Points>{strip, strip}));
    EXPECT_EQ(Content(*Fences), (std::vector<Points>{{{0, 0}, {10, 0}}}));
}

TEST_F(ObjectOps, TheContourDialogBuildsIntoThePickedLayerOrCancelsLeavingNothing)
{
    Window->SetEditorOn(true);
    TakeStored(Fences, 0);
    Window->BuildLineContour(false);
    EXPECT_EQ(ContourDialogShown, 1);
    // The contour dialog comes first, and cancelling it ends the operation before a layer is asked
    // for. The editor is emptied even so, while the stored fence stays as it was.
    EXPECT_EQ(ChooserShown, 0);
    EXPECT_EQ(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->NextEditObj(), nullptr);
    EXPECT_TRUE(Content(*Plots).empty());
    EXPECT_EQ(Content(*Fences), (std::vector<Points>{{{0, 0}, {10, 0}}}));

    AcceptContourDialog = true;
    PickedLayer = Plots;
    TakeStored(Fences, 0);
    Window->BuildLineContour(false);
    EXPECT_EQ(ContourDialogShown, 2);
    EXPECT_EQ(ChooserShown, 1);
    EXPECT_EQ(Content(*Plots).size(), 1u);
    EXPECT_EQ(Window->EditObj(), nullptr);
}

TEST_F(ObjectOps, ContourBuildAndBalanceNeedTheRightObject)
{
    Window->SetEditorOn(true);
    // A text object is refused by the contour build. The fence taken next is a line, which the
    // build would accept but the area balance does not, so the two messages come from two
    // different checks.
    TakeNew(EDIT_TEXT, {});
    Window->BuildLineContour(true);
    TakeStored(Fences, 0);
    Window->ShowAreaBalance();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Выберите линию или контур\rи повторите операцию", "Выберите контур!!!"}));
    EXPECT_EQ(Window->BalanceWindow(), nullptr);

    TakeStored(Houses, 0);
    Window->ShowAreaBalance();
    ASSERT_NE(Window->BalanceWindow(), nullptr);
    EXPECT_TRUE(Window->BalanceWindow()->isVisible());
    EXPECT_EQ(Window->BalanceWindow()->windowTitle().toStdString(), "Баланс площадей");
}

TEST_F(ObjectOps, TheRightButtonOnTheLayersButtonShowsTheLayerToolWindow)
{
    ASSERT_NE(Window->btLayerMap, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the tool window can be checked at once;
    // the press alone opens it, without a release.
    QApplication::sendEvent(Window->btLayerMap, &press);
    TLayerSetup* tool = Window->LayerTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->windowTitle().toStdString(), "Слои карты");
    EXPECT_TRUE(tool->plButton->isHidden());
    EXPECT_EQ(Listed(*tool), (std::vector<std::string>{"", "Здания", "Участки", "Заборы"}));
    // Picking there makes the layer current in the window.
    ASSERT_TRUE(tool->SelectElement(Fences));
    EXPECT_EQ(Window->Map()->CurrentLayer(), Fences);
    EXPECT_EQ(Window->lbCurLayer->text().toStdString(), " Заборы");
}

// Closing the map, or removing a layer, leaves nothing that points into it.
TEST_F(ObjectOps, ForgettingTheMapOrALayerDropsWhatPointsIntoIt)
{
    PickedLayer = Plots;
    TakeStored(Houses, 0);
    Window->CopyObjectToLayer(false);
    ASSERT_EQ(Window->LastTransferLayer(), Plots);
    // The object under edit now comes from Plots, so forgetting Houses must leave it alone, and
    // removing Plots must drop it.
    TakeStored(Plots, 0);
    Window->ShowLayerTool();

    // ForgetLayer only clears the window's references; the layer itself stays in the map and is
    // used again below.
    Window->ForgetLayer(Houses);
    EXPECT_EQ(Window->LastTransferLayer(), Plots);
    EXPECT_NE(Window->EditObj(), nullptr);

    // The removal calls the window's clean-up: the tool window stays and
    // no longer lists the layer.
    TLayerSetup* tool = Window->LayerTool();
    ASSERT_TRUE(RemoveMapElement(*Plots));
    // The removed layer no longer exists, so the fixture's pointer is cleared to keep it from
    // being used.
    Plots = nullptr;
    EXPECT_EQ(Window->LastTransferLayer(), nullptr);
    EXPECT_EQ(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->LayerTool(), tool);
    EXPECT_EQ(Listed(*tool), (std::vector<std::string>{"", "Здания", "Заборы"}));

    TakeStored(Houses, 0);
    // Fills the other places where the window can hold something from a layer: the next object,
    // the snap object and the locator of the spare object. Closing the map must clear them too,
    // though the spare object itself remains.
    Window->SetNextEditObj(Houses->FindFirstObject());
    Window->SetSnapEditObj(Houses->FindFirstObject());
    Window->SpareEditObj().SetLocator(std::make_unique<TFindPolyData>(*Window->EditObj()->Locator()));
    Window->ShowLayerTool();
    Window->ShowMap(nullptr);
    EXPECT_EQ(Window->EditObj(), nullptr);
    EXPECT_EQ(Window->NextEditObj(), nullptr);
    EXPECT_EQ(Window->SnapEditObj(), nullptr);
    EXPECT_EQ(Window->SpareEditObj().Locator(), nullptr);
    // Closing the map takes the tool window with it, whereas removing a single layer only
    // refreshed its list.
    EXPECT_EQ(Window->LayerTool(), nullptr);
}

// A delete started in the tool window runs inside it: the window stays,
// and what pointed into the layer is gone.
TEST_F(ObjectOps, ADeleteInTheLayerToolKeepsTheToolAndForgetsTheLayer)
{
    Window->ShowLayerTool();
    TLayerSetup* tool = Window->LayerTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->SelectElement(Houses));
    TakeStored(Houses, 0);

    // Level 1 may not delete layers.
    tool->miDeleteLayerClick();
    EXPECT_EQ(Window->Map()->IndexOf(Houses), 0);
    EXPECT_NE(Window->EditObj(), nullptr);

    // Mask 2 permits the deletion that mask 1 silently refused, yet Archive remains out of the
    // list.
    SetAccessMask(2);
    tool->miDeleteLayerClick();
    Houses = nullptr;
    EXPECT_EQ(Window->LayerTool(), tool);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(Listed(*tool), (std::vector<std::string>{"", "Участки", "Заборы"}));
    EXPECT_EQ(Window->EditObj(), nullptr);
    // With its current layer deleted, the map itself becomes the current item and the label says
    // that no layer is set.
    EXPECT_EQ(Window->Map()->CurrentItem(), Window->Map());
    EXPECT_EQ(Window->lbCurLayer->text().toStdString(), " текущий слой не определен");
    EXPECT_TRUE(Ui.Messages.empty());
    // The window gave the chooser the map's own dialog.
    EXPECT_TRUE(HasParamDialog(*Window->Map()));
}

} // namespace

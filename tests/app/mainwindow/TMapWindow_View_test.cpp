/*
 * Drives the view commands of the main window: scale, zoom, view history, remembered views, going
 * to coordinates, frame selection and the label and tool bar clicks. The fixture opens a small map
 * saved in a temporary program folder and puts the view at a known scale and centre. Tests trigger
 * the named actions and buttons, or call the handlers directly, and then read the view, the
 * labels, the settings or the written files. Modal dialogs are answered by a callback that must be
 * queued before the command that opens them. Settings, logged-on user, access mask and
 * georeference are shared by the program, so the tests put them back.
 */
#include "app/dialogs/TSetScaleDlg.h"
#include "app/dialogs/TSetViewPrm.h"
#include "app/mainwindow/TMapWindow.h"
#include "app/mainwindow/ViewHistoryList.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "app/users/UsersFile.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/map/TMapViewPoint2.h"
#include "mapmodel/map/TMinMax.h"
#include "mapmodel/map/TViewPointList.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/coordinates/GeoReference.h"
#include "tools/coordinates/TfmGeoObjEdit.h"
#include "tools/coordinates/TfmKoordGo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

class ViewControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFileName(Dir.File("vorlan"));
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        Ui.Messages.clear();
        // Cfg() dereferences the global settings object, so this line has to follow the creation
        // of the window.
        Cfg().MapBackup = false;
        TMap map;
        map.SetName("План");
        map.SaveToFile(Dir.File("town.map"));
        // The map comes from a file rather than from memory, so later calls to Save have a place
        // to write to.
        EXPECT_TRUE(Window->OpenMapFile(Dir.File("town.map")));
        View().resize(200, 100);
        // Scale 1 stands for 1:1000, and 0.5 for 1:500. The tests count on this start and on the
        // centre 5000, 7000.
        View().SetScale(1);
        View().SetCenter(5000, 7000);
    }

    void TearDown() override
    {
        Window.reset();
        Globals().fmKoordGo.reset();
        Globals().CurrentUser.reset();
        // One test narrows the mask to 1, and it is shared by the whole program.
        SetAccessMask(3);
        SetProgramFileName("");
    }

    static TVorlanCfg& Cfg() { return *Globals().Cfg; }
    TDMMapView& View() { return *Window->DMMapView; }

    // Finds a child at any depth by its object name, which ties the tests to the names given to
    // actions and buttons.
    template <class T> T* Named(const char* name) { return Window->findChild<T*>(name); }

    void Draw()
    {
        RecordingCanvas canvas(100, 100);
        // The draw handler is called directly, so a redraw happens at a known moment instead of
        // whenever Qt delivers a paint event.
        Window->DMMapViewMapDraw(&View(), TRectDouble{}, 0, 0, 100, 100, 1000, canvas);
    }

    static void LogOn(std::vector<std::string> rights)
    {
        UsersFile file;
        UsersFileUser record;
        record.Login = "ivanov";
        record.Level = 1;
        record.Active = true;
        record.Rights = std::move(rights);
        auto user = std::make_unique<MUser>("");
        // The user is filled from the record, so no users file has to be written and no log-on
        // dialog appears.
        user->Assign(file, record);
        Globals().CurrentUser = std::move(user);
    }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
};

TEST_F(ViewControl, ScaleMenuSetsItsScaleUnlessAlreadyShown)
{
    int scaleChanges = 0;
    View().OnScaleChange = [&](TDMMapView*, double) { ++scaleChanges; };
    View().SetScale(1.000004);
    // Setting the start scale may itself have raised the event, so counting begins here. The menu
    // item for 1:1000 must then treat 1.000004 as the scale already shown and leave it alone.
    scaleChanges = 0;

    Named<QAction>("miSc1000")->trigger();
    EXPECT_EQ(scaleChanges, 0);
    EXPECT_DOUBLE_EQ(View().GetScale(), 1.000004);

    Named<QAction>("miSc500")->trigger();
    EXPECT_EQ(scaleChanges, 1);
    EXPECT_DOUBLE_EQ(View().GetScale(), 0.5);
    EXPECT_NEAR(View().GetCenterX(), 5000, 1);
    // The scale event now belongs to the counter, so the label has to be refreshed by some other
    // way than that event.
    EXPECT_EQ(Window->lbScale->text().toStdString(), "1:500");
}

TEST_F(ViewControl, ScaleDialogStepActsOnTheShownScale)
{
    WhenModal<TSetScaleDlg>([](TSetScaleDlg& dialog) {
        // The typed 123 must not count. The step takes the shown scale 1 and gives 1 * 10 = 10,
        // while 1:123 would have given 1.23.
        dialog.edScale()->setText("123");
        dialog.StepButton(4)->click(); // " x10"
    });
    Window->lbScaleTitleClick();
    EXPECT_DOUBLE_EQ(View().GetScale(), 10);

    WhenModal<TSetScaleDlg>([](TSetScaleDlg& dialog) {
        dialog.edScale()->setText("2000");
        dialog.CancelBtn()->click();
    });
    Named<QAction>("miSetScale")->trigger();
    EXPECT_DOUBLE_EQ(View().GetScale(), 10);
}

TEST_F(ViewControl, ZoomChangesThePictureNotTheScale)
{
    const double unitsPerPixel = View().UnitsPerPixel();
    const QString scaleText = Window->lbScale->text();
    EXPECT_EQ(Window->lbKorrect->text().toStdString(), "100%");

    Named<QAction>("miK200")->trigger();
    // At 200% a pixel covers half as many map units, while the scale and its label stay as they
    // were.
    EXPECT_DOUBLE_EQ(View().UnitsPerPixel(), unitsPerPixel / 2);
    EXPECT_DOUBLE_EQ(View().GetScale(), 1);
    EXPECT_EQ(Window->lbScale->text(), scaleText);
    EXPECT_EQ(Window->lbKorrect->text().toStdString(), "200%");
    EXPECT_DOUBLE_EQ(Window->ViewParams().ZoomFactor, 2);

    // Zero or less would divide the correction by it.
    Window->miK025Click(0);
    Window->miK025Click(-100);
    EXPECT_FALSE(Window->ApplyZoomFactor(0));
    EXPECT_DOUBLE_EQ(Window->ViewParams().ZoomFactor, 2);
    EXPECT_DOUBLE_EQ(View().UnitsPerPixel(), unitsPerPixel / 2);
    EXPECT_FALSE(Named<QAction>("miKSet")->isEnabled());
}

TEST_F(ViewControl, ViewSetupTakesZoomAndCentreCross)
{
    const double correction = View().ScaleCorrection();
    Cfg().CenterView = false;
    WhenModal<TSetViewPrm>([](TSetViewPrm& dialog) {
        dialog.cbxCorrSc()->setEditText("50");
        dialog.cbxCenterView()->setChecked(true);
        dialog.btOk()->click();
    });
    Named<QToolButton>("btSetupMap")->click();

    EXPECT_DOUBLE_EQ(Window->ViewParams().ZoomFactor, 0.5);
    // The correction is divided by the zoom factor: 50% is a factor of 0.5, and dividing by 0.5
    // doubles it.
    EXPECT_DOUBLE_EQ(View().ScaleCorrection(), correction * 2);
    EXPECT_EQ(Window->lbKorrect->text().toStdString(), "50%");
    EXPECT_TRUE(Cfg().CenterView);
    EXPECT_TRUE(View().CenterCross().Shown);

    // Cancel must drop the typed 400, so the factor remains 0.5 and does not become 4.
    WhenModal<TSetViewPrm>([](TSetViewPrm& dialog) {
        dialog.cbxCorrSc()->setEditText("400");
        dialog.btCancel()->click();
    });
    Window->btSetupMapClick();
    EXPECT_DOUBLE_EQ(Window->ViewParams().ZoomFactor, 0.5);
}

// After 30 views the history keeps 21; "back" walks them to the oldest and
// the redraw after each step does not add the view it shows.
TEST_F(ViewControl, BackWalksTheHistoryToTheOldestKeptView)
{
    ViewHistoryList& history = Window->ViewHistory();
    // Opening the map and placing the view may have left entries, and the counts below need an
    // empty start.
    history.Clear();
    for (int i = 1; i <= 30; ++i) {
        View().SetCenter(i * 10.0, 500);
        Draw();
    }
    ASSERT_EQ(history.Count(), 21);

    // The kept views are the 10th to the 30th, with X from 100 to 300. Each step drops the newest
    // entry and shows the one before it: step 1 gives 300 - 10 = 290 with 20 left, step 20 gives
    // 100 with 1 left.
    for (int step = 1; step <= 20; ++step) {
        Named<QToolButton>("sbUndoView")->click();
        Draw();
        EXPECT_NEAR(View().GetCenterX(), 300 - 10.0 * step, 1e-6) << step;
        EXPECT_EQ(history.Count(), 21 - step);
    }
    // With a single entry left there is nothing to go back to, so the view and the entry both
    // stay.
    Window->ViewBack();
    EXPECT_NEAR(View().GetCenterX(), 100, 1e-6);
    EXPECT_EQ(history.Count(), 1);
}

TEST_F(ViewControl, RememberedViewsAreStoredWithTheMap)
{
    // Saved first to get an unmodified map, so the flag checked below can only come from
    // remembering a view.
    Window->Map()->Save();
    ASSERT_FALSE(Window->Map()->IsModified());
    View().SetScale(0.5);
    View().SetCenter(1234.5, 6789);
    // N32 stores the current view in slot 3 and N31 recalls it. Both items carry the check mark
    // once the slot is filled.
    Named<QAction>("N32")->trigger();
    EXPECT_TRUE(Window->Map()->IsModified());
    EXPECT_TRUE(Named<QAction>("N32")->isChecked());
    EXPECT_TRUE(Named<QAction>("N31")->isChecked());
    EXPECT_FALSE(Named<QAction>("N01")->isChecked());

    // The view is moved away first, so a recall that did nothing would be noticed.
    View().SetScale(2);
    View().SetCenter(0, 0);
    Named<QAction>("N51")->trigger(); // never set
    EXPECT_DOUBLE_EQ(View().GetScale(), 2);
    EXPECT_FALSE(Named<QAction>("N51")->isChecked());
    Named<QAction>("N31")->trigger();
    EXPECT_DOUBLE_EQ(View().GetScale(), 0.5);
    EXPECT_NEAR(View().GetCenterX(), 1234.5, 1e-6);
    EXPECT_NEAR(View().GetCenterY(), 6789, 1e-6);
    EXPECT_TRUE(Named<QAction>("N31")->isChecked());

    // Called by index instead of through the menu: slot 0 belongs to the items N01 and N02.
    Window->N12Click(0);
    EXPECT_TRUE(Named<QAction>("N02")->isChecked());
    EXPECT_TRUE(Named<QAction>("N01")->isChecked());

    Window->Map()->Save();
    TMap saved;
    // Loaded into a separate map, so the values come from the file and not from the window's
    // memory.
    saved.LoadFromFile(Dir.File("town.map"));
    const TMapViewPoint2& kept = saved.Views().View(3);
    // The lowest bit of Valid tells whether the slot was ever set. It is set for slot 3 and clear
    // for slot 5.
    EXPECT_EQ(kept.Valid & 1, 1);
    EXPECT_DOUBLE_EQ(kept.X, 1234.5);
    EXPECT_DOUBLE_EQ(kept.Scale, 0.5);
    EXPECT_EQ(saved.Views().View(5).Valid & 1, 0);
}

TEST_F(ViewControl, GoToCoordinatesCentresTheView)
{
    // Switched off here so that the check after the jump can show that the command leaves this
    // setting as it found it.
    View().SetAutoRedraw(false);
    int focusField = 0;
    double shownX = 0;
    WhenModal<TfmKoordGo>([&](TfmKoordGo& dialog) {
        focusField = dialog.FocusField;
        // Read before it is overwritten, to show that the dialog opens with the current centre
        // filled in.
        shownX = dialog.rseKoordX->value();
        dialog.rseKoordX->setValue(6000000.5);
        dialog.rseKoordY->setValue(300000.25);
        dialog.btOk->click();
    });
    // The argument travels to the dialog as the field to focus. The value 2 is also what a click
    // on the Y label passes.
    Window->lbKrdXClick(2);
    EXPECT_EQ(focusField, 2);
    EXPECT_NEAR(shownX, 5000, 1e-6);
    EXPECT_NEAR(View().GetCenterX(), 6000000.5, 1e-6);
    EXPECT_NEAR(View().GetCenterY(), 300000.25, 1e-6);
    EXPECT_FALSE(View().AutoRedraw());

    // Cancel changes nothing; the add-sign button recentres.
    WhenModal<TfmKoordGo>([](TfmKoordGo& dialog) {
        dialog.rseKoordX->setValue(1);
        dialog.btCancel->click();
    });
    Window->lbKrdXClick(1);
    EXPECT_NEAR(View().GetCenterX(), 6000000.5, 1e-6);
}

// Start-up reads the georeference from MapKrd.ini over the defaults and
// binds the object-name dialog to the settings.
TEST_F(ViewControl, StartUpSetsUpTheGeoReference)
{
    // The georeference is read while a window is being set up, so the fixture's window is dropped
    // and a new one created once the ini file exists.
    Window.reset();
    const TGeoReferenceData d = DefaultGeoReference();
    WriteFileBytes(Dir.File("MapKrd.ini"), "[GeoReference]\r\nX0=" + Format("%.2f", d.X0 + 1000) + "\r\n");
    Window = std::make_unique<TMapWindow>();
    Window->FormCreate();
    double x, y;
    // The reference point B0, L0 maps to X0, Y0. The file shifts only X0, so x must come out 1000
    // larger while y keeps its default.
    GeoToLocalXY(d.B0.Radians(), d.L0.Radians(), x, y);
    EXPECT_DOUBLE_EQ(x, d.X0 + 1000);
    EXPECT_DOUBLE_EQ(y, d.Y0);
    // The georeference is shared by the whole program, so the shift must be undone for the tests
    // that follow.
    InitGeoReference(d);

    KrdFieldSettings& settings = GeoObjEditSettings();
    ASSERT_TRUE(settings.Read && settings.Write && settings.Save);
    // Set after the binding was made, so Read must look at the live settings and not at a copy.
    // Write is checked the other way round, with field 2.
    Cfg().KrdField1 = "НОМЕР";
    EXPECT_EQ(settings.Read(1), "НОМЕР");
    settings.Write(2, "НАЗВАНИЕ");
    EXPECT_EQ(Cfg().KrdField2, "НАЗВАНИЕ");
}

// "добавить знак" converts the geographic entry, recentres, and asks for a
// layer: a layer of another kind is warned about, no layer does nothing.
TEST_F(ViewControl, AddSignAtCentreNeedsASignLayer)
{
    auto contours = std::make_unique<TMapLayer>(Window->Map());
    contours->SetItemType(IT_CONTOUR);
    TMapLayer* contourLayer = contours.get();
    Window->Map()->Add(std::move(contours));
    // A control point has both geographic and plane coordinates, so the result of the conversion
    // is known beforehand.
    const TGeoControlPoint point = DefaultGeoReference().Points[0];
    const auto addSign = [&point](TfmKoordGo& dialog) {
        dialog.PageControl->setCurrentWidget(dialog.tsGeo);
        // The entry has degrees and decimal minutes, so seconds are folded into the minutes: 55
        // degrees 30 minutes 30 seconds becomes " 55o30.500'".
        dialog.meSh->setText(QString::fromStdString(Format("%3.0fo%6.3f'", point.B.Degrees,
                                                           point.B.Minutes + point.B.Seconds / 60)));
        dialog.meDl->setText(QString::fromStdString(Format("%3.0fo%6.3f'", point.L.Degrees,
                                                           point.L.Minutes + point.L.Seconds / 60)));
        dialog.sbAddSymbol->click();
    };
    int picks = 0;
    TMapLayer* answer = nullptr;
    // The answer is captured by reference, so assigning it later changes what the next pick
    // returns.
    Window->OnPickNewObjectLayer = [&](const std::string&) {
        ++picks;
        return answer;
    };

    WhenModal<TfmKoordGo>(addSign);
    Window->lbKrdXClick(1);
    EXPECT_EQ(picks, 1);
    // The entry keeps three decimals of a minute. One thousandth of a minute of latitude is nearly
    // two metres, so an exact match cannot be expected.
    EXPECT_NEAR(View().GetCenterX(), point.X, 5);
    EXPECT_NEAR(View().GetCenterY(), point.Y, 5);
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_FALSE(Window->EditorOn());

    answer = contourLayer;
    WhenModal<TfmKoordGo>(addSign);
    Window->lbKrdXClick(1);
    EXPECT_EQ(picks, 2);
    // The picked layer stays current even though it is then turned down with a warning and the
    // editor stays off.
    EXPECT_EQ(Window->Map()->CurrentLayer(), contourLayer);
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Text, "Нужно выбрать слой знаков!");
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_FALSE(Window->EditorOn());
}

TEST_F(ViewControl, CoordinateLabelsNeedTheRight)
{
    const auto shown = [this] {
        // The window is never shown in this test, so isVisible would be false for all of them.
        // isHidden tells whether the label itself was hidden.
        return std::vector<bool>{!Window->lbKrdX->isHidden(), !Window->lbKrdY->isHidden(),
                                 !Window->lbObjectKoord->isHidden(), !Window->bObjectKoord->isHidden()};
    };
    const std::vector<bool> none(4, false);
    const std::vector<bool> all(4, true);
    // Nobody is logged on at this point, and the labels start hidden.
    Window->lbKrdXMouseDown(Qt::RightButton);
    ASSERT_EQ(shown(), none);

    LogOn({"печать"});
    Window->Panel1MouseDown(Qt::RightButton);
    EXPECT_EQ(shown(), none);

    // The right has a capital letter here and is in lower case in later tests. Both spellings must
    // grant it.
    LogOn({"Координаты"});
    // The left button must do nothing on the panel, and the same holds for the label further down.
    Window->Panel1MouseDown(Qt::LeftButton);
    EXPECT_EQ(shown(), none);
    Window->Panel1MouseDown(Qt::RightButton);
    EXPECT_EQ(shown(), all);
    Window->lbKrdXMouseDown(Qt::LeftButton);
    EXPECT_EQ(shown(), all);
    Window->lbKrdXMouseDown(Qt::RightButton);
    EXPECT_EQ(shown(), none);
}

// Clicks reach the labels through the window's filter. A right press on a
// coordinate label must stay there: Panel1 beneath would show the labels
// again at once.
TEST_F(ViewControl, LabelClicksReachTheirHandlers)
{
    const auto send = [](QWidget* target, QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(2, 2), QPointF(2, 2), button, button, Qt::NoModifier);
        // sendEvent delivers at once and passes through the event filters, so the effect can be
        // checked on the next line.
        QCoreApplication::sendEvent(target, &event);
    };
    const auto click = [&](QWidget* target) {
        send(target, QEvent::MouseButtonPress, Qt::LeftButton);
        send(target, QEvent::MouseButtonRelease, Qt::LeftButton);
    };
    LogOn({"координаты"});
    QWidget* panel = Named<QWidget>("Panel1");
    send(panel, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_FALSE(Window->lbKrdY->isHidden());
    // Had the press gone on to the panel, the labels would be shown again by the time they are
    // checked.
    send(Window->lbKrdY, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_TRUE(Window->lbKrdY->isHidden());
    EXPECT_TRUE(Window->lbKrdX->isHidden());

    int focusField = 0;
    WhenModal<TfmKoordGo>([&](TfmKoordGo& dialog) {
        focusField = dialog.FocusField;
        dialog.btCancel->click();
    });
    click(Window->lbKrdY);
    EXPECT_EQ(focusField, 2);

    bool scaleDialog = false;
    WhenModal<TSetScaleDlg>([&](TSetScaleDlg& dialog) {
        scaleDialog = true;
        dialog.CancelBtn()->click();
    });
    // Only the label lbScale is clicked, so the flag proves that the click was routed to the scale
    // dialog.
    click(Window->lbScale);
    EXPECT_TRUE(scaleDialog);
}

// Three squares against the frame X 0..10, Y 0..10: one inside, one with a
// corner inside, one outside.
TEST_F(ViewControl, FrameSelectsWhollyInsideOrWithShiftByCorner)
{
    TMap& map = *Window->Map();
    auto layer = std::make_unique<TCADPolyLayer>(&map);
    layer->SetName("Участки");
    layer->SetFileName(Dir.File("plots.&qz"));
    layer->CreateFile();
    // Each row is the left X, the lower Y and the side. The second square runs from 8 to 12, so
    // only its corner (8, 8) lies inside the frame.
    const double squares[][3] = {{1, 1, 2}, {8, 8, 4}, {20, 20, 2}};
    for (const auto& s : squares) {
        TEditObj obj;
        obj.ResetForKind(EDIT_CONTOUR);
        obj.AddArcPoint(s[0], s[1], 0);
        obj.AddArcPoint(s[0] + s[2], s[1], 0);
        obj.AddArcPoint(s[0] + s[2], s[1] + s[2], 0);
        obj.AddArcPoint(s[0], s[1] + s[2], 0);
        layer->AddObject(obj);
    }
    // The reference is taken before the layer is moved into the map, and it stays valid because
    // the map keeps the same object.
    TCADPolyLayer& plots = *layer;
    map.Add(std::move(layer));
    const TMinMax frame{10, 0, 10, 0};

    Window->DMMapViewSelectGroup(&View(), Qt::NoModifier, frame);
    EXPECT_EQ(Window->lbOper->text().toStdString(), "выбрано 1 объектов");
    // With Shift the second square joins the first, giving 2. The third starts at 20 and has no
    // corner in the frame.
    Window->DMMapViewSelectGroup(&View(), Qt::ShiftModifier, frame);
    EXPECT_EQ(Window->lbOper->text().toStdString(), "выбрано 2 объектов");
    EXPECT_EQ(plots.SelectedCount(), 2);

    // A layer above the user's level is neither counted nor selected.
    plots.SetAccessLevel(2);
    SetAccessMask(1);
    Window->DMMapViewSelectGroup(&View(), Qt::ShiftModifier, frame);
    EXPECT_EQ(Window->lbOper->text().toStdString(), "выбрано 0 объектов");
    // The two plots selected before must be released as well, not merely left out of the count.
    EXPECT_EQ(plots.SelectedCount(), 0);
}

TEST_F(ViewControl, SetMapFileHoldsTheViewInTheProgramFolderByDefault)
{
    View().SetScale(0.5);
    // The file has two decimals, so 6000000.124 is written as 6000000.12. The scale 0.5 is written
    // as its denominator, 500.00.
    View().SetCenter(6000000.124, 300000);
    // An empty setting and a lone backslash must both lead to the program folder.
    for (const char* setting : {"", "\\"}) {
        Cfg().SetMapPath = setting;
        Window->WriteSetMapFile();
        EXPECT_EQ(ReadFileBytes(Dir.File("SetMap.dat")), "6000000.12\r\n300000.00\r\n500.00\r\nEND\r\n");
        // Removed so that the second pass has to write the file itself and cannot read the one
        // left by the first.
        std::remove(Dir.File("SetMap.dat").c_str());
    }

    // The folder does not exist. The call must throw and must not create it along the way.
    Cfg().SetMapPath = Dir.File("missing") + "\\";
    EXPECT_THROW(Window->WriteSetMapFile(), Exception);
    EXPECT_FALSE(FileExists(Dir.File("missing/SetMap.dat")));
}

TEST_F(ViewControl, HidingClearsTheFirstActivation)
{
    Window->SetFirstActivated(true);
    Window->show();
    // Lets the pending show and activation events arrive before the window is hidden again.
    QCoreApplication::processEvents();
    Window->hide();
    EXPECT_FALSE(Window->FirstActivated());
}

// A map file holding `count` remembered views, view i set at X = 100 + i.
std::string WriteMapWithViews(const std::string& fileName, int count)
{
    TMap map;
    TViewPointList& views = map.Views();
    // Any views the new map starts with are removed, so the file holds exactly the asked number.
    views.FreeItems();
    for (int i = 0; i < count; ++i) {
        auto view = std::make_unique<TMapViewPoint2>();
        view->X = 100 + i;
        view->Y = 200;
        view->Scale = 500;
        view->Valid = 1;
        views.Add(std::move(view));
    }
    map.SaveToFile(fileName);
    return fileName;
}

// Each view has its own X, so this list shows lost, doubled or reordered views at once.
std::vector<double> ViewXs(TMap& map)
{
    std::vector<double> xs;
    for (int i = 0; i < map.Views().Count(); ++i)
        xs.push_back(map.Views().View(i).X);
    return xs;
}

std::vector<double> XsFrom100(int count)
{
    std::vector<double> xs;
    for (int i = 0; i < count; ++i)
        xs.push_back(100 + i);
    return xs;
}

TEST_F(ViewControl, AMapKeepsEveryRememberedViewItHoldsThroughLoadAndSave)
{
    const std::string file = WriteMapWithViews(Dir.File("twelve.map"), 12);

    ASSERT_TRUE(Window->OpenMapFile(file));
    EXPECT_EQ(ViewXs(*Window->Map()), XsFrom100(12));
    // Loading marks the views modified, as every list load does.
    EXPECT_TRUE(Window->Map()->IsModified());
    // Closing saves the map; all twelve come back.
    ASSERT_TRUE(Window->CloseMap());
    // A fresh map reads what closing wrote, so the views have gone through one load and one save.
    TMap again;
    again.LoadFromFile(file);
    EXPECT_EQ(ViewXs(again), XsFrom100(12));
}

TEST_F(ViewControl, ViewCommandsReachOnlyTheViewsTheMapHolds)
{
    ASSERT_TRUE(Window->OpenMapFile(WriteMapWithViews(Dir.File("three.map"), 3)));
    ASSERT_EQ(Window->Map()->Views().Count(), 3);
    // Opening another map may have changed the view, so it is set again to values that none of the
    // three remembered views has.
    View().resize(200, 100);
    View().SetScale(2);
    View().SetCenter(0, 0);
    // Loading leaves the list marked as modified, so the mark is cleared to let the loop show that
    // it changes nothing.
    Window->Map()->Views().SetModified(false);

    // The map holds indexes 0 to 2, so 3 is the first one missing. The menu still has entries for
    // 7 and 9, and neither recalling nor remembering may add a view for them.
    for (int missing : {3, 7, 9}) {
        SCOPED_TRACE(missing);
        Window->GoToRememberedView(missing);
        Window->N12Click(missing);
        Window->RememberView(missing);
        EXPECT_DOUBLE_EQ(View().GetScale(), 2);
        EXPECT_FALSE(Window->miRememberView[size_t(missing)]->isChecked());
    }
    EXPECT_EQ(Window->Map()->Views().Count(), 3);
    EXPECT_FALSE(Window->Map()->Views().Modified());

    Window->GoToRememberedView(2);
    // Index 2 is the last view held, with X = 100 + 2 = 102. It shows that the commands still work
    // inside the range.
    EXPECT_NEAR(View().GetCenterX(), 102, 1e-6);
    EXPECT_DOUBLE_EQ(View().GetScale(), 500);
}

// A right click on the tool bar means what the control under it says: on
// the coordinate panel it shows the coordinate labels, and the frame's own
// tool-bar menu stays shut.
TEST_F(ViewControl, ARightClickOnTheToolBarOpensNoToolBarMenu)
{
    LogOn({"координаты"});
    // The first activation would open the start map; it is not wanted here.
    Window->SetFirstActivated(true);
    Window->show();
    QCoreApplication::processEvents();
    std::vector<std::string> menus;
    // A popup menu may run its own event loop and hold up the test. The timer still fires inside
    // that loop, notes the class of the popup and closes it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menus.push_back(popup->metaObject()->className());
            popup->close();
        }
    });
    closer.start(10);

    QWidget* panel = Named<QWidget>("Panel1");
    for (QWidget* target : {panel, static_cast<QWidget*>(Named<QToolBar>("ToolBar1")),
                            static_cast<QWidget*>(Named<QToolBar>("tbPlan"))}) {
        SCOPED_TRACE(target->objectName().toStdString());
        const QPoint at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        // On real input a right click brings a mouse press and a context menu event. Both are
        // sent, because the tool-bar menu would come from the second.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QCoreApplication::sendEvent(target, &menu);
        // Gives a popup opened with a delay, and the closing timer, a chance to run before the
        // next target.
        QCoreApplication::processEvents();
    }

    EXPECT_EQ(menus, std::vector<std::string>{});
    // The press on the panel must still have done its work, so the menu was not avoided by
    // swallowing the click.
    EXPECT_FALSE(Window->lbKrdX->isHidden());
}

} // namespace

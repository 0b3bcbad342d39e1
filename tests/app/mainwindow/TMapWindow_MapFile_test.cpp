/*
 * Runs the map file commands of a TMapWindow against real files in a temporary folder: opening,
 * closing, saving, creating, backing up and listing recent maps, and the view, status bar and
 * layer manager that go with the open map. The fixture builds a window without a map and helpers
 * write small map files or read a name back from disk. Modal dialogs are answered by WhenModal
 * handlers, which must be set before the command that opens the dialog. Settings, the current user
 * and the stop request are program-wide, so tests put back what they change there.
 */
#include "app/dialogs/TFormMapSave.h"
#include "app/dialogs/TMapProperty.h"
#include "app/mainwindow/FoundMarkerOverlay.h"
#include "app/mainwindow/TMapWindow.h"
#include "app/mainwindow/ViewHistoryList.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "app/users/UsersFile.h"
#include "database/links/TDBLinkSetup.h"
// filters
#include "database/recordview/TSetFilterForm.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
// end filters
#include "database/tree/LoadDatabaseGroups.h"
#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDBGroupList.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TfmMDBObjectSelect.h"
#include "foundation/persistence/TFileNameList.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TUserMapList.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/layermanager/TManLayers.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class MapFileCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFileName(Dir.File("vorlan"));
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        // Start-up reports the missing palette and style files of the bare
        // program folder; only what the map commands say counts here.
        Ui.Messages.clear();
        Ui.Questions.clear();
        // With backups off by default, an ".old" file appears only in the tests that switch the
        // setting on.
        Cfg().MapBackup = false;
    }

    void TearDown() override
    {
        // The window is destroyed first, while the user and the program folder it worked with
        // still exist.
        Window.reset();
        Globals().CurrentUser.reset();
        SetProgramFileName("");
    }

    // The settings belong to the program, not to the window, so a change made through this
    // reference takes effect at the next command. Globals().Cfg must be set before the call.
    static TVorlanCfg& Cfg() { return *Globals().Cfg; }

    // A map file with no layers, named `mapName` inside.
    std::string WriteMap(const std::string& fileName, const std::string& mapName)
    {
        TMap map;
        map.SetName(mapName);
        map.SaveToFile(Dir.File(fileName));
        return Dir.File(fileName);
    }

    static std::string MapNameInFile(const std::string& fileName)
    {
        // A separate map is loaded from disk, so the answer is what was really saved, not what the
        // open map holds in memory.
        TMap map;
        map.LoadFromFile(fileName);
        return map.Name();
    }

    std::vector<std::string> RecentList() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Cfg().RecentMaps().Count(); ++i)
            names.push_back(Cfg().RecentMaps().GetFileName(i));
        return names;
    }

    std::string Caption() const { return Window->windowTitle().toStdString(); }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
};

TEST_F(MapFileCommands, OpenShowsTheMapAndPutsItFirstInTheRecentList)
{
    const std::string first = WriteMap("first.map", "Первый план");
    const std::string second = WriteMap("second.map", "Второй");

    ASSERT_TRUE(Window->OpenMapFile(first));
    ASSERT_TRUE(Window->OpenMapFile(second));

    ASSERT_NE(Window->Map(), nullptr);
    EXPECT_EQ(Window->Map()->Name(), "Второй");
    EXPECT_EQ(Caption(), "Второй-просмотр карты");
    EXPECT_EQ(RecentList(), (std::vector<std::string>{second, first}));
    EXPECT_TRUE(Ui.Messages.empty());

    // Opening the map already open saves and reloads it and keeps it first.
    Window->Map()->SetName("Переименован");
    ASSERT_TRUE(Window->OpenMapFile(second));
    EXPECT_EQ(Window->Map()->Name(), "Переименован");
    // Opening the two in turn only moves entries to the front: the list still has two names,
    // without duplicates.
    ASSERT_TRUE(Window->OpenMapFile(first));
    ASSERT_TRUE(Window->OpenMapFile(second));
    EXPECT_EQ(RecentList(), (std::vector<std::string>{second, first}));
}

TEST_F(MapFileCommands, RecentListKeepsTheTenNewestAndShowsThemWithoutFolderAndExtension)
{
    std::vector<std::string> files;
    // Twelve maps are opened one after another, so the list must drop the two oldest, plan1 and
    // plan2, and run from plan12 down to plan3.
    for (int i = 1; i <= 12; ++i) {
        files.push_back(WriteMap("plan" + std::to_string(i) + ".map", "План"));
        ASSERT_TRUE(Window->OpenMapFile(files.back()));
    }

    const std::vector<std::string> expected(files.rbegin(), files.rbegin() + 10);
    EXPECT_EQ(RecentList(), expected);
    for (int i = 0; i < 10; ++i) {
        QAction* action = Window->acOldFile[size_t(i)];
        EXPECT_TRUE(action->isVisible()) << i;
        EXPECT_EQ(action->text().toStdString(), "plan" + std::to_string(12 - i)) << i;
        EXPECT_EQ(action->objectName().toStdString(), Format("acOldFile%02d", i + 1));
    }

    // The third action opens the third entry, which then comes first.
    Window->acOldFile[2]->trigger();
    EXPECT_EQ(Window->Map()->FileName(), files[9]);
    EXPECT_EQ(RecentList().front(), files[9]);
}

TEST_F(MapFileCommands, RecentMenuShowsOnlyTheEntriesThereAre)
{
    // A path with backslashes must lose its folder in the menu as well, leaving "Квартал 3".
    Cfg().RecentMaps().AddFile("C:\\карты\\Квартал 3.map");
    Cfg().RecentMaps().AddFile(Dir.File("a&b.map"));
    Cfg().RecentMaps().AddFile(Dir.File("gone.map"));
    Window->UpdateRecentMenu();

    EXPECT_EQ(Window->acOldFile[0]->text().toStdString(), "gone");
    // Qt takes a single & in an action's text as the mark of a shortcut letter, so it is doubled
    // to be shown as itself.
    EXPECT_EQ(Window->acOldFile[1]->text().toStdString(), "a&&b");
    EXPECT_EQ(Window->acOldFile[2]->text().toStdString(), "Квартал 3");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Window->acOldFile[size_t(i)]->isVisible(), i < 3) << i;

    // A deleted map does nothing when chosen, and its entry stays.
    Window->acOldFile[0]->trigger();
    EXPECT_EQ(Window->Map(), nullptr);
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(Cfg().RecentMaps().Count(), 3);
}

TEST_F(MapFileCommands, BackupCopiesTheFileBeforeOpeningWhenTheSettingSaysSo)
{
    const std::string file = WriteMap("town.map", "Город");
    // The original bytes are kept to prove below that the backup is not simply the file as first
    // written.
    const std::string bytes = ReadFileBytes(file);

    ASSERT_TRUE(Window->OpenMapFile(file));
    EXPECT_FALSE(FileExists(file + ".old"));

    Cfg().MapBackup = true;
    Window->Map()->SetName("Изменён");
    ASSERT_TRUE(Window->OpenMapFile(file));
    // The backup is taken after the open map was saved: the file as reopened.
    EXPECT_EQ(ReadFileBytes(file + ".old"), ReadFileBytes(file));
    EXPECT_NE(ReadFileBytes(file + ".old"), bytes);
}

TEST_F(MapFileCommands, MissingFileOpensNothingAndLeavesTheOpenMap)
{
    const std::string file = WriteMap("town.map", "Город");
    ASSERT_TRUE(Window->OpenMapFile(file));

    // The missing file is refused before anything happens to the open map, and silently: no
    // message and no question.
    EXPECT_FALSE(Window->OpenMapFile(Dir.File("missing.map")));

    ASSERT_NE(Window->Map(), nullptr);
    EXPECT_EQ(Window->Map()->FileName(), file);
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_TRUE(Ui.Questions.empty());
}

TEST_F(MapFileCommands, DamagedFileShowsTheErrorAndLeavesNoMap)
{
    const std::string good = WriteMap("good.map", "Город");
    const std::string damaged = Dir.File("damaged.map");
    // Four bytes that cannot be loaded as a map, though the file exists and so passes the check
    // for a missing one.
    WriteFileBytes(damaged, HexBytes("00 01 02 03"));
    Cfg().MapBackup = true;
    ASSERT_TRUE(Window->OpenMapFile(good));
    Window->Map()->SetName("Сохранён");

    // The load fails late. By then the open map has been saved and closed and the backup made, so
    // the window is left without a map. The recent list gets an entry only after a successful
    // load, so it still holds just the good map.
    EXPECT_FALSE(Window->OpenMapFile(damaged));

    EXPECT_EQ(Window->Map(), nullptr);
    EXPECT_EQ(Caption(), "Vorlan");
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(MapNameInFile(good), "Сохранён");
    EXPECT_EQ(ReadFileBytes(damaged + ".old"), HexBytes("00 01 02 03"));
    EXPECT_EQ(RecentList(), (std::vector<std::string>{good}));
}

TEST_F(MapFileCommands, CloseSavesTheMapAndShowsNone)
{
    const std::string file = WriteMap("town.map", "Город");
    ASSERT_TRUE(Window->OpenMapFile(file));
    // The change exists only in memory; finding it in the file later shows that closing saves
    // without asking.
    Window->Map()->SetName("Новое имя");

    EXPECT_TRUE(Window->CloseMap());

    EXPECT_EQ(Window->Map(), nullptr);
    EXPECT_EQ(Caption(), "Vorlan");
    // The window itself is not shown, so isVisible() would be false anyway. isVisibleTo() tells
    // whether the view would appear if the window did.
    EXPECT_FALSE(Window->DMMapView->isVisibleTo(Window.get()));
    EXPECT_EQ(Window->lbCurLayer->text().toStdString(), " текущий слой не определен");
    EXPECT_EQ(MapNameInFile(file), "Новое имя");
    EXPECT_TRUE(Ui.Questions.empty());
}

// A map whose folder went away cannot be saved (whatever the user's rights).
class UnsavableMap : public MapFileCommands {
protected:
    void SetUp() override
    {
        MapFileCommands::SetUp();
        std::filesystem::create_directory(Dir.File("gone"));
        File = WriteMap("gone/town.map", "Город");
        ASSERT_TRUE(Window->OpenMapFile(File));
        // Removed only after loading, so the map stays complete in memory while each attempt to
        // write it back fails.
        std::filesystem::remove_all(Dir.File("gone"));
    }
    std::string File;
};

TEST_F(UnsavableMap, FailedSaveAsksAndNoKeepsTheMapOpen)
{
    const TMap* map = Window->Map();
    const std::string other = WriteMap("other.map", "Другой");
    // One answer for each of the three commands below. Each tries to save, reports the error and
    // then asks, which gives three messages and three questions.
    Ui.Answers = {DialogResult::No, DialogResult::No, DialogResult::No};

    EXPECT_FALSE(Window->CloseMap());
    EXPECT_FALSE(Window->OpenMapFile(other));
    EXPECT_FALSE(Window->SaveMapOrAskToDrop());

    EXPECT_EQ(Window->Map(), map);
    EXPECT_EQ(Ui.Questions.size(), 3u);
    ASSERT_EQ(Ui.Messages.size(), 3u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(RecentList().front(), File);
}

TEST_F(UnsavableMap, FailedSaveAsksAndYesClosesWithoutSaving)
{
    const std::string other = WriteMap("other.map", "Другой");
    // A single Yes is enough: the unsaved map is dropped and the other one opens, though the save
    // error is still reported once.
    Ui.Answers = {DialogResult::Yes};

    EXPECT_TRUE(Window->OpenMapFile(other));

    EXPECT_EQ(Window->Map()->Name(), "Другой");
    EXPECT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Ui.Messages.size(), 1u);
}

TEST_F(UnsavableMap, CloseQueryAnswerCarriesToTheCloseWithoutASecondQuestion)
{
    Ui.Answers = {DialogResult::Yes};

    // The Yes given here is remembered by the window, so CloseMap neither reports the failed save
    // again nor asks a second time. Only one answer is queued.
    EXPECT_TRUE(Window->SaveMapOrAskToDrop());
    EXPECT_TRUE(Window->CloseMap());

    EXPECT_EQ(Window->Map(), nullptr);
    EXPECT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Ui.Messages.size(), 1u);
}

TEST_F(MapFileCommands, MapWithoutFileNameAsksBeforeItIsDropped)
{
    // A map made in memory has no file to be saved to, so closing it reports that and asks. It
    // stays after No and goes after Yes, with one message for each attempt.
    Window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
    Ui.Answers = {DialogResult::No, DialogResult::Yes};

    EXPECT_FALSE(Window->CloseMap());
    EXPECT_NE(Window->Map(), nullptr);
    EXPECT_TRUE(Window->CloseMap());
    EXPECT_EQ(Window->Map(), nullptr);
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(Ui.Messages[0].Text, "Не задано имя файла карты");
}

TEST_F(MapFileCommands, CommandsThatCloseTheMapAreRefusedWhileItDraws)
{
    const std::string file = WriteMap("town.map", "Город");
    const std::string other = WriteMap("other.map", "Другой");
    ASSERT_TRUE(Window->OpenMapFile(file));
    TMap* map = Window->Map();
    // Stands for a draw in progress. The commands may not destroy the map under it, so they return
    // false without a question.
    map->SetDrawing(true);
    StopRequest() = false;

    // Besides refusing, closing raises the stop request, which asks the running draw to end.
    EXPECT_FALSE(Window->CloseMap());
    EXPECT_TRUE(StopRequest());
    EXPECT_FALSE(Window->OpenMapFile(other));
    EXPECT_FALSE(Window->NewMap());
    EXPECT_FALSE(Window->SaveMapOrAskToDrop());

    EXPECT_EQ(Window->Map(), map);
    EXPECT_TRUE(Ui.Questions.empty());
    // Both flags are put back: the map must no longer count as drawing when the window goes, and
    // the stop request is shared by the whole program.
    map->SetDrawing(false);
    StopRequest() = false;
}

// The setting and the validity flag are the input; X, Y and Scale are the view expected after
// opening.
struct FirstViewCase {
    const char* Name;
    bool EndPointView;
    int32_t LastViewValid;
    double X, Y, Scale;
};

// GoogleTest finds this through the type's namespace and prints the case name on a failure,
// instead of the raw bytes of the struct.
void PrintTo(const FirstViewCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FirstView : public MapFileCommands, public ::testing::WithParamInterface<FirstViewCase> {};

TEST_P(FirstView, ComesFromTheLastViewOrTheOverallView)
{
    const FirstViewCase& c = GetParam();
    {
        TMap map;
        // The two stored views differ in centre and scale, so the result shows which one was
        // taken. This scope ends before the file is opened by the window.
        map.SavedView().X = 100;
        map.SavedView().Y = 200;
        map.SavedView().Scale = 500;
        map.CurrentView().X = 3000;
        map.CurrentView().Y = 4000;
        map.CurrentView().Scale = 2000;
        map.CurrentView().Valid = c.LastViewValid;
        map.SaveToFile(Dir.File("views.map"));
    }
    // Read while the map opens, so it has to be set before that.
    Cfg().EndPointView = c.EndPointView;

    ASSERT_TRUE(Window->OpenMapFile(Dir.File("views.map")));

    const TDMMapView& view = *Window->DMMapView;
    EXPECT_NEAR(view.GetCenterX(), c.X, 1e-6);
    EXPECT_NEAR(view.GetCenterY(), c.Y, 1e-6);
    EXPECT_DOUBLE_EQ(view.GetScale(), c.Scale);
    // The view's scale is the denominator divided by 1000: a stored 2000 becomes 2.0 and reads
    // back as 1:2000, a stored 500 becomes 0.5.
    EXPECT_DOUBLE_EQ(Window->GetScaleDenominator(), c.Scale * 1000);
    EXPECT_TRUE(view.AutoRedraw());
}

// The last view is used only if the setting is on and the view is valid. The second and third
// cases each take away one of these and fall back to the overall view.
INSTANTIATE_TEST_SUITE_P(MapFileCommands, FirstView,
                         ::testing::Values(FirstViewCase{"LastView", true, 1, 3000, 4000, 2.0},
                                           FirstViewCase{"LastViewNotValid", true, 0, 100, 200, 0.5},
                                           FirstViewCase{"SettingOff", false, 1, 100, 200, 0.5}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MapFileCommands, ZoomAndOverallViewActOnlyWithAMap)
{
    // No map is open yet, so neither command may touch the scale of 4.
    Window->DMMapView->SetScale(4);
    Window->ZoomIn();
    Window->ShowAllPlan();
    EXPECT_DOUBLE_EQ(Window->DMMapView->GetScale(), 4);

    {
        TMap map;
        map.SavedView().X = 10;
        map.SavedView().Y = 20;
        map.SavedView().Scale = 1000;
        map.SaveToFile(Dir.File("town.map"));
    }
    Cfg().EndPointView = false;
    ASSERT_TRUE(Window->OpenMapFile(Dir.File("town.map")));
    // The stored 1000 opens as scale 1. Zooming in halves it to 0.5, and two steps out double it
    // to 1 and then 2.
    Window->ZoomIn();
    EXPECT_DOUBLE_EQ(Window->DMMapView->GetScale(), 0.5);
    Window->ZoomOut();
    Window->ZoomOut();
    EXPECT_DOUBLE_EQ(Window->DMMapView->GetScale(), 2);
    Window->DMMapView->SetCenter(500, 600);
    Window->ShowAllPlan();
    EXPECT_DOUBLE_EQ(Window->DMMapView->GetScale(), 1);
    EXPECT_NEAR(Window->DMMapView->GetCenterX(), 10, 1e-6);
    EXPECT_NEAR(Window->DMMapView->GetCenterY(), 20, 1e-6);
}

TEST_F(MapFileCommands, GoToViewPointTakesTheViewScaleAndCentre)
{
    TDMMapView& view = *Window->DMMapView;
    TMapViewPoint point;
    point.X = 1500;
    point.Y = 2500;
    // This scale is in the view's own units and is taken as it is, unlike the stored map views,
    // which hold a denominator. No map needs to be open for the move.
    point.Scale = 0.25;

    Window->GoToViewPoint(point);

    EXPECT_DOUBLE_EQ(view.GetScale(), 0.25);
    EXPECT_NEAR(view.GetCenterX(), 1500, 1e-6);
    EXPECT_NEAR(view.GetCenterY(), 2500, 1e-6);
    EXPECT_TRUE(view.AutoRedraw());
}

TEST_F(MapFileCommands, NewMapClosesTheOldOneAndSavesUnderTheChosenName)
{
    const std::string old = WriteMap("old.map", "Старый");
    ASSERT_TRUE(Window->OpenMapFile(old));
    Window->Map()->SetName("Старый, изменён");
    // A style file is written so that the setting names one that exists; the new map must take its
    // name over.
    TStyleFile().SaveToFile(Dir.File("styles.stm"));
    Cfg().DefaultMapStyle = Dir.File("styles.stm");
    const std::string chosen = Dir.File("fresh.map");
    // NewMap shows two dialogs in turn, first the properties and then the file name. Both handlers
    // are set beforehand because the call blocks until they have closed their dialogs.
    WhenModal<TMapProperty>([](TMapProperty& dialog) {
        dialog.edMapName->setText("Новая");
        dialog.btOk->click();
    });
    WhenModal<TFormMapSave>([&](TFormMapSave& dialog) {
        EXPECT_EQ(dialog.edMapName->text(), "Новая");
        // The name is given without an extension, and the map ends up as fresh.map.
        dialog.SetFileName(Dir.File("fresh"));
        dialog.btOk->click();
    });

    ASSERT_TRUE(Window->NewMap());

    // The old map was changed only in memory, so its new name in the file shows that it was saved
    // before it was closed.
    EXPECT_EQ(MapNameInFile(old), "Старый, изменён");
    ASSERT_NE(Window->Map(), nullptr);
    EXPECT_EQ(Window->Map()->FileName(), chosen);
    ASSERT_TRUE(FileExists(chosen));
    TMap saved;
    saved.LoadFromFile(chosen);
    EXPECT_EQ(saved.Name(), "Новая");
    EXPECT_EQ(saved.StyleFileName(), Dir.File("styles.stm"));
    ASSERT_EQ(saved.Users().Count(), 1);
    EXPECT_EQ(saved.Users().Items(0)->Rights(), -1);
}

TEST_F(MapFileCommands, NewMapCancelledLeavesTheOpenMap)
{
    const std::string old = WriteMap("old.map", "Старый");
    ASSERT_TRUE(Window->OpenMapFile(old));
    const TMap* map = Window->Map();
    // Cancelling the first dialog must come out before the open map is closed; comparing the
    // pointer shows that it was not even reloaded.
    WhenModal<TMapProperty>([](TMapProperty& dialog) { dialog.BitBtn2->click(); });

    EXPECT_FALSE(Window->NewMap());

    EXPECT_EQ(Window->Map(), map);
}

TEST_F(MapFileCommands, SaveAsWritesUnderTheNewNameAndLeavesRecentListAndCaption)
{
    const std::string file = WriteMap("town.map", "Город");
    ASSERT_TRUE(Window->OpenMapFile(file));
    WhenModal<TFormMapSave>([&](TFormMapSave& dialog) {
        // The dialog suggests the current file name without folder and extension. The "copy" typed
        // instead is saved beside the old file with ".map" added.
        EXPECT_EQ(dialog.edFileName->text().toStdString(), "town");
        dialog.edFileName->setText("copy");
        dialog.btOk->click();
    });

    ASSERT_TRUE(Window->SaveMapAs(Window->Map()));

    EXPECT_EQ(Window->Map()->FileName(), Dir.File("copy.map"));
    EXPECT_EQ(MapNameInFile(Dir.File("copy.map")), "Город");
    // Saving under another name makes the map point at the copy, but the recent list still names
    // the file that was opened.
    EXPECT_EQ(RecentList(), (std::vector<std::string>{file}));
    EXPECT_EQ(Caption(), "Город-просмотр карты");
}

TEST_F(MapFileCommands, MapPropertySavesTheMapAfterOk)
{
    TStyleFile().SaveToFile(Dir.File("styles.stm"));
    TMap map;
    map.SetName("Город");
    map.SetStyleFileName("styles.stm");
    map.SaveToFile(Dir.File("town.map"));
    ASSERT_TRUE(Window->OpenMapFile(Dir.File("town.map")));
    WhenModal<TMapProperty>([](TMapProperty& dialog) {
        EXPECT_EQ(dialog.edMapName->text(), "Город");
        dialog.edMapName->setText("Посёлок");
        dialog.btOk->click();
    });

    // Accepting the dialog writes the file at once, so the new name is on disk while the map is
    // still open, and the caption follows it.
    Window->acMapPropertyExecute();

    EXPECT_EQ(MapNameInFile(Dir.File("town.map")), "Посёлок");
    EXPECT_EQ(Caption(), "Посёлок-просмотр карты");
}

TEST_F(MapFileCommands, DrawRemembersEachNewViewAndKeepsAtMost21)
{
    ASSERT_TRUE(Window->OpenMapFile(WriteMap("town.map", "Город")));
    RecordingCanvas canvas(100, 100);
    TDMMapView& view = *Window->DMMapView;
    // Calls the draw handler as the view would, but onto a recording canvas, so each call is
    // exactly one draw of the present view.
    auto draw = [&] { Window->DMMapViewMapDraw(&view, TRectDouble{}, 0, 0, 100, 100, 1000, canvas); };
    ViewHistoryList& history = Window->ViewHistory();
    // Opening the map may already have recorded views, so the count starts again from none.
    history.Clear();

    // Two draws of the same view must leave one entry, because only a changed view is added.
    draw();
    draw();
    EXPECT_EQ(history.Count(), 1);
    // With the first view this makes 31 different ones. Keeping 21 drops the oldest ten, which are
    // the first view and i = 1 to 9, so entry 0 has X = 100 and entry 20 has X = 300.
    for (int i = 1; i <= 30; ++i) {
        view.SetCenter(i * 10.0, 0);
        draw();
    }
    EXPECT_EQ(history.Count(), 21);
    EXPECT_NEAR(history.Items(20).X, 300, 1e-6);
    EXPECT_NEAR(history.Items(0).X, 100, 1e-6);
}

TEST_F(MapFileCommands, ViewRedrawDrawsTheMapThroughTheWindow)
{
    ASSERT_TRUE(Window->OpenMapFile(WriteMap("town.map", "Город")));
    Cfg().SetShowDrawTime(true);
    TDMMapView& view = *Window->DMMapView;
    view.resize(120, 80);
    view.SetCenter(700, 800);
    view.SetScale(2);

    view.RedrawMap();

    // The map's draw keeps the view it drew as its last view.
    const TMapViewPoint2& last = Window->Map()->CurrentView();
    EXPECT_EQ(last.Valid, 1);
    EXPECT_NEAR(last.X, 700, 1.0);
    EXPECT_NEAR(last.Y, 800, 1.0);
    // The map keeps the scale as a denominator, so the view's 2 becomes 2000.
    EXPECT_DOUBLE_EQ(last.Scale, 2000);
    // The time itself varies, so only the fixed beginning is compared. left() counts characters,
    // not UTF-8 bytes, and these words with their blanks are 16.
    EXPECT_EQ(Window->lbOper->text().left(16).toStdString(), "время отрисовки ");
    EXPECT_FALSE(Window->Map()->Drawing());
}

TEST_F(MapFileCommands, CurrentLayerLabelShowsTheLayerName)
{
    ASSERT_TRUE(Window->OpenMapFile(WriteMap("town.map", "Город")));
    TMap& map = *Window->Map();
    auto layer = std::make_unique<TCADPolyLayer>(&map);
    // Sixty letters make sure that a long name reaches the label without being cut.
    layer->SetName(std::string(60, 'L'));
    TCADPolyLayer* named = layer.get();
    map.Add(std::move(layer));
    // Adding a layer does not make it the current one, so the label still says that there is none.
    EXPECT_EQ(Window->lbCurLayer->text().toStdString(), " текущий слой не определен");

    map.SetCurrentLayer(named);
    // The current layer was set on the map; this call makes the window write its name to the
    // label.
    Window->CurrentLayerChanged();

    EXPECT_EQ(Window->lbCurLayer->text().toStdString(), " " + std::string(60, 'L'));
}

TEST_F(MapFileCommands, LayerManagerGetsTheViewTheUserAndTheServicesAndAutomaticRedrawComesBack)
{
    ASSERT_TRUE(Window->OpenMapFile(WriteMap("town.map", "Город")));
    Cfg().DefaultLayerPath = Dir.File("layers");
    TDMMapView& view = *Window->DMMapView;
    // These are copied out by the handler, because the dialog can be asked only while the manager
    // is open.
    bool wasOff = false;
    TMap* managed = nullptr;
    LayerManagerServices services;
    WhenModal<TManLayers>([&](TManLayers& dialog) {
        wasOff = !Window->DMMapView->AutoRedraw();
        managed = dialog.Map();
        services = dialog.Services();
        dialog.reject();
    });

    Window->OpenLayerManager(Window->Map());

    EXPECT_TRUE(wasOff);
    EXPECT_EQ(managed, Window->Map());
    EXPECT_TRUE(view.AutoRedraw());
    // Nobody is logged on yet, which is passed on as a level of its own rather than as some user's
    // level.
    EXPECT_EQ(services.UserLevel, NoUserLevel);
    EXPECT_EQ(services.DefaultLayerPath, Dir.File("layers"));
    EXPECT_EQ(services.MapNoteParam, Globals().MapNoteParam.get());
    EXPECT_EQ(services.AddLayers, Globals().fmAddLayers.get());
    // The database dialogs the manager opens: the links editor is shown on
    // the layer's own list; the dataset picker, confirmed with nothing
    // chosen, chooses nothing.
    ASSERT_TRUE(services.EditDatabaseLinks && services.SelectDataSet);
    TDBLinkList links(nullptr);
    TDBLinkList* edited = nullptr;
    WhenModal<TDBLinkSetup>([&](TDBLinkSetup& dialog) {
        edited = dialog.LinkList();
        dialog.accept();
    });
    // The services are plain functions, so the copy still works after the manager has closed, and
    // the dialog must edit the very list passed in.
    services.EditDatabaseLinks(links);
    EXPECT_EQ(edited, &links);
    WhenModal<TfmMDBObjectSelect>([](TfmMDBObjectSelect& dialog) { dialog.accept(); });
    EXPECT_EQ(services.SelectDataSet(nullptr), std::nullopt);

    UsersFileUser record;
    record.Login = "ivanov";
    record.Level = 3;
    record.Active = true;
    auto user = std::make_unique<MUser>(Dir.File("users.bin"));
    user->Assign(UsersFile{}, record);
    // Globals owns the user from here on. The manager is opened again because the level is read
    // anew for each opening.
    Globals().CurrentUser = std::move(user);
    WhenModal<TManLayers>([&](TManLayers& dialog) {
        services = dialog.Services();
        dialog.reject();
    });
    Window->OpenLayerManager(Window->Map());
    EXPECT_EQ(services.UserLevel, 3);
}

// pickers
TEST_F(MapFileCommands, TheDataSetPickerOpensOnTheLayersDataSetAndAnswersTheChosenFullName)
{
    // The file does not exist, so loading serves only to set up the program-wide tree, which the
    // test then fills by hand.
    LoadDatabaseGroups(Dir.File("absent.dgl"));
    // A local object whose destructor frees the tree however the test ends, since other tests
    // share it.
    struct FreeTree {
        ~FreeTree() { FreeDatabaseGroups(); }
    } freeTree;
    auto* group = static_cast<TMDBGroup*>(DatabaseGroups()->AddNew());
    auto* database = static_cast<TMDatabase*>(group->AddNewByCode(4100));
    database->SetName("База");
    auto* parcels = static_cast<TMDataSet*>(database->Tables()->AddNew());
    parcels->SetName("Участки");
    auto* streets = static_cast<TMDataSet*>(database->Tables()->AddNew());
    streets->SetName("Улицы");
    const LayerManagerServices services = Window->LayerManagerServicesOfProgram();
    TMObject* shownSelected = nullptr;
    WhenModal<TfmMDBObjectSelect>([&](TfmMDBObjectSelect& dialog) {
        // The picker must open on the dataset the layer already has. The handler then picks
        // another one, and the answer joins the database and dataset names with a dot:
        // "База.Улицы".
        shownSelected = dialog.GetSelected();
        dialog.SetSelected(streets);
        dialog.btOk()->click();
    });
    EXPECT_EQ(services.SelectDataSet(parcels), "База.Улицы");
    EXPECT_EQ(shownSelected, parcels);
    // Cancelling answers nothing at all, not the dataset on which the picker was opened.
    WhenModal<TfmMDBObjectSelect>([&](TfmMDBObjectSelect& dialog) { dialog.btCancel()->click(); });
    EXPECT_EQ(services.SelectDataSet(parcels), std::nullopt);
}
// end pickers

TEST_F(MapFileCommands, AfterABulkRewriteTheObjectSlotsOfThatLayerAreDropped)
{
    ASSERT_TRUE(Window->OpenMapFile(WriteMap("town.map", "Город")));
    auto owned = std::make_unique<TTextLayer>(Window->Map());
    TTextLayer* texts = owned.get();
    texts->SetItemType(IT_TEXT);
    texts->SetName("Подписи");
    Window->Map()->Add(std::move(owned));
    texts->OpenFile(Dir.File("подписи.q&z"));
    UsersFileUser record;
    record.Login = "petrov";
    record.Level = 1;
    record.Active = true;
    auto user = std::make_unique<MUser>(Dir.File("users.bin"));
    user->Assign(UsersFile{}, record);
    Globals().CurrentUser = std::move(user);
    // Puts an object under edit whose locator points at the text layer, as if it had been picked
    // there.
    auto putUnderEdit = [&] {
        auto obj = std::make_unique<TEditObj>(Window->DMMapView);
        auto locator = std::make_unique<TFindPolyData>();
        locator->Layer = texts;
        obj->SetLocator(std::move(locator));
        Window->SetEditObj(std::move(obj));
    };
    // The text size command with the answer, or the window just closed.
    auto openManager = [&](const char* size) {
        WhenModal<TManLayers>([&](TManLayers& dialog) {
            if (size) {
                LayerManagerServices services = dialog.Services();
                // The query is answered here instead of being shown: the size goes into an input
                // dialog, and any other kind of dialog is rejected so that the test cannot stall.
                services.ShowDialog = [size](QDialog& query) {
                    auto* input = dynamic_cast<QInputDialog*>(&query);
                    if (!input)
                        return int(QDialog::Rejected);
                    input->setTextValue(QString::fromUtf8(size));
                    return int(QDialog::Accepted);
                };
                dialog.SetServices(std::move(services));
                // The command works on the layer selected in the tree, so the layer's node is made
                // current first.
                dialog.findChild<QTreeWidget*>("tvLayers")->setCurrentItem(dialog.NodeOf(texts));
                dialog.miSetTextSizeClick();
                EXPECT_EQ(dialog.RewrittenLayers().size(), 1u);
            }
            dialog.reject();
        });
        Window->OpenLayerManager(Window->Map());
    };

    // The first round proves that opening the manager alone keeps the object. In the second the
    // layer has been rewritten, so an object located in it can no longer be trusted to match and
    // is dropped.
    putUnderEdit();
    openManager(nullptr);
    EXPECT_NE(Window->EditObj(), nullptr) << "nothing rewritten";
    openManager("2");
    EXPECT_EQ(Window->EditObj(), nullptr);
}

TEST(MapWindowDrawTime, TextHasThreeDecimals)
{
    EXPECT_EQ(TMapWindow::DrawTimeText(1.5), "время отрисовки 1.500 сек");
    // The time is rounded to three decimals: 0.0004 falls to 0.000, and 123.4567 goes up to
    // 123.457.
    EXPECT_EQ(TMapWindow::DrawTimeText(0.0004), "время отрисовки 0.000 сек");
    EXPECT_EQ(TMapWindow::DrawTimeText(123.4567), "время отрисовки 123.457 сек");
}

TEST_F(MapFileCommands, FoundMarkerDrawnTwiceLeavesTheViewAsItWas)
{
    TDMMapView& view = *Window->DMMapView;
    view.resize(200, 200);
    view.SetCenter(1000, 2000);
    auto* overlay = view.findChild<FoundMarkerOverlay*>();
    // The overlay does not exist until the first marker is drawn, so it has to be looked up again
    // afterwards.
    EXPECT_EQ(overlay, nullptr);

    Window->DrawFoundMarker(0, 1000, 2000);
    overlay = view.findChild<FoundMarkerOverlay*>();
    ASSERT_NE(overlay, nullptr);
    const QImage once = overlay->Composite();
    // Map Y runs along the columns and map X along the rows, so the two coordinates trade places
    // on the screen.
    const int col = view.MapYToCol(2000);
    const int row = view.MapXToRow(1000);
    // Not-xor of the blue pen over white is blue; the tip touches the point.
    EXPECT_EQ(once.pixel(col, row) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(once.pixel(col, row + 10) & 0xFFFFFF, 0xFFFFFFu);

    // Drawing the same marker again takes it away: the overlay's count returns to 0 and its
    // picture is plain white again.
    Window->DrawFoundMarker(0, 1000, 2000);
    EXPECT_EQ(overlay->Count(), 0);
    QImage white(view.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(overlay->Composite(), white);
}

// A map file whose overall view is the centre (x, y) at 1:denominator.
std::string WriteMapWithView(const std::string& fileName, double x, double y, double denominator)
{
    // Expects the full path, unlike WriteMap in the fixture, which puts the file into the
    // temporary folder itself.
    TMap map;
    map.SetName("План");
    map.SavedView().X = x;
    map.SavedView().Y = y;
    map.SavedView().Scale = denominator;
    map.SaveToFile(fileName);
    return fileName;
}

// What the status showed of a map must go with it.
TEST_F(MapFileCommands, ClosingTheMapClearsScaleCoordinatesAndObjectFigures)
{
    LogOnTestUser(Dir.File("users.bin"), 1);
    ASSERT_TRUE(Window->OpenMapFile(WriteMapWithView(Dir.File("plan.map"), 1000, 2000, 500)));
    TDMMapView& view = *Window->DMMapView;
    view.resize(400, 300);
    EXPECT_EQ(Window->lbScale->text().toStdString(), "1:500");
    // A real mouse move over the view fills the two coordinate labels, which no command sets here.
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 80), view.mapToGlobal(QPointF(120, 80)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    // A contour entered and then dropped with the editor: its figures stay
    // in the status bar.
    Window->SetEditorOn(true);
    Window->SetEditMode(emContour);
    // A right triangle with two sides of 100, so that the object has a length and an area to show
    // as well as a number of points.
    for (const auto& [x, y] : {std::pair{1000.0, 2000.0}, {1000.0, 2100.0}, {1100.0, 2100.0}})
        Window->EditObj()->AddPoint(x, y);
    // The vertices were added straight to the object, so the status bar has to be brought up to
    // date by hand.
    Window->UpdateObjectStatus();
    Window->SetEditorOn(false);
    const std::vector<QLabel*> labels{Window->lbScale, Window->lbKrdX,     Window->lbKrdY,
                                      Window->lbObject, Window->lbPoints, Window->lbPerimetr,
                                      Window->lbSquare};
    // The labels must hold something before the close; otherwise finding them empty afterwards
    // would prove nothing.
    for (QLabel* label : labels)
        ASSERT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();

    ASSERT_TRUE(Window->CloseMap());

    for (QLabel* label : labels)
        EXPECT_EQ(label->text().toStdString(), "") << label->objectName().toStdString();
}

// A new map keeps the placeholder start view (0, 0 at 1:1) until the user
// sets one: no scale is shown for it until the view is zoomed.
TEST_F(MapFileCommands, ANewMapShowsNoScaleUntilTheViewIsZoomed)
{
    // A map with a real view comes first, so the label has to be cleared for the new map and is
    // not merely still empty.
    ASSERT_TRUE(Window->OpenMapFile(WriteMapWithView(Dir.File("plan.map"), 1000, 2000, 500)));
    EXPECT_EQ(Window->lbScale->text().toStdString(), "1:500");
    Window->ShowMap(nullptr);

    Window->ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
    EXPECT_EQ(Window->lbScale->text().toStdString(), "");
    // Zooming out doubles the placeholder 1:1 to 1:2, and from then on the scale is shown.
    Window->ZoomOut();
    EXPECT_EQ(Window->lbScale->text().toStdString(), "1:2");
}

// filters
TEST_F(MapFileCommands, TheLayerManagerEditsFiltersThroughTheProgramsFilterForm)
{
    Globals().SetFilterForm = std::make_unique<TSetFilterForm>();
    // Releases the program's form at the end of the test however it ends, so that no other test
    // finds it.
    struct ReleaseForm {
        ~ReleaseForm() { Globals().SetFilterForm.reset(); }
    } releaseForm;
    TSetFilterForm& form = *Globals().SetFilterForm;
    const LayerManagerServices services = Window->LayerManagerServicesOfProgram();
    ASSERT_TRUE(services.EditFilter);
    EXPECT_EQ(services.FilterForm, &form);

    int shown = 0;
    // Takes the place of showing the form: it presses the add and OK buttons and returns the
    // form's own result, while the counter tells whether the form was shown at all.
    form.ShowModal = [&](QDialog&) {
        ++shown;
        form.sbAddFilterClick();
        form.btnOKClick();
        return form.result();
    };
    // A layer without links: the form closes at once and the index stays.
    TMapLayer layer(nullptr);
    int32_t index = 3;
    EXPECT_FALSE(services.EditFilter(layer, index));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(layer.Filters(), nullptr);

    auto link = std::make_unique<TDBLink>(&layer);
    link->SetName("Прочее");
    layer.Links().Add(std::move(link));
    // With one link to filter by, a filter can be added. It is number 0, which gives the index and
    // the name "Фильтр 0", and it takes the layer's link "Прочее".
    EXPECT_TRUE(services.EditFilter(layer, index));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(index, 0);
    ASSERT_NE(layer.Filters(), nullptr);
    ASSERT_EQ(layer.Filters()->size(), 1u);
    EXPECT_EQ((*layer.Filters())[0]->FilterName, "Фильтр 0");
    EXPECT_EQ((*layer.Filters())[0]->LinkName, "Прочее");
}
// end filters

} // namespace

/*
 * Tests the main window from creation to closing, together with the program run that surrounds it.
 * A test usually writes a settings file into a temporary program folder, builds a window, calls
 * FormCreate and, where the first activation matters, shows the window and pumps events until that
 * has happened. Outcomes are read from the window's controls, from program-wide state such as
 * Globals(), Switches() and ProgramPalette(), and from the messages and questions recorded in
 * place of dialogs. That state outlives a window, so the fixture resets it between tests. Tests of
 * the whole run call RunProgram with lambdas in place of the log-on and the message loop.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/dialogs/TFormMapOpen.h"
#include "app/mainwindow/ElidedLabel.h"
#include "app/mainwindow/TEditPanel.h"
#include "app/mainwindow/TLinkList.h"
#include "app/mainwindow/ViewHistoryList.h"
#include "app/shell/HandOverChannel.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/ProgramMain.h"
#include "app/shell/StartupRequests.h"
#include "app/shell/TVorlanCfg.h"
#include "app/shell/TfmWhatsNew.h"
#include "app/users/MUser.h"
#include "app/users/UsersFile.h"
#include "database/recordview/TSetFilterForm.h"
#include "database/recordview/TSetRangeForm.h"
#include "database/recordview/TfmOleForm.h"
#include "database/search/TDBFindList.h"
#include "database/search/TFindAdress.h"
#include "database/search/TfmSetFind.h"
#include "database/tree/LoadDatabaseGroups.h"
#include "foundation/drawing/Palette.h"
#include "foundation/styles/TFileStyle.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/CodePage.h"
#include "platform/core/FormatSettings.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ProgramFolder.h"
#include "tests/support/TestSupport.h"
#include "tools/coordinates/TfmKoordGo.h"
#include "tools/layerdialogs/TLineAttrForm.h"
#include "tools/layerdialogs/TMapNoteParam.h"
#include "tools/layerdialogs/TNoteFontForm.h"
#include "tools/layermanager/TfmAddLayers.h"
#include "tools/objecttools/TfmSymKoord.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

// A program folder of its own, with the settings file beside a made-up
// executable, and the program-wide start-up state put back afterwards.
class StartupTest : public ::testing::Test {
protected:
    // The program file name has to be set before a window is created, because the settings, the
    // palette and the help file are looked for beside it. Requests are cleared here so that a map
    // requested by an earlier test is not opened by the next one.
    void SetUp() override
    {
        SetProgramFileName(Dir.File("vorlan"));
        Requests() = StartupRequests{};
        Globals().RunningInstanceFound = false;
    }

    // Windows are locals of the test bodies and are already destroyed at this point, while Dir and
    // Ui are members and still exist. The program-wide objects can therefore be released while the
    // temporary folder is still there.
    void TearDown() override
    {
        ReleaseGlobals();
        Globals().CurrentUser.reset();
        Globals().Cfg.reset();
        Globals().RunningInstanceFound = false;
        FreeDatabaseGroups();
        SetProgramPalette(nullptr);
        SetProgramFileName("");
    }

    // Settings that keep every file the start-up looks for inside the
    // temporary folder; `extra` adds keys to the section MapEdit.
    void WriteSettings(const std::string& extraMapEdit = "", const std::string& extraMain = "")
    {
        // The named files do not exist until a test writes them. extraMain lands between the keys
        // of Main and the MapEdit header, so it may also open a section of its own, as the start
        // map tests do with RecentMapFiles. Both extras must end with a line break; without one,
        // the MapEdit header would be joined to the last line of extraMain.
        WriteFileBytes(IniName(), "[Main]\r\nPaletteFile=" + Dir.File("none.pal") + "\r\nDefaultStyle=" +
                                      Dir.File("simple.mst") + "\r\nFileNews=" + Dir.File("new.txt") +
                                      "\r\n" + extraMain + "[MapEdit]\r\nStyleList=" + Dir.File("none.stl") +
                                      "\r\n" + extraMapEdit);
    }

    std::string IniName() const { return Dir.File("vorlan.ini"); }

    // Puts a user straight into Globals() without a log-on. The rights and level come from the
    // record built here; users.bin is only named and is not written by this helper.
    void SetUser(int level, const std::vector<std::string>& rights)
    {
        UsersFileUser record;
        record.Login = "ivanov";
        record.Level = level;
        record.Active = true;
        record.Rights = rights;
        auto user = std::make_unique<MUser>(Dir.File("users.bin"));
        user->Assign(UsersFile{}, record);
        Globals().CurrentUser = std::move(user);
    }

    // Shows the window and lets the zero-time timer of the first
    // activation run.
    static void ShowAndActivate(TMapWindow& window)
    {
        window.show();
        QElapsedTimer timer;
        timer.start();
        // The limit of 2000 ms keeps a window that never activates from hanging the test run.
        // Reaching it is not reported here, so a test that depends on the activation has to check
        // FirstActivated() or a result of it.
        while (!window.FirstActivated() && timer.elapsed() < 2000)
            QCoreApplication::processEvents();
    }

    TempDir Dir;
    // Stands in for message boxes: reports are collected in Messages, questions in Questions, and
    // Answers holds the replies in the order in which they are given.
    RecordingUi Ui;
};

// Keeps the order of reporting, so comparing the result with a list checks the sequence of the
// messages as well as their wording.
std::vector<std::string> MessageTexts(const RecordingUi& ui)
{
    std::vector<std::string> texts;
    for (const auto& m : ui.Messages)
        texts.push_back(m.Text);
    return texts;
}

} // namespace

TEST_F(StartupTest, MissingPaletteAndStyleFileAreReportedAndTheProgramRunsWithout)
{
    WriteSettings();
    TMapWindow window;
    window.FormCreate();

    // The palette setting names no file, so the one beside the executable
    // is looked for, and reported.
    EXPECT_EQ(MessageTexts(Ui), (std::vector<std::string>{"Файл палитры цветов " + Dir.Path() + "/map.pal отсутствует!",
                                                          "Файл стилей " + Dir.File("simple.mst") + " отсутствует!"}));
    for (const auto& m : Ui.Messages)
        EXPECT_EQ(m.Kind, MessageKind::Error);
    EXPECT_EQ(ProgramPalette(), nullptr);
    // A missing style file still leaves a style file object behind, with no styles in it, whereas
    // a missing palette leaves a null pointer.
    ASSERT_NE(Switches().SimpleStyleFile, nullptr);
    EXPECT_EQ(Switches().SimpleStyleFile->Count(), 0);
}

TEST_F(StartupTest, PaletteAndStyleFilesThatExistAreLoadedWithoutAMessage)
{
    WriteSettings();
    // Written as map.pal although the setting names none.pal, so this palette is reached through
    // the fallback to the program folder.
    WriteFileBytes(Dir.File("map.pal"), "255 0 0\n0 0 255\n");
    // Magic, 4 reserved bytes, no styles.
    WriteFileBytes(Dir.File("simple.mst"), HexBytes("01 f0 00 00 00 00 00 00"));
    TMapWindow window;
    window.FormCreate();

    // The streamed text is evaluated only when the check fails, that is, when there is at least
    // one message, so front() is not called on an empty list.
    EXPECT_TRUE(Ui.Messages.empty()) << MessageTexts(Ui).front();
    ASSERT_NE(ProgramPalette(), nullptr);
    // Compares addresses: the map view uses the program's palette object itself, not a copy of it.
    EXPECT_EQ(window.DMMapView->Palette(), ProgramPalette());
    ASSERT_NE(Switches().SimpleStyleFile, nullptr);
    EXPECT_EQ(Switches().SimpleStyleFile->FileName(), Dir.File("simple.mst"));
    // The cast brings the pointer to the registry type before the comparison, so both sides are
    // addresses of the same base object.
    EXPECT_EQ(Switches().TableSets, static_cast<LinkedTableRegistry*>(Globals().TableSets.get()));
    EXPECT_EQ(Globals().HelpFile, Dir.Path() + "/MAPHLP.HLP");
}

TEST_F(StartupTest, DamagedPaletteOrStyleFileIsReportedInsteadOfStoppingTheStart)
{
    WriteSettings();
    // The word in the second column cannot be read as a number, so the file exists but fails to
    // load.
    WriteFileBytes(Dir.File("map.pal"), "255 red 0\n");
    // Seven bytes, one short of the eight-byte file without styles that loads in the test above.
    WriteFileBytes(Dir.File("simple.mst"), HexBytes("01 f0 00 00 00 00 05"));
    TMapWindow window;
    EXPECT_NO_THROW(window.FormCreate());

    // One message for the palette and one for the style file: a failure in the first does not keep
    // the second from being tried.
    EXPECT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(ProgramPalette(), nullptr);
    ASSERT_NE(Switches().SimpleStyleFile, nullptr);
}

// findset
TEST_F(StartupTest, SearchSettingsAreLoadedAndADamagedFileIsReported)
{
    WriteSettings();
    // Palette and style file are both present, so a message recorded in this test can only come
    // from the search settings.
    WriteFileBytes(Dir.File("map.pal"), "255 0 0\n");
    WriteFileBytes(Dir.File("simple.mst"), HexBytes("01 f0 00 00 00 00 00 00"));
    {
        // The list is saved by the program's own code, which gives a valid file to read back; the
        // block ends before the window is made.
        TDBFindList list;
        list.AddItem(std::make_unique<TDBFindItem>())->SetName("Участки");
        list.SaveToFile(Dir.File("DBFindSet.bin"));
    }
    {
        TMapWindow window;
        window.FormCreate();
        EXPECT_TRUE(Ui.Messages.empty());
        ASSERT_EQ(Globals().DBFindList->Count(), 1);
        EXPECT_EQ(Globals().DBFindList->GetItem(0)->Name(), "Участки");
    }
    // The loaded list belongs to Globals() and outlives the first window. Releasing it makes the
    // second start read the file anew instead of finding the list already there.
    ReleaseGlobals();
    // A list code other than 0: the start goes on with an empty list still
    // bound to the file.
    WriteFileBytes(Dir.File("DBFindSet.bin"), HexBytes("01 00 00 00 00 00 00 00 00 00"));
    TMapWindow window;
    EXPECT_NO_THROW(window.FormCreate());
    EXPECT_EQ(MessageTexts(Ui), std::vector<std::string>{"Несовпадение кода списка при чтении"});
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(Globals().DBFindList->Count(), 0);
    EXPECT_EQ(Globals().DBFindList->FileName(), Dir.File("DBFindSet.bin"));
}
// end findset

TEST_F(StartupTest, CreationSetsFormatsZoomLabelAndDefaults)
{
    WriteSettings();
    TMapWindow window;
    window.FormCreate();

    EXPECT_EQ(window.lbKorrect->text().toStdString(), "100%");
    // 25.4 mm to the inch divided by the pixels per inch gives millimetres per pixel. At 96 pixels
    // per inch, for example, that is about 0.2646.
    EXPECT_DOUBLE_EQ(window.DMMapView->ScaleCorrection(), 25.4 / TMapWindow::ScreenPixelsPerInch());
    EXPECT_DOUBLE_EQ(window.ViewParams().ZoomFactor, 1.0);
    EXPECT_EQ(window.ViewHistory().Count(), 0);
    EXPECT_EQ(window.LinkList().Count(), 0);
    EXPECT_EQ(window.SelectMode(), smFragment);
    EXPECT_FALSE(window.FirstActivated());

    const FormatSettings& f = ProgramFormatSettings();
    EXPECT_EQ(f.DecimalSeparator, '.');
    EXPECT_EQ(f.ThousandSeparator, ' ');
    EXPECT_EQ(f.ShortDateFormat, "dd.mm.yyyy");
    // Months are counted from 0, so index 9 is the tenth month.
    EXPECT_EQ(f.LongMonthNames[9], "октябрь");
    // 0 is Sunday, as the C library counts weekdays.
    EXPECT_EQ(f.LongDayNames[0], "воскресенье");
    EXPECT_EQ(f.ShortDayNames[1], "пн");
}

// Settings that lead to no start map. MapEdit and RecentMaps hold complete settings lines with
// their line breaks, appended below the matching section headers.
struct StartMapCase {
    // Also becomes the suffix of the test's name, for which GoogleTest accepts only letters,
    // digits and underscores.
    const char* Name;
    std::string MapEdit;
    std::string RecentMaps;
};

// GoogleTest finds this overload by the argument's type and prints the case name in its output;
// without it the struct would be shown as raw bytes.
void PrintTo(const StartMapCase& c, std::ostream* os)
{
    *os << c.Name;
}

class StartMapTest : public StartupTest, public ::testing::WithParamInterface<StartMapCase> {};

TEST_P(StartMapTest, WithoutAStartMapTheViewIsHiddenAndTheCaptionIsTheProgramName)
{
    const StartMapCase& c = GetParam();
    WriteSettings(c.MapEdit, "[RecentMapFiles]\r\n" + c.RecentMaps);
    TMapWindow window;
    window.FormCreate();
    // A caption that differs from the expected one, so the check below proves that the activation
    // sets it.
    window.setWindowTitle("other");
    ShowAndActivate(window);

    ASSERT_TRUE(window.FirstActivated());
    EXPECT_EQ(window.Map(), nullptr);
    EXPECT_EQ(window.windowTitle().toStdString(), "Vorlan");
    EXPECT_TRUE(window.DMMapView->isHidden());
    EXPECT_FALSE(window.DMMapView->AutoRedraw());
    ASSERT_NE(window.EditPanel(), nullptr);
    EXPECT_EQ(window.EditPanel()->Mode(), 7);
    EXPECT_EQ(window.EditPanel()->lbStatEdit()->text().toStdString(), "Выбор фрагмента");
    // A missing start map is skipped without a message.
    EXPECT_EQ(MessageTexts(Ui).size(), 2u); // palette and style file only
}

// VorlanOpenState selects the source of the start map: 1 takes DefaultsMap and 2 the recent list.
// The cases let each source fail, through an empty list or a file that is not there, and 7 is a
// value for which no map is opened.
INSTANTIATE_TEST_SUITE_P(
    StartMaps, StartMapTest,
    ::testing::Values(StartMapCase{"RecentListEmpty", "VorlanOpenState=2\r\n", "FileCount=0\r\n"},
                      StartMapCase{"RecentMapDeleted", "VorlanOpenState=2\r\n",
                                   "FileCount=1\r\nFileName0=/nonexistent/town.map\r\n"},
                      StartMapCase{"DefaultMapMissing", "VorlanOpenState=1\r\nDefaultsMap=/nonexistent/town.map\r\n",
                                   ""},
                      StartMapCase{"NoOpenState", "VorlanOpenState=7\r\n", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

struct OpenedMapCase {
    const char* Name;
    // "%s" stands for the map file's name.
    std::string MapEdit;
    std::string RecentMaps;
    // When true, the map is named through Requests() and not through the settings.
    bool Requested;
};

void PrintTo(const OpenedMapCase& c, std::ostream* os)
{
    *os << c.Name;
}

class OpenedMapTest : public StartupTest, public ::testing::WithParamInterface<OpenedMapCase> {};

TEST_P(OpenedMapTest, TheStartMapIsOpenedAndShown)
{
    const OpenedMapCase& c = GetParam();
    const std::string mapName = Dir.File("town.map");
    // An empty map is saved first, so the window has a real file to open.
    TMap().SaveAs(mapName);
    // Each pass searches again from the start of the text, so the loop ends only because the map's
    // name does not itself contain the placeholder. "DefaultsMap=%s" becomes "DefaultsMap="
    // followed by the full path of town.map.
    auto fill = [&](std::string text) {
        for (size_t at; (at = text.find("%s")) != std::string::npos;)
            text.replace(at, 2, mapName);
        return text;
    };
    WriteSettings(fill(c.MapEdit), "[RecentMapFiles]\r\n" + fill(c.RecentMaps));
    // The settings of this case name no map, so the one that is opened can only come from the
    // request.
    if (c.Requested) {
        Requests().MapRequest = true;
        Requests().MapFileName = mapName;
    }
    TMapWindow window;
    window.FormCreate();
    ShowAndActivate(window);

    ASSERT_NE(window.Map(), nullptr);
    EXPECT_FALSE(window.DMMapView->isHidden());
    EXPECT_TRUE(window.DMMapView->AutoRedraw());
    // With mouse tracking on, Qt delivers mouse moves to the view even while no button is pressed.
    EXPECT_TRUE(window.DMMapView->hasMouseTracking());
}

// In MostRecentMap the second entry names a file that does not exist, so the test passes only if
// entry 0 is the one opened.
INSTANTIATE_TEST_SUITE_P(
    StartMaps, OpenedMapTest,
    ::testing::Values(OpenedMapCase{"Requested", "VorlanOpenState=0\r\n", "", true},
                      OpenedMapCase{"DefaultMap", "VorlanOpenState=1\r\nDefaultsMap=%s\r\n", "", false},
                      OpenedMapCase{"MostRecentMap", "VorlanOpenState=2\r\n",
                                    "FileCount=2\r\nFileName0=%s\r\nFileName1=/nonexistent/old.map\r\n", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StartupTest, OpenStateThreeAsksForTheMapInTheStartFolder)
{
    WriteSettings("VorlanOpenState=3\r\nStartMapPath=" + Dir.Path() + "\r\n");
    TMapWindow window;
    window.FormCreate();
    std::string folder;
    bool asked = false;
    // The dialog opens from the first activation; the timer waits for it.
    QTimer closer;
    // A modal dialog runs its own event loop, in which this timer goes on firing. Ticks before the
    // dialog is up find no active modal widget and do nothing; the first tick that finds it notes
    // the folder and rejects it, which lets the activation go on.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<TFormMapOpen*>(QApplication::activeModalWidget())) {
            asked = true;
            folder = dialog->Folder();
            dialog->reject();
        }
    });
    closer.start(10);
    ShowAndActivate(window);
    closer.stop();

    EXPECT_TRUE(asked);
    // Only the beginning is compared, so a trailing separator or a subfolder of the start folder
    // is accepted too.
    EXPECT_EQ(folder.substr(0, Dir.Path().size()), Dir.Path());
    EXPECT_EQ(window.Map(), nullptr);
    EXPECT_TRUE(window.DMMapView->isHidden());
}

TEST_F(StartupTest, FirstActivationRunsOnceUntilTheFlagIsCleared)
{
    WriteSettings("VorlanOpenState=0\r\n");
    TMapWindow window;
    window.FormCreate();
    ShowAndActivate(window);
    TEditPanel* panel = window.EditPanel();
    ASSERT_NE(panel, nullptr);
    // Mode 3 serves as a marker: had the first-activation work run again, it would have put the
    // panel back to 7.
    panel->SetMode(3);
    window.FormActivate();
    EXPECT_EQ(panel->Mode(), 3);

    window.SetFirstActivated(false);
    window.FormActivate();
    // Running the first activation again reuses the existing panel and only resets its mode, so
    // pointers to the panel stay valid.
    EXPECT_EQ(window.EditPanel(), panel);
    EXPECT_EQ(panel->Mode(), 7);
}

struct UserControlsCase {
    const char* Name;
    int Level;
    std::vector<std::string> Rights;
    // Editor and Coordinates are the expected visibility of the controls, not input to the window.
    bool Editor;
    bool Coordinates;
};

void PrintTo(const UserControlsCase& c, std::ostream* os)
{
    *os << c.Name;
}

class UserControlsTest : public StartupTest, public ::testing::WithParamInterface<UserControlsCase> {};

TEST_P(UserControlsTest, EditorPrintAndCoordinateControlsFollowTheUser)
{
    const UserControlsCase& c = GetParam();
    WriteSettings("VorlanOpenState=0\r\n");
    SetUser(c.Level, c.Rights);
    TMapWindow window;
    window.FormCreate();
    ShowAndActivate(window);

    // The tool bar lays itself out again when the window changes size; a
    // control hidden there stays hidden.
    window.resize(window.width() + 60, window.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.sbEditObj->isVisible(), c.Editor);
    EXPECT_EQ(window.btPrintMap->isVisible(), c.Editor);
    // isHidden() looks only at the control's own state, while isVisible() also needs all its
    // parents to be shown. The coordinate controls are thus checked whether or not the bar or
    // panel around them is on screen.
    EXPECT_EQ(!window.Label2->isHidden(), c.Coordinates);
    EXPECT_EQ(!window.EditPanel()->sbTableKoord()->isHidden(), c.Coordinates);
    // Shown later by the coordinate display and the object status.
    EXPECT_TRUE(window.lbKrdX->isHidden());
    EXPECT_TRUE(window.lbKrdY->isHidden());
    EXPECT_TRUE(window.lbObjectKoord->isHidden());
    EXPECT_TRUE(window.bObjectKoord->isHidden());
}

// The editing and print buttons appear from level 1 on, while the coordinate controls depend only
// on the right and not on the level. The last case spells the right with a capital letter, so the
// comparison has to ignore case, for Cyrillic too.
INSTANTIATE_TEST_SUITE_P(Users, UserControlsTest,
                         ::testing::Values(UserControlsCase{"Level0", 0, {}, false, false},
                                           UserControlsCase{"Level0WithCoordinates", 0, {"координаты"}, false, true},
                                           UserControlsCase{"Level1", 1, {}, true, false},
                                           UserControlsCase{"Level3WithCoordinates", 3, {"Координаты"}, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StartupTest, CloseQueryWithoutMapAsksNothing)
{
    WriteSettings();
    TMapWindow window;
    window.FormCreate();
    // FormCreate has already reported the missing palette and style file; clearing them leaves
    // only what the close query adds.
    Ui.Messages.clear();

    EXPECT_TRUE(window.FormCloseQuery());
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_TRUE(Ui.Questions.empty());
}

TEST_F(StartupTest, CloseQueryWithAMapBeingEditedIsRefusedWithAWarning)
{
    WriteSettings();
    TMapWindow window;
    window.FormCreate();
    // The window takes over the map, which is why it is passed as a unique_ptr with the deleter
    // used for open maps.
    window.ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
    SetUser(1, {});
    window.SetEditorOn(true);
    Ui.Messages.clear();

    EXPECT_FALSE(window.FormCloseQuery());
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(Ui.Messages[0].Text, "Завершите редактирование карты!");
    // The refusal comes before the confirmation, so the user is not asked a question whose answer
    // could not be acted on.
    EXPECT_TRUE(Ui.Questions.empty());
    EXPECT_NE(window.Map(), nullptr);
}

TEST_F(StartupTest, CloseQueryWithAMapAsksForConfirmation)
{
    WriteSettings();
    TMapWindow window;
    window.FormCreate();
    window.ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
    Ui.Messages.clear();

    // A new map has no file name, and a failed save would bring up a second question. Exactly one
    // question therefore shows that Cancel ends the query before a save is attempted.
    Ui.Answers = {DialogResult::Cancel};
    EXPECT_FALSE(window.FormCloseQuery());
    ASSERT_EQ(Ui.Questions.size(), 1u);
    EXPECT_EQ(Ui.Questions[0], "Завершить работу с программой?");
    EXPECT_NE(window.Map(), nullptr);
}

TEST_F(StartupTest, DestructionWritesTheSettingsUnlessSwitchedOff)
{
    WriteSettings();
    {
        // The settings are written when the window is destroyed, so the window lives in a block of
        // its own and the file is read after it.
        TMapWindow window;
        window.FormCreate();
        Globals().Cfg->DefaultsMap = "written.map";
        EXPECT_NE(DatabaseGroups(), nullptr);
    }
    EXPECT_NE(ReadFileBytes(IniName()).find("DefaultsMap=written.map"), std::string::npos);
    // The window frees the database group tree it loaded.
    EXPECT_EQ(DatabaseGroups(), nullptr);

    // Restores the original file, so the second half does not start from what the first window
    // wrote.
    WriteSettings();
    {
        TMapWindow window;
        window.FormCreate();
        Globals().Cfg->DefaultsMap = "not-written.map";
        window.SetWriteSettingsAtExit(false);
    }
    EXPECT_EQ(ReadFileBytes(IniName()).find("not-written.map"), std::string::npos);
}

TEST_F(StartupTest, FailedLogOnEndsWithoutWritingTheSettings)
{
    bool loopRan = false;
    ProgramSteps steps;
    steps.LogOn = [] { return false; };
    steps.MessageLoop = [&](TMapWindow&) { loopRan = true; };
    // The process id keeps the channel name apart from those of other test processes running at
    // the same time.
    steps.ServerName = "vorlan-test-" + std::to_string(QCoreApplication::applicationPid());

    EXPECT_EQ(RunProgram(steps), 0);
    EXPECT_FALSE(loopRan);
    // This test writes no settings file of its own, so finding none afterwards proves that the run
    // did not write one.
    EXPECT_FALSE(FileExists(IniName()));
    EXPECT_EQ(Globals().FindAdress, nullptr);
}

// viewers
TEST_F(StartupTest, EmbeddedObjectFormLivesForTheWholeRun)
{
    bool madeBeforeLogOn = false;
    ProgramSteps steps;
    steps.LogOn = [&] {
        // The form exists only during the run, so its state is captured inside the log-on step and
        // checked after RunProgram has returned.
        madeBeforeLogOn = fmOleForm != nullptr && fmOleForm->isHidden();
        return false;
    };
    steps.ServerName = "vorlan-test-" + std::to_string(QCoreApplication::applicationPid());

    EXPECT_EQ(RunProgram(steps), 0);
    EXPECT_TRUE(madeBeforeLogOn);
    EXPECT_EQ(fmOleForm, nullptr);
}
// end viewers

TEST_F(StartupTest, SuccessfulLogOnMakesTheResidentWindowsAndWritesTheSettingsAtTheEnd)
{
    ProgramSteps steps;
    steps.LogOn = [] { return true; };
    std::vector<std::string> captions;
    // The windows are gone once RunProgram returns, so their captions are collected inside the
    // message loop. A window that was not made is entered as "none", which shows up in the
    // comparison instead of crashing the test.
    steps.MessageLoop = [&](TMapWindow&) {
        const ProgramGlobals& g = Globals();
        for (QWidget* w : std::initializer_list<QWidget*>{g.FindAdress.get(), g.fmSymKoord.get(), g.fmAddLayers.get(),
                                                          g.fmKoordGo.get(), g.fmSetFind.get(), g.MapNoteParam.get(),
                                                          g.LineAttrForm.get(), g.NoteFontForm.get(),
                                                          g.SetFilterForm.get(), g.SetRangeForm.get()})
            captions.push_back(w ? w->windowTitle().toStdString() : "none");
    };
    steps.ServerName = "vorlan-test-" + std::to_string(QCoreApplication::applicationPid());

    RunProgram(steps);
    EXPECT_EQ(captions, (std::vector<std::string>{"Поиск", "Каталог объектов", "Объединение слоев",
                                                  "координаты центра", "Настройка поиска по карте",
                                                  "Параметры слоя ссылок", "Настройка линии сноски",
                                                  "Параметры текста для слоя сносок", "Настройка фильтра",
                                                  "Область поиска объектов"}));
    EXPECT_TRUE(FileExists(IniName()));
    EXPECT_EQ(Globals().FindAdress, nullptr);
}

TEST_F(StartupTest, SecondStartHandsOverWithoutLogOnAndWithoutWritingTheSettings)
{
    // No settings file is written here, so OnlyOneInstance has its default, under which a second
    // start hands over. The test below clears it.
    const std::string serverName = "vorlan-test-handover-" + std::to_string(QCoreApplication::applicationPid());
    // Plays the instance that is already running: it listens in this process under the same server
    // name that the run is given below.
    HandOverChannel running(serverName);
    std::vector<StartupRequests> received;
    ASSERT_TRUE(running.Listen([&](const StartupRequests& r) { received.push_back(r); }));

    bool logOnAsked = false;
    ProgramSteps steps;
    steps.LogOn = [&] {
        logOnAsked = true;
        return true;
    };
    steps.MessageLoop = [](TMapWindow&) {};
    steps.ServerName = serverName;
    Requests().MapRequest = true;
    Requests().MapFileName = "/maps/town.map";

    RunProgram(steps);
    QElapsedTimer timer;
    timer.start();
    // The listener shares this thread, so the request reaches the callback only while events are
    // processed. The wait ends at the first request or after 3000 ms, in which case the size check
    // below fails.
    while (received.empty() && timer.elapsed() < 3000)
        QCoreApplication::processEvents();

    EXPECT_FALSE(logOnAsked);
    EXPECT_FALSE(FileExists(IniName()));
    EXPECT_TRUE(FileExists(Dir.File("TmpParam.txt")));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].MapFileName, "/maps/town.map");
    // The database group tree is not loaded by a process that hands over.
    EXPECT_EQ(DatabaseGroups(), nullptr);
}

TEST_F(StartupTest, WithOnlyOneInstanceClearASecondStartRunsInFull)
{
    WriteSettings("OnlyOneInstance=0\r\n");
    const std::string serverName = "vorlan-test-second-" + std::to_string(QCoreApplication::applicationPid());
    HandOverChannel running(serverName);
    std::vector<StartupRequests> received;
    ASSERT_TRUE(running.Listen([&](const StartupRequests& r) { received.push_back(r); }));

    bool logOnAsked = false;
    bool loopRan = false;
    ProgramSteps steps;
    steps.LogOn = [&] {
        logOnAsked = true;
        return true;
    };
    steps.MessageLoop = [&](TMapWindow&) { loopRan = true; };
    steps.ServerName = serverName;

    RunProgram(steps);
    // Gives a request that was handed over by mistake the chance to arrive before the list is
    // checked to be empty.
    QCoreApplication::processEvents();

    EXPECT_TRUE(logOnAsked);
    EXPECT_TRUE(loopRan);
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(FileExists(Dir.File("TmpParam.txt")));
}

TEST_F(StartupTest, ClosingWithAMapThatCannotBeSavedAsksWhetherToDropIt)
{
    WriteSettings();
    TMapWindow window;
    window.FormCreate();
    // A new map has no file name: its save fails.
    window.ShowMap(std::unique_ptr<TMap, OpenMapDeleter>(new TMap()));
    window.show();
    Ui.Questions.clear();

    // The first reply confirms leaving the program, the second answers whether to drop the map
    // that could not be saved. No keeps both the window and the map, and Closing() stays false, so
    // closing can be tried again.
    Ui.Answers = {DialogResult::Ok, DialogResult::No};
    EXPECT_FALSE(window.close());
    EXPECT_EQ(Ui.Questions.size(), 2u);
    EXPECT_NE(window.Map(), nullptr);
    EXPECT_FALSE(window.Closing());

    // The same sequence with Yes: the map is dropped unsaved and the window closes.
    Ui.Answers = {DialogResult::Ok, DialogResult::Yes};
    EXPECT_TRUE(window.close());
    EXPECT_EQ(window.Map(), nullptr);
    EXPECT_TRUE(window.Closing());
}

TEST_F(StartupTest, HintsOfControlsGoToTheHintLabel)
{
    WriteSettings();
    TMapWindow window;
    window.FormCreate();
    // Qt sends this event when the pointer enters a control, and passes it on to the parents until
    // one accepts it. Sending it through QApplication takes the same route from the button
    // upwards.
    QStatusTipEvent tip(QString::fromUtf8("Печать"));
    QApplication::sendEvent(window.btPrintMap, &tip);
    EXPECT_EQ(window.lblHint->text().toStdString(), "Печать");
}

TEST_F(StartupTest, LongHintsAreCutWithAnEllipsisAndShownWholeAsTheToolTip)
{
    WriteSettings();
    TMapWindow window;
    window.FormCreate();
    // Marks the first activation as done, so showing the window does not start the work tied to
    // it, such as opening a start map.
    window.SetFirstActivated(true);
    window.show();
    QCoreApplication::processEvents();
    const int width = window.width();
    QString hint;
    // Forty numbered pieces make a text of several hundred characters, enough to overflow the
    // label.
    for (int i = 1; i <= 40; ++i)
        hint += QString::fromUtf8("Слой %1 карты, ").arg(i);

    QStatusTipEvent tip(hint);
    QApplication::sendEvent(window.btPrintMap, &tip);
    QCoreApplication::processEvents();

    const QString shown = window.lblHint->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(window.lblHint->fontMetrics().horizontalAdvance(shown), window.lblHint->contentsRect().width());
    EXPECT_EQ(window.lblHint->toolTip(), hint);
    EXPECT_EQ(window.width(), width);
    // The window's minimum width must not follow the full text, or a long hint would force the
    // window to grow.
    EXPECT_LT(window.minimumSizeHint().width(), window.lblHint->fontMetrics().horizontalAdvance(hint));

    // A hint that fits is shown as it is, without a tool tip.
    QStatusTipEvent shortTip(QString::fromUtf8("Печать"));
    QApplication::sendEvent(window.btPrintMap, &shortTip);
    EXPECT_EQ(window.lblHint->text().toStdString(), "Печать");
    EXPECT_EQ(window.lblHint->toolTip().toStdString(), "");
}

TEST_F(StartupTest, WhatsNewShowsTheNewsFileOnlyWhenItExists)
{
    WriteSettings();
    TMapWindow window;
    window.FormCreate();

    bool shown = false;
    std::string news;
    std::string appName;
    // Reads the dialog while it is open and then rejects it, since acWhatsNewExecute does not
    // return before the dialog is closed.
    auto inspect = [&] {
        if (auto* dialog = dynamic_cast<TfmWhatsNew*>(QApplication::activeModalWidget())) {
            shown = true;
            news = dialog->mNews()->toPlainText().toStdString();
            appName = dialog->lbAppName()->text().toStdString();
            dialog->reject();
        }
    };
    window.acWhatsNewExecute();
    EXPECT_FALSE(shown);

    // The news file is stored in the ANSI code page, so the UTF-8 literal is converted before it
    // is written.
    WriteFileBytes(Dir.File("new.txt"), Utf8ToBytes("Версия 2\r\nНовые слои\r\n", CodePage::Ansi));
    // Queued before the call because the call blocks: the timer fires inside the dialog's own
    // event loop. Queued afterwards, it could not close the dialog.
    QTimer::singleShot(0, &window, inspect);
    window.acWhatsNewExecute();
    EXPECT_TRUE(shown);
    // The line breaks of the file come back as single line feeds, and the one at its end does not
    // add an empty last line.
    EXPECT_EQ(news, "Версия 2\nНовые слои");
    EXPECT_EQ(appName, "Vorlan");
}

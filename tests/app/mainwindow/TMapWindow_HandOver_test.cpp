/*
 * Drives a TMapWindow through start-up requests: opening the data view on request, taking over
 * what another start sends, and passing requests by channel or by file. The fixture points the
 * program folder at a temporary directory and builds a window. A test then fills Requests() or
 * hands a StartupRequests to WMHandOver and reads back the window's map and data view. Requests()
 * is program-wide and outlives a window, so set-up and tear-down both reset it. Messages and
 * questions are recorded in Ui, whose queued answers stand in for the user.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/shell/HandOverChannel.h"
#include "app/shell/StartupRequests.h"
#include "mapmodel/map/TMap.h"
#include "platform/files/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class WindowRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program file name comes before the window, because FormCreate looks for its start-up
        // files in that folder.
        SetProgramFileName(Dir.File("vorlan"));
        Requests() = StartupRequests{};
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        // Start-up reports the missing palette and style files of the bare
        // program folder; only what the requests bring counts here.
        Ui.Messages.clear();
        Ui.Questions.clear();
    }

    void TearDown() override
    {
        // The window goes first, while the requests and the program folder it worked with are
        // still in place.
        Window.reset();
        Requests() = StartupRequests{};
        SetProgramFileName("");
    }

    std::string WriteMap(const std::string& fileName, const std::string& mapName)
    {
        TMap map;
        map.SetName(mapName);
        map.SaveToFile(Dir.File(fileName));
        return Dir.File(fileName);
    }

    // Counts the presses of the data view's find-on-map button.
    void CountFindPlanPresses()
    {
        // The connection belongs to the button of one view, so a newly created window needs a new
        // call, made once its view exists.
        if (TDBViewForm* view = Window->DBViewForm())
            QObject::connect(view->sbFindPlan(), &QToolButton::clicked, [this] { ++FindPlanPresses; });
    }

    TempDir Dir;
    RecordingUi Ui;
    std::unique_ptr<TMapWindow> Window;
    int FindPlanPresses = 0;
};

// Serves as input and as expected value. The field name and value are filled in even when `record`
// is false, so a test can tell that the flag decides, not the filled fields.
StartupRequests DataViewRequests(bool record, bool show)
{
    StartupRequests r;
    r.DataViewRequest = true;
    r.DataViewName = "Улицы";
    r.RecordRequest = record;
    r.FieldName = "KOD";
    r.FieldValue = "12";
    r.ShowObjectRequest = show;
    return r;
}

TEST_F(WindowRequests, WithoutDataViewRequestNothingOpens)
{
    // DataViewRequest stays false here, so the two narrower flags alone must not create the view.
    Requests().RecordRequest = true;
    Requests().ShowObjectRequest = true;

    Window->RunDataViewRequest();

    EXPECT_EQ(Window->DBViewForm(), nullptr);
}

TEST_F(WindowRequests, DataViewRequestsGoAsFarAsTheyAreSet)
{
    // Each step needs the one before it: showing the object counts only together with a record. So
    // "show without record" expects no located field and 0 presses, while "record and show"
    // expects KOD and 1 press.
    struct {
        const char* What;
        bool Record;
        bool Show;
        const char* LocatedField;
        int Presses;
    } cases[] = {
        {"data view only", false, false, "", 0},
        {"show without record", false, true, "", 0},
        {"record", true, false, "KOD", 0},
        {"record and show", true, true, "KOD", 1},
    };
    for (const auto& c : cases) {
        // A fresh window for each case keeps the field located in one case from showing up in the
        // next.
        Window = std::make_unique<TMapWindow>();
        Window->FormCreate();
        Requests() = DataViewRequests(c.Record, c.Show);
        // The view is created ahead of the run so that the counter has a button to connect to.
        // Hiding it lets the visibility check below prove that the run itself shows it.
        Window->OpenDataViewByName("");
        Window->DBViewForm()->hide();
        FindPlanPresses = 0;
        CountFindPlanPresses();

        Window->RunDataViewRequest();

        TDBViewForm* view = Window->DBViewForm();
        ASSERT_NE(view, nullptr) << c.What;
        EXPECT_TRUE(view->isVisible()) << c.What;
        // No map is open: the window follows no data.
        EXPECT_EQ(view->windowTitle().toStdString(), "Нет связанных данных") << c.What;
        EXPECT_EQ(view->RequestedDataBase(), "Улицы") << c.What;
        EXPECT_EQ(view->LocatedField(), c.LocatedField) << c.What;
        EXPECT_EQ(FindPlanPresses, c.Presses) << c.What;
        // The requests stay set once carried out.
        EXPECT_EQ(Requests(), DataViewRequests(c.Record, c.Show)) << c.What;
    }
}

TEST_F(WindowRequests, UnfinishedRecordEditKeepsTheDatabase)
{
    Window->OpenDataViewByName("Дома");
    TDBViewForm* view = Window->DBViewForm();
    ASSERT_TRUE(view->isVisible());
    // Edit mode stands for a record still being changed; switching the database now would lose
    // that edit, so the second open must only warn.
    view->SetEditMode(true);

    Window->OpenDataViewByName("Улицы");

    EXPECT_EQ(view->RequestedDataBase(), "Дома");
    ASSERT_EQ(Ui.Messages.size(), 1u);
    EXPECT_EQ(Ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(Ui.Messages[0].Text, "Редактирование базы данных не закончено!");
}

TEST_F(WindowRequests, HandOverOpensTheMapAndThenTheDataView)
{
    StartupRequests received = DataViewRequests(true, false);
    received.MapRequest = true;
    received.MapFileName = WriteMap("town.map", "Город");

    // Called directly, without a channel. The requests received also replace the window's own in
    // Requests(), which the last check compares.
    Window->WMHandOver(received);

    ASSERT_NE(Window->Map(), nullptr);
    EXPECT_EQ(Window->Map()->Name(), "Город");
    ASSERT_NE(Window->DBViewForm(), nullptr);
    EXPECT_EQ(Window->DBViewForm()->LocatedValue(), "12");
    EXPECT_EQ(Requests(), received);
}

TEST_F(WindowRequests, HandOverWithMissingMapStillOpensTheDataView)
{
    // A map is open beforehand, so the test can see that the missing lost.map neither replaces it
    // nor brings up a message.
    ASSERT_TRUE(Window->OpenMapFile(WriteMap("town.map", "Город")));
    StartupRequests received = DataViewRequests(false, false);
    received.MapRequest = true;
    received.MapFileName = Dir.File("lost.map");

    Window->WMHandOver(received);

    ASSERT_NE(Window->Map(), nullptr);
    EXPECT_EQ(Window->Map()->Name(), "Город");
    EXPECT_NE(Window->DBViewForm(), nullptr);
    EXPECT_TRUE(Ui.Messages.empty());
}

TEST_F(WindowRequests, HandOverStopsWhenTheOpenMapCannotBeClosed)
{
    // A map whose folder went away cannot be saved; the user keeps it.
    std::filesystem::create_directory(Dir.File("gone"));
    ASSERT_TRUE(Window->OpenMapFile(WriteMap("gone/town.map", "Город")));
    std::filesystem::remove_all(Dir.File("gone"));
    const TMap* open = Window->Map();
    Ui.Messages.clear();
    // The answer No to the question after the failed save keeps the map. The hand-over then ends
    // before its data view part, so no view may exist afterwards.
    Ui.Answers = {DialogResult::No};
    StartupRequests received = DataViewRequests(false, false);
    received.MapRequest = true;
    received.MapFileName = WriteMap("other.map", "Другая");

    Window->WMHandOver(received);

    EXPECT_EQ(Window->Map(), open);
    EXPECT_EQ(Window->DBViewForm(), nullptr);
}

TEST_F(WindowRequests, ListenerCarriesOutWhatASecondStartSends)
{
    const std::string name = Dir.File("ho");
    ASSERT_TRUE(Window->StartHandOverListener(name));
    // -1 means that the sender has not finished. It is atomic because the sender thread writes it
    // while the loop below reads it.
    std::atomic<int> sent{-1};

    // Sending waits for the receiver, so it runs on its own thread while this one processes the
    // events through which the window takes the requests.
    std::thread sender([&] { sent = HandOverChannel(name).SendRequests(DataViewRequests(false, false), 5000); });
    QElapsedTimer timer;
    timer.start();
    // Both ends must be done: the sender has its result and the view exists. The limit of 10000 ms
    // keeps a lost request from hanging the test here.
    while ((sent < 0 || !Window->DBViewForm()) && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    sender.join();

    EXPECT_EQ(sent, 1);
    ASSERT_NE(Window->DBViewForm(), nullptr);
    EXPECT_EQ(Window->DBViewForm()->RequestedDataBase(), "Улицы");
}

TEST_F(WindowRequests, SecondListenerOnALiveNameFails)
{
    const std::string name = Dir.File("ho");
    ASSERT_TRUE(Window->StartHandOverListener(name));
    TMapWindow second;

    EXPECT_FALSE(second.StartHandOverListener(name));
}

TEST_F(WindowRequests, HandOverFileLiesInTheProgramFolder)
{
    Requests() = DataViewRequests(true, true);

    ASSERT_TRUE(Window->WriteHandOverFile());
    // Emptied between writing and reading, so that the equality below can come only from the file.
    Requests() = StartupRequests{};
    ASSERT_TRUE(Window->ReadHandOverFile());

    EXPECT_TRUE(std::filesystem::exists(Dir.File("TmpParam.txt")));
    EXPECT_EQ(Requests(), DataViewRequests(true, true));
}

} // namespace

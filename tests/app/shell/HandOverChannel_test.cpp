/*
 * Checks how a second start of the program hands its requests to the instance already running,
 * from the bytes of one message up to two real processes. The listener lives in the test's own
 * thread and puts what arrives into `Received`; the sender runs in that thread, in another one or
 * as a child process. Since the listener works through Qt events, a test that expects a delivery
 * has to keep them running with RunEventsUntil while the sender waits. The last tests only work
 * out socket names and open no channel.
 */
#include "app/shell/HandOverChannel.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Lets the listener's events run until the condition holds or time is up.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    // A condition that is never true turns this into a plain wait of timeoutMs with events
    // running. The condition is asked once more after the loop, so one that comes true in the last
    // round still counts.
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Holds what a line-based format would lose: an empty name, a line break inside a value, and
// Cyrillic text. Only a message that keeps lengths and bytes exactly comes back equal.
StartupRequests SampleRequests()
{
    StartupRequests r;
    r.MapRequest = true;
    r.MapFileName = "/карты/город.map";
    r.DataViewRequest = true;
    r.DataViewName = "Улицы";
    r.RecordRequest = true;
    r.FieldName = "";
    r.FieldValue = "строка\r\nс переводом";
    r.ShowObjectRequest = true;
    return r;
}

// A socket file with nobody behind it, as a crashed instance leaves it.
void MakeStaleSocket(const std::string& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    // bind creates the file and close leaves it there. Connecting is then refused, which is a
    // different failure from a name with no file at all.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(path));
}

class HandOver : public ::testing::Test {
protected:
    std::string Name() const { return Dir.File("ho"); }
    HandOverChannel::Receiver Collect()
    {
        return [this](const StartupRequests& r) { Received.push_back(r); };
    }

    TempDir Dir;
    std::vector<StartupRequests> Received;
};

TEST(HandOverChannel, MessageCarriesEveryRequestWhole)
{
    StartupRequests decoded;
    ASSERT_TRUE(HandOverChannel::DecodeMessage(HandOverChannel::EncodeMessage(SampleRequests()), decoded));
    EXPECT_EQ(decoded, SampleRequests());
}

TEST(HandOverChannel, DamagedMessagesAreRefused)
{
    const std::string good = HandOverChannel::EncodeMessage(SampleRequests());
    // Bytes 8 to 11 end the 12-byte header. With 0xFF in the first and 0x7F in the last, the
    // stated payload size is huge in either byte order, while the message itself stays short.
    std::string hugeSize = good;
    hugeSize[8] = '\xFF';
    hugeSize[11] = '\x7F';
    std::string fieldPastEnd = good;
    // The first byte after the header. The total length stays right, so only a check inside the
    // payload can refuse this one.
    fieldPastEnd[12] = '\x40';
    struct {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 12)},
        {"other magic", "X" + good.substr(1)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"trailing byte", good + "x"},
        {"payload size beyond the cap", hugeSize},
        {"field beyond the payload", fieldPastEnd},
    };
    for (const auto& c : cases) {
        // Filled beforehand to catch a decoder that writes some fields before it finds the damage:
        // a refusal must leave the target as it was.
        StartupRequests decoded = SampleRequests();
        EXPECT_FALSE(HandOverChannel::DecodeMessage(c.Bytes, decoded)) << c.What;
        EXPECT_EQ(decoded, SampleRequests()) << c.What;
    }
}

TEST_F(HandOver, NoInstanceWithoutListener)
{
    EXPECT_FALSE(HandOverChannel(Name()).FindRunningInstance(200));
    EXPECT_FALSE(HandOverChannel(Name()).SendRequests(SampleRequests(), 200));
}

TEST_F(HandOver, StaleSocketCountsAsNoInstanceAndIsReplaced)
{
    MakeStaleSocket(Name());

    EXPECT_FALSE(HandOverChannel(Name()).FindRunningInstance(200));
    HandOverChannel listener(Name());
    ASSERT_TRUE(listener.Listen(Collect()));
    EXPECT_TRUE(HandOverChannel(Name()).FindRunningInstance(200));
}

TEST_F(HandOver, SecondListenerDoesNotTakeALiveName)
{
    HandOverChannel first(Name());
    ASSERT_TRUE(first.Listen(Collect()));

    HandOverChannel second(Name());
    EXPECT_FALSE(second.Listen(Collect()));
    EXPECT_FALSE(second.Listening());
    // The failed attempt must not have removed the first listener's socket file either; the probe
    // below would notice that.
    EXPECT_TRUE(first.Listening());
    EXPECT_TRUE(HandOverChannel(Name()).FindRunningInstance(200));
}

TEST_F(HandOver, NameIsFreeAgainWhenTheListenerGoes)
{
    {
        HandOverChannel listener(Name());
        ASSERT_TRUE(listener.Listen(Collect()));
    }
    EXPECT_FALSE(HandOverChannel(Name()).FindRunningInstance(200));
}

TEST_F(HandOver, ListenerReceivesWhatAnotherThreadSends)
{
    HandOverChannel listener(Name());
    ASSERT_TRUE(listener.Listen(Collect()));
    std::atomic<int> sent{-1};

    std::thread sender([&] { sent = HandOverChannel(Name()).SendRequests(SampleRequests(), 5000) ? 1 : 0; });
    bool done = RunEventsUntil([&] { return sent >= 0 && !Received.empty(); });
    // Joined before the first ASSERT, which leaves the test on failure: destroying a thread that
    // is still joinable ends the whole test program.
    sender.join();

    ASSERT_TRUE(done);
    EXPECT_EQ(sent, 1);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0], SampleRequests());
}

TEST_F(HandOver, ConnectionWithoutMessageIsDroppedQuietly)
{
    HandOverChannel listener(Name());
    ASSERT_TRUE(listener.Listen(Collect()));

    // FindRunningInstance connects and leaves without a word.
    std::thread prober([&] { HandOverChannel(Name()).FindRunningInstance(2000); });
    // Never true, so events run for the full 300 ms, giving the listener time to see the
    // connection come and go.
    RunEventsUntil([] { return false; }, 300);
    prober.join();

    EXPECT_TRUE(Received.empty());
    EXPECT_TRUE(listener.Listening());
}

// A second start of the program in its own process and folder: its map
// argument is relative to its own current folder.
class HandOverBetweenProcesses : public HandOver {
protected:
    // Gives the sender's exit code, or -1 when it crashed or had to be killed after 15 seconds.
    // The sender itself returns 0, 1 or 2, so -1 cannot be mistaken for its answer.
    int RunSender(const QStringList& arguments, const std::string& workingFolder)
    {
        QProcess sender;
        sender.setWorkingDirectory(QString::fromStdString(workingFolder));
        sender.start(QStringLiteral(VORLAN_HANDOVER_SENDER), arguments);
        EXPECT_TRUE(sender.waitForStarted(5000));
        // The listener answers through this process's events, so they must
        // run while the sender waits.
        RunEventsUntil([&] { return sender.state() == QProcess::NotRunning; }, 15000);
        if (sender.state() != QProcess::NotRunning) {
            sender.kill();
            sender.waitForFinished(2000);
            return -1;
        }
        return sender.exitStatus() == QProcess::NormalExit ? sender.exitCode() : -1;
    }
};

TEST_F(HandOverBetweenProcesses, RequestsOfTheSecondStartReachTheFirst)
{
    std::filesystem::create_directory(Dir.File("second"));
    WriteFileBytes(Dir.File("second/town.map"), "map");
    HandOverChannel listener(Name());
    ASSERT_TRUE(listener.Listen(Collect()));

    int exitCode = RunSender({QString::fromStdString(Name()), "town.map", "-dv:\"Улицы\"", "-dg:KOD=7", "-do"},
                             Dir.File("second"));

    EXPECT_EQ(exitCode, 0);
    // No events run after the sender has ended, so the requests must have been delivered by then.
    ASSERT_EQ(Received.size(), 1u);
    const StartupRequests& r = Received[0];
    EXPECT_TRUE(r.MapRequest);
    // The sender was given the bare name and had to resolve it in its own folder before sending,
    // as this process has another current folder.
    EXPECT_EQ(std::filesystem::path(r.MapFileName), std::filesystem::canonical(Dir.File("second/town.map")));
    EXPECT_EQ(r.DataViewName, "Улицы");
    EXPECT_EQ(r.FieldName, "KOD");
    EXPECT_EQ(r.FieldValue, "7");
    EXPECT_TRUE(r.ShowObjectRequest);
}

TEST_F(HandOverBetweenProcesses, SecondStartWithoutRunningInstanceIsTold)
{
    EXPECT_EQ(RunSender({QString::fromStdString(Name()), "-dv:A"}, Dir.Path()), 1);
}

TEST_F(HandOverBetweenProcesses, AnotherUsersStartIsNotTaken)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "switching to another user needs root";
    // The folder must be reachable for the other user, so that only the
    // channel itself can turn it away.
    std::filesystem::permissions(Dir.Path(), std::filesystem::perms::all);
    HandOverChannel listener(Name());
    ASSERT_TRUE(listener.Listen(Collect()));

    int exitCode = RunSender({QString::fromStdString(Name()), "--uid", "65534", "-dv:A"}, "/");

    // 1 and not 2: the switch of user worked, and it was the sending that failed. The 200 ms
    // afterwards let a late delivery show itself.
    EXPECT_EQ(exitCode, 1);
    RunEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(Received.empty());
}

// One instance per user and display: the name carries both, and whatever
// the environment holds it stays one plain file name in the runtime folder.
TEST(HandOverChannel, NameCarriesTheUserAndTheDisplay)
{
    struct Case {
        const char* Platform;
        const char* X11;
        const char* Wayland;
        const char* Expected;
    };
    const std::string longName(100, 'w');
    // Each row goes through DisplayName and then ServerNameFor with user 1000. From ":0.1" the
    // screen is dropped and the colon becomes an underscore, giving "_0". Replacement goes by
    // byte: in the last row seven two-byte letters and a blank make fifteen underscores before the
    // 1.
    const Case cases[] = {
        {"xcb", ":0", "", "TMapWindow-1000-_0"},
        {"xcb", ":1", "", "TMapWindow-1000-_1"},
        // Screens of one display are one display.
        {"xcb", ":0.1", "", "TMapWindow-1000-_0"},
        {"xcb", "localhost:10.0", "wayland-0", "TMapWindow-1000-localhost_10"},
        {"xcb", "host.example:2", "", "TMapWindow-1000-host.example_2"},
        // The platform decides which display counts, not what is set.
        {"wayland", ":0", "wayland-1", "TMapWindow-1000-wayland-1"},
        {"wayland-egl", ":0", "", "TMapWindow-1000-wayland-0"},
        {"wayland", "", "/run/user/1000/wayland-0", "TMapWindow-1000-_run_user_1000_wayland-0"},
        {"offscreen", ":0", "wayland-0", "TMapWindow-1000-offscreen"},
        {"vnc", "", "", "TMapWindow-1000-vnc"},
        // No GUI application: what the session offers, Wayland first.
        {"", ":0", "wayland-0", "TMapWindow-1000-wayland-0"},
        {"", ":3.0", "", "TMapWindow-1000-_3"},
        {"", "", "", "TMapWindow-1000"},
        // Nothing from the environment reaches the path as a folder or
        // breaks the name.
        {"xcb", "../../etc/x:0", "", "TMapWindow-1000-.._.._etc_x_0"},
        {"wayland", "", "дисплей 1", "TMapWindow-1000-_______________1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Platform) + " | " + c.X11 + " | " + c.Wayland);
        EXPECT_EQ(HandOverChannel::ServerNameFor(1000, HandOverChannel::DisplayName(c.Platform, c.X11, c.Wayland)),
                  c.Expected);
    }
    // Only the display part is shortened; the prefix and the user id stay whole.
    const std::string cut = HandOverChannel::ServerNameFor(7, longName);
    EXPECT_EQ(cut, "TMapWindow-7-" + longName.substr(0, HandOverChannel::MAX_DISPLAY_PART));
}

TEST(HandOverChannel, DefaultNameCarriesTheWindowClassTheUserAndThisDisplay)
{
    std::string name = HandOverChannel::DefaultServerName();
    // The tests run on the offscreen platform.
    std::string expected = "TMapWindow-" + std::to_string(::geteuid()) + "-offscreen";
    // Only the end is compared, as the start of the name is not fixed here. The size check keeps
    // the subtraction below from wrapping around.
    ASSERT_GE(name.size(), expected.size());
    EXPECT_EQ(name.substr(name.size() - expected.size()), expected);
}

} // namespace

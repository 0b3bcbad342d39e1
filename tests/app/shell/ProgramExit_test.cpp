// The real program, started in a process of its own on a virtual X display
// with the demo map, logged on and ended through "Выход" as the user ends
// it: the keys go through the X server (xdotool), so the program's own
// message loop, message boxes and shut-down run unchanged.

#include "samples/DemoMapWriter.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramMain.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TStyleFiles.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/UiHooks.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/mainwindow/MapWindowTestSupport.h"
#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const XVFB = "/usr/bin/Xvfb";
const char* const XDOTOOL = "/usr/bin/xdotool";
// Start-up and shut-down run under the sanitizers: generous waits for the
// windows to come, a few seconds for the end.
constexpr int WINDOW_WAIT_MS = 60000;
constexpr int EXIT_WAIT_MS = 10000;

// A virtual X server on a display number of its own choosing, so tests in
// parallel never meet.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        FServer.setProgram(XVFB);
        FServer.setArguments({"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        FServer.start();
        if (!FServer.waitForStarted(10000))
            return;
        QByteArray number;
        QElapsedTimer timer;
        timer.start();
        while (!number.contains('\n') && timer.elapsed() < 20000 && FServer.state() == QProcess::Running) {
            FServer.waitForReadyRead(200);
            number += FServer.readAllStandardOutput();
        }
        if (number.contains('\n'))
            FName = ":" + number.trimmed().toStdString();
    }
    ~VirtualDisplay()
    {
        if (FServer.state() == QProcess::NotRunning)
            return;
        FServer.terminate();
        if (!FServer.waitForFinished(5000)) {
            FServer.kill();
            FServer.waitForFinished(5000);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":<n>", or empty when the server did not start.
    const std::string& Name() const { return FName; }

private:
    QProcess FServer;
    std::string FName;
};

// The program as a user would run it: a copy of the executable in a folder
// of its own, so that the settings beside it are the test's.
class ProgramExit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(XVFB)) << "Xvfb (xvfb) is not installed";
        ASSERT_TRUE(std::filesystem::exists(XDOTOOL)) << "xdotool is not installed";
        Program = Dir.File("vorlan");
        // A hard link where the folders share a file system, else a copy.
        if (::link(VORLAN_PROGRAM, Program.c_str()) != 0)
            std::filesystem::copy_file(VORLAN_PROGRAM, Program);
        Runtime = Dir.File("run");
        ASSERT_EQ(::mkdir(Runtime.c_str(), 0700), 0);
        const DemoFiles files = WriteDemoMap(Dir.File("demo"));
        DemoMap = files.Map;
        WriteDemoSettings(files, Settings());
    }
    void TearDown() override
    {
        if (Child.state() != QProcess::NotRunning) {
            Child.kill();
            Child.waitForFinished(5000);
        }
    }

    std::string Settings() const { return Dir.File("vorlan.ini"); }

    QProcessEnvironment ChildEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(X.Name()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(Runtime));
        return env;
    }

    // xdotool's output, or nothing when it failed.
    std::optional<std::string> Xdo(const QStringList& arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(ChildEnvironment());
        tool.start(XDOTOOL, arguments);
        if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return std::nullopt;
        return tool.readAllStandardOutput().trimmed().toStdString();
    }

    struct Window {
        std::string Id;
        std::string Title;
    };

    // The program's windows on screen, with their titles.
    std::vector<Window> ProgramWindows() const
    {
        std::vector<Window> windows;
        const auto ids = Xdo({"search", "--onlyvisible", "--pid", QString::number(Child.processId()), ""});
        if (!ids)
            return windows;
        for (const QString& id : QString::fromStdString(*ids).split('\n', Qt::SkipEmptyParts)) {
            const auto title = Xdo({"getwindowname", id});
            windows.push_back({id.toStdString(), title.value_or("")});
        }
        return windows;
    }

    std::string Titles() const
    {
        std::string all;
        for (const Window& w : ProgramWindows())
            all += " \"" + w.Title + "\"";
        return all;
    }

    // The first window on screen whose title satisfies `wanted`, while the
    // program runs.
    std::optional<Window> WaitForWindow(const std::function<bool(const std::string&)>& wanted)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WINDOW_WAIT_MS && Child.state() == QProcess::Running) {
            for (const Window& w : ProgramWindows())
                if (wanted(w.Title))
                    return w;
            Child.waitForFinished(200);
        }
        return std::nullopt;
    }

    // Gives the window the keyboard (there is no window manager to do it)
    // and waits until the server says it has it.
    bool Focus(const Window& window) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            Xdo({"windowfocus", QString::fromStdString(window.Id)});
            if (Xdo({"getwindowfocus"}) == window.Id)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    bool Keys(const Window& window, const QStringList& keys) const
    {
        return Focus(window) && Xdo(QStringList{"key", "--clearmodifiers"} + keys).has_value();
    }

    bool Type(const Window& window, const QString& text) const
    {
        return Focus(window) && Xdo({"type", "--clearmodifiers", text}).has_value();
    }

    // Qt adds the program's display name to the window titles.
    static std::function<bool(const std::string&)> TitleIs(const std::string& title)
    {
        return [title](const std::string& t) { return t == title || t == title + " — Электронная карта"; };
    }

    std::string SocketsInRuntime() const
    {
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator(Runtime))
            names += entry.path().filename().string() + " ";
        return names;
    }

    TempDir Dir;
    VirtualDisplay X;
    std::string Program;
    std::string Runtime;
    std::string DemoMap;
    QProcess Child;
};

TEST_F(ProgramExit, ExitWithAMapOpenEndsTheProgramAndWritesTheSettings)
{
    ASSERT_FALSE(X.Name().empty()) << "the virtual X server did not start";
    const std::string settingsBefore = ReadFileBytes(Settings());
    ASSERT_EQ(settingsBefore.find("[RecentMapFiles]"), std::string::npos);

    Child.setProcessEnvironment(ChildEnvironment());
    Child.setWorkingDirectory(QString::fromStdString(Dir.Path()));
    Child.setProcessChannelMode(QProcess::ForwardedChannels);
    Child.start(QString::fromStdString(Program), {});
    ASSERT_TRUE(Child.waitForStarted(10000));

    // Log on as the demo user: the password field has the keyboard, the
    // name field comes before it.
    const auto logOn = WaitForWindow(TitleIs("Представьтесь, пожалуйста"));
    ASSERT_TRUE(logOn) << "no log-on dialog; windows:" << Titles();
    ASSERT_TRUE(Keys(*logOn, {"shift+Tab", "ctrl+a"}));
    ASSERT_TRUE(Type(*logOn, DEMO_LOGIN));
    ASSERT_TRUE(Keys(*logOn, {"Tab"}));
    ASSERT_TRUE(Type(*logOn, DEMO_PASSWORD));
    ASSERT_TRUE(Keys(*logOn, {"Return"}));

    // The main window with the demo map open.
    const auto main = WaitForWindow(TitleIs("Демонстрационный план-просмотр карты"));
    ASSERT_TRUE(main) << "the demo map did not open; windows:" << Titles();
    // While it runs, the program holds the channel of its user and display.
    const std::string channel = "TMapWindow-" + std::to_string(::geteuid()) + "-_" + X.Name().substr(1);
    EXPECT_TRUE(std::filesystem::exists(Runtime + "/" + channel)) << SocketsInRuntime();

    // "Выход" (Alt+X), and OK on the question.
    ASSERT_TRUE(Keys(*main, {"alt+x"}));
    const auto question = WaitForWindow(TitleIs("Подтверждение"));
    ASSERT_TRUE(question) << "no question; windows:" << Titles();
    ASSERT_TRUE(Keys(*question, {"Return"}));

    const bool ended = Child.state() == QProcess::NotRunning || Child.waitForFinished(EXIT_WAIT_MS);
    ASSERT_TRUE(ended) << "the program still runs after the exit; windows:" << Titles();
    EXPECT_EQ(Child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Child.exitCode(), 0);

    // The settings were written at the end: the recent list names the map
    // that was open.
    const std::string settingsAfter = ReadFileBytes(Settings());
    const size_t recent = settingsAfter.find("[RecentMapFiles]");
    ASSERT_NE(recent, std::string::npos) << settingsAfter;
    EXPECT_NE(settingsAfter.find(DemoMap, recent), std::string::npos) << settingsAfter;
    // And the channel is free for the next start.
    EXPECT_FALSE(std::filesystem::exists(Runtime + "/" + channel)) << SocketsInRuntime();
}

// "Выход" while the map draws: the draw lets events run, so the close
// arrives from inside it. The draw is stopped and the close then carried out
// (the question asked once, the map saved and closed), not refused after
// the user said OK.
TEST(ProgramExitDuringDraw, CloseFromInsideADrawStopsItAndCloses)
{
    TempDir dir;
    const MapSwitches saved = Switches();
    const DemoFiles files = WriteDemoMap(dir.File("demo"));
    SetProgramFileName(dir.File("vorlan"));
    WriteDemoSettings(files, dir.File("vorlan.ini"));
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool closedWhileDrawing = false;
    bool closedAfterwards = false;
    bool mapClosed = false;
    {
        ScriptedLogOn dialog({{DEMO_LOGIN, DEMO_PASSWORD}});
        ProgramSteps steps;
        steps.ServerName = dir.File("channel");
        steps.MessageLoop = [&](TMapWindow& window) {
            window.resize(900, 700);
            window.show();
            window.FormActivate();
            ASSERT_NE(window.Map(), nullptr);
            UiHooks hooks;
            hooks.Message = [&](MessageKind, const std::string& text) { messages.push_back(text); };
            hooks.Question = [&](MessageKind, const std::string& text, DialogButtons) {
                questions.push_back(text);
                return DialogResult::Ok;
            };
            // The exit command reaches the window at the first chance the
            // draw gives events to run.
            hooks.ProcessMessages = [&] {
                if (!closedWhileDrawing && window.DMMapView->Drawing()) {
                    closedWhileDrawing = true;
                    window.close();
                }
            };
            const UiHooks old = InstallUiHooks(hooks);
            window.DMMapView->RedrawMap();
            for (int i = 0; i < 200 && window.isVisible(); ++i)
                QCoreApplication::processEvents();
            closedAfterwards = window.isHidden() && window.Closing();
            mapClosed = window.Map() == nullptr;
            InstallUiHooks(old);
        };
        RunProgram(steps);
    }
    ReleaseProgramState();
    StyleFiles().Clear();
    ClearTableFieldCache();
    Switches() = saved;

    ASSERT_TRUE(closedWhileDrawing) << "the draw let no events run";
    EXPECT_TRUE(closedAfterwards);
    EXPECT_TRUE(mapClosed);
    EXPECT_EQ(questions, std::vector<std::string>{"Завершить работу с программой?"});
    EXPECT_TRUE(messages.empty()) << messages.front();
}

} // namespace

#include "app/shell/ProgramMain.h"

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/HandOverChannel.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TStartForm.h"
#include "app/shell/TVorlanCfg.h"
#include "app/shell/TfmWhatsNew.h"
#include "app/users/LogOn.h"
#include "app/users/MUser.h"
#include "database/recordview/TfmOleForm.h"
#include "foundation/ui/WidgetUiHooks.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <clocale>
#include <memory>

namespace {

// Ends the message loop once the main window has really closed; the resident
// tool windows must not keep the program alive after it. The decision waits
// for the window to be hidden by an accepted close: the close event itself
// asks its questions in message boxes with event loops of their own, so
// anything decided while it runs would see the window still open. A window
// hidden for any other reason (the view commands hide it) has not closed.
// The loop is left with exit, not quit: quit first asks every other visible
// window to close and gives up when one stays, and no window but the main
// one decides the program's end.
class QuitWhenClosed : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            auto* window = static_cast<TMapWindow*>(watched);
            QTimer::singleShot(0, window, [window] {
                if (window->isHidden() && window->Closing())
                    QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

void RunMessageLoop(TMapWindow& window)
{
    QApplication::setQuitOnLastWindowClosed(false);
    QuitWhenClosed quitWhenClosed;
    window.installEventFilter(&quitWhenClosed);
    window.show();
    QApplication::exec();
    window.removeEventFilter(&quitWhenClosed);
}

bool RunLogOn(const ProgramSteps& steps)
{
    // A users file that cannot be read ends the program like a refused
    // log-on, after its error was shown.
    try {
        return steps.LogOn ? steps.LogOn() : LogOnUser();
    } catch (const Exception& e) {
        ShowError(e.what());
        return false;
    }
}

} // namespace

int RunProgram(const ProgramSteps& steps)
{
    ProgramGlobals& g = Globals();
    {
        // Only another instance can be found: this one does not listen yet.
        HandOverChannel probe(steps.ServerName);
        g.RunningInstanceName = probe.ServerName();
        g.RunningInstanceFound = probe.FindRunningInstance();
    }

    QApplication::setApplicationDisplayName(QString::fromUtf8("Электронная карта"));

    auto splash = std::make_unique<TStartForm>();
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    {
        TMapWindow window;
        window.FormCreate();
        // Created hidden; shown only by its command.
        auto whatsNew = std::make_unique<TfmWhatsNew>();
        // The owner of the documents' embedded objects, for the whole run.
        auto oleForm = std::make_unique<TfmOleForm>();

        const bool handOver = g.Cfg->OnlyOneInstance && g.RunningInstanceFound;
        // The hand-over was sent while the window was made; the running
        // instance brings its own window to the front when it takes it.
        const bool loggedOn = !handOver && RunLogOn(steps);
        if (loggedOn) {
            window.StartHandOverListener(steps.ServerName);
            CreateResidentWindows();
            splash.reset();
            if (steps.MessageLoop)
                steps.MessageLoop(window);
            else
                RunMessageLoop(window);
        } else {
            splash.reset();
            // The running instance, or the next start, owns the settings:
            // this process must not write over them.
            window.SetWriteSettingsAtExit(false);
        }
        whatsNew.reset();
        oleForm.reset();
        // The window's destruction runs FormDestroy, which writes the
        // settings.
    }
    ReleaseGlobals();
    return 0;
}

bool LoadQtTranslations()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    // Owned by the application object, so it goes with it.
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

int ProgramMain(int argc, char** argv)
{
    QApplication application(argc, argv);
    LoadQtTranslations();
    // Qt takes the user's locale for the C library; numbers in files and in
    // messages always use ".", so the numeric part goes back to "C".
    std::setlocale(LC_NUMERIC, "C");
    // Messages, questions and progress of the model go through these.
    InstallWidgetUiHooks();
    const int code = RunProgram(ProgramSteps{});
    // The settings and the user hold no windows, but go with the
    // application object all the same.
    Globals().CurrentUser.reset();
    Globals().Cfg.reset();
    return code;
}

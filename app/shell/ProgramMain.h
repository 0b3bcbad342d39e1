#pragma once
// The program's life: the running-instance test, the splash, the main
// window, the hand-over or the log-on, the resident tool windows, the
// message loop, and the end.

#include <functional>
#include <string>

class TMapWindow;

// What RunProgram does at the two points that wait for the user; the
// program takes the defaults, tests give their own.
struct ProgramSteps {
    // True when the user may work (LogOnUser).
    std::function<bool()> LogOn;
    // Shows the main window and runs the message loop until it closes.
    std::function<void(TMapWindow&)> MessageLoop;
    // The hand-over channel's name; empty: the program's own.
    std::string ServerName;
};

// Runs the program inside an existing application object; the process
// exit code.
int RunProgram(const ProgramSteps& steps);
// The program entry: makes the application object and runs the program.
int ProgramMain(int argc, char** argv);
// Gives Qt's own dialogs, buttons and edit menus their Russian texts
// (Debian's Qt translations, "qtbase_ru" in Qt's translations folder) for the
// life of the application object. False, and Qt's English stays, when there
// is no application object or the translations are not installed.
bool LoadQtTranslations();

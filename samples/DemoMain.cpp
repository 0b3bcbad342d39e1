// vorlan_demo_writer <folder> [<settings file>]
//   writes the demo into the folder and, when a settings file is named,
//   points the program's settings at it;
// vorlan_demo_writer --settings <folder> <settings file>
//   only points the settings at the demo already in the folder.

#include "samples/DemoMapWriter.h"

#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    const bool settingsOnly = argc > 1 && std::string(argv[1]) == "--settings";
    const int first = settingsOnly ? 2 : 1;
    const int given = argc - first;
    if (given < 1 || given > 2 || (settingsOnly && given != 2)) {
        std::fprintf(stderr, "usage: %s <folder> [<settings file>]\n       %s --settings <folder> <settings file>\n",
                     argv[0], argv[0]);
        return 2;
    }
    // Notes are laid out with real fonts, which need a GUI application; no
    // window is shown, so no display is needed either.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    try {
        // The style list and the table link keep full names.
        const std::string folder = std::filesystem::absolute(argv[first]).lexically_normal().string();
        const DemoFiles files = settingsOnly ? DemoFilesIn(folder) : WriteDemoMap(folder);
        if (given == 2)
            WriteDemoSettings(files, argv[first + 1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

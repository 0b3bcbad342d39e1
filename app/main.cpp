#include "app/TMapWindow.h"
#include "foundation/ui/WidgetUiHooks.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Qt takes the user's locale for the C library; numbers in files and in
    // messages always use ".", so the numeric part goes back to "C".
    std::setlocale(LC_NUMERIC, "C");
    // Messages, questions and progress of the model go through these.
    InstallWidgetUiHooks();
    TMapWindow window;
    window.show();
    return application.exec();
}

/*
 * Gives the main window its object name, caption and starting size.
 */
#include "app/TMapWindow.h"

TMapWindow::TMapWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MapWindow");
    setWindowTitle("Vorlan");
    resize(1000, 700);
}

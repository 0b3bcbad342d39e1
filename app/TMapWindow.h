#pragma once
#include <QMainWindow>

// The main window of the program. With no map open its caption is the
// program's name.
class TMapWindow : public QMainWindow {
public:
    explicit TMapWindow(QWidget* parent = nullptr);
};

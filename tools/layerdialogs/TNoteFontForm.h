#pragma once
// Resident tool window of the callout text settings, made after the log-on and kept
// to the end of the program. An empty shell until the tool is built.

#include <QDialog>

class TNoteFontForm : public QDialog {
public:
    explicit TNoteFontForm(QWidget* parent = nullptr);
};

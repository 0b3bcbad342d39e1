#pragma once
// Resident tool window of the callout-layer parameters, made after the log-on and kept
// to the end of the program. An empty shell until the tool is built.

#include <QDialog>

class TMapNoteParam : public QDialog {
public:
    explicit TMapNoteParam(QWidget* parent = nullptr);
};

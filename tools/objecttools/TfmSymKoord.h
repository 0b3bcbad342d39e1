#pragma once
// Resident tool window of the object catalogue, made after the log-on and kept
// to the end of the program. An empty shell until the tool is built.

#include <QDialog>

class TfmSymKoord : public QDialog {
public:
    explicit TfmSymKoord(QWidget* parent = nullptr);
};

#pragma once
// Resident tool window of the layer merge, made after the log-on and kept
// to the end of the program. An empty shell until the tool is built.

#include <QDialog>

class TfmAddLayers : public QDialog {
public:
    explicit TfmAddLayers(QWidget* parent = nullptr);
};

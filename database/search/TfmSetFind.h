#pragma once
// The resident map-search settings window, made after the log-on and kept
// to the end of the program. An empty shell until the search is built.

#include <QDialog>

class TfmSetFind : public QDialog {
public:
    explicit TfmSetFind(QWidget* parent = nullptr);
};

#pragma once
// Resident tool window of the callout leader-line settings, made after the log-on and kept
// to the end of the program. An empty shell until the tool is built.

#include <QDialog>

class TLineAttrForm : public QDialog {
public:
    explicit TLineAttrForm(QWidget* parent = nullptr);
};

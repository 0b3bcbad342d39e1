#pragma once
// The table chooser, made at start-up when the UseBDE setting is on and
// kept to the end of the program. An empty shell until the databases are
// built.

#include <QDialog>

class TfmOpenBase : public QDialog {
public:
    explicit TfmOpenBase(QWidget* parent = nullptr);
};

#pragma once
// The resident display-filter form, made after the log-on and kept to the
// end of the program; callers show it modally. An empty shell until the
// display filters are built.

#include <QDialog>

class TSetFilterForm : public QDialog {
public:
    explicit TSetFilterForm(QWidget* parent = nullptr);
};

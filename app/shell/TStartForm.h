#pragma once
// The splash window: a borderless, screen-centred picture shown while the
// program starts, with the program's version. ProgramMain shows it before
// the main window is made and frees it once the log-on is over.
// Layout: forms/TStartForm.ui.

#include <QWidget>

#include <memory>

namespace Ui {
class TStartForm;
}
class QLabel;

class TStartForm : public QWidget {
public:
    explicit TStartForm(QWidget* parent = nullptr);
    ~TStartForm() override;

    // Fills lbVersion with the executable's version.
    void FormActivate();
    QLabel* lbVersion() const;

private:
    std::unique_ptr<Ui::TStartForm> ui;
};

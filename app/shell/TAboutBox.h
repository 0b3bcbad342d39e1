#pragma once
// "О программе": the program's icon, version and date, two lines of text
// and an OK button. Layout: forms/TAboutBox.ui.

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}
class QLabel;

class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    QLabel* lbNomVersion() const;
    QLabel* lbDateVersion() const;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};

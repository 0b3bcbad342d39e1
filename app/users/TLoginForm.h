#pragma once
// "Представьтесь, пожалуйста": the log-on dialog. Created for one log-on by
// MUser::LogOn and freed after it.

#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class TLoginForm;
}

class TLoginForm : public QDialog {
public:
    explicit TLoginForm(QWidget* parent = nullptr);
    ~TLoginForm() override;

    // Shows the prompt above the fields; an empty prompt hides the label.
    void SetPrompt(const std::string& prompt);

    QLineEdit* EName() const;
    QLineEdit* EPassw() const;
    QLabel* lbMsg() const;
    QPushButton* btOk() const;
    QPushButton* btCancel() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TLoginForm> FUi;
};

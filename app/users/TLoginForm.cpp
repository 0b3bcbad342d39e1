/*
 * Collects a name and a password and checks neither: the buttons only set the result of exec(),
 * and the caller reads the fields through the accessors while the dialog object still exists.
 */
#include "app/users/TLoginForm.h"

#include "ui_TLoginForm.h"

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TLoginForm>())
{
    FUi->setupUi(this);
    connect(FUi->btOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(FUi->btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TLoginForm::~TLoginForm() = default;

void TLoginForm::SetPrompt(const std::string& prompt)
{
    FUi->lbMsg->setText(QString::fromStdString(prompt));
    FUi->lbMsg->setVisible(!prompt.empty());
}

void TLoginForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // MUser::LogOn passes in a proposed name, so typing can start at the password.
    FUi->EPassw->setFocus();
}

QLineEdit* TLoginForm::EName() const { return FUi->EName; }
QLineEdit* TLoginForm::EPassw() const { return FUi->EPassw; }
QLabel* TLoginForm::lbMsg() const { return FUi->lbMsg; }
QPushButton* TLoginForm::btOk() const { return FUi->btOk; }
QPushButton* TLoginForm::btCancel() const { return FUi->btCancel; }

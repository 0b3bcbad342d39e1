/*
 * One dialog serves two password tasks. SetMode relabels, shows or hides the shared widgets and
 * stores the mode, which showEvent later uses to place the focus, so the mode has to be set before
 * the dialog is shown. The buttons only end the dialog with accepted or rejected; the entries are
 * read through the accessors.
 */
#include "app/users/TRegistrUser.h"

#include "ui_TRegistrUser.h"

TRegistrUser::TRegistrUser(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TRegistrUser>())
{
    FUi->setupUi(this);
    connect(FUi->OKBtn, &QPushButton::clicked, this, [this] { accept(); });
    connect(FUi->CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
}

TRegistrUser::~TRegistrUser() = default;

void TRegistrUser::SetMode(int mode)
{
    // Stored even for a value the switch does not know; such a mode leaves the widgets as they
    // were and puts the focus in edUserName.
    FMode = mode;
    auto& ui = *FUi;
    switch (mode) {
    case MODE_CHANGE_PASSWORD:
        setWindowTitle("Смена пароля для ");
        ui.Label1->setVisible(true);
        ui.Label1->setText("Старый пароль:");
        ui.Label2->setVisible(true);
        ui.Label2->setText("Новый пароль:");
        ui.Label3->setVisible(true);
        ui.Label3->setText("Повтор пароля:");
        ui.Label4->setVisible(false);
        ui.Label5->setVisible(false);
        ui.edUserName->setVisible(true);
        // The name field takes the old password in this mode, so its text must be masked.
        ui.edUserName->setEchoMode(QLineEdit::Password);
        ui.edConfirm->setVisible(true);
        break;
    case MODE_MAP_PASSWORD:
        setWindowTitle("Ввод пароля для карты");
        ui.Label1->setVisible(false);
        ui.Label2->setVisible(true);
        ui.Label2->setText("Пароль:");
        ui.Label3->setVisible(true);
        ui.Label3->setText("Повтор пароля:");
        ui.Label4->setVisible(false);
        ui.Label5->setVisible(true);
        ui.Label5->setText("Введите новый пароль для карты");
        // No old password is asked for here, so this field goes together with its caption Label1.
        // edUserPass is not switched in either mode and takes the new password in both.
        ui.edUserName->setVisible(false);
        ui.edConfirm->setVisible(true);
        break;
    default:
        break;
    }
}

void TRegistrUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus goes to the first entry of the mode; edUserName is hidden for a map password and
    // could not take typing.
    if (FMode == MODE_MAP_PASSWORD)
        FUi->edUserPass->setFocus();
    else
        FUi->edUserName->setFocus();
}

QLineEdit* TRegistrUser::edUserName() const { return FUi->edUserName; }
QLineEdit* TRegistrUser::edUserPass() const { return FUi->edUserPass; }
QLineEdit* TRegistrUser::edConfirm() const { return FUi->edConfirm; }
QLabel* TRegistrUser::Label1() const { return FUi->Label1; }
QLabel* TRegistrUser::Label2() const { return FUi->Label2; }
QLabel* TRegistrUser::Label3() const { return FUi->Label3; }
QLabel* TRegistrUser::Label4() const { return FUi->Label4; }
QLabel* TRegistrUser::Label5() const { return FUi->Label5; }
QPushButton* TRegistrUser::OKBtn() const { return FUi->OKBtn; }
QPushButton* TRegistrUser::CancelBtn() const { return FUi->CancelBtn; }

/*
 * Copies a user's login, names, position and rights into the widgets of a dialog, once, in the
 * constructor; a later change to the MUser does not reach a dialog already built. OK merely closes
 * it.
 */
#include "app/users/TUserInfo.h"

#include "app/users/MUser.h"

#include "ui_TUserInfo.h"

TUserInfo::TUserInfo(const MUser& user, QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TUserInfo>())
{
    // Creates the widgets, so it must come before the connect and the setText calls that use them.
    FUi->setupUi(this);
    connect(FUi->btOk, &QPushButton::clicked, this, [this] { accept(); });
    FUi->lbLogin->setText(QString::fromStdString(user.Login()));
    FUi->lbF->setText(QString::fromStdString(user.Surname()));
    FUi->lbN->setText(QString::fromStdString(user.FirstName()));
    FUi->lbO->setText(QString::fromStdString(user.Patronymic()));
    FUi->lbD->setText(QString::fromStdString(user.Position()));
    for (const auto& right : user.Rights().Strings())
        FUi->lbRights->addItem(QString::fromStdString(right));
}

TUserInfo::~TUserInfo() = default;

QLabel* TUserInfo::lbLogin() const { return FUi->lbLogin; }
QLabel* TUserInfo::lbF() const { return FUi->lbF; }
QLabel* TUserInfo::lbN() const { return FUi->lbN; }
QLabel* TUserInfo::lbO() const { return FUi->lbO; }
QLabel* TUserInfo::lbD() const { return FUi->lbD; }
QListWidget* TUserInfo::lbRights() const { return FUi->lbRights; }

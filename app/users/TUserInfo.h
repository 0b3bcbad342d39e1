#pragma once
// "Информация о пользователе": read-only display of a user's names and rights.

#include <QDialog>

#include <memory>

class MUser;
class QLabel;
class QListWidget;
namespace Ui {
class TUserInfo;
}

class TUserInfo : public QDialog {
public:
    explicit TUserInfo(const MUser& user, QWidget* parent = nullptr);
    ~TUserInfo() override;

    QLabel* lbLogin() const;
    QLabel* lbF() const;
    QLabel* lbN() const;
    QLabel* lbO() const;
    QLabel* lbD() const;
    QListWidget* lbRights() const;

private:
    std::unique_ptr<Ui::TUserInfo> FUi;
};

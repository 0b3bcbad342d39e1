#pragma once
// "Регистрация пользователя": the small password dialog of the password
// change (mode 3) and of the map password commands (mode 4). Created for one
// use; the caller reads the edits after OK.

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class TRegistrUser;
}

class TRegistrUser : public QDialog {
public:
    // Password change: the name edit takes the old password.
    static constexpr int MODE_CHANGE_PASSWORD = 3;
    static constexpr int MODE_MAP_PASSWORD = 4;

    explicit TRegistrUser(QWidget* parent = nullptr);
    ~TRegistrUser() override;

    // Sets caption, labels and edits for the mode (1 until set). In mode 3 the
    // caller appends the login to the caption.
    void SetMode(int mode);
    int Mode() const { return FMode; }

    QLineEdit* edUserName() const;
    QLineEdit* edUserPass() const;
    QLineEdit* edConfirm() const;
    QLabel* Label1() const;
    QLabel* Label2() const;
    QLabel* Label3() const;
    QLabel* Label4() const;
    QLabel* Label5() const;
    QPushButton* OKBtn() const;
    QPushButton* CancelBtn() const;

protected:
    // The focus goes to edUserPass in mode 4, else to edUserName.
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TRegistrUser> FUi;
    int FMode = 1;
};

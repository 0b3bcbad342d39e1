/*
 * Two commands on the current user, each a modal dialog that does nothing when no user is set. The
 * password change checks the old password, then the new one, and only then calls SetPassword; the
 * other command opens a dialog on the user read-only.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/shell/ProgramGlobals.h"
#include "app/users/MUser.h"
#include "app/users/PasswordDigest.h"
#include "app/users/TRegistrUser.h"
#include "app/users/TUserInfo.h"

#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <QLineEdit>

void TMapWindow::acSetPasswordExecute()
{
    MUser* user = Globals().CurrentUser.get();
    if (!user)
        return;
    TRegistrUser dialog(this);
    dialog.SetMode(TRegistrUser::MODE_CHANGE_PASSWORD);
    dialog.setWindowTitle(dialog.windowTitle() + QString::fromStdString(user->Login()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // In this mode the user name field carries the old password, so its text must not be taken for
    // a login.
    const std::string oldPassword = dialog.edUserName()->text().toStdString();
    const std::string newPassword = dialog.edUserPass()->text().toStdString();
    const std::string confirm = dialog.edConfirm()->text().toStdString();
    if (UserPasswordDigest(oldPassword) != user->Digest()) {
        ShowWarning("Старый пароль введен неправильно");
        return;
    }
    // Two empty fields match each other, so emptiness is tested separately.
    if (newPassword != confirm || newPassword.empty()) {
        ShowWarning("Новый пароль введен с ошибкой");
        return;
    }
    try {
        user->SetPassword(newPassword);
    } catch (const Exception& e) {
        // The old file stays as it was; the user keeps the old password.
        ShowError(e.Message());
    }
}

void TMapWindow::acUserInfoExecute()
{
    const MUser* user = Globals().CurrentUser.get();
    if (!user)
        return;
    TUserInfo dialog(*user, this);
    dialog.exec();
}

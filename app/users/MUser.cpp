#include "app/users/MUser.h"

#include "app/users/PasswordDigest.h"
#include "app/users/TLoginForm.h"
#include "app/users/UsersFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/UiHooks.h"
#include "platform/files/Stream.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// The log-on dialog is offered again after a wrong password or an inactive
// account, but not without end: a few tries, then the log-on fails.
constexpr int LOGON_ATTEMPTS = 3;
const char* const WRONG_LOGON_TEXT = "Неверное имя пользователя или пароль";

// The name of the account the program runs under, proposed as the login.
std::string AccountName()
{
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"))
        return user;
    return {};
}

bool ShowLoginForm(const std::string& prompt, std::string& name, std::string& password)
{
    TLoginForm form;
    form.SetPrompt(prompt);
    form.EName()->setText(QString::fromStdString(name));
    if (form.exec() != QDialog::Accepted)
        return false;
    name = form.EName()->text().toStdString();
    password = form.EPassw()->text().toStdString();
    return true;
}

MUser::LogOnDialog& InstalledDialog()
{
    static MUser::LogOnDialog dialog;
    return dialog;
}

// A text as a stored field keeps it: encoded, cut to the capacity, decoded.
std::string CutToField(const std::string& text, int capacity)
{
    return BytesToUtf8(EncodeFieldText(text, size_t(capacity)));
}

} // namespace

MUser::LogOnDialog MUser::SetLogOnDialog(LogOnDialog dialog)
{
    LogOnDialog old = std::move(InstalledDialog());
    InstalledDialog() = std::move(dialog);
    return old;
}

MUser::MUser(const std::string& usersFileName)
    : FUsersFileName(CutToField(usersFileName, FILE_NAME_CAPACITY)),
      FDefaultAdminDigest(UserPasswordDigest(""))
{
}

bool MUser::LogOn(const std::string& prompt)
{
    const LogOnDialog& dialog = InstalledDialog();
    std::string name = FLogin.empty() ? AccountName() : FLogin;

    // The lists live only for this log-on; the destructor frees them however
    // the loop ends.
    UsersFile file;
    LoadUsersFile(file, FUsersFileName, FDefaultAdminDigest);

    for (int attempt = 0; attempt < LOGON_ATTEMPTS; ++attempt) {
        std::string password;
        const bool confirmed = dialog ? dialog(prompt, name, password) : ShowLoginForm(prompt, name, password);
        if (!confirmed)
            return false;
        const std::string login = CutToField(name, LOGIN_CAPACITY);
        auto record = std::find_if(file.Users.begin(), file.Users.end(),
                                   [&](const UsersFileUser& u) { return u.Login == login; });
        // An unknown name ends the log-on at once: asking again would only
        // let names be guessed.
        if (record == file.Users.end())
            return false;
        if (record->Active && UserPasswordDigest(password) == record->Digest) {
            Assign(file, *record);
            return true;
        }
        // Says why the dialog comes back, without telling a wrong password
        // from an inactive account; the refusal after the last try is told
        // by the log-on itself.
        if (attempt + 1 < LOGON_ATTEMPTS)
            ShowWarning(WRONG_LOGON_TEXT);
    }
    return false;
}

void MUser::Assign(const UsersFile& file, const UsersFileUser& record)
{
    FLogin = record.Login;
    FFirstName = record.FirstName;
    FPatronymic = record.Patronymic;
    FSurname = record.Surname;
    FPosition = record.Position;
    FActive = record.Active;
    FLevel = record.Level;
    FDigest = record.Digest;
    FRights.Clear();
    for (const auto& r : record.Rights)
        FRights.Add(r);
    TStringList groupRights;
    CollectGroupRights(file, record, groupRights);
    for (const auto& r : groupRights.Strings())
        FRights.Add(r);
}

bool MUser::HasRight(const std::string& rightName) const
{
    const auto& rights = FRights.Strings();
    return std::any_of(rights.begin(), rights.end(),
                       [&](const std::string& r) { return AnsiSameText(r, rightName); });
}

void MUser::SetPassword(const std::string& newPassword)
{
    UsersFile file;
    LoadUsersFile(file, FUsersFileName, FDefaultAdminDigest);
    auto record = std::find_if(file.Users.begin(), file.Users.end(),
                               [&](const UsersFileUser& u) { return u.Login == FLogin; });
    if (record == file.Users.end())
        return;
    const int32_t digest = UserPasswordDigest(newPassword);
    record->Digest = digest;
    SaveUsersFile(file);
    FDigest = digest;
}

#pragma once
// The current user: the one person logged on to this process. Made by
// LogOnUser (LogOn.h) and kept in Globals().CurrentUser from a successful
// log-on to the end of the process; other commands ask it for the user's
// names and level and test rights by name.

#include "platform/core/TStringList.h"

#include <cstdint>
#include <functional>
#include <string>

struct UsersFile;
struct UsersFileUser;

class MUser {
public:
    // Capacities of the stored fields, in code-page characters.
    static constexpr int LOGIN_CAPACITY = 12;
    static constexpr int NAME_CAPACITY = 20;
    static constexpr int FILE_NAME_CAPACITY = 255;

    // Asks for a login name and a password. `name` comes in with the proposal
    // and goes out with what was typed. False on Cancel. The program shows
    // TLoginForm; tests install their own answer through SetLogOnDialog.
    using LogOnDialog = std::function<bool(const std::string& prompt, std::string& name, std::string& password)>;
    // Returns the previous dialog; an empty function restores TLoginForm.
    static LogOnDialog SetLogOnDialog(LogOnDialog dialog);

    // The users file is not read here; LogOn and SetPassword read it.
    explicit MUser(const std::string& usersFileName);
    virtual ~MUser() = default;

    // The log-on dialog loop against the users file. True when a known,
    // active user typed his password; the user's fields are filled then.
    // Errors reading the users file propagate (EReadError, EFOpenError...).
    bool LogOn(const std::string& prompt);
    // Letter case does not matter.
    bool HasRight(const std::string& rightName) const;
    // Stores the digest of the new password in the users file record of this
    // login and takes it as the current digest. No record, no change.
    void SetPassword(const std::string& newPassword);

    // The administrator's password digest of a default users file, made when
    // LogOn or SetPassword finds no file. The digest of the empty password
    // until set.
    void SetDefaultAdminDigest(int32_t digest) { FDefaultAdminDigest = digest; }

    // Takes the names, flag, level and digest of a record; the rights are the
    // record's own followed by those of its groups.
    void Assign(const UsersFile& file, const UsersFileUser& record);

    const std::string& Login() const { return FLogin; }
    const std::string& FirstName() const { return FFirstName; }
    const std::string& Patronymic() const { return FPatronymic; }
    const std::string& Surname() const { return FSurname; }
    const std::string& Position() const { return FPosition; }
    bool Active() const { return FActive; }
    int Level() const { return FLevel; }
    // Own rights followed by the rights of all the user's groups.
    const TStringList& Rights() const { return FRights; }
    const std::string& UsersFileName() const { return FUsersFileName; }
    int32_t Digest() const { return FDigest; }

private:
    std::string FLogin;
    std::string FFirstName;
    std::string FPatronymic;
    std::string FSurname;
    std::string FPosition;
    bool FActive = false;
    int FLevel = 0;
    TStringList FRights;
    std::string FUsersFileName;
    int32_t FDigest = 0;
    int32_t FDefaultAdminDigest = 0;
};

#pragma once
// The users file users.bin: users, right names and groups of rights, held in
// memory as three lists in file order while a log-on or a password change
// runs. Users, right names and groups are added by other means; this program
// writes the file only when it makes the default file and when a password
// changes.
//
// A right or group is stored as a 1-based index into the right-name or group
// records; in memory the lists hold the names themselves.

#include <cstdint>
#include <string>
#include <vector>

class Stream;
class TStringList;

struct UsersFileUser {
    std::string Login;      // up to 12 characters
    std::string FirstName;  // up to 20 characters each
    std::string Patronymic;
    std::string Surname;
    std::string Position;
    bool Active = false;
    // 0..3 in files this program meets; any byte value is kept as read.
    int Level = 0;
    int32_t Digest = 0;
    // Rights given directly and groups of the user, by name.
    std::vector<std::string> Rights;
    std::vector<std::string> Groups;
};

struct UsersFileGroup {
    std::string Name; // up to 71 characters
    std::vector<std::string> Rights;
};

struct UsersFile {
    // Capacities of the stored texts, in code-page characters.
    static constexpr int LOGIN_CAPACITY = 12;
    static constexpr int NAME_CAPACITY = 20;
    static constexpr int RIGHT_CAPACITY = 20;
    static constexpr int RIGHT_NOTE_CAPACITY = 50;
    static constexpr int GROUP_CAPACITY = 71;

    // Remembered by LoadUsersFile for SaveUsersFile.
    std::string FileName;
    std::vector<UsersFileUser> Users;
    std::vector<std::string> RightNames; // up to 20 characters each
    std::vector<UsersFileGroup> Groups;

    void Clear();
};

// Reads the whole file into `file`, making the default file first (with the
// given administrator digest) when none exists. A file that cannot be opened or is shorter than its counts say
// raises the platform's read error (EFOpenError / EReadError); an index
// outside its list raises EReadError too.
void LoadUsersFile(UsersFile& file, const std::string& fileName, int32_t defaultAdminDigest);
// Writes the lists back to file.FileName, whole, through a temporary file.
void SaveUsersFile(UsersFile& file);
// Builds the default lists (user "Admin", level 3, the right
// "Администрировать") with the given password digest and saves them.
void MakeDefaultUsersFile(UsersFile& file, const std::string& fileName, int32_t adminDigest);
// The rights of all the user's groups, sorted, without duplicates.
void CollectGroupRights(const UsersFile& file, const UsersFileUser& user, TStringList& rights);

// The stored form on a stream, for the file operations above, the fuzz
// target and programs that write a users file of their own.
void ReadUsersFile(UsersFile& file, Stream& stream);
void WriteUsersFile(const UsersFile& file, Stream& stream);

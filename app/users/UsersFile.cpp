/*
 * Converts between the stored users file and the three lists of a UsersFile. The stored form is a
 * header with counts, then fixed-size records for users, right names and groups, then 16-bit index
 * lists that tie them together. Reading therefore takes the records first and resolves the indices
 * after, when the names they point at are known; writing works out the indices first, since the
 * records carry their counts. LoadUsersFile and SaveUsersFile add the file handling, and a new
 * default file goes through the same save path.
 */
#include "app/users/UsersFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TStringList.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"

#include <algorithm>

namespace {

constexpr int HEADER_SIZE = 12;
// A short string takes a length byte plus its capacity: 13 + 4 * 21 = 97 for the texts, then 1 + 1
// + 1 + 4 + 4 + 2 + 2 = 15, which gives 112. The reader, the writer and the size check in
// ReadUsersFile must agree on this sum.
constexpr int USER_RECORD_SIZE = 112;
// 21 for the name and 51 for the note.
constexpr int RIGHT_RECORD_SIZE = 72;
// 72 for the name, 2 for the count of rights and 2 that the reader skips.
constexpr int GROUP_RECORD_SIZE = 76;
// Counts and indices are 16-bit in the file.
constexpr size_t MAX_COUNT = 0xFFFF;

const char* const DEFAULT_ADMIN_LOGIN = "Admin";
const char* const DEFAULT_ADMIN_RIGHT = "Администрировать";

// Lengths of one user's two index lists, kept from the record until the lists are reached behind
// the last group record.
struct UserCounts {
    uint16_t Rights = 0;
    uint16_t Groups = 0;
};

UsersFileUser ReadUserRecord(Stream& s, UserCounts& counts)
{
    UsersFileUser u;
    u.Login = s.ReadShortString(UsersFile::LOGIN_CAPACITY);
    u.FirstName = s.ReadShortString(UsersFile::NAME_CAPACITY);
    u.Patronymic = s.ReadShortString(UsersFile::NAME_CAPACITY);
    u.Surname = s.ReadShortString(UsersFile::NAME_CAPACITY);
    u.Position = s.ReadShortString(UsersFile::NAME_CAPACITY);
    u.Active = s.ReadU8() != 0;
    u.Level = s.ReadU8();
    // Brings the digest to offset 100 of the record; the value is dropped, and the writer puts 0
    // here.
    s.ReadU8();
    u.Digest = s.ReadI32();
    s.ReadU32();
    counts.Rights = s.ReadU16();
    counts.Groups = s.ReadU16();
    return u;
}

// Reads `count` 1-based indices and gives the names they point at. An index
// outside the list is a damaged file: it is refused rather than guessed at,
// so that a later save cannot write the damage back as something else.
std::vector<std::string> ReadIndexedNames(Stream& s, size_t count, const std::vector<std::string>& names)
{
    s.Require(int64_t(count) * 2);
    std::vector<std::string> result;
    result.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Taken before the read, so the message points at the bad index and not behind it.
        const int64_t offset = s.Position();
        const uint16_t index = s.ReadU16();
        // Zero has to be caught too, as index - 1 would then fall outside the vector. With three
        // names, 1 to 3 pass while 0 and 4 raise.
        if (index < 1 || index > names.size())
            throw EReadError("Ошибка чтения потока " + s.Name() + ": смещение " + std::to_string(offset) +
                             ", номер " + std::to_string(index) + " вне списка из " +
                             std::to_string(names.size()));
        result.push_back(names[index - 1]);
    }
    return result;
}

// 1-based positions in `names` of the entries `held` contains (letter case
// ignored), in the order of `names`.
std::vector<uint16_t> IndicesOf(const std::vector<std::string>& held, const std::vector<std::string>& names)
{
    std::vector<uint16_t> result;
    // Walking `names` and not `held` gives ascending indices, and a right held twice is stored
    // once: {"c", "A"} against {"A", "B", "C"} gives 1, 3.
    for (size_t k = 0; k < names.size(); ++k) {
        const bool found = std::any_of(held.begin(), held.end(),
                                       [&](const std::string& h) { return AnsiSameText(h, names[k]); });
        if (found)
            result.push_back(uint16_t(k + 1));
    }
    return result;
}

// Guards the casts to uint16_t, where 65536 would become 0. An index list is never longer than its
// name list, so checking the three main lists covers the counts in the records as well.
void CheckCount(size_t count)
{
    if (count > MAX_COUNT)
        throw Exception("Слишком много записей для файла пользователей: " + std::to_string(count));
}

void WriteIndices(Stream& s, const std::vector<uint16_t>& indices)
{
    for (uint16_t i : indices)
        s.WriteU16(i);
}

} // namespace

// Leaves FileName alone, so an object that is read again still knows where SaveUsersFile writes.
void UsersFile::Clear()
{
    Users.clear();
    RightNames.clear();
    Groups.clear();
}

void ReadUsersFile(UsersFile& file, Stream& s)
{
    file.Clear();
    s.ReadU32();
    const uint16_t userCount = s.ReadU16();
    const uint16_t rightCount = s.ReadU16();
    const uint16_t groupCount = s.ReadU16();
    s.ReadU16();

    // Refuses a file too short for its records before memory is reserved for them. The index lists
    // are checked one at a time in ReadIndexedNames.
    s.Require(int64_t(userCount) * USER_RECORD_SIZE + int64_t(rightCount) * RIGHT_RECORD_SIZE +
              int64_t(groupCount) * GROUP_RECORD_SIZE);
    std::vector<UserCounts> userCounts(userCount);
    file.Users.reserve(userCount);
    for (size_t i = 0; i < userCount; ++i)
        file.Users.push_back(ReadUserRecord(s, userCounts[i]));

    file.RightNames.reserve(rightCount);
    for (size_t i = 0; i < rightCount; ++i) {
        file.RightNames.push_back(s.ReadShortString(UsersFile::RIGHT_CAPACITY));
        s.ReadShortString(UsersFile::RIGHT_NOTE_CAPACITY);
    }

    std::vector<uint16_t> groupRightCounts(groupCount);
    std::vector<std::string> groupNames;
    groupNames.reserve(groupCount);
    file.Groups.reserve(groupCount);
    for (size_t i = 0; i < groupCount; ++i) {
        UsersFileGroup g;
        g.Name = s.ReadShortString(UsersFile::GROUP_CAPACITY);
        groupRightCounts[i] = s.ReadU16();
        s.ReadU16();
        groupNames.push_back(g.Name);
        file.Groups.push_back(std::move(g));
    }

    // Three separate passes, because the rights of all users come first, then the groups of all
    // users, then the rights of the groups. Merging the two user loops would take one list's
    // indices for another's.
    for (size_t i = 0; i < userCount; ++i)
        file.Users[i].Rights = ReadIndexedNames(s, userCounts[i].Rights, file.RightNames);
    for (size_t i = 0; i < userCount; ++i)
        file.Users[i].Groups = ReadIndexedNames(s, userCounts[i].Groups, groupNames);
    for (size_t i = 0; i < groupCount; ++i)
        file.Groups[i].Rights = ReadIndexedNames(s, groupRightCounts[i], file.RightNames);
}

void WriteUsersFile(const UsersFile& file, Stream& s)
{
    // Done ahead of the first write, so a list that is too long throws with nothing on the stream.
    CheckCount(file.Users.size());
    CheckCount(file.RightNames.size());
    CheckCount(file.Groups.size());

    std::vector<std::string> groupNames;
    for (const auto& g : file.Groups)
        groupNames.push_back(g.Name);

    // Each record's count is the number of indices written for it: a name the
    // right or group list lacks is left out of both, so the index lists
    // always match the counts.
    std::vector<std::vector<uint16_t>> userRights, userGroups, groupRights;
    for (const auto& u : file.Users) {
        userRights.push_back(IndicesOf(u.Rights, file.RightNames));
        userGroups.push_back(IndicesOf(u.Groups, groupNames));
    }
    for (const auto& g : file.Groups)
        groupRights.push_back(IndicesOf(g.Rights, file.RightNames));

    s.WriteU32(0);
    s.WriteU16(uint16_t(file.Users.size()));
    s.WriteU16(uint16_t(file.RightNames.size()));
    s.WriteU16(uint16_t(file.Groups.size()));
    s.WriteU16(0);

    for (size_t i = 0; i < file.Users.size(); ++i) {
        const auto& u = file.Users[i];
        s.WriteShortString(u.Login, UsersFile::LOGIN_CAPACITY);
        s.WriteShortString(u.FirstName, UsersFile::NAME_CAPACITY);
        s.WriteShortString(u.Patronymic, UsersFile::NAME_CAPACITY);
        s.WriteShortString(u.Surname, UsersFile::NAME_CAPACITY);
        s.WriteShortString(u.Position, UsersFile::NAME_CAPACITY);
        s.WriteU8(u.Active ? 1 : 0);
        // Keeps the cast from wrapping: 256 is stored as 255, not 0, and -1 as 0.
        s.WriteU8(uint8_t(std::clamp(u.Level, 0, 255)));
        s.WriteU8(0);
        s.WriteI32(u.Digest);
        s.WriteU32(0);
        s.WriteU16(uint16_t(userRights[i].size()));
        s.WriteU16(uint16_t(userGroups[i].size()));
    }
    for (const auto& r : file.RightNames) {
        s.WriteShortString(r, UsersFile::RIGHT_CAPACITY);
        // ReadUsersFile does not keep the note, so it is written empty; the field must still be
        // there for the record to stay 72 bytes long.
        s.WriteShortString("", UsersFile::RIGHT_NOTE_CAPACITY);
    }
    for (size_t i = 0; i < file.Groups.size(); ++i) {
        s.WriteShortString(file.Groups[i].Name, UsersFile::GROUP_CAPACITY);
        s.WriteU16(uint16_t(groupRights[i].size()));
        s.WriteU16(0);
    }
    for (const auto& list : userRights)
        WriteIndices(s, list);
    for (const auto& list : userGroups)
        WriteIndices(s, list);
    for (const auto& list : groupRights)
        WriteIndices(s, list);
}

void LoadUsersFile(UsersFile& file, const std::string& fileName, int32_t defaultAdminDigest)
{
    if (!FileExists(fileName)) {
        // The defaults are built in a separate object and read back from disk below, so `file` is
        // filled the same way whether or not the file existed.
        UsersFile defaults;
        MakeDefaultUsersFile(defaults, fileName, defaultAdminDigest);
    }
    FileStream s(fileName, FileMode::OpenRead);
    file.FileName = fileName;
    ReadUsersFile(file, s);
}

void SaveUsersFile(UsersFile& file)
{
    SafeSaveStream s(file.FileName);
    WriteUsersFile(file, s);
    // Reached only when the whole content was written; an exception in WriteUsersFile skips the
    // commit.
    s.Commit();
}

void MakeDefaultUsersFile(UsersFile& file, const std::string& fileName, int32_t adminDigest)
{
    file.Clear();
    file.FileName = fileName;
    UsersFileUser admin;
    admin.Login = DEFAULT_ADMIN_LOGIN;
    admin.Active = true;
    admin.Level = 3;
    admin.Digest = adminDigest;
    admin.Rights.push_back(DEFAULT_ADMIN_RIGHT);
    file.Users.push_back(std::move(admin));
    // The right must be in this list as well as in admin.Rights: IndicesOf drops a name the list
    // lacks, and the administrator would be saved without it.
    file.RightNames.push_back(DEFAULT_ADMIN_RIGHT);
    SaveUsersFile(file);
}

// Replaces what `rights` held. The user's direct rights are not added; a caller that needs them
// takes them from user.Rights.
void CollectGroupRights(const UsersFile& file, const UsersFileUser& user, TStringList& rights)
{
    rights.Clear();
    rights.SetSorted(true);
    // Duplicates are ignored only in a sorted list, so both settings must be in place before the
    // first Add.
    rights.SetDuplicates(TDuplicates::dupIgnore);
    for (const auto& groupName : user.Groups) {
        // An exact comparison is enough after a load, when user.Groups holds copies of these very
        // names.
        auto group = std::find_if(file.Groups.begin(), file.Groups.end(),
                                  [&](const UsersFileGroup& g) { return g.Name == groupName; });
        // A group name no record carries gives no rights.
        if (group == file.Groups.end())
            continue;
        for (const auto& r : group->Rights)
            rights.Add(r);
    }
}

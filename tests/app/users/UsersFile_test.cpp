/*
 * Checks the binary users file: reading, writing, damaged data, the default file and the rights a
 * user gains through groups. Small builders assemble the header, records and index lists, so the
 * expected layout does not come from the writer under test. Records carry only counts; the index
 * lists after the last record say which names are meant, and they must be consumed in order: user
 * rights, user groups, group rights. Read and Write work on memory streams, while the load and
 * save tests use files in a temporary folder.
 */
#include "app/users/UsersFile.h"

#include "app/users/PasswordDigest.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TStringList.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fields of a users file, laid out by hand from the record tables.
std::string U16(unsigned v)
{
    // Low byte first: 0x0102 becomes 02 01.
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}

std::string I32(int32_t v)
{
    // Shifting the unsigned value gives the two's complement bytes of a negative digest: -5 is
    // 0xFFFFFFFB and becomes FB FF FF FF.
    const auto u = uint32_t(v);
    return {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
}

// Length byte, the CP1251 text, zeros to the capacity.
std::string Text(const std::string& utf8, size_t capacity)
{
    std::string bytes = Utf8ToBytes(utf8);
    // The field takes capacity + 1 bytes: "ivanov" with capacity 12 gives the length 6, six
    // letters and six zeros, 13 in all. The text must fit, since a longer one would make the
    // unsigned subtraction wrap round.
    return char(bytes.size()) + bytes + std::string(capacity - bytes.size(), '\0');
}

std::string Header(unsigned users, unsigned rights, unsigned groups)
{
    // Twelve bytes in all, with the three counts at offsets 4, 6 and 8.
    return std::string(4, '\0') + U16(users) + U16(rights) + U16(groups) + U16(0);
}

std::string UserRecord(const std::string& login, const std::string& first, const std::string& patronymic,
                       const std::string& surname, const std::string& position, int active, int level,
                       int32_t digest, unsigned rights, unsigned groups)
{
    // The texts take 13 + 4 * 21 = 97 bytes; the two flags and the zero byte bring the digest to
    // offset 100, and the whole record is 112 bytes. The last two numbers are counts, not indices.
    return Text(login, 12) + Text(first, 20) + Text(patronymic, 20) + Text(surname, 20) + Text(position, 20) +
           char(active) + char(level) + '\0' + I32(digest) + I32(0) + U16(rights) + U16(groups);
}

std::string RightRecord(const std::string& name)
{
    // 21 + 51 = 72 bytes; the second text stays empty in these tests.
    return Text(name, 20) + Text("", 50);
}

std::string GroupRecord(const std::string& name, unsigned rights)
{
    return Text(name, 71) + U16(rights) + U16(0);
}

// Two users, three rights, two groups. Ivanov holds rights 1 and 2 and group
// 1; Petrov (inactive) no rights of his own and both groups; the first group
// gives right 2, the second rights 1 and 3.
std::string SampleFile()
{
    // Nothing separates the index lists, so only the counts in the records split them: 2 and 0 for
    // the user rights, 1 and 2 for the user groups, 1 and 2 for the group rights. Indices start at
    // 1.
    return Header(2, 3, 2) +
           UserRecord("ivanov", "Иван", "Петрович", "Иванов", "инженер", 1, 2, 0x01020304, 2, 1) +
           UserRecord("petrov", "", "", "Петров", "", 0, 0, -5, 0, 2) + RightRecord("Vorlan") +
           RightRecord("координаты") + RightRecord("Администрировать") + GroupRecord("Геодезисты", 1) +
           GroupRecord("Все", 2) +
           // user rights: ivanov 1 2
           U16(1) + U16(2) +
           // user groups: ivanov 1; petrov 1 2
           U16(1) + U16(1) + U16(2) +
           // group rights: Геодезисты 2; Все 1 3
           U16(2) + U16(1) + U16(3);
}

UsersFile Read(const std::string& bytes)
{
    // The stream is local, so the result must stand on its own; an error of the reader passes
    // through to the test.
    MemoryStream s(bytes);
    UsersFile file;
    ReadUsersFile(file, s);
    return file;
}

std::string Write(const UsersFile& file)
{
    MemoryStream s;
    WriteUsersFile(file, s);
    return s.Bytes();
}

using Names = std::vector<std::string>;

TEST(UsersFile, ReadsTheThreeListsInFileOrder)
{
    const UsersFile file = Read(SampleFile());

    ASSERT_EQ(file.Users.size(), 2u);
    const UsersFileUser& ivanov = file.Users[0];
    EXPECT_EQ(ivanov.Login, "ivanov");
    EXPECT_EQ(ivanov.FirstName, "Иван");
    EXPECT_EQ(ivanov.Patronymic, "Петрович");
    EXPECT_EQ(ivanov.Surname, "Иванов");
    EXPECT_EQ(ivanov.Position, "инженер");
    EXPECT_TRUE(ivanov.Active);
    EXPECT_EQ(ivanov.Level, 2);
    EXPECT_EQ(ivanov.Digest, 0x01020304);
    EXPECT_EQ(ivanov.Rights, (Names{"Vorlan", "координаты"}));
    EXPECT_EQ(ivanov.Groups, (Names{"Геодезисты"}));

    const UsersFileUser& petrov = file.Users[1];
    EXPECT_FALSE(petrov.Active);
    EXPECT_EQ(petrov.Digest, -5);
    EXPECT_TRUE(petrov.Rights.empty());
    // Petrov's entries follow Ivanov's single one, so a reader that miscounted the earlier lists
    // would give him other groups.
    EXPECT_EQ(petrov.Groups, (Names{"Геодезисты", "Все"}));

    EXPECT_EQ(file.RightNames, (Names{"Vorlan", "координаты", "Администрировать"}));
    ASSERT_EQ(file.Groups.size(), 2u);
    EXPECT_EQ(file.Groups[0].Name, "Геодезисты");
    EXPECT_EQ(file.Groups[0].Rights, (Names{"координаты"}));
    EXPECT_EQ(file.Groups[1].Name, "Все");
    // Indices 1 and 3 of the right list, which skip "координаты".
    EXPECT_EQ(file.Groups[1].Rights, (Names{"Vorlan", "Администрировать"}));
}

TEST(UsersFile, WriteGivesBackTheSameBytes)
{
    // Hex keeps a mismatch readable, as the raw bytes contain zeros and control codes.
    EXPECT_EQ(ToHex(Write(Read(SampleFile()))), ToHex(SampleFile()));
}

// Indices follow the order of the right-name list, letter case is ignored, and
// a name the list lacks is left out of both the count and the indices.
TEST(UsersFile, WritesIndicesInListOrderWithMatchingCounts)
{
    UsersFile file;
    file.RightNames = {"Vorlan", "координаты", "Администрировать"};
    UsersFileUser user;
    user.Login = "u";
    user.Rights = {"АДМИНИСТРИРОВАТЬ", "нет такого права", "vorlan"};
    user.Groups = {"Нет такой группы"};
    file.Users.push_back(user);
    file.Groups.push_back({"Группа", {"Координаты", "нет такого права"}});

    const std::string bytes = Write(file);
    // The user's names stand for index 3, nothing and index 1, so his count is 2 and his indices
    // are written as 1 and 3. The final 2 is the group's only right; no group index is written,
    // because the user's group count is 0.
    const std::string expected = Header(1, 3, 1) + UserRecord("u", "", "", "", "", 0, 0, 0, 2, 0) +
                                 RightRecord("Vorlan") + RightRecord("координаты") +
                                 RightRecord("Администрировать") + GroupRecord("Группа", 1) + U16(1) + U16(3) +
                                 U16(2);
    EXPECT_EQ(ToHex(bytes), ToHex(expected));

    const UsersFile back = Read(bytes);
    // The names come back in the spelling of the right list, not in the one the user was given.
    EXPECT_EQ(back.Users[0].Rights, (Names{"Vorlan", "Администрировать"}));
    EXPECT_TRUE(back.Users[0].Groups.empty());
    EXPECT_EQ(back.Groups[0].Rights, (Names{"координаты"}));
}

TEST(UsersFile, OverlongTextsAreCutToTheirFields)
{
    UsersFile file;
    file.RightNames = {std::string(30, 'r')};
    UsersFileUser user;
    user.Login = "абвгдежзийклмн"; // 14 letters, one byte each in the file
    user.Surname = std::string(25, 's');
    file.Users.push_back(user);
    file.Groups.push_back({std::string(80, 'g'), {}});

    const UsersFile back = Read(Write(file));
    // The cut counts file bytes, not UTF-8 ones: the login takes 28 bytes in UTF-8 but 14 in the
    // file, of which 12 fit.
    EXPECT_EQ(back.Users[0].Login, "абвгдежзийкл");
    EXPECT_EQ(back.Users[0].Surname, std::string(20, 's'));
    EXPECT_EQ(back.RightNames[0], std::string(20, 'r'));
    EXPECT_EQ(back.Groups[0].Name, std::string(71, 'g'));
}

// A length byte larger than its field is taken as the field's capacity; the
// record boundaries stay where the tables put them.
TEST(UsersFile, LengthBytesBeyondTheFieldAreClamped)
{
    std::string login = char(0xFF) + std::string(12, 'x');
    std::string group = char(0xFF) + std::string(71, 'g');
    // The handmade login is 13 bytes long and replaces the same 13 bytes cut from a regular
    // record, so everything after it keeps its offset. The digest 7 proves that the reader did not
    // skip 255 bytes.
    const std::string bytes = Header(1, 0, 1) + login +
                              UserRecord("", "", "", "", "", 1, 1, 7, 0, 0).substr(13) + group + U16(0) +
                              U16(0);
    const UsersFile file = Read(bytes);
    EXPECT_EQ(file.Users[0].Login, std::string(12, 'x'));
    EXPECT_EQ(file.Users[0].Digest, 7);
    EXPECT_EQ(file.Groups[0].Name, std::string(71, 'g'));
}

struct DamagedCase {
    const char* Name;
    std::string Bytes;
};

std::string OneUser(unsigned rights, unsigned groups)
{
    return UserRecord("a", "", "", "", "", 1, 0, 0, rights, groups);
}

// The rows cover cut data, counts larger than the records that follow, and indices outside 1 to
// the list's length. In IndexListCut the user claims two rights but one index follows; in
// RightIndexPastList index 2 points into a list of one.
const std::vector<DamagedCase>& DamagedCases()
{
    static const std::vector<DamagedCase> cases = {
        {"Empty", ""},
        {"HeaderCut", Header(1, 0, 0).substr(0, 9)},
        {"MoreUsersThanRecords", Header(3, 0, 0) + OneUser(0, 0)},
        {"MoreRightsThanRecords", Header(0, 2, 0) + RightRecord("r")},
        {"HugeCountsOnShortData", Header(0xFFFF, 0xFFFF, 0xFFFF)},
        {"IndexListCut", Header(1, 1, 0) + OneUser(2, 0) + RightRecord("r") + U16(1)},
        {"RightIndexZero", Header(1, 1, 0) + OneUser(1, 0) + RightRecord("r") + U16(0)},
        {"RightIndexPastList", Header(1, 1, 0) + OneUser(1, 0) + RightRecord("r") + U16(2)},
        {"GroupIndexPastList", Header(1, 0, 1) + OneUser(0, 1) + GroupRecord("g", 0) + U16(2)},
        {"GroupRightIndexPastList", Header(0, 1, 1) + RightRecord("r") + GroupRecord("g", 1) + U16(0xFFFF)},
    };
    return cases;
}

class DamagedUsersFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedUsersFile, RaisesTheReadError)
{
    EXPECT_THROW(Read(GetParam().Bytes), EReadError);
}

INSTANTIATE_TEST_SUITE_P(UsersFile, DamagedUsersFile, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(UsersFile, MissingFileGetsTheDefaultFile)
{
    TempDir dir;
    const std::string name = dir.File("users.bin");
    UsersFile file;
    LoadUsersFile(file, name, UserPasswordDigest(""));

    // One active user of level 3 who holds the only right, through index 1, and no groups.
    const std::string expected = Header(1, 1, 0) +
                                 UserRecord("Admin", "", "", "", "", 1, 3, UserPasswordDigest(""), 1, 0) +
                                 RightRecord("Администрировать") + U16(1);
    EXPECT_EQ(ToHex(ReadFileBytes(name)), ToHex(expected));
    // Saving takes no name of its own, so the loaded structure has to carry it.
    EXPECT_EQ(file.FileName, name);
    ASSERT_EQ(file.Users.size(), 1u);
    EXPECT_EQ(file.Users[0].Rights, (Names{"Администрировать"}));
    EXPECT_TRUE(file.Groups.empty());
}

TEST(UsersFile, DefaultAdministratorTakesTheGivenDigest)
{
    TempDir dir;
    UsersFile made;
    MakeDefaultUsersFile(made, dir.File("users.bin"), 12345);
    UsersFile file;
    // The digest passed here matters only when the file is missing, so the 0 must not replace the
    // stored 12345.
    LoadUsersFile(file, dir.File("users.bin"), 0);
    EXPECT_EQ(file.Users[0].Digest, 12345);
}

TEST(UsersFile, LoadKeepsAnExistingFileAndSaveWritesItBack)
{
    TempDir dir;
    const std::string name = dir.File("users.bin");
    WriteFileBytes(name, SampleFile());
    UsersFile file;
    LoadUsersFile(file, name, 0);
    EXPECT_EQ(file.Users.size(), 2u);

    file.Users[1].Digest = 99;
    // Writes to the name that the load stored in the structure.
    SaveUsersFile(file);
    UsersFile back;
    LoadUsersFile(back, name, 0);
    EXPECT_EQ(back.Users[1].Digest, 99);
    EXPECT_EQ(back.Users[0].Rights, file.Users[0].Rights);
}

TEST(UsersFile, UnreadableFileRaisesTheOpenError)
{
    TempDir dir;
    UsersFile file;
    // A folder of that name exists, so no default file can be made or read.
    EXPECT_THROW(LoadUsersFile(file, dir.Path(), 0), Exception);
}

TEST(UsersFile, GroupRightsAreSortedAndCountedOnce)
{
    UsersFile file;
    file.Groups = {{"Первая", {"координаты", "Vorlan"}}, {"Вторая", {"Vorlan"}}, {"Чужая", {"Администрировать"}}};
    UsersFileUser user;
    // The first two groups both give Vorlan, the third entry is the first group again in other
    // letter case, and the last matches no group. "Чужая" is not among them, so its right must
    // stay out and two names remain.
    user.Groups = {"Первая", "Вторая", "первая", "Нет такой"};

    TStringList rights;
    CollectGroupRights(file, user, rights);
    EXPECT_EQ(rights.Strings(), (Names{"Vorlan", "координаты"}));
}

} // namespace

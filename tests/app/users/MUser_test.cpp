/*
 * Checks the user object against a real users file in a temporary folder: log-on through a
 * scripted dialog, right lookup and password changes. Each test writes the sample file first and
 * then logs a user on from it, because the rights, login and digest it compares come from that
 * log-on. The password tests also read the file back separately, so the stored record and the user
 * in memory are checked apart.
 */
#include "app/users/MUser.h"

#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The scripted dialog lives only inside this function. Its destructor puts the previous dialog
// back, so a test can install its own script afterwards.
MUser LoggedOn(const std::string& usersFile, const std::string& login, const std::string& password)
{
    ScriptedLogOn dialog({{login, password}});
    MUser user(usersFile);
    EXPECT_TRUE(user.LogOn("prompt"));
    return user;
}

TEST(MUser, HasRightIgnoresLetterCase)
{
    TempDir dir;
    WriteSampleUsersFile(dir.File("users.bin"));
    const MUser user = LoggedOn(dir.File("users.bin"), "ivanov", "секрет");

    // In the sample file ivanov gets this right only through his group, so the line covers group
    // rights as well as letter case.
    EXPECT_TRUE(user.HasRight("КООРДИНАТЫ"));
    EXPECT_TRUE(user.HasRight("vorlan"));
    EXPECT_FALSE(user.HasRight("Администрировать"));
    EXPECT_FALSE(user.HasRight(""));
}

TEST(MUser, ProposesTheAccountNameUntilALoginIsKnown)
{
    TempDir dir;
    WriteSampleUsersFile(dir.File("users.bin"));
    MUser user(dir.File("users.bin"));
    {
        ScriptedLogOn dialog({{"ivanov", "секрет"}});
        ASSERT_TRUE(user.LogOn(""));
        EXPECT_FALSE(dialog.ProposedNames[0].empty());
        EXPECT_EQ(dialog.Prompt, "");
    }
    ScriptedLogOn again({});
    // An empty script cancels at the first call, but by then the proposed name is already
    // recorded.
    EXPECT_FALSE(user.LogOn("prompt"));
    EXPECT_EQ(again.ProposedNames[0], "ivanov");
}

TEST(MUser, PasswordChangesInTheFileAndInTheUser)
{
    TempDir dir;
    const std::string name = dir.File("users.bin");
    WriteSampleUsersFile(name);
    MUser user = LoggedOn(name, "ivanov", "секрет");

    user.SetPassword("новый");
    EXPECT_EQ(user.Digest(), UserPasswordDigest("новый"));
    user.SetPassword("третий");

    // Only the record of this login changed; the rest reads as before.
    UsersFile file;
    LoadUsersFile(file, name, 0);
    EXPECT_EQ(file.Users[0].Digest, UserPasswordDigest("третий"));
    EXPECT_EQ(file.Users[1].Digest, UserPasswordDigest("петя"));
    EXPECT_EQ(file.Users[0].Groups, (std::vector<std::string>{"Геодезисты"}));

    // The script holds only the replaced password; any further call of the dialog would cancel.
    ScriptedLogOn dialog({{"ivanov", "новый"}});
    MUser again(name);
    EXPECT_FALSE(again.LogOn("prompt"));
    EXPECT_EQ(LoggedOn(name, "ivanov", "третий").Digest(), UserPasswordDigest("третий"));
}

TEST(MUser, PasswordOfALoginTheFileLacksChangesNothing)
{
    TempDir dir;
    const std::string name = dir.File("users.bin");
    WriteSampleUsersFile(name);
    MUser user = LoggedOn(name, "ivanov", "секрет");
    // Someone else's tool removed the user meanwhile.
    UsersFile file;
    LoadUsersFile(file, name, 0);
    file.Users.erase(file.Users.begin());
    SaveUsersFile(file);
    const std::string before = ReadFileBytes(name);

    user.SetPassword("новый");
    EXPECT_EQ(ToHex(ReadFileBytes(name)), ToHex(before));
    EXPECT_EQ(user.Digest(), UserPasswordDigest("секрет"));
}

} // namespace

/*
 * Runs the log-on from start to end with a scripted dialog in place of the user and a recorder in
 * place of message boxes. A test puts a users file into its temporary program folder, creates the
 * recorder and the script, and then calls LogOnUser. Results are read from the return value, the
 * recorded messages, the number of dialog calls, and the program-wide current user and switches.
 * Because those globals outlive a test, the fixture resets them after each one.
 */
#include "app/users/LogOn.h"

#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "mapmodel/map/MapSwitches.h"
#include "platform/core/CodePage.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"
#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program folder is a fresh temporary folder; without settings the users
// file is users.bin there.
class LogOnTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFileName(FDir.File("vorlan")); }
    void TearDown() override
    {
        // The access mask 1 and the empty login are the state that the refusal tests expect to
        // find unchanged, so a successful log-on in one test must not leave its own values behind.
        SetProgramFileName("");
        Globals().CurrentUser.reset();
        Globals().Cfg.reset();
        Switches().AccessMask = 1;
        Switches().UserLogin.clear();
    }
    std::string UsersBin() const { return FDir.File("users.bin"); }

    TempDir FDir;
};

// Answers are used up one per dialog call, and a call that finds none left counts as a cancel.
// This is why a case with one answer can have two calls.
struct RefusalCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* Name;
    std::vector<ScriptedLogOn::Answer> Answers;
    int DialogCalls;
    std::vector<std::string> Warnings;
};

// Also the closing warning after a cancel or a third wrong password, not only for an unknown name.
const char* const UNKNOWN = "Пользователь не определен!";
const char* const NO_RIGHT = "Прав доступа к программе нет!";
// Shown between tries, whatever was wrong.
const char* const WRONG = "Неверное имя пользователя или пароль";

const std::vector<RefusalCase>& RefusalCases()
{
    // Several cases list a correct answer after the one that ends the log-on. It must stay unused,
    // which DialogCalls confirms. An inactive user with the right password is treated like a wrong
    // password: the dialog returns, finds no answer and is cancelled, giving two calls.
    static const std::vector<RefusalCase> cases = {
        // An unknown name ends the log-on without asking again.
        {"UnknownLogin", {{"nobody", ""}, {"ivanov", "секрет"}}, 1, {UNKNOWN}},
        {"LoginLetterCaseCounts", {{"Ivanov", "секрет"}, {"ivanov", "секрет"}}, 1, {UNKNOWN}},
        // The third refusal is the last: only the final warning follows it.
        {"WrongPasswordThreeTimes",
         {{"ivanov", "a"}, {"ivanov", "b"}, {"ivanov", "c"}, {"ivanov", "секрет"}},
         3,
         {WRONG, WRONG, UNKNOWN}},
        {"WrongPasswordThenUnknownLogin", {{"ivanov", "a"}, {"nobody", ""}}, 2, {WRONG, UNKNOWN}},
        {"InactiveWithRightPassword", {{"petrov", "петя"}}, 2, {WRONG, UNKNOWN}},
        {"WrongPasswordThenCancel", {{"ivanov", "a"}}, 2, {WRONG, UNKNOWN}},
        {"Cancel", {}, 1, {UNKNOWN}},
        {"WithoutTheLogOnRight", {{"sidorov", ""}}, 1, {NO_RIGHT}},
    };
    return cases;
}

class LogOnRefusal : public LogOnTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LogOnRefusal, WarnsAndLeavesNobodyLoggedOn)
{
    WriteSampleUsersFile(UsersBin());
    RecordingUi ui;
    ScriptedLogOn dialog({});
    dialog.Append(GetParam().Answers);

    EXPECT_FALSE(LogOnUser());

    EXPECT_EQ(dialog.Calls, GetParam().DialogCalls);
    // The texts are collected in order and compared as a whole, so an extra, missing or misplaced
    // warning is noticed.
    std::vector<std::string> warnings;
    for (const RecordingUi::Message& m : ui.Messages) {
        EXPECT_EQ(m.Kind, MessageKind::Warning) << m.Text;
        warnings.push_back(m.Text);
    }
    EXPECT_EQ(warnings, GetParam().Warnings);
    EXPECT_EQ(Globals().CurrentUser, nullptr);
    // A refusal leaves the switches as they were; 1 is the value that TearDown restores.
    EXPECT_EQ(Switches().AccessMask, 1u);
    EXPECT_EQ(Switches().UserLogin, "");
}

INSTANTIATE_TEST_SUITE_P(LogOn, LogOnRefusal, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LogOnTest, KnownUserIsLoggedOnWithHisLevelAndRights)
{
    WriteSampleUsersFile(UsersBin());
    RecordingUi ui;
    ScriptedLogOn dialog({{"ivanov", "wrong"}, {"ivanov", "секрет"}});

    ASSERT_TRUE(LogOnUser());

    // The wrong password was told before the dialog came back.
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(ui.Messages[0].Text, WRONG);
    EXPECT_EQ(dialog.Calls, 2);
    EXPECT_EQ(dialog.Prompt, "Вход в программу Vorlan");
    // Level 2 opens the lowest three bits, binary 111.
    EXPECT_EQ(Switches().AccessMask, 0x7u);
    EXPECT_EQ(Switches().UserLogin, "ivanov");
    ASSERT_NE(Globals().CurrentUser, nullptr);
    const MUser& user = *Globals().CurrentUser;
    EXPECT_EQ(user.Login(), "ivanov");
    EXPECT_EQ(user.FirstName(), "Имя ivanov");
    EXPECT_EQ(user.Patronymic(), "Отчество");
    EXPECT_EQ(user.Surname(), "Фамилия");
    EXPECT_EQ(user.Position(), "инженер");
    EXPECT_TRUE(user.Active());
    EXPECT_EQ(user.Level(), 2);
    EXPECT_EQ(user.Digest(), UserPasswordDigest("секрет"));
    EXPECT_EQ(user.UsersFileName(), UsersBin());
    // Own rights first, then those of his groups (sorted, no duplicates).
    EXPECT_EQ(user.Rights().Strings(), (std::vector<std::string>{"Vorlan", "печать", "Vorlan", "координаты"}));
}

TEST_F(LogOnTest, LongNameIsComparedByItsFirstTwelveCharacters)
{
    WriteSampleUsersFile(UsersBin());
    RecordingUi ui;
    // Sixteen letters are typed, and the twelfth is l, where the stored login ends.
    ScriptedLogOn dialog({{"abcdefghijklmnop", "x"}});

    ASSERT_TRUE(LogOnUser());
    EXPECT_EQ(Globals().CurrentUser->Login(), "abcdefghijkl");
    // A level outside 0..3 opens every level.
    EXPECT_EQ(Switches().AccessMask, 0xFu);
}

TEST_F(LogOnTest, MissingUsersFileIsMadeAndAdmitsNobodyToTheProgram)
{
    RecordingUi ui;
    // Admin with an empty password is accepted by the newly made file, but has no right to the
    // program. The warning is therefore NO_RIGHT, and the dialog is not shown again.
    ScriptedLogOn dialog({{"Admin", ""}});

    EXPECT_FALSE(LogOnUser());

    EXPECT_TRUE(FileExists(UsersBin()));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, NO_RIGHT);
}

// The users file and the default administrator's digest come from the
// settings file beside the program.
TEST_F(LogOnTest, SettingsNameTheUsersFileAndTheDefaultDigest)
{
    const std::string configured = FDir.File("Пользователи.bin");
    WriteSampleUsersFile(configured);
    // Written before the settings object is created, since that object reads the file in its
    // constructor.
    WriteFileBytes(FDir.File("vorlan.ini"),
                   Utf8ToBytes("[Main]\r\nPathUsers=" + configured + "\r\nDefaultUserDigest=-12345\r\n"));
    Globals().Cfg = std::make_unique<TVorlanCfg>();
    RecordingUi ui;
    {
        ScriptedLogOn dialog({{"ivanov", "секрет"}});
        EXPECT_TRUE(LogOnUser());
        EXPECT_EQ(Globals().CurrentUser->UsersFileName(), configured);
    }
    Globals().CurrentUser.reset();

    // With the configured file gone, the name falls back to users.bin in the program folder. The
    // new file is made there, and its first user carries the digest from the settings, sign
    // included.
    RemoveFile(configured);
    ScriptedLogOn dialog({{"Admin", ""}});
    EXPECT_FALSE(LogOnUser());
    UsersFile made;
    LoadUsersFile(made, UsersBin(), 0);
    EXPECT_EQ(made.Users[0].Digest, -12345);
}

TEST_F(LogOnTest, DamagedUsersFileIsReportedAndAdmitsNobody)
{
    WriteFileBytes(UsersBin(), HexBytes("00 00 00 00 05 00"));
    RecordingUi ui;
    ScriptedLogOn dialog({{"ivanov", "секрет"}});

    EXPECT_FALSE(LogOnUser());

    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
    // Only the file name is looked for, which leaves the rest of the message free to change.
    EXPECT_NE(ui.Messages[0].Text.find("users.bin"), std::string::npos);
    EXPECT_EQ(Globals().CurrentUser, nullptr);
}

TEST_F(LogOnTest, UsersFileNameFallsBackToTheProgramFolder)
{
    const std::string other = FDir.File("other.bin");
    // An empty file is enough, because only its existence decides whether the configured name is
    // used.
    WriteFileBytes(other, "");
    EXPECT_EQ(UsersFileNameFromSettings(other), other);
    EXPECT_EQ(UsersFileNameFromSettings(ToStoredPath(other)), other);
    // The fallback name is returned even though no users.bin exists in this test.
    EXPECT_EQ(UsersFileNameFromSettings(FDir.File("missing.bin")), UsersBin());
    EXPECT_EQ(UsersFileNameFromSettings(""), UsersBin());
}

} // namespace

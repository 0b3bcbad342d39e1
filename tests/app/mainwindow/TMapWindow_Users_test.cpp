/*
 * Runs the main window's password command and the user information dialog against a sample users
 * file in a temporary folder. The fixture logs a user on through a scripted dialog and leaves that
 * user in the globals, where the command finds it. Since the command blocks in a modal dialog, a
 * test queues the answer first, then runs the command, and afterwards compares messages, the file
 * and the digest held in memory.
 */
#include "app/mainwindow/TMapWindow.h"

#include "app/shell/ProgramGlobals.h"
#include "app/users/TRegistrUser.h"
#include "app/users/TUserInfo.h"
#include "tests/app/users/UsersTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills the password dialog once it is shown and presses OK.
void AnswerPasswordDialog(const std::string& oldPassword, const std::string& newPassword,
                          const std::string& confirm, std::string* caption = nullptr)
{
    // A zero timer fires only once an event loop runs, which here is the loop of the modal dialog,
    // so this must be queued before the command starts. The strings are captured by copy because
    // the function has returned by then. The caption pointer is copied too, so its target must
    // outlive the command.
    QTimer::singleShot(0, [=] {
        auto* dialog = dynamic_cast<TRegistrUser*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (caption)
            *caption = dialog->windowTitle().toStdString();
        // This dialog uses its fields in another sense: the user name field takes the old password
        // and the password field takes the new one.
        dialog->edUserName()->setText(QString::fromStdString(oldPassword));
        dialog->edUserPass()->setText(QString::fromStdString(newPassword));
        dialog->edConfirm()->setText(QString::fromStdString(confirm));
        dialog->OKBtn()->click();
    });
}

class PasswordCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteSampleUsersFile(UsersBin());
        // The script has to exist before LogOn asks for a name and password, and it ends with
        // SetUp.
        ScriptedLogOn dialog({{"ivanov", "секрет"}});
        Globals().CurrentUser = std::make_unique<MUser>(UsersBin());
        ASSERT_TRUE(Globals().CurrentUser->LogOn("prompt"));
    }
    void TearDown() override { Globals().CurrentUser.reset(); }
    std::string UsersBin() const { return FDir.File("users.bin"); }

    TempDir FDir;
    // Built before SetUp runs, and FormCreate is not called on it in this fixture.
    TMapWindow FWindow;
};

// Name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct RefusedChange {
    const char* Name;
    const char* Old;
    const char* New;
    const char* Confirm;
    const char* Warning;
};

// Each row breaks one rule. The second repetition ends in "и" instead of "й", and in the third the
// two entries agree but are empty, which must be refused all the same.
const RefusedChange REFUSED_CHANGES[] = {
    {"WrongOldPassword", "секре", "новый", "новый", "Старый пароль введен неправильно"},
    {"RepetitionDiffers", "секрет", "новый", "новыи", "Новый пароль введен с ошибкой"},
    {"EmptyNewPassword", "секрет", "", "", "Новый пароль введен с ошибкой"},
};

class RefusedPasswordChange : public PasswordCommand, public ::testing::WithParamInterface<RefusedChange> {};

TEST_P(RefusedPasswordChange, WarnsAndLeavesTheFile)
{
    const std::string before = ReadFileBytes(UsersBin());
    RecordingUi ui;
    AnswerPasswordDialog(GetParam().Old, GetParam().New, GetParam().Confirm);

    FWindow.acSetPasswordExecute();

    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(ui.Messages[0].Text, GetParam().Warning);
    // Compared as hex so that a failure prints readable text instead of raw bytes.
    EXPECT_EQ(ToHex(ReadFileBytes(UsersBin())), ToHex(before));
    // The logged-on user must keep the old digest too, or the next change would ask for a password
    // that the file does not know.
    EXPECT_EQ(Globals().CurrentUser->Digest(), UserPasswordDigest("секрет"));
}

INSTANTIATE_TEST_SUITE_P(TMapWindow, RefusedPasswordChange, ::testing::ValuesIn(REFUSED_CHANGES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PasswordCommand, SecondChangeAsksForThePasswordOfTheFirst)
{
    RecordingUi ui;
    std::string caption;
    AnswerPasswordDialog("секрет", "первый", "первый", &caption);
    FWindow.acSetPasswordExecute();
    EXPECT_EQ(caption, "Смена пароля для ivanov");

    // The password used at log-on has just been replaced, so it must be refused now, within the
    // same session.
    AnswerPasswordDialog("секрет", "второй", "второй");
    FWindow.acSetPasswordExecute();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Старый пароль введен неправильно");

    AnswerPasswordDialog("первый", "второй", "второй");
    FWindow.acSetPasswordExecute();
    // Still the one earlier warning, so the accepted change added no message.
    EXPECT_EQ(ui.Messages.size(), 1u);

    UsersFile file;
    // Read back from disk, to show that file and memory hold the same new digest.
    LoadUsersFile(file, UsersBin(), 0);
    EXPECT_EQ(file.Users[0].Digest, UserPasswordDigest("второй"));
    EXPECT_EQ(Globals().CurrentUser->Digest(), UserPasswordDigest("второй"));
}

TEST_F(PasswordCommand, CancelChangesNothing)
{
    const std::string before = ReadFileBytes(UsersBin());
    RecordingUi ui;
    // The entries would be accepted with OK, so only the Cancel button can account for the
    // unchanged file.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TRegistrUser*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->edUserName()->setText("секрет");
        dialog->edUserPass()->setText("новый");
        dialog->edConfirm()->setText("новый");
        dialog->CancelBtn()->click();
    });
    FWindow.acSetPasswordExecute();
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(ToHex(ReadFileBytes(UsersBin())), ToHex(before));
}

TEST_F(PasswordCommand, UserInfoShowsNamesAndRights)
{
    const MUser& user = *Globals().CurrentUser;
    TUserInfo info(user);
    EXPECT_EQ(info.windowTitle().toStdString(), "Информация о пользователе");
    EXPECT_EQ(info.lbLogin()->text().toStdString(), "ivanov");
    EXPECT_EQ(info.lbF()->text().toStdString(), "Фамилия");
    EXPECT_EQ(info.lbN()->text().toStdString(), "Имя ivanov");
    EXPECT_EQ(info.lbO()->text().toStdString(), "Отчество");
    EXPECT_EQ(info.lbD()->text().toStdString(), "инженер");
    // An assertion rather than an expectation, because item(i) returns null past the end of the
    // list and the loop below dereferences it.
    ASSERT_EQ(info.lbRights()->count(), user.Rights().Count());
    for (int i = 0; i < user.Rights().Count(); ++i)
        EXPECT_EQ(info.lbRights()->item(i)->text().toStdString(), user.Rights()[i]);
}

} // namespace

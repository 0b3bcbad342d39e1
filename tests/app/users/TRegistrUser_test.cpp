/*
 * Checks how one dialog serves two jobs, changing a password and entering the password of a map.
 * Each table row pairs a mode with the caption, labels, edits and focus it must produce; the
 * parameterized test sets the mode, shows the dialog, lets Qt handle its events and compares. A
 * separate test covers the starting mode and the edit that takes the old password.
 */
#include "app/users/TRegistrUser.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace {

struct ModeCase {
    const char* Name;
    int Mode;
    const char* Caption;
    bool Label1Visible;
    const char* Label2;
    bool Label5Visible;
    bool NameVisible;
    // A function instead of a widget pointer, because the dialog does not exist until the test
    // body builds it. The lambdas in the table capture nothing, so they convert to this plain
    // pointer.
    QWidget* (*Focus)(const TRegistrUser&);
};

const ModeCase MODE_CASES[] = {
    {"PasswordChange", TRegistrUser::MODE_CHANGE_PASSWORD, "Смена пароля для ", true, "Новый пароль:", false, true,
     [](const TRegistrUser& d) -> QWidget* { return d.edUserName(); }},
    {"MapPassword", TRegistrUser::MODE_MAP_PASSWORD, "Ввод пароля для карты", false, "Пароль:", true, false,
     [](const TRegistrUser& d) -> QWidget* { return d.edUserPass(); }},
};

class RegistrUserMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RegistrUserMode, PreparesCaptionLabelsEditsAndFocus)
{
    const ModeCase& c = GetParam();
    TRegistrUser dialog;
    dialog.SetMode(c.Mode);
    dialog.show();
    QApplication::processEvents();

    EXPECT_EQ(dialog.Mode(), c.Mode);
    EXPECT_EQ(dialog.windowTitle().toStdString(), c.Caption);
    EXPECT_EQ(dialog.Label1()->isVisible(), c.Label1Visible);
    EXPECT_TRUE(dialog.Label2()->isVisible());
    EXPECT_EQ(dialog.Label2()->text().toStdString(), c.Label2);
    EXPECT_TRUE(dialog.Label3()->isVisible());
    EXPECT_EQ(dialog.Label3()->text().toStdString(), "Повтор пароля:");
    EXPECT_FALSE(dialog.Label4()->isVisible());
    EXPECT_EQ(dialog.Label5()->isVisible(), c.Label5Visible);
    EXPECT_EQ(dialog.edUserName()->isVisible(), c.NameVisible);
    EXPECT_TRUE(dialog.edConfirm()->isVisible());
    // Passwords never show their characters.
    EXPECT_EQ(dialog.edUserPass()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.edConfirm()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.focusWidget(), c.Focus(dialog));
}

INSTANTIATE_TEST_SUITE_P(TRegistrUser, RegistrUserMode, ::testing::ValuesIn(MODE_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TRegistrUser, OldPasswordIsHiddenInThePasswordChange)
{
    TRegistrUser dialog;
    EXPECT_EQ(dialog.Mode(), 1);
    dialog.SetMode(TRegistrUser::MODE_CHANGE_PASSWORD);
    // In this mode the name edit takes the old password, so it must hide its characters like the
    // other two edits.
    EXPECT_EQ(dialog.edUserName()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Label1()->text().toStdString(), "Старый пароль:");
}

} // namespace

/*
 * Drives the log-on form without a modal loop: the tests show it, read its prompt, title, echo
 * mode and focus, and click its buttons to compare the dialog result.
 */
#include "app/users/TLoginForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(TLoginForm, ShowsThePromptAndFocusesThePassword)
{
    TLoginForm form;
    form.SetPrompt("Вход в программу Vorlan");
    form.show();
    // Lets Qt deliver the pending show events before visibility and focus are read.
    QApplication::processEvents();

    EXPECT_EQ(form.windowTitle().toStdString(), "Представьтесь, пожалуйста");
    EXPECT_TRUE(form.lbMsg()->isVisible());
    EXPECT_EQ(form.lbMsg()->text().toStdString(), "Вход в программу Vorlan");
    EXPECT_EQ(form.EPassw()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.focusWidget(), form.EPassw());

    form.SetPrompt("");
    EXPECT_FALSE(form.lbMsg()->isVisible());
}

TEST(TLoginForm, ButtonsAcceptAndCancel)
{
    TLoginForm form;
    form.show();
    form.btOk()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Accepting hides a dialog, so it is shown again before Cancel is tried.
    form.show();
    form.btCancel()->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

} // namespace

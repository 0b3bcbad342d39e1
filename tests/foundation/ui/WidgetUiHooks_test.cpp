/*
 * Checks that the widget hooks turn the program's messages, questions and login requests into
 * modal Qt dialogs and translate the pressed button back into an answer. Each call under test
 * blocks until its dialog closes, so the code that presses a button is queued first and runs
 * inside the dialog's event loop. The fixture installs the hooks for each test and restores the
 * former ones afterwards.
 */
#include "foundation/ui/WidgetUiHooks.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Holds copies taken while the box is open, so a test can examine them after the blocking call has
// returned.
struct SeenBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
};

// Answers the next modal message box by pressing the button with the caption.
void PressWhenShown(const QString& caption, SeenBox& seen)
{
    // `seen` is captured by reference and must live until the timer has fired. The caption is
    // copied.
    QTimer::singleShot(0, [caption, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.Title = box->windowTitle();
        seen.Text = box->text();
        seen.Icon = box->icon();
        // The loop goes on after the click, so the captions of buttons after the pressed one are
        // recorded too. The caption must match exactly, or nothing is pressed and the box stays
        // open.
        for (QAbstractButton* b : box->buttons()) {
            seen.Buttons << b->text();
            if (b->text() == caption)
                b->click();
        }
    });
}

class WidgetUiHooksTest : public ::testing::Test {
protected:
    void SetUp() override { FOld = InstallWidgetUiHooks(); }
    void TearDown() override { InstallUiHooks(FOld); }
    UiHooks FOld;
};

} // namespace

TEST_F(WidgetUiHooksTest, ErrorsAndWarningsShowModalBoxes)
{
    SeenBox seen;
    PressWhenShown("OK", seen);
    ShowError("Файл не найден");
    EXPECT_EQ(seen.Text, "Файл не найден");
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.Title, "Ошибка");

    SeenBox warn;
    PressWhenShown("OK", warn);
    ShowWarning("Внимание");
    EXPECT_EQ(warn.Icon, QMessageBox::Warning);
}

TEST_F(WidgetUiHooksTest, QuestionsAnswerByTheButtonPressed)
{
    SeenBox seen;
    PressWhenShown("Отмена", seen);
    EXPECT_FALSE(ConfirmOkCancel("Удалить слой?"));
    EXPECT_EQ(seen.Buttons, (QStringList{"OK", "Отмена"}));

    SeenBox yes;
    PressWhenShown("Да", yes);
    EXPECT_EQ(AskQuestion("Сохранить?", DialogButtons::YesNoCancel), DialogResult::Yes);
    EXPECT_EQ(yes.Buttons.size(), 3);
    // The installed hooks must supply a progress sink as well as message boxes.
    EXPECT_NE(Progress(), nullptr);
}

TEST_F(WidgetUiHooksTest, YesNoAllOffersAllAsAThirdAnswer)
{
    SeenBox seen;
    PressWhenShown("Все", seen);
    EXPECT_EQ(AskQuestion("Создать новый файл?", DialogButtons::YesNoAll), DialogResult::All);
    // The platform's button layout decides the order.
    seen.Buttons.sort();
    EXPECT_EQ(seen.Buttons, (QStringList{"Все", "Да", "Нет"}));
    SeenBox no;
    // The extra All button must not disturb the plain answers.
    PressWhenShown("Нет", no);
    EXPECT_EQ(AskQuestion("Создать новый файл?", DialogButtons::YesNoAll), DialogResult::No);
}

// sql connections
TEST_F(WidgetUiHooksTest, LoginDialogMasksThePasswordAndCancelRefuses)
{
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString shownUser;
    // Capturing the locals by reference works because AskLogin blocks in this function while the
    // timer runs.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* user = dialog->findChild<QLineEdit*>("edUserName");
        auto* password = dialog->findChild<QLineEdit*>("edPassword");
        ASSERT_TRUE(user && password);
        shownUser = user->text();
        echo = password->echoMode();
        user->setText("petr");
        password->setText("s3cret");
        dialog->findChild<QPushButton*>("btOk")->click();
    });
    // The name goes both ways: "ivan" fills the field at the start, and OK writes "petr" back.
    std::string user = "ivan";
    std::string password;
    EXPECT_TRUE(AskLogin("127.0.0.1:5432", user, password));
    EXPECT_EQ(shownUser, "ivan");
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(user, "petr");
    EXPECT_EQ(password, "s3cret");

    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>("btCancel")->click();
    });
    EXPECT_FALSE(AskLogin("town", user, password));
}
// end sql connections

/*
 * Supplies the widget side of the platform's user-interface hooks. InstallWidgetUiHooks fills a
 * UiHooks object with lambdas and hands it to the platform. Messages and questions both end in
 * Ask, which builds a modal box from a table of choices and turns the clicked button back into a
 * DialogResult. The log-in hook runs its own modal dialog and writes to the caller's strings only
 * on acceptance. The event loop, the beep and one shared progress sink complete the set, and all
 * of it needs a running QApplication.
 */
#include "foundation/ui/WidgetUiHooks.h"

#include "foundation/ui/DialogButtons.h"
#include "foundation/ui/StatusProgressSink.h"
#include "platform/core/Beep.h"
#include "platform/core/TextUtils.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Information leaves the switch and shares the final return with any value outside the
// enumeration, so a box gets an icon whatever kind arrives. TitleOf is built the same way.
QMessageBox::Icon IconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Information: break;
    }
    return QMessageBox::Information;
}

QString TitleOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QStringLiteral("Предупреждение");
    case MessageKind::Error: return QStringLiteral("Ошибка");
    case MessageKind::Information: break;
    }
    return QStringLiteral("Информация");
}

// Buttons carry Russian captions whatever translations are installed.
DialogResult Ask(MessageKind kind, const std::string& text, DialogButtons buttons, bool question)
{
    // A plain question shows the question mark, while a question of kind Warning or Error keeps
    // that kind's icon; the title is "Подтверждение" for both. With no active window the parent is
    // null and the box stands alone.
    QMessageBox box(question && kind == MessageKind::Information ? QMessageBox::Question : IconOf(kind),
                    question ? QStringLiteral("Подтверждение") : TitleOf(kind),
                    QString::fromStdString(DisplayLineBreaks(text)),
                    QMessageBox::NoButton, QApplication::activeWindow());
    struct Choice {
        QMessageBox::ButtonRole Role;
        const char* Caption;
        DialogResult Result;
    };
    // Order matters here: the first choice becomes the default button, and the last one is the
    // answer when no button was clicked, except for the two sets that name No explicitly.
    std::vector<Choice> choices;
    switch (buttons) {
    case DialogButtons::Ok: choices = {{QMessageBox::AcceptRole, "OK", DialogResult::Ok}}; break;
    case DialogButtons::OkCancel:
        choices = {{QMessageBox::AcceptRole, "OK", DialogResult::Ok},
                   {QMessageBox::RejectRole, "Отмена", DialogResult::Cancel}};
        break;
    case DialogButtons::YesNo:
        choices = {{QMessageBox::YesRole, "Да", DialogResult::Yes}, {QMessageBox::NoRole, "Нет", DialogResult::No}};
        break;
    case DialogButtons::YesNoCancel:
        choices = {{QMessageBox::YesRole, "Да", DialogResult::Yes},
                   {QMessageBox::NoRole, "Нет", DialogResult::No},
                   {QMessageBox::RejectRole, "Отмена", DialogResult::Cancel}};
        break;
    case DialogButtons::YesNoAll:
        // "Да" and "Все" share YesRole, so the role cannot tell the two answers apart; the result
        // is found by comparing button pointers instead.
        choices = {{QMessageBox::YesRole, "Да", DialogResult::Yes},
                   {QMessageBox::NoRole, "Нет", DialogResult::No},
                   {QMessageBox::YesRole, "Все", DialogResult::All}};
        break;
    }
    // Runs parallel to choices: added[i] is the button made from choices[i]. The box owns the
    // buttons, so these pointers are valid only while it lives.
    std::vector<QPushButton*> added;
    for (const Choice& c : choices)
        added.push_back(box.addButton(QString::fromUtf8(c.Caption), c.Role));
    // front() needs at least one button. Each case above supplies some, and a new DialogButtons
    // value must get its own case as well.
    box.setDefaultButton(added.front());
    box.exec();
    // Without a match, OkCancel and YesNoCancel fall back to their last choice, Cancel, and Ok to
    // its only one. For YesNoAll the last choice would be All, which is why No is returned there
    // by name.
    for (size_t i = 0; i < added.size(); ++i)
        if (box.clickedButton() == added[i])
            return choices[i].Result;
    // Closed by Escape or the window frame: the answer that changes nothing.
    return buttons == DialogButtons::YesNo || buttons == DialogButtons::YesNoAll ? DialogResult::No : choices.back().Result;
}

// The log-in question of a database: user name and masked password.
bool AskLoginDialog(const std::string& database, std::string& user, std::string& password)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("LoginDialog");
    dialog.setWindowTitle(QStringLiteral("Вход в базу данных"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("База данных:"), new QLabel(QString::fromStdString(database), &dialog));
    // Both boxes start with the caller's values. Focus later goes to the first one that probably
    // needs typing: the name if it came in empty, otherwise the password.
    auto* userEdit = new QLineEdit(QString::fromStdString(user), &dialog);
    userEdit->setObjectName("edUserName");
    form->addRow(QStringLiteral("Пользователь:"), userEdit);
    auto* passwordEdit = new QLineEdit(QString::fromStdString(password), &dialog);
    passwordEdit->setObjectName("edPassword");
    passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Пароль:"), passwordEdit);
    // The lambda holds the dialog by reference, which is valid because exec() below returns before
    // the dialog leaves scope.
    const DialogButtonRow buttons = MakeDialogButtons(dialog, QStringLiteral("OK"), [&dialog] { dialog.accept(); });
    // Takes over the form and the button row when they are added, so the dialog ends up owning the
    // parentless form.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(buttons.Row);
    (user.empty() ? userEdit : passwordEdit)->setFocus();
    // A cancelled dialog returns before the assignments, leaving the caller's user and password as
    // they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    user = userEdit->text().toStdString();
    password = passwordEdit->text().toStdString();
    return true;
}

} // namespace

UiHooks InstallWidgetUiHooks()
{
    // The Progress lambda captures this pointer by value, so the sink lives as long as that hook
    // or a copy of it. Callers get a raw pointer to the same sink each time and must not delete
    // it.
    auto sink = std::make_shared<StatusProgressSink>();
    UiHooks hooks;
    hooks.Message = [](MessageKind kind, const std::string& text) { Ask(kind, text, DialogButtons::Ok, false); };
    hooks.Question = [](MessageKind kind, const std::string& text, DialogButtons buttons) {
        return Ask(kind, text, buttons, true);
    };
    hooks.ProcessMessages = [] { QApplication::processEvents(); };
    hooks.Progress = [sink]() -> ProgressSink* { return sink.get(); };
    hooks.Login = AskLoginDialog;
    // The beep has its own install call and is not set through the hooks object filled above.
    InstallBeepHook([] { QApplication::beep(); });
    return InstallUiHooks(std::move(hooks));
}

#include "foundation/ui/WidgetUiHooks.h"

#include "foundation/ui/StatusProgressSink.h"
#include "platform/core/Beep.h"
#include "platform/core/TextUtils.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

namespace {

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
    QMessageBox box(question && kind == MessageKind::Information ? QMessageBox::Question : IconOf(kind),
                    question ? QStringLiteral("Подтверждение") : TitleOf(kind),
                    QString::fromStdString(DisplayLineBreaks(text)),
                    QMessageBox::NoButton, QApplication::activeWindow());
    struct Choice {
        QMessageBox::ButtonRole Role;
        const char* Caption;
        DialogResult Result;
    };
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
        choices = {{QMessageBox::YesRole, "Да", DialogResult::Yes},
                   {QMessageBox::NoRole, "Нет", DialogResult::No},
                   {QMessageBox::YesRole, "Все", DialogResult::All}};
        break;
    }
    std::vector<QPushButton*> added;
    for (const Choice& c : choices)
        added.push_back(box.addButton(QString::fromUtf8(c.Caption), c.Role));
    box.setDefaultButton(added.front());
    box.exec();
    for (size_t i = 0; i < added.size(); ++i)
        if (box.clickedButton() == added[i])
            return choices[i].Result;
    // Closed by Escape or the window frame: the answer that changes nothing.
    return buttons == DialogButtons::YesNo || buttons == DialogButtons::YesNoAll ? DialogResult::No : choices.back().Result;
}

} // namespace

UiHooks InstallWidgetUiHooks()
{
    auto sink = std::make_shared<StatusProgressSink>();
    UiHooks hooks;
    hooks.Message = [](MessageKind kind, const std::string& text) { Ask(kind, text, DialogButtons::Ok, false); };
    hooks.Question = [](MessageKind kind, const std::string& text, DialogButtons buttons) {
        return Ask(kind, text, buttons, true);
    };
    hooks.ProcessMessages = [] { QApplication::processEvents(); };
    hooks.Progress = [sink]() -> ProgressSink* { return sink.get(); };
    InstallBeepHook([] { QApplication::beep(); });
    return InstallUiHooks(std::move(hooks));
}

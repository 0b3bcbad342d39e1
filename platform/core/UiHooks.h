#pragma once
// What model code may ask of the user interface. Model code (foundation,
// mapmodel) calls these functions; the program installs hooks that show real
// message boxes and the progress window, and tests install hooks that record
// the calls and give scripted answers. Without installed hooks, messages go
// to standard error and questions get their default answer.

#include <exception>
#include <functional>
#include <string>

enum class MessageKind { Information, Warning, Error };

// YesNoAll: Yes, No and All (yes to this and to every further such question).
enum class DialogButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoAll };

enum class DialogResult { Ok, Cancel, Yes, No, All };

// The shared progress window as long operations see it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Begin(const std::string& caption, int lineCount) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetRange(int min, int max) = 0;
    virtual void SetPosition(int position) = 0;
    // Showing the abort button clears the abort request.
    virtual void SetAbortVisible(bool visible) = 0;
    virtual bool AbortRequested() = 0;
    virtual void End() = 0;
};

struct UiHooks {
    std::function<void(MessageKind, const std::string&)> Message;
    std::function<DialogResult(MessageKind, const std::string&, DialogButtons)> Question;
    // Lets pending events run inside long loops.
    std::function<void()> ProcessMessages;
    // The progress window; null means no progress is shown.
    std::function<ProgressSink*()> Progress;
    // Asks for the user name and password before a database connects (the
    // password masked); user comes in with the name the connection has.
    // False when the user cancels.
    std::function<bool(const std::string& database, std::string& user, std::string& password)> Login;
};

// Installs hooks; returns the previous ones so that a test can put them back.
UiHooks InstallUiHooks(UiHooks hooks);
const UiHooks& CurrentUiHooks();

void ShowMessage(const std::string& text);
void ShowWarning(const std::string& text);
void ShowError(const std::string& text);
// Runs a command of a window: an error it raises is shown to the user as an
// error message instead of unwinding through the event loop. True when the
// command ran through.
template <typename F>
bool ShowingErrors(F&& command)
{
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
}
// True on OK.
bool ConfirmOkCancel(const std::string& text);
DialogResult AskQuestion(const std::string& text, DialogButtons buttons, MessageKind kind = MessageKind::Information);
void ProcessMessages();
// The progress window, or null.
ProgressSink* Progress();
// The log-in question of UiHooks::Login. Without a hook nobody can answer, and
// the connection goes ahead with the user and password it already has.
bool AskLogin(const std::string& database, std::string& user, std::string& password);

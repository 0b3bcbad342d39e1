/*
 * Passes the messages, questions, progress requests and log-in requests of model code to the
 * installed hooks. Each hook may be empty on its own, and its caller then falls back to a fixed
 * behaviour. The hook set and the beep hook live in two separate function-local statics, so
 * InstallUiHooks leaves the beep alone and InstallBeepHook leaves the rest alone.
 */
#include "platform/core/UiHooks.h"

#include "platform/core/Beep.h"

#include <cstdio>

namespace {
UiHooks& Hooks()
{
    // Built on the first call, so code that runs during static initialisation already finds a
    // valid set with empty hooks.
    static UiHooks hooks;
    return hooks;
}
} // namespace

UiHooks InstallUiHooks(UiHooks hooks)
{
    UiHooks old = Hooks();
    Hooks() = std::move(hooks);
    return old;
}

const UiHooks& CurrentUiHooks()
{
    return Hooks();
}

static void Tell(MessageKind kind, const std::string& text)
{
    if (Hooks().Message)
        Hooks().Message(kind, text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

void ShowMessage(const std::string& text)
{
    Tell(MessageKind::Information, text);
}

void ShowWarning(const std::string& text)
{
    Tell(MessageKind::Warning, text);
}

void ShowError(const std::string& text)
{
    Tell(MessageKind::Error, text);
}

DialogResult AskQuestion(const std::string& text, DialogButtons buttons, MessageKind kind)
{
    if (Hooks().Question)
        return Hooks().Question(kind, text, buttons);
    // Without a user the safe answer is the one that changes nothing.
    switch (buttons) {
    // With a single button there is nothing to decline, so this is the one case that answers Ok.
    case DialogButtons::Ok: return DialogResult::Ok;
    case DialogButtons::OkCancel: return DialogResult::Cancel;
    case DialogButtons::YesNo: return DialogResult::No;
    case DialogButtons::YesNoAll: return DialogResult::No;
    case DialogButtons::YesNoCancel: return DialogResult::Cancel;
    }
    return DialogResult::Cancel;
}

bool ConfirmOkCancel(const std::string& text)
{
    return AskQuestion(text, DialogButtons::OkCancel, MessageKind::Warning) == DialogResult::Ok;
}

void ProcessMessages()
{
    if (Hooks().ProcessMessages)
        Hooks().ProcessMessages();
}

// The beep of Beep.h, a hook like the others.
namespace {
std::function<void()>& BeepHook()
{
    static std::function<void()> beep;
    return beep;
}
} // namespace

std::function<void()> InstallBeepHook(std::function<void()> beep)
{
    // After the swap the parameter holds the previous hook, which goes back to the caller.
    std::swap(BeepHook(), beep);
    return beep;
}

void SoundBeep()
{
    if (BeepHook())
        BeepHook()();
}

ProgressSink* Progress()
{
    return Hooks().Progress ? Hooks().Progress() : nullptr;
}

bool AskLogin(const std::string& database, std::string& user, std::string& password)
{
    if (Hooks().Login)
        return Hooks().Login(database, user, password);
    // True without touching user or password lets the caller go on with the values it passed in.
    return true;
}

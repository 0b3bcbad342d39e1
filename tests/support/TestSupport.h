#pragma once
// Helpers shared by the test binaries: a temporary folder, file bytes, byte
// literals written as hex, and UI hooks that record what model code told the
// user and answer its questions from a script.

#include "platform/core/UiHooks.h"

#include <deque>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return FPath; }
    // Full name of a file inside the folder.
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

std::string ReadFileBytes(const std::string& name);
void WriteFileBytes(const std::string& name, const std::string& bytes);

// "01 02 ff" → the three bytes; blanks and line breaks are ignored.
std::string HexBytes(const std::string& hex);
// Bytes → "01 02 ff", for readable failure messages.
std::string ToHex(const std::string& bytes);

// Installs recording hooks for the lifetime of the object.
class RecordingUi {
public:
    RecordingUi();
    ~RecordingUi();
    struct Message {
        MessageKind Kind;
        std::string Text;
    };
    std::vector<Message> Messages;
    std::vector<std::string> Questions;
    // Answers given to questions in order; when empty, the default answer
    // of the dialog (Ok / Yes) is given.
    std::deque<DialogResult> Answers;

private:
    UiHooks FOld;
};

/*
 * Gives tests a throw-away folder, whole-file reads and writes, hex text in both directions and a
 * scripted user interface. The folder and the interface are scopes: the constructor sets up, the
 * destructor undoes. Nested RecordingUi objects must therefore end in reverse order of creation to
 * put the right hooks back.
 */
#include "tests/support/TestSupport.h"

#include "platform/files/FileStream.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "vorlan-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in tmpl, so FPath is taken after it.
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    FPath = tmpl;
}

TempDir::~TempDir()
{
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

std::string ReadFileBytes(const std::string& name)
{
    FileStream f(name, FileMode::OpenRead);
    return f.ReadBytes(size_t(f.Size()));
}

void WriteFileBytes(const std::string& name, const std::string& bytes)
{
    FileStream f(name, FileMode::Create);
    f.WriteBytes(bytes);
}

std::string HexBytes(const std::string& hex)
{
    std::string out;
    int hi = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        // A negative hi means no high digit is waiting: "1f" stores 1, then appends 1 * 16 + 15 =
        // 31. An unpaired last digit adds nothing.
        if (hi < 0) {
            hi = v;
        } else {
            out += char(hi * 16 + v);
            hi = -1;
        }
    }
    return out;
}

std::string ToHex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, so that bytes from 80 up do not give a negative index into digits.
    for (unsigned char b : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

RecordingUi::RecordingUi()
{
    UiHooks h;
    h.Message = [this](MessageKind k, const std::string& t) { Messages.push_back({k, t}); };
    h.Question = [this](MessageKind, const std::string& t, DialogButtons b) {
        Questions.push_back(t);
        if (!Answers.empty()) {
            DialogResult r = Answers.front();
            Answers.pop_front();
            return r;
        }
        return (b == DialogButtons::Ok || b == DialogButtons::OkCancel) ? DialogResult::Ok : DialogResult::Yes;
    };
    h.ProcessMessages = [] {};
    FOld = InstallUiHooks(h);
}

RecordingUi::~RecordingUi()
{
    InstallUiHooks(FOld);
}

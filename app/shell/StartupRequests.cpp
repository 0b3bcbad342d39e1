/*
 * Turns command-line arguments into a set of start-up requests and carries such a set to another
 * process through a small text file. ParseCommandLine and ReadHandOverFile both fill a
 * StartupRequests given by the caller, while WriteHandOverFile stores one as eight lines whose
 * order the reader relies on. The program-wide set lives in Requests(); these functions record
 * what is wanted and leave carrying it out to other code.
 */
#include "app/shell/StartupRequests.h"

#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ProgramFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match at the very start and nowhere else, so the
    // rest of the text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

// One leading and one trailing double quote, each only when present.
std::string Unquote(std::string text)
{
    if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    // The emptiness is tested again after the first removal: a text of one quote is empty by then,
    // and back() needs a character.
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    return text;
}

// A map is taken only when the name is an existing regular file: a folder or
// a device named as a map is as missing as no file at all.
void RequestMap(const std::string& name, StartupRequests& requests)
{
    if (!FileExists(name)) {
        ShowError("Карта " + name + " отсутствует!");
        return;
    }
    // The error_code form reports failure without throwing; when no absolute name can be had, the
    // name is kept as given.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(name), error);
    requests.MapRequest = true;
    requests.MapFileName = error ? name : absolute.lexically_normal().string();
}

const char* FlagLine(bool flag)
{
    return flag ? "TRUE" : "FALSE";
}

} // namespace

StartupRequests& Requests()
{
    static StartupRequests requests;
    return requests;
}

void ParseCommandLine(const std::vector<std::string>& arguments, StartupRequests& requests)
{
    // Just this flag is cleared; the other requests keep what they held unless an argument sets
    // them.
    requests.ShowObjectRequest = false;
    for (const std::string& raw : arguments) {
        std::string argument = Trim(raw);
        if (StartsWith(argument, "-")) {
            if (StartsWith(argument, "-mo:")) {
                RequestMap(argument.substr(4), requests);
            } else if (StartsWith(argument, "-dv:")) {
                std::string rest = argument.substr(4);
                if (!rest.empty()) {
                    requests.DataViewRequest = true;
                    requests.DataViewName = Unquote(rest);
                }
            } else if (StartsWith(argument, "-dg:")) {
                std::string rest = argument.substr(4);
                if (!rest.empty()) {
                    // With -dg:ID=5=6 the first '=' splits the field ID from the value 5=6; with
                    // no '=' the field is empty and the whole text is the value.
                    size_t equals = rest.find('=');
                    std::string field = equals == std::string::npos ? std::string() : rest.substr(0, equals);
                    std::string value = equals == std::string::npos ? rest : rest.substr(equals + 1);
                    requests.RecordRequest = true;
                    requests.FieldName = Unquote(field);
                    requests.FieldValue = Unquote(value);
                }
            } else if (StartsWith(argument, "-do")) {
                requests.ShowObjectRequest = true;
            }
        } else if (argument.find(".map") != std::string::npos) {
            // A bare argument counts as a map when .map stands anywhere in it, in lower case.
            RequestMap(argument, requests);
        }
    }
}

std::string HandOverFileName()
{
    return ProgramFolder() + "TmpParam.txt";
}

bool WriteHandOverFile(const std::string& fileName, const StartupRequests& requests)
{
    std::string text;
    for (const std::string& line :
         {std::string(FlagLine(requests.MapRequest)), requests.MapFileName,
          std::string(FlagLine(requests.DataViewRequest)), requests.DataViewName,
          std::string(FlagLine(requests.RecordRequest)), requests.FieldName, requests.FieldValue,
          std::string(FlagLine(requests.ShowObjectRequest))})
        text += Utf8ToBytes(line, CodePage::Ansi) + "\r\n";
    try {
        // Commit comes after the full text is written, so a failed write leaves before it and
        // returns false.
        SafeSaveStream file(fileName);
        file.WriteBuffer(text.data(), text.size());
        file.Commit();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool ReadHandOverFile(const std::string& fileName, StartupRequests& requests)
{
    if (!FileExists(fileName))
        return false;
    std::string bytes;
    try {
        FileStream file(fileName, FileMode::OpenRead);
        // Eight names from a command line; a bigger file is read only as far
        // as the lines need.
        constexpr int64_t MAX_BYTES = 1 << 20;
        int64_t size = std::min(file.Size(), MAX_BYTES);
        bytes.resize(size_t(size));
        file.ReadBuffer(bytes.data(), bytes.size());
    } catch (const Exception&) {
        return false;
    }
    // Lines end in CR LF; a lone LF ends one as well.
    std::vector<std::string> lines;
    size_t pos = 0;
    // Text after the eighth line is ignored, and a last line without a line end still counts.
    while (lines.size() < 8 && pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(BytesToUtf8(line, CodePage::Ansi));
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    // A file of two lines, TRUE and a name, is padded with six empty ones, so the remaining flags
    // read as false.
    lines.resize(8);
    // The requests are changed from here on, after the failing paths have returned, so a failed
    // read leaves them as they were.
    requests.MapRequest = Trim(lines[0]) == "TRUE";
    requests.MapFileName = lines[1];
    requests.DataViewRequest = Trim(lines[2]) == "TRUE";
    requests.DataViewName = lines[3];
    requests.RecordRequest = Trim(lines[4]) == "TRUE";
    requests.FieldName = lines[5];
    requests.FieldValue = lines[6];
    requests.ShowObjectRequest = Trim(lines[7]) == "TRUE";
    return true;
}

// The sign layer's two point imports from text files: the coordinate
// catalogue and the older sign exchange layout. Both read the whole file as
// lines of blank-separated numbers; a line that breaks the layout stops the
// import with its line number, and the end of the file ends it wherever it
// comes, so a damaged or truncated file can neither loop nor be half-read
// silently.

#include "mapmodel/layers/TSymLayer.h"

#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Stream.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr const char* MSG_BAD_LINE = "Нарушение структуры файла в строке ";

} // namespace

// The blank-separated words of each line of a text file (CR LF or LF).
class SignTextLines {
public:
    explicit SignTextLines(const std::string& fileName)
    {
        FileStream file(fileName, FileMode::OpenRead);
        std::string text(size_t(file.Size()), '\0');
        if (!text.empty())
            file.ReadBuffer(text.data(), text.size());
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            FLines.push_back(Words(text.substr(start, end - start)));
            start = end + 1;
        }
    }

    // The next line that holds any word; false at the end of the file.
    bool Next(std::vector<std::string>& words)
    {
        while (FIndex < FLines.size()) {
            words = FLines[FIndex++];
            if (!words.empty())
                return true;
        }
        return false;
    }
    // The line Next gave last (1-based), or the last line at the end.
    [[noreturn]] void Fail() const { throw EConvertError(MSG_BAD_LINE + std::to_string(FIndex)); }

    double Real(const std::vector<std::string>& words, size_t i) const
    {
        double value = 0;
        if (i >= words.size() || !TryStrToFloat(words[i], value) || !std::isfinite(value))
            Fail();
        return value;
    }
    int32_t Integer(const std::vector<std::string>& words, size_t i) const
    {
        int32_t value = 0;
        if (i >= words.size() || !TryStrToInt(words[i], value))
            Fail();
        return value;
    }

private:
    static std::vector<std::string> Words(const std::string& line)
    {
        std::vector<std::string> words;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                ++i;
            size_t from = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                ++i;
            if (i > from)
                words.push_back(line.substr(from, i - from));
        }
        return words;
    }

    std::vector<std::vector<std::string>> FLines;
    size_t FIndex = 0;
};

void TSymLayer::ImportTextLines(const std::string& fileName, const std::function<void(SignTextLines&)>& body)
{
    EnsureStoreOpen();
    if (!HasOpenStore() || !FileExists(fileName))
        return;
    SignTextLines lines(fileName);
    ChangeScope changed(*this);
    StoreDataScope data(*FStore);
    body(lines);
}

void TSymLayer::ImportCatalog(const std::string& fileName, int32_t sign)
{
    ImportTextLines(fileName, [&](SignTextLines& lines) {
        std::vector<std::string> words;
        while (lines.Next(words)) {
            double x = lines.Real(words, 0);
            double y = lines.Real(words, 1);
            AddSign(x, y, sign, 0);
        }
    });
}

void TSymLayer::ImportOldSymbols(const std::string& fileName, int32_t sign)
{
    ImportTextLines(fileName, [&](SignTextLines& lines) {
        std::vector<std::string> words;
        while (lines.Next(words)) {
            if (lines.Integer(words, 0) != 255)
                lines.Fail();
            if (!lines.Next(words) || lines.Integer(words, 0) != 240)
                lines.Fail();
            bool point = lines.Integer(words, 1) == 3;
            if (!lines.Next(words) || lines.Integer(words, 0) != 230)
                lines.Fail();
            int32_t code = lines.Integer(words, 1);
            if (!lines.Next(words))
                lines.Fail();
            int32_t tag = lines.Integer(words, 0);
            if (point && tag == 100)
                AddSign(lines.Real(words, 1), lines.Real(words, 2), sign, code);
            // The rest of the object: group lines up to its closing 0.
            while (tag != 0 && lines.Next(words))
                tag = lines.Integer(words, 0);
        }
    });
}

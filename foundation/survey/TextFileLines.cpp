/*
 * Reads a whole file into memory, cuts it into lines and offers helpers that take a line apart.
 * Callers walk a line by passing the same position to NextLineToken again and again.
 */
#include "foundation/survey/TextFileLines.h"

#include "platform/files/FileStream.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::vector<std::string> SplitTextLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        // Removes one CR at most: "a\r\nb\n" gives "a" and "b", and an empty line in the middle
        // stays as an empty string.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = next;
    }
    return lines;
}

std::vector<std::string> ReadTextFileLines(const std::string& fileName)
{
    FileStream file(fileName, FileMode::OpenRead);
    const int64_t size = file.Size();
    std::string bytes(size_t(size > 0 ? size : 0), '\0');
    if (!bytes.empty())
        file.ReadBuffer(bytes.data(), bytes.size());
    return SplitTextLines(bytes);
}

std::string_view NextLineToken(std::string_view line, size_t& pos)
{
    // `pos` must not exceed the line's length, or substr throws. On "12  34" the calls return
    // "12", then "34", then an empty view; the views point into the caller's text.
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos]))
        ++pos;
    return line.substr(start, pos - start);
}

bool IsBlankLine(std::string_view line)
{
    for (char c : line)
        if (!IsBlank(c))
            return false;
    return true;
}

#pragma once
// The open DXF text file of an export and the name prefix that travels with
// it down the element tree: every group code and value on a line of its own,
// CP1251, CRLF.

#include <string>
#include <string_view>

class Stream;

class DxfWriter {
public:
    // `stream` stays owned by the caller.
    DxfWriter(Stream& stream, std::string namePrefix) : FStream(stream), FPrefix(std::move(namePrefix)) {}

    const std::string& NamePrefix() const { return FPrefix; }
    // Line breaks inside the text are written as blanks.
    void WriteLine(std::string_view text);
    // Group code line, then the value line.
    void WritePair(int groupCode, std::string_view value);
    // General decimal form: up to 15 significant digits, "." separator.
    void WriteNumber(int groupCode, double value);

private:
    Stream& FStream;
    std::string FPrefix;
};

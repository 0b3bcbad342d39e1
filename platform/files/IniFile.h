#pragma once
// Settings files with the semantics the stored settings were written with:
// sections and keys compared without regard to case (Cyrillic included) and
// to surrounding blanks, keys written exactly as given (a key may end in a
// blank), values taken without escaping and with surrounding blanks and one
// pair of enclosing quotes removed, the file in CP1251 with CRLF lines.
// Lines and sections the program does not know are kept as they were.

#include "platform/core/DateTime.h"

#include <string>
#include <utility>
#include <vector>

class IniFile {
public:
    // Reads the file when it exists; a missing file is an empty one.
    explicit IniFile(std::string fileName);
    // Writes pending changes; errors cannot be reported here, so callers
    // that must know call UpdateFile() first.
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::string& FileName() const { return FFileName; }
    // Replaces the contents with those of a file image (CP1251 bytes).
    void LoadFromBytes(std::string_view bytes);

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Decimal, or hexadecimal with "$" or "0x"; anything else gives `def`.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // Stored as an integer: 0 false, anything else true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // "." is the decimal separator; anything unreadable gives `def`.
    double ReadFloat(std::string_view section, std::string_view key, double def) const;
    void WriteFloat(std::string_view section, std::string_view key, double value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const; // keys in file order
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

    // Writes the file (whole, through a temporary file) when anything changed.
    // Throws EFOpenError / EWriteError on failure.
    void UpdateFile();
    bool Dirty() const { return FDirty; }

private:
    struct Line {
        std::string Key;   // as written; empty for a comment or blank line
        std::string Value; // raw text after '=' (or the whole line for others)
        bool IsPair = false;
    };
    struct Section {
        std::string Name;
        std::vector<Line> Lines;
    };

    void Parse(const std::string& text);
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    const Line* FindLine(const Section& s, std::string_view key) const;

    std::string FFileName;
    std::vector<std::string> FPreamble; // lines before the first section
    std::vector<Section> FSections;
    bool FDirty = false;
};

// Number formatting of the settings files (C locale, shortest exact form).
std::string FloatToIniText(double value);

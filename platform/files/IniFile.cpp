/*
 * Holds an ini file in memory as lines before the first section plus sections of lines, comments
 * and blanks included, so that a save can write them back in their order. Loading converts the
 * ANSI bytes to UTF-8 and parses them; the typed readers and writers all pass through ReadString
 * and WriteString, which search by section and then key. Edits only set FDirty, and UpdateFile,
 * called directly or by the destructor, then rewrites the whole file.
 */
#include "platform/files/IniFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"

#include <charconv>
#include <cstdio>

IniFile::IniFile(std::string fileName) : FFileName(std::move(fileName))
{
    // A missing file is no error: the object starts empty and keeps the name for a later save.
    if (!FileExists(FFileName))
        return;
    FileStream f(FFileName, FileMode::OpenRead);
    LoadFromBytes(f.ReadBytes(size_t(f.Size())));
}

void IniFile::LoadFromBytes(std::string_view bytes)
{
    // Replaces what was held before but leaves FDirty alone, so loading by itself causes no save.
    FPreamble.clear();
    FSections.clear();
    Parse(BytesToUtf8(bytes, CodePage::Ansi));
}

IniFile::~IniFile()
{
    try {
        UpdateFile();
    } catch (const Exception&) {
        // Nowhere to report from a destructor; callers that must know call
        // UpdateFile() themselves.
    }
}

void IniFile::Parse(const std::string& text)
{
    Section* cur = nullptr;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        std::string line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Text ending in a newline leaves an empty remainder that is not a line: "a=1\n" gives one
        // line, not two. Empty text gives none.
        if (eol == std::string::npos && line.empty())
            break;
        std::string t = Trim(line);
        if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string::npos) {
            // The name ends at the first ']' and is trimmed, so "[ Main ]" becomes "Main". The
            // pointer is taken again after each push_back, because growth may move the sections.
            FSections.push_back({Trim(t.substr(1, t.find(']') - 1)), {}});
            cur = &FSections.back();
        } else {
            Line l;
            size_t eq = line.find('=');
            // Splits at the first '=', so "a=b=c" has key "a" and value "b=c". Both halves keep
            // their spaces, which lets an unedited pair be written back as it was; the searches
            // trim instead. An indented ';' still marks a comment.
            if (eq != std::string::npos && !t.empty() && t[0] != ';') {
                l.IsPair = true;
                l.Key = line.substr(0, eq);
                l.Value = line.substr(eq + 1);
            } else {
                l.Value = line;
            }
            if (cur)
                cur->Lines.push_back(std::move(l));
            else
                FPreamble.push_back(line);
        }
        if (eol == std::string::npos)
            break;
        pos = eol + 1;
    }
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const
{
    std::string n = Trim(name);
    // With repeated section names the first one answers, though the others stay in the list and
    // are saved.
    for (const Section& s : FSections)
        if (AnsiSameText(s.Name, n))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name)
{
    // Casting const away is sound here because this overload is only called on a non-const object.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniFile::Line* IniFile::FindLine(const Section& s, std::string_view key) const
{
    std::string k = Trim(key);
    for (const Line& l : s.Lines)
        if (l.IsPair && AnsiSameText(Trim(l.Key), k))
            return &l;
    return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    const Section* s = FindSection(section);
    const Line* l = s ? FindLine(*s, key) : nullptr;
    if (!l)
        return std::string(def);
    std::string v = Trim(l->Value);
    // Strips one matching pair of quotes, after trimming, so quoted text keeps its outer spaces:
    // '" x "' reads as " x ". The size check stops a single quote character from counting as both
    // ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    Section* s = FindSection(section);
    if (!s) {
        FSections.push_back({std::string(section), {}});
        s = &FSections.back();
    }
    Line* l = const_cast<Line*>(FindLine(*s, key));
    if (l) {
        // Compares the raw text, so writing the same value again causes no save, while "5" over "
        // 5" counts as a change.
        if (l->Value == value)
            return;
        l->Value = std::string(value);
    } else {
        // New keys go after the last key of the section, before trailing blank lines.
        auto it = s->Lines.end();
        // A comment stops the walk back as a key does: after "a=1", ";note" and a blank line, the
        // new key lands between the note and the blank.
        while (it != s->Lines.begin() && !(it - 1)->IsPair && Trim((it - 1)->Value).empty())
            --it;
        s->Lines.insert(it, Line{std::string(key), std::string(value), true});
    }
    FDirty = true;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    std::string v = ReadString(section, key, "");
    int r;
    // Text that does not parse as a number yields def, not an error.
    return TryStrToInt(v, r) ? r : def;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Any nonzero integer is true, so 2 and -1 count as well as 1.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const
{
    std::string v = ReadString(section, key, "");
    double r;
    return TryStrToFloat(v, r) ? r : def;
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value)
{
    WriteString(section, key, FloatToIniText(value));
}

bool IniFile::SectionExists(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    // A key with an empty value still exists, which ReadString with an empty default cannot tell.
    return s && FindLine(*s, key);
}

std::vector<std::string> IniFile::ReadSections() const
{
    std::vector<std::string> r;
    for (const Section& s : FSections)
        r.push_back(s.Name);
    return r;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> r;
    if (const Section* s = FindSection(section))
        for (const Line& l : s->Lines)
            if (l.IsPair)
                r.push_back(l.Key);
    // Keys come back as written, with their spaces, and a repeated key appears each time.
    return r;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> r;
    if (const Section* s = FindSection(section))
        for (const Line& l : s->Lines)
            if (l.IsPair)
                r.emplace_back(l.Key, Trim(l.Value));
    // Unlike ReadString, this trims the value but keeps its quotes.
    return r;
}

void IniFile::EraseSection(std::string_view section)
{
    std::string n = Trim(section);
    for (auto it = FSections.begin(); it != FSections.end(); ++it)
        if (AnsiSameText(it->Name, n)) {
            FSections.erase(it);
            FDirty = true;
            // Leaves at once, since the iterator is no longer valid after the erase; only the
            // first match goes.
            return;
        }
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    std::string k = Trim(key);
    for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it)
        if (it->IsPair && AnsiSameText(Trim(it->Key), k)) {
            s->Lines.erase(it);
            FDirty = true;
            return;
        }
}

void IniFile::UpdateFile()
{
    // Without an edit the file is never touched, so an object used just for reading does not
    // rewrite it.
    if (!FDirty)
        return;
    std::string text;
    for (const std::string& l : FPreamble)
        text += l + "\r\n";
    for (const Section& s : FSections) {
        text += "[" + s.Name + "]\r\n";
        // Every line ends in CRLF on saving, whatever ending it was read with.
        for (const Line& l : s.Lines)
            text += (l.IsPair ? l.Key + "=" + l.Value : l.Value) + "\r\n";
    }
    SafeSaveStream out(FFileName);
    out.WriteBytes(Utf8ToBytes(text, CodePage::Ansi));
    out.Commit();
    // Cleared only after Commit returns: if the save throws, the edits stay marked and a later
    // call tries again.
    FDirty = false;
}

std::string FloatToIniText(double value)
{
    return FloatToStr(value);
}

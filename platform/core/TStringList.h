#pragma once
// A list of UTF-8 strings with optional sorting and duplicate handling, and a
// text form of one line per string (CP1251, CRLF) in files. The system's
// string lists derive from it and replace the stream form with their own.

#include "platform/core/TObject.h"

#include <string>
#include <string_view>
#include <vector>

class Stream;

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TObject {
public:
    TStringList() = default;
    ~TStringList() override = default;

    int Count() const { return int(FStrings.size()); }
    const std::string& operator[](int index) const { return Get(index); }
    const std::string& Get(int index) const;
    void Put(int index, std::string_view s);
    // Sorted lists insert in order and apply Duplicates; returns the index.
    virtual int Add(std::string_view s);
    void Insert(int index, std::string_view s);
    void Delete(int index);
    void Clear() { FStrings.clear(); }
    void Exchange(int i, int j);
    int IndexOf(std::string_view s) const;
    // Binary search of a sorted list: index of the match or the insertion point.
    bool Find(std::string_view s, int& index) const;
    void Sort();

    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates d) { FDuplicates = d; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool cs) { FCaseSensitive = cs; }

    // Lines joined with CRLF (each line ends with CRLF).
    std::string Text() const;
    // Splits at CR, LF or CRLF.
    void SetText(std::string_view text);
    // Replaces the list by the fields of a delimited text: the delimiter,
    // blanks and control characters separate fields (runs of them count as
    // one, except that a delimiter ending the text adds an empty field); a
    // field starting with the quote runs to the closing quote, a doubled
    // quote inside standing for one.
    void SetDelimitedText(std::string_view text, char delimiter = ',', char quote = '"');

    // The text form; descendants replace it with a binary one.
    virtual void LoadFromStream(Stream& stream);
    virtual void SaveToStream(Stream& stream);
    void LoadFromFile(const std::string& fileName);
    // Whole-file save through a temporary file.
    void SaveToFile(const std::string& fileName);

    const std::vector<std::string>& Strings() const { return FStrings; }

protected:
    int Compare(std::string_view a, std::string_view b) const;
    void CheckIndex(int index, int limit) const;

    std::vector<std::string> FStrings;
    bool FSorted = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
    bool FCaseSensitive = false;
};

/*
 * Keeps the strings in a vector and, while sorting is on, in the order that Compare defines. Add
 * places a string by way of Find, which doubles as lookup and as search for the insertion point.
 * SetText and SetDelimitedText clear the list and pass their pieces through the virtual Add, so
 * sorting and duplicate handling apply to loaded texts as well. The file functions only open the
 * stream and leave the format to the virtual stream methods.
 */
#include "platform/core/TStringList.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/files/FileStream.h"

#include <algorithm>

const std::string& TStringList::Get(int index) const
{
    CheckIndex(index, Count() - 1);
    return FStrings[size_t(index)];
}

void TStringList::CheckIndex(int index, int limit) const
{
    // Callers pass Count() - 1 for an existing item, which refuses every index on an empty list,
    // and Count() where appending is allowed.
    if (index < 0 || index > limit)
        throw EStringListError("Индекс списка вне диапазона (" + std::to_string(index) + ")");
}

void TStringList::Put(int index, std::string_view s)
{
    if (FSorted)
        throw EStringListError("Операция недопустима для сортированного списка");
    CheckIndex(index, Count() - 1);
    FStrings[size_t(index)] = std::string(s);
}

int TStringList::Compare(std::string_view a, std::string_view b) const
{
    // Compares bytes as unsigned values, which for UTF-8 is code point order.
    if (FCaseSensitive)
        return a < b ? -1 : (a == b ? 0 : 1);
    return AnsiCompareText(a, b);
}

// Needs the strings in Compare order already; on an unsorted list the result means nothing.
bool TStringList::Find(std::string_view s, int& index) const
{
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = Compare(FStrings[size_t(mid)], s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Without accepted duplicates one match is enough, and lo = mid ends the loop.
                // With dupAccept the search goes on to the left for the first match: for "b" in a,
                // b, b, c it returns 1.
                if (FDuplicates != TDuplicates::dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TStringList::Add(std::string_view s)
{
    if (!FSorted) {
        FStrings.emplace_back(s);
        return Count() - 1;
    }
    int index;
    if (Find(s, index)) {
        if (FDuplicates == TDuplicates::dupIgnore)
            return index;
        if (FDuplicates == TDuplicates::dupError)
            throw EStringListError("Список не допускает повторов");
    }
    // With dupAccept an equal string lands before those already present, as Find returns the first
    // of them.
    FStrings.insert(FStrings.begin() + index, std::string(s));
    return index;
}

void TStringList::Insert(int index, std::string_view s)
{
    if (FSorted)
        throw EStringListError("Операция недопустима для сортированного списка");
    CheckIndex(index, Count());
    FStrings.insert(FStrings.begin() + index, std::string(s));
}

void TStringList::Delete(int index)
{
    CheckIndex(index, Count() - 1);
    FStrings.erase(FStrings.begin() + index);
}

void TStringList::Exchange(int i, int j)
{
    CheckIndex(i, Count() - 1);
    CheckIndex(j, Count() - 1);
    std::swap(FStrings[size_t(i)], FStrings[size_t(j)]);
}

int TStringList::IndexOf(std::string_view s) const
{
    if (FSorted) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(FStrings[size_t(i)], s) == 0)
            return i;
    return -1;
}

void TStringList::Sort()
{
    // Stable, so strings that differ only in case keep their relative order when case is ignored.
    std::stable_sort(FStrings.begin(), FStrings.end(),
                     [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
}

void TStringList::SetSorted(bool sorted)
{
    // Sorts only when switching from off to on, so case sensitivity has to be set before that.
    if (sorted && !FSorted)
        Sort();
    FSorted = sorted;
}

std::string TStringList::Text() const
{
    std::string t;
    for (const std::string& s : FStrings)
        t += s + "\r\n";
    return t;
}

void TStringList::SetText(std::string_view text)
{
    // The text must not point into this list's own strings, which are destroyed here.
    Clear();
    size_t pos = 0;
    // A break at the very end adds no empty string: "a\r\n" gives one string, "a\n\nb" gives
    // three.
    while (pos < text.size()) {
        size_t e = text.find_first_of("\r\n", pos);
        if (e == std::string_view::npos) {
            Add(text.substr(pos));
            break;
        }
        Add(text.substr(pos, e - pos));
        pos = e + 1;
        if (text[e] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
}

void TStringList::SetDelimitedText(std::string_view text, char delimiter, char quote)
{
    Clear();
    // Control characters and blanks are the bytes 1..32; a NUL ends the text.
    auto isSpace = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
    // Without a NUL find returns npos, and min picks the size.
    const size_t end = std::min(text.size(), text.find('\0'));
    size_t pos = 0;
    while (pos < end && isSpace(text[pos]))
        ++pos;
    while (pos < end) {
        std::string field;
        if (text[pos] == quote) {
            ++pos;
            // A quote that is never closed runs to the end of the text.
            while (pos < end) {
                if (text[pos] == quote) {
                    if (pos + 1 < end && text[pos + 1] == quote) {
                        field += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field += text[pos++];
            }
        } else {
            // The field is empty when a delimiter stands here, so "a,,b" gives a, an empty string
            // and b.
            const size_t start = pos;
            while (pos < end && !isSpace(text[pos]) && text[pos] != delimiter)
                ++pos;
            field.assign(text.substr(start, pos - start));
        }
        Add(field);
        while (pos < end && isSpace(text[pos]))
            ++pos;
        if (pos < end && text[pos] == delimiter) {
            // Only a delimiter that is the very last character adds the empty field: "a," gives
            // two fields, "a, " just one.
            if (pos + 1 == end)
                Add("");
            do
                ++pos;
            while (pos < end && isSpace(text[pos]));
        }
    }
}

void TStringList::LoadFromStream(Stream& stream)
{
    std::string bytes = stream.ReadBytes(size_t(stream.Remaining()));
    SetText(BytesToUtf8(bytes, CodePage::Ansi));
}

void TStringList::SaveToStream(Stream& stream)
{
    stream.WriteBytes(Utf8ToBytes(Text(), CodePage::Ansi));
}

void TStringList::LoadFromFile(const std::string& fileName)
{
    FileStream f(fileName, FileMode::OpenRead);
    LoadFromStream(f);
}

void TStringList::SaveToFile(const std::string& fileName)
{
    SafeSaveStream f(fileName);
    SaveToStream(f);
    // Comes last, so that an exception while writing leaves the function before the commit.
    f.Commit();
}

/*
 * Converts text between UTF-8 and two single-byte code pages, and offers code point based length,
 * slicing, case mapping and comparison on UTF-8 strings. Utf8Next is the common decoder: the
 * functions that read UTF-8 walk the string through it with a shared position. It reports a
 * malformed sequence as U+FFFD after advancing one byte, and the converting functions use that
 * one-byte step to copy the original byte through unchanged. Case mapping covers Latin A to Z and
 * a range of Cyrillic and does not depend on the locale.
 */
#include "platform/core/CodePage.h"

#include <algorithm>
#include <array>

namespace {

#include "platform/core/CodePageTables.inc"

const char16_t* HighTable(CodePage cp)
{
    return cp == CodePage::Oem ? CP866_HIGH : CP1251_HIGH;
}

// Undefined bytes of a page decode to the C1 control of the same value so
// that a round trip keeps them.
char32_t ByteToCodePoint(unsigned char b, CodePage cp)
{
    if (b < 0x80)
        return b;
    // The tables hold only the upper half, so byte 0x80 is entry 0. A zero entry marks an
    // undefined byte.
    char16_t u = HighTable(cp)[b - 0x80];
    return u ? char32_t(u) : char32_t(b);
}

struct ReverseTable {
    // The upper half of a page sorted by code point, searched by halves:
    // record conditions convert every value they test.
    struct Entry {
        char16_t Code;
        unsigned char Byte;
    };
    using Sorted = std::array<Entry, 128>;

    static Sorted Make(CodePage cp)
    {
        const char16_t* t = HighTable(cp);
        Sorted sorted{};
        for (int i = 0; i < 128; ++i)
            sorted[size_t(i)] = {t[i], (unsigned char)(0x80 + i)};
        // Stable: where a page maps two bytes to one code point, the lower
        // byte is found first, as a scan in byte order finds it.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.Code < b.Code; });
        return sorted;
    }

    int Find(char32_t c, CodePage cp) const
    {
        // Both tables are built once, on the first call, and shared by later ones. ReverseTable
        // has no data of its own, so creating one per conversion costs nothing.
        static const Sorted oem = Make(CodePage::Oem);
        static const Sorted ansi = Make(CodePage::Ansi);
        const Sorted& sorted = cp == CodePage::Oem ? oem : ansi;
        // Undefined bytes sit in the table with code 0, so a search for 0 would hit one of them;
        // larger values than 0xFFFF cannot match a 16-bit entry.
        if (c != 0 && c <= 0xFFFF) {
            auto it = std::lower_bound(sorted.begin(), sorted.end(), c,
                                       [](const Entry& e, char32_t v) { return char32_t(e.Code) < v; });
            if (it != sorted.end() && char32_t(it->Code) == c)
                return it->Byte;
        }
        const char16_t* t = HighTable(cp);
        // The reverse of ByteToCodePoint for undefined bytes: if a page leaves 0x98 empty, U+0098
        // goes back to byte 0x98.
        if (c >= 0x80 && c < 0x100 && t[c - 0x80] == 0)
            return int(c);
        return -1;
    }
};

} // namespace

// pos must be below the size on entry, and moves on by at least one byte, so loops over it finish.
char32_t Utf8Next(std::string_view s, size_t& pos)
{
    unsigned char c = s[pos];
    if (c < 0x80) {
        ++pos;
        return c;
    }
    // Stray continuation bytes, 0xC0, 0xC1 and bytes from 0xF8 up get length 0 and cannot start a
    // sequence.
    int len = (c >= 0xF0 && c < 0xF8) ? 4 : (c >= 0xE0) && c < 0xF0 ? 3 : (c >= 0xC2 && c < 0xE0) ? 2 : 0;
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    char32_t cp = c & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        unsigned char cc = s[pos + i];
        if ((cc & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is read again as
            // a possible start.
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    pos += len;
    return cp;
}

void Utf8Append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // U+0416 gives 0xD0 0x96: the upper bits 0x10 go into the lead byte, the lower six, 0x16,
        // into the second.
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string BytesToUtf8(std::string_view bytes, CodePage cp)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes)
        Utf8Append(out, ByteToCodePoint(b, cp));
    return out;
}

std::string Utf8ToBytes(std::string_view text, CodePage cp)
{
    std::string out;
    out.reserve(text.size());
    ReverseTable rt;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t c = Utf8Next(text, pos);
        if (c < 0x80) {
            // A genuine U+FFFD takes three bytes, so a step of one tells a malformed byte from it.
            out += char(c);
        } else if (c == 0xFFFD && pos == start + 1 && (unsigned char)text[start] >= 0x80) {
            // Not UTF-8: keep the byte as it is.
            out += text[start];
        } else {
            int b = rt.Find(c, cp);
            // A character the page does not have becomes '?', so this direction can lose text.
            out += b < 0 ? '?' : char(b);
        }
    }
    return out;
}

size_t Utf8Length(std::string_view text)
{
    size_t n = 0, pos = 0;
    while (pos < text.size()) {
        Utf8Next(text, pos);
        ++n;
    }
    return n;
}

// Both from and count are in code points, so no character is cut in half. A start beyond the end
// gives an empty string, and a count that is too large stops at the end.
std::string Utf8Mid(std::string_view text, size_t from, size_t count)
{
    size_t pos = 0, idx = 0;
    while (pos < text.size() && idx < from) {
        Utf8Next(text, pos);
        ++idx;
    }
    size_t start = pos;
    size_t taken = 0;
    while (pos < text.size() && taken < count) {
        Utf8Next(text, pos);
        ++taken;
    }
    return std::string(text.substr(start, pos - start));
}

std::string Utf8Left(std::string_view text, size_t n)
{
    return Utf8Mid(text, 0, n);
}

namespace {

char32_t UpperOf(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0x0430 && c <= 0x044F) // а..я
        return c - 0x20;
    // This block lies 0x50 above its capitals, unlike the main alphabet at 0x20: U+0451 becomes
    // U+0401.
    if (c >= 0x0450 && c <= 0x045F) // ѐ..џ (ё, ў, і ...)
        return c - 0x50;
    if (c == 0x0491)
        return 0x0490;
    return c;
}

char32_t LowerOf(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    if (c == 0x0490)
        return 0x0491;
    return c;
}

template <class F>
std::string MapCase(std::string_view text, F f)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t c = Utf8Next(text, pos);
        if (c == 0xFFFD && pos == start + 1)
            out += text[start];
        else
            Utf8Append(out, f(c));
    }
    return out;
}

} // namespace

std::string AnsiUpperCase(std::string_view text)
{
    return MapCase(text, UpperOf);
}

std::string AnsiLowerCase(std::string_view text)
{
    return MapCase(text, LowerOf);
}

// Orders by the code points of the capitals, not by dictionary rules, so U+0401 sorts before
// U+0410. When one text is the beginning of the other the shorter comes first: "ab" against "ABC"
// gives −1.
int AnsiCompareText(std::string_view a, std::string_view b)
{
    size_t pa = 0, pb = 0;
    while (pa < a.size() && pb < b.size()) {
        char32_t ca = UpperOf(Utf8Next(a, pa));
        char32_t cb = UpperOf(Utf8Next(b, pb));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (pa < a.size())
        return 1;
    if (pb < b.size())
        return -1;
    return 0;
}

bool AnsiSameText(std::string_view a, std::string_view b)
{
    return AnsiCompareText(a, b) == 0;
}

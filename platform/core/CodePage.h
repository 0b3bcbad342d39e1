#pragma once
// Text inside the program is UTF-8. Files keep single-byte code pages: the
// ANSI page (CP1251) for settings and most records, the OEM page (CP866)
// for texts inside layer stores and own-format tables. Conversion happens
// only where bytes enter or leave a file.

#include <string>
#include <string_view>

enum class CodePage { Ansi, Oem };

// Bytes of a file in the given code page → UTF-8.
std::string BytesToUtf8(std::string_view bytes, CodePage cp = CodePage::Ansi);

// UTF-8 → bytes of the given code page. Characters the page lacks become '?'.
// Invalid UTF-8 sequences are taken byte by byte as if they were in the page.
std::string Utf8ToBytes(std::string_view text, CodePage cp = CodePage::Ansi);

// Number of characters (code points) of a UTF-8 text.
size_t Utf8Length(std::string_view text);

// The first n characters of a UTF-8 text.
std::string Utf8Left(std::string_view text, size_t n);

// Characters from position `from` (0-based) on.
std::string Utf8Mid(std::string_view text, size_t from, size_t count = std::string::npos);

// Cyrillic-aware case mapping and comparison, for the comparisons that the
// system does on upper-cased text (Latin and Cyrillic letters, Ё/ё).
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
int AnsiCompareText(std::string_view a, std::string_view b); // case-insensitive, <0, 0, >0
bool AnsiSameText(std::string_view a, std::string_view b);

// Decodes one code point at pos (advancing pos); invalid bytes yield 0xFFFD
// one byte at a time.
char32_t Utf8Next(std::string_view text, size_t& pos);
void Utf8Append(std::string& out, char32_t cp);

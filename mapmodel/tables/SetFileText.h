#pragma once
// Texts of the table settings file: a text of capacity N takes N + 1 bytes,
// a length byte and N character positions (CP1251). The bytes after the
// text are undefined in the file; the bytes as read are kept beside the text
// so that a description saved unchanged goes back out byte for byte.

#include <string>

class Stream;

// Reads the N + 1 bytes; `raw` receives them as stored. A stored length
// above the capacity is taken as the capacity.
std::string ReadKeptText(Stream& stream, int capacity, std::string& raw);
// Writes `raw` when it still holds `text`; otherwise the text afresh (cut to
// the capacity, zeros after it).
void WriteKeptText(Stream& stream, const std::string& text, int capacity, const std::string& raw);
// The text as a field of that capacity keeps it (cut in CP1251 bytes).
std::string CutKeptText(const std::string& text, int capacity);

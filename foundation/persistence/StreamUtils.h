#pragma once
// Helpers of the stream objects and lists: the family's string form, the
// file-date check of file-bound lists, and the byte parts of a colour.
//
// The string form is int32 L = bytes + 1, the bytes in CP1251, then one NUL.
// Texts are UTF-8 in memory; lengths count encoded bytes.

#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

class Stream;

void WriteStreamStr(std::string_view s, Stream& stream);
// Reads int32 L and L bytes; s becomes the text up to the first NUL within
// them. Returns L. A negative L or one larger than the bytes left raises
// EReadError before anything is allocated.
int32_t ReadStreamStr(std::string& s, Stream& stream);
// Bytes that s takes in the string form: encoded length + 5.
int32_t StrSize(std::string_view s);

// Last-write time of a file as a local date-time, cut to even seconds (the
// resolution the stored dates were taken at), so that two looks at an
// unchanged file always compare equal. A missing file raises EConvertError.
TDateTime GetFileDate(const std::string& fileName);

// Colours are 0x00BBGGRR.
inline uint8_t RedOf(uint32_t color) { return uint8_t(color & 0xFF); }
inline uint8_t GreenOf(uint32_t color) { return uint8_t((color >> 8) & 0xFF); }
inline uint8_t BlueOf(uint32_t color) { return uint8_t((color >> 16) & 0xFF); }

#pragma once
// Small text and number helpers shared across the program. Texts are UTF-8;
// "characters" here are characters of the text, not bytes.

#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

// Takes the first character of s and every following one of
// "-0123456789.,", converts that text to a real ("." decimal separator,
// surrounding blanks allowed) and leaves the rest in s. An empty s gives 0.
// A taken text that is no number raises EConvertError; s is then unchanged.
double CutNumber(std::string& s);

// The part of s from its n-th character on (counted from 1; n below 1 is 1).
std::string StrFrom(std::string_view s, int n);
// The part of s after its first n characters.
std::string StrAfter(std::string_view s, int n);

// Decimal value with "0" put in front until it is width characters long;
// the zeros go before a minus sign too ("00-5"). A longer text is not cut.
std::string IntToStrZero(int value, int width);

// Text stored in the OEM page (CP866 bytes) as program text; at most the
// first 255 bytes are taken.
std::string OemTextToAnsi(std::string_view oemBytes);

// One real formatted by a format with a single conversion of the forms
// "%[-][width][.prec]f|e|g|n" (and "%%"); "f" and "n" default to 2
// decimals, "e" and "g" to 15 digits; "n" groups thousands with blanks.
// An empty format gives the general form (FloatToStr). Any other
// conversion, or a second one, raises EConvertError: the format is never
// handed to printf.
std::string FloatStr(std::string_view format, double value);

// A date-time formatted by d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss
// (letters of either case; "m" right after an hour is minutes), "/" as ".",
// text in quotes and any other character as it stands. An empty format
// gives "dd.mm.yyyy". A value outside the years 1..9999 raises EConvertError.
std::string DateStr(std::string_view format, TDateTime value);

// s with "\" appended when s is not empty and does not end with one. Stored
// file names use "\".
std::string AddBackslash(std::string_view s);
std::string AddTrailingBackslash(std::string_view path);

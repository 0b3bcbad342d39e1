#pragma once
// Text and number conversions in the forms the program stores and shows.
// Numbers are always read and written in the C locale with "." as the
// decimal separator, whatever the user's locale.

#include <string>
#include <string_view>

std::string Trim(std::string_view s);      // blanks and control characters at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Decimal integers, or hexadecimal after "$" or "0x"; surrounding blanks
// allowed. TryStrToInt returns false on anything else or on overflow.
bool TryStrToInt(std::string_view s, int& value);
int StrToInt(std::string_view s); // throws EConvertError
int StrToIntDef(std::string_view s, int def);

// Reals with "." as the decimal separator and an optional exponent;
// surrounding blanks allowed.
bool TryStrToFloat(std::string_view s, double& value);
double StrToFloat(std::string_view s); // throws EConvertError

// The general form of a real: up to 15 significant digits, no trailing
// zeros, exponent as "E20" / "E-5".
std::string FloatToStr(double value);

// printf-style formatting in the C locale.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Numbers as shown to the user: "." decimals, blank thousands separator.
std::string FormatThousands(double value, int decimals);

// A text as a window shows it: the stored line breaks "\r\n", "\n\r" and a
// lone "\r" each become one "\n".
std::string DisplayLineBreaks(std::string_view s);

/*
 * Turns numbers, dates and short texts into the strings the program shows or stores, and takes
 * numbers out of text. FloatStr and DateStr walk their format themselves, one byte or letter run
 * at a time, and raise EConvertError through the shared helpers or directly when a format or value
 * can't be used. The real-number helpers take text made by Format and then adjust its sign, zeros
 * or exponent. The functions keep no state between calls, so they can be called in any order.
 */
#include "foundation/persistence/TextHelpers.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

#include <algorithm>
#include <cmath>

double CutNumber(std::string& s)
{
    if (s.empty())
        return 0;
    size_t pos = 0;
    Utf8Next(s, pos); // the first character is taken whatever it is
    // The run is taken by character, not by number syntax: "12.5 m" gives "12.5" and leaves " m",
    // but "1-2" is taken whole and then has to convert.
    while (pos < s.size() && std::string_view("-0123456789.,").find(s[pos]) != std::string_view::npos)
        ++pos;
    // Conversion comes before the erase, so an exception leaves s as it was.
    double value = StrToFloat(std::string_view(s).substr(0, pos));
    s.erase(0, pos);
    return value;
}

std::string StrFrom(std::string_view s, int n)
{
    // The clamp comes before the cast, since a negative n would turn into a huge size_t. With n =
    // 3 two characters are skipped.
    return Utf8Mid(s, size_t(std::max(n, 1) - 1));
}

std::string StrAfter(std::string_view s, int n)
{
    return Utf8Mid(s, size_t(std::max(n, 0)));
}

std::string IntToStrZero(int value, int width)
{
    std::string text = std::to_string(value);
    // Compared as int, so a zero or negative width adds nothing and the subtraction below can't
    // wrap.
    if (int(text.size()) < width)
        text.insert(0, size_t(width) - text.size(), '0');
    return text;
}

std::string OemTextToAnsi(std::string_view oemBytes)
{
    // The limit counts OEM bytes before conversion; the UTF-8 result can be longer than 255 bytes.
    return BytesToUtf8(oemBytes.substr(0, 255), CodePage::Oem);
}

namespace {
[[noreturn]] void BadFormat(std::string_view format)
{
    throw EConvertError("Формат '" + std::string(format) + "' неверен или несовместим с аргументом");
}

std::string NonFinite(double value)
{
    // NaN is tested first because every comparison with it is false, and it would otherwise come
    // out as "INF".
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// A fixed text that rounds to zero carries no sign ("0.00", not "-0.00").
std::string DropNegativeZero(std::string text)
{
    // One nonzero digit is enough to keep the sign: "-0.01" stays, while "-0.00" from -0.004 loses
    // it.
    if (!text.empty() && text[0] == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// Scientific form: prec significant digits, "E", a sign and at least three
// exponent digits ("1.23E+003").
std::string ExpForm(double value, int prec)
{
    std::string s = Format("%.*E", prec - 1, value);
    size_t e = s.find('E');
    // Skips the "E" and its sign, leaving bare digits to pad: "1.23E+03" gives "03", then "003".
    std::string exp = s.substr(e + 2);
    if (exp.size() < 3)
        exp.insert(0, 3 - exp.size(), '0');
    return s.substr(0, e + 2) + exp;
}

void StripFractionZeros(std::string& s)
{
    // Without a point the zeros belong to the integer, so "100" must stay. With one, the point
    // also stops the loop below: "1.500" becomes "1.5" and "2.000" becomes "2".
    if (s.find('.') == std::string::npos)
        return;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
}

// Shortest form with prec significant digits: fixed while the integer part
// has at most prec digits and the value is at least 0.00001, else scientific
// with the exponent written bare ("1E20", "1.5E-7").
std::string GeneralForm(double value, int prec)
{
    if (value == 0)
        return "0";
    // The exponent is read from the rounded text, so a carry counts: 9.9996 with prec 4 gives
    // "1.000E+01", exponent 1, then "10.00" and finally "10".
    std::string sci = Format("%.*E", prec - 1, value);
    size_t e = sci.find('E');
    int exp = std::stoi(sci.substr(e + 1));
    if (exp < prec && exp >= -5) {
        // The decimals are what the integer digits leave of prec: 123.456 with prec 4 has exponent
        // 2, so one decimal, "123.5".
        std::string s = Format("%.*f", std::max(prec - 1 - exp, 0), value);
        StripFractionZeros(s);
        return DropNegativeZero(s);
    }
    std::string mant = sci.substr(0, e);
    StripFractionZeros(mant);
    return mant + "E" + std::to_string(exp);
}
} // namespace

std::string FloatStr(std::string_view format, double value)
{
    if (format.empty())
        return FloatToStr(value);
    std::string out;
    bool converted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (++i >= format.size())
            BadFormat(format);
        // Handled before the check for a second conversion, so "%%" may occur any number of times.
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        if (converted)
            BadFormat(format);
        bool left = false;
        if (format[i] == '-') {
            left = true;
            ++i;
        }
        // Widths and precisions beyond these are no sensible number text.
        auto number = [&](int& n) {
            bool any = false;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                n = n * 10 + (format[i] - '0');
                // Checked after each digit, which also keeps n from overflowing on a long digit
                // run.
                if (n > 999)
                    BadFormat(format);
                ++i;
                any = true;
            }
            return any;
        };
        int width = 0;
        number(width);
        // -1 marks a missing precision and selects the default; a point without digits, as in
        // "%.f", means 0.
        int prec = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            prec = 0;
            number(prec);
        }
        if (i >= format.size())
            BadFormat(format);
        std::string text;
        char type = char(std::tolower(static_cast<unsigned char>(format[i])));
        // Only the known letters take this branch, so a wrong letter raises the error for
        // infinities and NaN too.
        if (!std::isfinite(value) && (type == 'f' || type == 'n' || type == 'e' || type == 'g')) {
            text = NonFinite(value);
        } else if (type == 'f') {
            text = DropNegativeZero(Format("%.*f", std::min(prec < 0 ? 2 : prec, 18), value));
        } else if (type == 'n') {
            text = DropNegativeZero(FormatThousands(value, std::min(prec < 0 ? 2 : prec, 18)));
        } else if (type == 'e') {
            // At least 1, because ExpForm asks for prec - 1 decimals.
            text = ExpForm(value, std::clamp(prec < 0 ? 15 : prec, 1, 18));
        } else if (type == 'g') {
            text = GeneralForm(value, std::clamp(prec < 0 ? 15 : prec, 1, 18));
        } else {
            BadFormat(format);
        }
        // The width is a minimum; longer text is kept whole.
        if (int(text.size()) < width)
            text = left ? text + std::string(size_t(width) - text.size(), ' ')
                        : std::string(size_t(width) - text.size(), ' ') + text;
        out += text;
        converted = true;
    }
    return out;
}

namespace {
// The years 1..9999 that a date-time text can show.
constexpr double MIN_DATE = -693593.0;
// Exclusive bound, so every time of day on the last date still passes.
constexpr double MAX_DATE = 2958466.0;

size_t RunLength(std::string_view f, size_t i)
{
    char c = char(std::tolower(static_cast<unsigned char>(f[i])));
    size_t n = 1;
    while (i + n < f.size() && std::tolower(static_cast<unsigned char>(f[i + n])) == c)
        ++n;
    return n;
}

std::string Number(int v, bool twoDigits)
{
    return twoDigits ? IntToStrZero(v, 2) : std::to_string(v);
}
} // namespace

std::string DateStr(std::string_view format, TDateTime value)
{
    // Tested before decoding, so DecodeDate and DecodeTime get only finite values within the
    // range.
    if (!std::isfinite(value) || value < MIN_DATE || value >= MAX_DATE)
        throw EConvertError("Неверное значение даты и времени");
    if (format.empty())
        format = "dd.mm.yyyy";
    int year, month, day, hour, minute, second, msec;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    std::string out;
    bool afterHour = false;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        char lc = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '\'' || c == '"') {
            size_t end = format.find(c, i + 1);
            // An unclosed quote takes the rest of the format as text.
            if (end == std::string_view::npos)
                end = format.size();
            out += format.substr(i + 1, end - i - 1);
            i = std::min(end + 1, format.size());
            continue;
        }
        size_t run = RunLength(format, i);
        // Longer runs are split: "ddd" on day 5 is read as "dd" and "d" and gives "055".
        size_t take = std::min<size_t>(run, 2);
        switch (lc) {
        case 'd':
            out += Number(day, take == 2);
            afterHour = false;
            break;
        case 'm':
            // Separators and quoted text leave afterHour set, so "hh:mm" shows minutes. This
            // clears it, and a following "m" is the month again.
            out += Number(afterHour ? minute : month, take == 2);
            afterHour = false;
            break;
        case 'y':
            take = run;
            // The whole run is one field: 2024 gives "24" for one or two letters and "2024" for
            // three or more.
            out += run <= 2 ? IntToStrZero(year % 100, 2) : IntToStrZero(year, 4);
            afterHour = false;
            break;
        case 'h':
            out += Number(hour, take == 2);
            afterHour = true;
            break;
        case 'n':
            out += Number(minute, take == 2);
            afterHour = false;
            break;
        case 's':
            out += Number(second, take == 2);
            afterHour = false;
            break;
        case '/':
            out += '.';
            take = 1;
            break;
        default:
            // Copying single bytes keeps multi-byte UTF-8 characters intact, as their bytes match
            // none of the cases.
            out += c;
            take = 1;
            break;
        }
        i += take;
    }
    return out;
}

std::string AddBackslash(std::string_view s)
{
    std::string out(s);
    // The empty test also guards back(), which needs at least one character.
    if (!out.empty() && out.back() != '\\')
        out += '\\';
    return out;
}

std::string AddTrailingBackslash(std::string_view path)
{
    return AddBackslash(path);
}

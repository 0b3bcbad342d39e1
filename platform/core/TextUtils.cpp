/*
 * Trims, parses and formats text independently of the process locale. The Try functions do the
 * parsing and leave the output value untouched on failure; StrToInt and StrToFloat turn that
 * failure into EConvertError, StrToIntDef into a default. Numeric output goes through Format,
 * which switches to the C locale for the call, so FloatToStr and FormatThousands can rely on "."
 * as the decimal separator.
 */
#include "platform/core/TextUtils.h"

#include "platform/core/Exception.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <vector>

namespace {

// The parameter is unsigned because UTF-8 bytes from 0x80 up would be negative in a signed char
// and count as blanks.
bool IsBlank(unsigned char c)
{
    return c <= ' ';
}

// Created on first use and kept for the life of the process.
locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

} // namespace

std::string TrimLeft(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s)
{
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s)
{
    return TrimLeft(TrimRight(s));
}

bool TryStrToInt(std::string_view s, int& value)
{
    std::string t = Trim(s);
    if (t.empty())
        return false;
    bool neg = false;
    size_t i = 0;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        i = 1;
    }
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size())
        return false;
    unsigned long long mag = 0;
    // from_chars takes no sign for an unsigned type, so "--5" fails here. Parsing must also reach
    // the end of the text, which refuses "12a".
    auto [p, ec] = std::from_chars(t.data() + i, t.data() + t.size(), mag, base);
    if (ec != std::errc() || p != t.data() + t.size())
        return false;
    // "$FFFFFFFF" gives -1. With a minus the number is a plain magnitude: "-$FF" is -255.
    if (base == 16 && !neg && mag <= 0xFFFFFFFFull) {
        // Hexadecimal texts cover the whole 32-bit pattern (colours).
        value = int(uint32_t(mag));
        return true;
    }
    // A magnitude beyond the int range is refused before it is negated: the
    // largest ones would not even fit a negated long long.
    if (mag > 0x80000000ull)
        return false;
    long long v = neg ? -(long long)mag : (long long)mag;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = int(v);
    return true;
}

int StrToInt(std::string_view s)
{
    int v;
    if (!TryStrToInt(s, v))
        throw EConvertError("'" + std::string(s) + "' - неверное целое число");
    return v;
}

int StrToIntDef(std::string_view s, int def)
{
    int v;
    return TryStrToInt(s, v) ? v : def;
}

bool TryStrToFloat(std::string_view s, double& value)
{
    std::string t = Trim(s);
    if (t.empty())
        return false;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // from_chars does not accept a leading plus.
    if (*b == '+')
        ++b;
    if (b == e)
        return false;
    double v = 0;
    auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
    // from_chars also reads "inf" and "nan"; isfinite refuses them.
    if (ec != std::errc() || p != e || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(std::string_view s)
{
    double v;
    if (!TryStrToFloat(s, v))
        throw EConvertError("'" + std::string(s) + "' - неверное вещественное число");
    return v;
}

std::string FloatToStr(double value)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3". The rest shortens the
    // exponent: "1E+20" becomes "1E20" and "1E-07" becomes "1E-7".
    std::string s = Format("%.15G", value);
    size_t e = s.find('E');
    if (e == std::string::npos)
        return s;
    std::string mant = s.substr(0, e);
    std::string ex = s.substr(e + 1);
    bool neg = !ex.empty() && ex[0] == '-';
    if (!ex.empty() && (ex[0] == '+' || ex[0] == '-'))
        ex.erase(0, 1);
    while (ex.size() > 1 && ex[0] == '0')
        ex.erase(0, 1);
    return mant + "E" + (neg ? "-" : "") + ex;
}

std::string Format(const char* fmt, ...)
{
    // uselocale affects the calling thread only. The old locale has to be restored before
    // returning, or later output of this thread would change.
    locale_t old = uselocale(CLocale());
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The first vsnprintf only measures and uses up ap, so the second pass needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(size_t(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
        out.assign(buf.data(), size_t(n));
    }
    va_end(ap2);
    uselocale(old);
    return out;
}

std::string FormatThousands(double value, int decimals)
{
    // Rounding comes before grouping, so 999.996 with two decimals gives "1 000.00".
    std::string s = Format("%.*f", decimals, value);
    size_t start = (s[0] == '-') ? 1 : 0;
    size_t dot = s.find('.');
    size_t intEnd = dot == std::string::npos ? s.size() : dot;
    std::string out = s.substr(0, start);
    for (size_t i = start; i < intEnd; ++i) {
        out += s[i];
        // Digits still to come before the point; a blank goes in where a multiple of three
        // remains. In 1234567 that is after 1 (six left) and after 4 (three left).
        size_t left = intEnd - i - 1;
        if (left > 0 && left % 3 == 0)
            out += ' ';
    }
    out += s.substr(intEnd);
    return out;
}

std::string DisplayLineBreaks(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            out += '\n';
            // A break may be CR LF or LF CR, and either pair yields one '\n'. Two equal characters
            // are two breaks, so "\n\n" keeps its empty line.
            const char pair = c == '\r' ? '\n' : '\r';
            if (i + 1 < s.size() && s[i + 1] == pair)
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

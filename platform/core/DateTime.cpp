/*
 * Converts between calendar fields, Unix times, text and the double day count. DayNumber counts
 * days from year 1; subtracting the number of 1899-12-30 gives the stored value, and DecodeDate
 * adds it back before splitting. The time of day is the fraction, decoded in whole milliseconds.
 * The Unix conversions take the local time zone from the C library.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Exception.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr int DaysInMonth(int y, int m)
{
    constexpr int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : d[m - 1];
}

// Days from 0001-01-01 (day 1) in the proleptic Gregorian calendar.
constexpr int64_t DayNumber(int y, int m, int d)
{
    int64_t yy = y - 1;
    // Full years before y with their leap days. For 1899-12-30: 692770 + 474 - 18 + 4 = 693230,
    // plus 334 days up to November and 30 make 693594.
    int64_t n = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    for (int i = 1; i < m; ++i)
        n += DaysInMonth(y, i);
    return n + d;
}

// A compile-time constant, so that dates encoded during static
// initialisation of other files are right.
constexpr int64_t DAY_1899_12_30 = DayNumber(1899, 12, 30);

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    // The month is tested before DaysInMonth runs, which would index outside its table for month
    // 13.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Неверная дата");
    return double(DayNumber(year, month, day) - DAY_1899_12_30);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw EConvertError("Неверное время");
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day)
{
    int64_t n = int64_t(std::floor(dt)) + DAY_1899_12_30; // day number from 0001-01-01
    // Walk 400-year cycles, then years.
    int64_t d = n - 1;
    int64_t y400 = d / 146097;
    d %= 146097;
    int64_t y100 = d / 36524;
    // On the last day of a 400-year cycle d is 146096, and 146096 / 36524 gives 4, though
    // centuries count 0 to 3. The clamp of y1 does the same for 31 December of a leap year, where
    // 1460 / 365 is 4.
    if (y100 == 4)
        y100 = 3;
    d -= y100 * 36524;
    int64_t y4 = d / 1461;
    d %= 1461;
    int64_t y1 = d / 365;
    if (y1 == 4)
        y1 = 3;
    d -= y1 * 365;
    year = int(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    month = 1;
    while (d >= DaysInMonth(year, month)) {
        d -= DaysInMonth(year, month);
        ++month;
    }
    day = int(d + 1);
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec)
{
    double frac = std::fabs(dt - std::trunc(dt));
    int64_t ms = std::llround(frac * 86400000.0);
    // Rounding can reach a full day just before midnight; the time stays at 23:59:59.999, since
    // the date is decoded apart and would not move on.
    if (ms >= 86400000)
        ms = 86399999;
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

TDateTime UnixToDateTime(double unixSeconds)
{
    // floor keeps the fraction non-negative before 1970 too: -0.5 becomes second -1 plus 0.5.
    time_t t = time_t(std::floor(unixSeconds));
    struct tm lt;
    localtime_r(&t, &lt);
    double frac = unixSeconds - std::floor(unixSeconds);
    return EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) +
           (lt.tm_hour * 3600.0 + lt.tm_min * 60.0 + lt.tm_sec + frac) / 86400.0;
}

double DateTimeToUnix(TDateTime dt)
{
    int y, m, d, hh, mm, ss, ms;
    DecodeDate(dt, y, m, d);
    DecodeTime(dt, hh, mm, ss, ms);
    struct tm lt = {};
    lt.tm_year = y - 1900;
    lt.tm_mon = m - 1;
    lt.tm_mday = d;
    lt.tm_hour = hh;
    lt.tm_min = mm;
    lt.tm_sec = ss;
    // -1 lets mktime find out whether daylight saving applies on that date.
    lt.tm_isdst = -1;
    return double(mktime(&lt)) + ms / 1000.0;
}

TDateTime Now()
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return UnixToDateTime(double(ts.tv_sec) + ts.tv_nsec / 1e9);
}

std::string DateToText(TDateTime dt)
{
    int y, m, d;
    DecodeDate(dt, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
    return buf;
}

std::string DateTimeToText(TDateTime dt)
{
    int hh, mm, ss, ms;
    DecodeTime(dt, hh, mm, ss, ms);
    char buf[32];
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", hh, mm, ss);
    return DateToText(dt) + buf;
}

TDateTime TextToDate(const std::string& text)
{
    int d = 0, m = 0, y = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), " %d.%d.%d%c", &d, &m, &y, &tail) < 3)
        throw EConvertError("'" + text + "' - неверная дата");
    // Two-digit years fall in 2000..2099: "5.3.24" is 5 March 2024.
    if (y < 100)
        y += 2000;
    return EncodeDate(y, m, d);
}

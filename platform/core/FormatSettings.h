#pragma once
// The process-wide number and date formats that texts shown to the user
// follow (separators, date patterns, month and weekday names). The program
// sets them once at start-up, before anything formats a value; until then
// they hold neutral values ("." decimals, ISO-like dates, English names).
// Numbers in files never use them: files are written in the C locale.
// GUI thread only.

#include <array>
#include <string>

struct FormatSettings {
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    char DateSeparator = '-';
    char TimeSeparator = ':';
    // Patterns in the letters d, m, y ("dd.mm.yyyy"; "ddd" and "mmm" stand
    // for the short names).
    std::string ShortDateFormat = "yyyy-mm-dd";
    std::string LongDateFormat = "dd mmm yyyy";
    // January first.
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    // Indexed by the weekday as the C library counts it: 0 Sunday, 1 Monday
    // ... 6 Saturday, so that each name stays bound to its own day.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
};

FormatSettings& ProgramFormatSettings();

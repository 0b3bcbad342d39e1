#pragma once
// Date-times as the stored formats keep them: a double counting days since
// 1899-12-30 00:00 local time, the fraction being the time of day.

#include <cstdint>
#include <string>

using TDateTime = double;

// Days between 1899-12-30 and 1970-01-01.
constexpr double UNIX_EPOCH_DAYS = 25569.0;

TDateTime EncodeDate(int year, int month, int day);      // throws EConvertError when invalid
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);

// Local wall-clock date-time of a Unix time, and back.
TDateTime UnixToDateTime(double unixSeconds);
double DateTimeToUnix(TDateTime dt);
TDateTime Now();

// "dd.mm.yyyy" and "dd.mm.yyyy hh:nn:ss", the forms the user sees.
std::string DateToText(TDateTime dt);
std::string DateTimeToText(TDateTime dt);
// Parses "dd.mm.yyyy"; throws EConvertError.
TDateTime TextToDate(const std::string& text);

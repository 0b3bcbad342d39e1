#pragma once
// Small helpers shared by the M-object model and the forms that edit it:
// message boxes with a help context, the font charset table, millimetre and
// pixel conversion, the date of a file and a path helper.

#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>

class TStringList;

// Modal message boxes through the platform's UI hooks. The help context is
// accepted for the callers' sake; the program has no context help.
void InfoBox(const std::string& message, int helpContext = 0);
void WarningBox(const std::string& message, int helpContext = 0);
void ErrorBox(const std::string& message, int helpContext = 0);
// True when OK was pressed.
bool ConfirmOkCancel(const std::string& message, int helpContext);

// The 19 font charsets the font editor offers, in table order.
constexpr int CHARSET_COUNT = 19;
// Index 0..18 of the charset code, -1 when it is not in the table.
int CharsetToIndex(int charset);
// The code at the index; 1 (the default charset) outside 0..18.
int IndexToCharset(int index);
void GetCharsetNames(TStringList& strings);

// Round(mm * pixelsPerMM), halves to even.
int32_t MMToPixels(double mm, double pixelsPerMM);
double PixelsToMM(double pixels, double pixelsPerMM);

// The file's last-write time as a local date-time; 0 for a missing file.
TDateTime GetFileDateTime(const std::string& fileName);
// Stored (Windows-form) folders: "\" appended unless the path already ends
// with one; an empty path stays empty.
std::string AddTrailingBackslash(const std::string& path);

#pragma once
// Small helpers shared with the persisted classes of the older family: angle
// snapping and formatting, file age and size, the 16-colour palette mapping
// and the OEM text conversion at the boundary of layer stores and own-format
// tables.

#include "platform/core/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

// Brings a direction angle (radians) into -π..π and replaces it by the
// nearest multiple of π/4; a sector's upper edge belongs to it. Infinite and
// NaN angles are left as they are.
void SnapAngle45(double& angle);

// "45°30.25'": whole degrees and decimal minutes (two decimals) of an angle
// in radians, as RadToDm splits it.
std::string DegMinText(double angle);

// Last-write time of a file as a local date-time. EFOpenError when the file
// cannot be examined.
TDateTime FileDateOf(const std::string& fileName);

// Size in bytes; EFOpenError when the file cannot be opened for reading.
int64_t FileSizeOf(const std::string& fileName);

// Colours are 0x00BBGGRR. Index 1..15 of a colour of the 16-colour table; 0
// for black and for every colour outside the table.
int ColorToIndex16(uint32_t color);
// The table's colour of index 1..15; black for any other index.
uint32_t Index16ToColor(int index);

// Raw CP866 bytes → program text (UTF-8) of at most 255 characters.
std::string StrOemToAnsi(std::string_view oemBytes);
// Program text → CP866 bytes, at most 255.
std::string StrAnsiToOem(std::string_view text);

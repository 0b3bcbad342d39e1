#pragma once
// Colour values (0x00BBGGRR: red in bits 0..7, green 8..15, blue 16..23),
// their parts, names and hue-saturation-value conversion.

#include <cstdint>
#include <string>

uint8_t GetRValue(uint32_t color);
uint8_t GetGValue(uint32_t color);
uint8_t GetBValue(uint32_t color);
// Each part taken as a byte.
uint32_t MakeRGB(int red, int green, int blue);

// Hue in degrees 0..360 (pure red is 360), saturation and value 0..1.
void ColorToHSV(uint32_t color, double& hue, double& saturation, double& value);
// The hue is brought into 0..360 first; 360 counts as 0.
uint32_t HSVToColor(double hue, double saturation, double value);

// The standard colour identifier ("clRed", "clMoneyGreen", ...) or "$" and
// eight hexadecimal digits.
std::string ColorToName(uint32_t color);

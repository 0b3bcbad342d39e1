#pragma once
// Where and how big a text style writes: the 64-byte record handed to every
// text drawing. X, Y are millimetres of the device from the context's
// origin (pixels = value × pixels per mm), Angle radians, Size the
// character height in mm; AuxSize is scaled with Size by text references
// and read by no element; 24 bytes follow unread.

#include <cstdint>

struct TTextPlacement {
    double X = 0;
    double Y = 0;
    double Angle = 0;
    double Size = 0;
    double AuxSize = 0;
    uint8_t Reserved[24] = {};
};

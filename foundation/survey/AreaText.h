#pragma once
// Areas as the program shows them: in hectares or in square metres, by one
// program-wide flag. The flag lives here, below the program's settings, so
// that the editing tools can format areas too; the settings object reads it
// from and writes it to the ini file (section "Main", key fSquareFromGA).

#include <string>

// True (the default) for hectares, false for square metres.
bool& AreaInHectares();

// Text of an area given in square metres: in hectares "%.4f" (with " га"
// when withUnit), else "%.2f" (with " кв.м"). The first form takes the unit
// from AreaInHectares.
std::string FormatArea(bool withUnit, double area);
std::string FormatArea(bool withUnit, double area, bool hectares);

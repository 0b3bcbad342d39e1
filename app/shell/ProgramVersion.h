#pragma once
// What the splash, the what's-new window and the about box show of the
// executable: its version (the project version the program was built as)
// and the date of the executable file.

#include <string>

std::string ProgramVersionText();
// "dd.mm.yyyy"; empty when the executable's date cannot be had.
std::string ProgramFileDateText();

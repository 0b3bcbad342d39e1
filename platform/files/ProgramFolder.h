#pragma once
// Where the program lives: data files sit beside the executable unless a
// setting names another place.

#include <string>

// Full name of the executable ("/opt/vorlan/vorlan").
std::string ProgramFileName();
// Folder of the executable with a trailing "/"; the current folder when the
// executable's folder cannot be had.
std::string ProgramFolder();
// Tests and the demo set-up point the program somewhere else; an empty name
// goes back to the real executable.
void SetProgramFileName(const std::string& name);
std::string CurrentFolder();

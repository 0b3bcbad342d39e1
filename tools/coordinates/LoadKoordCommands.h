#pragma once

#include <string>

// Loads the traverse command list of the coordinate catalogue from the
// program folder. Does nothing until the coordinate catalogue is built.
void LoadKoordCommands(const std::string& programFolder);

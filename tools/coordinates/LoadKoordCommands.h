#pragma once

#include <string>

// Loads the traverse command history (KoordCommandList) from the file
// "ListCmd.txt" in the program folder: one line per entry, CP1251, lines
// ended by CR LF, LF or CR. A missing file leaves the history empty.
void LoadKoordCommands(const std::string& programFolder);

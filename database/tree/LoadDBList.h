#pragma once

#include <string>

// Replaces the program's database list by the one read from the list file.
// Does nothing until the databases are built.
void LoadDBList(const std::string& fileName);

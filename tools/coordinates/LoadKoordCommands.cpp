#include "tools/LoadKoordCommands.h"

void LoadKoordCommands(const std::string&) {}

#include "tools/coordinates/LoadKoordCommands.h"

void LoadKoordCommands(const std::string&) {}

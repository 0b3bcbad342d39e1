#pragma once
// The files a table keeps beside its main file (the dBASE memo file, the
// Paradox memo and primary index), as the rebuilds of a table move them
// together with it.

#include <cstdint>
#include <string>
#include <vector>

// The extensions of a table kind's companions, in lower case (the upper-case
// spelling is found too).
std::vector<std::string> CompanionExtensions(uint8_t tableKind);

// The companion of that extension beside the table in whichever spelling
// exists; empty when none does.
std::string ExistingCompanion(const std::string& table, const std::string& ext);

// A companion's backup: "~" before its own extension (".mb" → ".~mb").
std::string CompanionBackupName(const std::string& fileName);

#pragma once
// Small file-system queries over POSIX, in the terms the stored formats use.

#include <cstdint>
#include <optional>
#include <string>

bool FileExists(const std::string& name);
bool DirectoryExists(const std::string& name);
// Last-write time as seconds since the Unix epoch (with fractions), or none.
std::optional<double> FileModTime(const std::string& name);
// Sets the last-write time (seconds since the Unix epoch); false on failure.
bool SetFileModTime(const std::string& name, double unixSeconds);
std::optional<int64_t> FileSizeBytes(const std::string& name);
bool RemoveFile(const std::string& name);
// True when both names lead to one existing file (links and spellings of
// one path alike).
bool SameExistingFile(const std::string& a, const std::string& b);

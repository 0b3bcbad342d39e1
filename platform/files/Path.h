#pragma once
// File names as the stored files keep them use "\" and may carry a drive
// letter ("C:\maps\town.map"). The name parts below accept both "\" and "/"
// (and ":" after a drive letter) as separators; ResolveStoredPath maps a
// stored name to an existing file of this system.

#include <string>
#include <string_view>

std::string FileNamePart(std::string_view path);        // "town.map"
std::string FolderPart(std::string_view path);          // "C:\maps\" (separator kept)
std::string ExtensionPart(std::string_view path);       // ".map" (with the dot), or empty
std::string ChangeExtension(std::string_view path, std::string_view ext);
std::string WithoutExtension(std::string_view path);
bool IsSeparator(char c);
// Appends "/" unless empty or already ending with a separator.
std::string IncludeTrailingSeparator(std::string_view folder);

// Maps a stored (Windows) name to this system's file name.
// - separators become "/";
// - a relative name is taken relative to `baseFolder` (the map's folder);
// - an absolute name with a drive letter is tried without the drive, then
//   as its file name inside `baseFolder`;
// - every component is matched without regard to case when the exact one is
//   missing.
// Returns the first candidate that exists, else the first candidate.
std::string ResolveStoredPath(std::string_view stored, std::string_view baseFolder);
// The first of those candidates alone: the stored name itself mapped to this
// system, without the fall-back into `baseFolder`. A file that must be made
// at exactly the stored name is checked for and made here.
std::string ExactStoredPath(std::string_view stored, std::string_view baseFolder);

// A local name in the stored form: "/" becomes "\".
std::string ToStoredPath(std::string_view local);

#pragma once
// The program's one database group tree. LoadDatabaseGroups makes the root
// when there is none and loads it; the main window saves and frees it at the
// end of the run. While it exists, the root is the map model's dataset tree
// (Switches().DataSets).
//
// Loading and saving never raise: a missing, unreadable or damaged file
// leaves the tree with what was read, and a failed group is remembered by
// the root (TMDBGroupList::LoadFailed).

#include <string>

class TMDBGroupList;

// Loads the tree from the group list file. An empty name takes the list
// named by databases.ini in the executable's folder; that configuration is
// written back by the next SaveDatabaseGroups.
void LoadDatabaseGroups(const std::string& fileName);
// Writes the list file and the modified groups when the root has a file
// name, then databases.ini when the last load read it.
void SaveDatabaseGroups();
// The root, or none before a load and after FreeDatabaseGroups.
TMDBGroupList* DatabaseGroups();
// At the end of the run: saves the root when it is modified and has a file
// name, then frees it.
void SaveAndFreeDatabaseGroups();
// Frees the root and everything in it without saving.
void FreeDatabaseGroups();

// Start-up is given one database list file for both the older database list
// and the group tree, whose formats differ. True when the file starts with
// the older list's code (uint16 0x1200): that file goes to LoadDBList and the
// tree takes the list databases.ini names. Anything else (a group list, an
// empty or missing file) is the tree's, and the older list gets no file.
bool IsOlderDatabaseList(const std::string& fileName);

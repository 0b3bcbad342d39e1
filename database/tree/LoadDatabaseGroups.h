#pragma once
// The program's database group tree, loaded from the database list file at
// start-up. A failed load is remembered by the tree, never raised. The main
// window frees the root when it is destroyed.
//
// Until the databases are built the root only remembers its list file.

#include <memory>
#include <string>

struct DatabaseGroupRoot {
    std::string ListFileName;
    bool LoadFailed = false;
};

// Replaces the tree by the one of the list file.
void LoadDatabaseGroups(const std::string& fileName);
// The root, or none before a load and after FreeDatabaseGroups.
DatabaseGroupRoot* DatabaseGroups();
void FreeDatabaseGroups();

#pragma once
// Database aliases and database folders. A database of Paradox and dBASE
// tables is a folder; an alias is a name under which such a folder is
// reached. The aliases live in DBAliases.ini in the program folder, one
// section per alias:
//
//   [Streets]
//   Type=PARADOX            STANDARD, PARADOX or DBASE
//   Path=C:\maps\streets    stored form ("\" and a drive letter allowed)
//   Description=Улицы города
//
// A database name is an alias (compared without regard to case), or else the
// name of an existing folder, which is then the database itself. A database's
// tables are the .db (Paradox) and .dbf (dBASE) files of its folder.

#include "platform/db/Table.h" // ETableError

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SnapshotDataSet;

struct DbAlias {
    std::string Name;
    std::string Type = "STANDARD"; // "STANDARD", "PARADOX" or "DBASE"
    std::string Path;              // as stored; mapped to this system when used
    std::string Description;
};

class DbAliases {
public:
    // DBAliases.ini in the program folder.
    static std::string DefaultFileName();

    // Reads the file; a missing file has no aliases.
    explicit DbAliases(std::string iniFileName = DefaultFileName());

    const std::string& FileName() const { return FFileName; }
    // Reads the file again, dropping changes not saved.
    void Reload();

    // In file order (added aliases at the end).
    const std::vector<DbAlias>& Aliases() const { return FAliases; }
    // Case-insensitive (Cyrillic too); nullptr when none.
    const DbAlias* Find(std::string_view name) const;

    // Adds an alias, or replaces the one of the same name. The type is taken
    // without regard to case and kept in capitals. ETableError for a name that
    // is empty or could not stand as a section of the file ("[", "]", a line
    // break, a leading ";"), an unknown type, or a line break in the path or
    // the description; nothing changes then.
    void Add(const DbAlias& alias);
    // False when there is no such alias.
    bool Remove(std::string_view name);
    // Writes the file whole (through a temporary file); sections of aliases
    // removed go, other lines of kept sections stay as they were.
    // EFOpenError / EWriteError on failure.
    void Save();

    // The alias list: one row per alias with the columns NAME, DBTYPE,
    // PHYNAME (the folder as stored) and DESCRIPTION. Opened.
    std::unique_ptr<SnapshotDataSet> AliasList() const;

    // The folder of a database name: the alias's folder mapped to this system
    // (relative paths taken from the program folder), else the named folder
    // when it exists. Ends with "/". ETableError "Неизвестная база данных"
    // naming it otherwise, and for an alias without a path.
    std::string DatabaseFolder(std::string_view databaseName) const;

private:
    std::string FFileName;
    std::vector<DbAlias> FAliases;
};

// The tables of a database folder: file names of its .db and .dbf files with
// their extension, in name order (without regard to case). Empty for a
// missing folder.
std::vector<std::string> DatabaseTableNames(const std::string& folder);

// The same list as a dataset with the column NAME. Opened.
std::unique_ptr<SnapshotDataSet> DatabaseTableList(const std::string& folder);

// The file of a table of a database folder, letter case ignored: a name with
// the extension .db or .dbf is that file; a name without one means the .db
// file when there is one, else the .dbf. Empty when no such table exists (a
// name holding a path separator names no table of the folder).
std::string DatabaseTableFile(const std::string& folder, std::string_view tableName);

// One read of a folder's table files, for a caller that resolves many names
// (Local SQL looks up every name of a query).
class DatabaseTableFiles {
public:
    explicit DatabaseTableFiles(const std::string& folder);
    std::string Find(std::string_view tableName) const; // as DatabaseTableFile
    const std::vector<std::string>& Names() const { return FNames; }

private:
    std::string FFolder;
    std::vector<std::string> FNames; // file names, sorted
};

/*
 * Keeps the list of living BDE databases and turns database names into folders. Constructor and
 * destructor keep the list, which does not own its entries; FindByDatabaseName searches it, and
 * FolderOfDatabaseName falls back on the alias file for names not found there.
 */
#include "database/tree/DatabaseConnection.h"

#include "platform/core/CodePage.h"
#include "platform/db/DbAliases.h"

#include <algorithm>

namespace {

std::vector<BdeDatabase*>& Session()
{
    static std::vector<BdeDatabase*> databases;
    return databases;
}

std::string& AliasFileOverride()
{
    static std::string name;
    return name;
}

} // namespace

BdeDatabase::BdeDatabase()
{
    Session().push_back(this);
}

BdeDatabase::~BdeDatabase()
{
    std::vector<BdeDatabase*>& session = Session();
    session.erase(std::remove(session.begin(), session.end(), this), session.end());
}

void BdeDatabase::Open()
{
    if (FConnected)
        return;
    // The alias is read afresh: an alias changed meanwhile counts.
    FFolder = DbAliases(AliasFileName()).DatabaseFolder(FAliasName);
    // Set last, so that a failed alias lookup leaves the database closed.
    FConnected = true;
}

void BdeDatabase::Close()
{
    FConnected = false;
    FFolder.clear();
}

BdeDatabase* BdeDatabase::FindByDatabaseName(const std::string& name)
{
    // Databases without an internal name are in the list too, and an empty name must not match
    // them. Among equal names the one made first wins.
    if (name.empty())
        return nullptr;
    for (BdeDatabase* database : Session())
        if (AnsiSameText(database->FDatabaseName, name))
            return database;
    return nullptr;
}

std::string BdeDatabase::FolderOfDatabaseName(const std::string& name)
{
    if (const BdeDatabase* database = FindByDatabaseName(name))
        return database->FConnected ? database->FFolder
                                    : DbAliases(AliasFileName()).DatabaseFolder(database->FAliasName);
    return DbAliases(AliasFileName()).DatabaseFolder(name);
}

std::string BdeDatabase::AliasFileName()
{
    return AliasFileOverride().empty() ? DbAliases::DefaultFileName() : AliasFileOverride();
}

void BdeDatabase::SetAliasFileName(const std::string& fileName)
{
    AliasFileOverride() = fileName;
}

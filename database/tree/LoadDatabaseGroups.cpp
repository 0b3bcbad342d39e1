#include "database/tree/LoadDatabaseGroups.h"

namespace {

std::unique_ptr<DatabaseGroupRoot>& Root()
{
    static std::unique_ptr<DatabaseGroupRoot> root;
    return root;
}

} // namespace

void LoadDatabaseGroups(const std::string& fileName)
{
    auto root = std::make_unique<DatabaseGroupRoot>();
    root->ListFileName = fileName;
    Root() = std::move(root);
}

DatabaseGroupRoot* DatabaseGroups()
{
    return Root().get();
}

void FreeDatabaseGroups()
{
    Root().reset();
}

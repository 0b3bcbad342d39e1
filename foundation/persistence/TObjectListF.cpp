/*
 * Ties a list to one file and compares file dates to decide on a reload.
 */
#include "foundation/persistence/TObjectListF.h"

#include "foundation/persistence/StreamUtils.h"

void TObjectListF::LoadFromFile(const std::string& fileName)
{
    FFileName = fileName;
    TObjectList::LoadFromFile(fileName);
    FFileDate = GetFileDate(fileName);
}

void TObjectListF::SaveToFile(const std::string& fileName)
{
    FFileName = fileName;
    TObjectList::SaveToFile(fileName);
    // Read after the save, or the list's own write would look like an outside change.
    FFileDate = GetFileDate(fileName);
}

void TObjectListF::Save()
{
    if (!FFileName.empty())
        SaveToFile(FFileName);
}

void TObjectListF::ReloadIfChanged()
{
    // An earlier date counts as changed too.
    if (!FFileName.empty() && GetFileDate(FFileName) != FFileDate)
        LoadFromFile(FFileName);
}

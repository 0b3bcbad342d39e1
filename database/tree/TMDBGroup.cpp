#include "database/tree/TMDBGroup.h"

#include "database/tree/TMDatabase.h"

#include "platform/core/Exception.h"
#include "platform/core/TStringList.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <cerrno>
#include <cstdio>

const TMObjectClass& TMDBGroup::StaticClass()
{
    static const TMClassImpl<TMDBGroup, MetaClass> cls("TMDBGroup", &TMDBList::StaticClass());
    return cls;
}

std::string TMDBGroup::MetaClass::ClassCaption(int kind) const
{
    switch (kind) {
    case 0: return "группа баз данных";
    case 1: return "группу баз данных";
    default: return TMDBList::MetaClass::ClassCaption(kind);
    }
}

TMDBGroup::TMDBGroup(TMObject* owner, const TMObjectClass& cls) : TMDBList(owner, cls)
{
    // Every stored database carries its class code.
    ItemClasses().AddClass(&TmADOBase::StaticClass());
    ItemClasses().AddClass(&TmBDEBase::StaticClass());
}

TMDatabase* TMDBGroup::GetDatabase(int index) const
{
    return dynamic_cast<TMDatabase*>(GetItem(index));
}

TMDatabase* TMDBGroup::FindDatabase(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (TMDatabase* database = GetDatabase(i); database && database->GetName() == name)
            return database;
    return nullptr;
}

TMDataSet* TMDBGroup::FindDataSet(const std::string& fullName) const
{
    // A database named "B" occurs in "B2.T" too, so the substring test only
    // narrows the search; the database compares whole full names.
    for (int i = 0; i < GetCount(); ++i) {
        TMDatabase* database = GetDatabase(i);
        if (!database || fullName.find(database->GetName()) == std::string::npos)
            continue;
        if (TMDataSet* dataSet = database->FindDataSetByFullName(fullName))
            return dataSet;
    }
    return nullptr;
}

void TMDBGroup::ListDataSets(TStringList& strings, int kind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (TMDatabase* database = GetDatabase(i))
            database->ListDataSets(strings, kind, true);
}

std::string TMDBGroup::GetName() const
{
    return WithoutExtension(FileNamePart(FileName()));
}

void TMDBGroup::SetName(const std::string& value)
{
    const std::string newName = FolderPart(FileName()) + value + ".dbg";
    if (newName == FileName())
        return;
    const std::string oldLocal = ResolveStoredPath(FileName(), "");
    const std::string newLocal = ExactStoredPath(newName, "");
    const bool oldExists = !FileName().empty() && FileExists(oldLocal);
    // Another group's file (or any file) under the new name would be
    // overwritten by this group's next save.
    if (FileExists(newLocal) && !(oldExists && SameExistingFile(oldLocal, newLocal)))
        throw Exception("Файл " + newName + " уже существует");
    // A rename that fails leaves the old file under its old name; the group
    // takes the new name all the same and writes its file there.
    if (oldExists)
        std::rename(oldLocal.c_str(), newLocal.c_str());
    SetFileName(newName);
    UpdateFileDate();
    MarkModified();
}

void TMDBGroup::ReadFromFile(const std::string& fileName)
{
    FLoadFailed = false;
    try {
        FileStream stream(ResolveStoredPath(fileName, ""), FileMode::OpenRead);
        LoadFromStream(stream, true);
    } catch (...) {
        FLoadFailed = true;
        throw;
    }
}

void TMDBGroup::WriteToFile(const std::string& fileName)
{
    // What loaded of a damaged file is only part of it.
    if (FLoadFailed)
        return;
    SafeSaveStream stream(ExactStoredPath(fileName, ""));
    SaveToStream(stream);
    stream.Commit();
}

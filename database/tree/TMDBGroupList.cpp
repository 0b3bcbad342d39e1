/*
 * Reads and writes the list file that names the database groups, and answers searches by asking
 * each group in turn until one finds a match. Reading creates one group per line and opens its
 * file; writing saves the changed groups first and the list last. The failure flag and the unread
 * lines set by a reading carry over to the next write, which puts those lines back.
 */
#include "database/tree/TMDBGroupList.h"

#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"

#include "platform/core/CodePage.h"
#include "platform/core/TStringList.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSwap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

const TMObjectClass& TMDBGroupList::StaticClass()
{
    static const TMClassImpl<TMDBGroupList, MetaClass> cls("TMDBGroupList", &TMDBList::StaticClass());
    return cls;
}

TMDBGroupList::TMDBGroupList(TMObject* owner, const TMObjectClass& cls) : TMDBList(owner, cls)
{
    // AddNew builds this class, which is what makes the static_cast in ReadFromFile valid.
    SetDefaultItemClass(&TMDBGroup::StaticClass());
}

TMDBGroup* TMDBGroupList::GetGroup(int index) const
{
    return dynamic_cast<TMDBGroup*>(GetItem(index));
}

TMDatabase* TMDBGroupList::FindDatabase(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (TMDBGroup* group = GetGroup(i))
            if (TMDatabase* database = group->FindDatabase(name))
                return database;
    return nullptr;
}

TMDataSet* TMDBGroupList::FindDataSetObject(const std::string& fullName) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (TMDBGroup* group = GetGroup(i))
            if (TMDataSet* dataSet = group->FindDataSet(fullName))
                return dataSet;
    return nullptr;
}

MapDataSet* TMDBGroupList::FindDataSet(const std::string& fullName)
{
    return FindDataSetObject(fullName);
}

void TMDBGroupList::ListDataSets(TStringList& strings, int kind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (TMDBGroup* group = GetGroup(i))
            group->ListDataSets(strings, kind);
}

void TMDBGroupList::ReadFromFile(const std::string& fileName)
{
    const std::string local = ResolveStoredPath(fileName, "");
    if (!FileExists(local))
        return;
    TStringList lines;
    lines.LoadFromFile(local);
    Clear();
    FLoadFailed = false;
    FUnreadLines.clear();
    // The old groups are already gone here, so an empty file or a wrong first line leaves an empty
    // list with LoadFailed false.
    if (lines.Count() == 0 || lines[0] != LIST_HEADER)
        return;
    for (int i = 1; i < lines.Count(); ++i) {
        auto* group = static_cast<TMDBGroup*>(AddNew());
        group->SetFileName(lines[i]);
        // A group without a file on disk stays in the list unopened, so its line survives the next
        // save.
        if (lines[i].empty() || !FileExists(ResolveStoredPath(lines[i], "")))
            continue;
        try {
            group->Open();
        } catch (...) {
            // The failed group stays (its line is written back) but is never
            // saved; the groups listed after it are not read, and their lines
            // are kept so that a save does not drop them.
            FLoadFailed = true;
            for (int j = i + 1; j < lines.Count(); ++j)
                FUnreadLines.push_back(lines[j]);
            break;
        }
    }
}

void TMDBGroupList::WriteToFile(const std::string& fileName)
{
    TStringList lines;
    lines.Add(LIST_HEADER);
    for (int i = 0; i < GetCount(); ++i) {
        TMDBGroup* group = GetGroup(i);
        if (!group)
            continue;
        // The name is added before the save conditions are tested, so unchanged and failed groups
        // keep their place in the list.
        lines.Add(group->FileName());
        if (group->GetModified() && !group->FileName().empty() && !group->LoadFailed())
            group->Save();
    }
    for (const std::string& line : FUnreadLines)
        lines.Add(line);

    const std::string local = ExactStoredPath(fileName, "");
    SafeSaveStream stream(local);
    lines.SaveToStream(stream);
    // The replaced list stays beside the new one as its backup copy.
    const std::string backup = ChangeExtension(local, ".bak");
    // Until Commit the old list is still under its own name, so it can be copied now. The previous
    // backup is removed first to free the name for the exclusive copy.
    if (FileExists(local) && backup != local) {
        RemoveFile(backup);
        CopyFileExclusive(local, backup);
    }
    stream.Commit();
    // Reached only when nothing above threw, so a failed save leaves the list marked as modified.
    SetModified(false);
}

/*
 * Keeps recently used file names newest first and carries them to and from one ini section.
 * AddFile reorders the list in memory only, so a change reaches the ini when SaveToIni runs. Both
 * ini methods must build the same numbered keys.
 */
#include "foundation/persistence/TFileNameList.h"

#include "platform/files/IniFile.h"
#include "platform/files/Path.h"

#include <algorithm>

namespace {
constexpr int MAX_STORED_NAMES = 4096;
}

void TFileNameList::AddFile(const std::string& name)
{
    for (int i = 0; i < Count(); ++i) {
        if (Get(i) == name) {
            if (i > 0) {
                Delete(i);
                Insert(0, name);
            }
            return;
        }
    }
    Insert(0, name);
    // With FMaxCount 10 and ten names held, a new name makes eleven and the one at index 10, the
    // oldest, goes.
    if (Count() > FMaxCount)
        Delete(Count() - 1);
}

void TFileNameList::LoadFromIni(const IniFile& ini)
{
    Clear();
    // The list feeds a recent-files menu; a damaged count in a hand-edited
    // file must not make millions of empty entries.
    int count = std::min(ini.ReadInteger(FSection, "FileCount", 0), MAX_STORED_NAMES);
    // A negative count passes the upper limit above but runs no pass, leaving the list empty.
    for (int i = 0; i < count; ++i)
        Add(ini.ReadString(FSection, "FileName" + std::to_string(i), ""));
}

void TFileNameList::SaveToIni(IniFile& ini) const
{
    ini.WriteInteger(FSection, "FileCount", Count());
    for (int i = 0; i < Count(); ++i)
        ini.WriteString(FSection, "FileName" + std::to_string(i), Get(i));
}

std::string TFileNameList::GetDisplayName(int index) const
{
    const std::string& name = Get(index);
    switch (FDisplayMode) {
    case 0:
        return name;
    case 1:
        return FileNamePart(name);
    case 2:
        return WithoutExtension(FileNamePart(name));
    default:
        return {};
    }
}

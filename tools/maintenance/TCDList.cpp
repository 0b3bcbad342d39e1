/*
 * Sorts file names by folder and later rebuilds them: both steps cut the folder off the same way
 * and find its item by one linear search.
 */
#include "tools/maintenance/TCDList.h"

#include "platform/core/CodePage.h"

namespace {

// Up to and including the last backslash; names in the stored form only
// use "\", so "/" is left as part of a name.
std::string FolderOf(const std::string& fileName)
{
    const size_t slash = fileName.rfind('\\');
    // Names without a backslash share one item whose OldPath is empty.
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

} // namespace

void TCDList::AddFile(const std::string& fileName)
{
    const std::string folder = FolderOf(fileName);
    if (const int index = IndexOfPath(folder); index >= 0) {
        ++FItems[size_t(index)]->Count;
        return;
    }
    auto item = std::make_unique<TCDItem>();
    item->OldPath = folder;
    item->Count = 1;
    FItems.push_back(std::move(item));
}

std::string TCDList::ReplacePath(const std::string& fileName)
{
    const std::string folder = FolderOf(fileName);
    const int index = IndexOfPath(folder);
    if (index < 0 || !FItems[size_t(index)]->Replace)
        return fileName;
    std::string path = FItems[size_t(index)]->NewPath;
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    // With NewPath "D:\New", "C:\Maps\a.db" loses its first 8 characters and becomes
    // "D:\New\a.db".
    return path + fileName.substr(folder.size());
}

int TCDList::IndexOfPath(const std::string& folder) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (AnsiSameText(FItems[i]->OldPath, folder))
            return int(i);
    return -1;
}

TCDItem* TCDList::GetItem(int index) const
{
    // The list keeps ownership; the pointer survives later AddFile calls, since growing the vector
    // moves only the unique_ptrs.
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

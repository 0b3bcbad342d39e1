/*
 * Keeps the list of style file names and the list of file objects paired, index for index.
 * Operations that change one list change the other at the same position. Reading a list runs in
 * two stages: the names come in through LoadFromStream, then AfterLoad makes the objects, with
 * FListRead telling which stage an error came from. Refreshing and loading go through all entries
 * and pass on the first Exception only at the end, so one bad file does not hold up the rest.
 */
#include "foundation/styles/TStyleFiles.h"

#include "foundation/styles/TStyleFile.h"

#include "platform/core/Exception.h"
#include "platform/files/FileSystem.h"

#include <exception>

TStyleFiles::~TStyleFiles() = default;

std::shared_ptr<TStyleFile> TStyleFiles::EmptyFile(const std::string& fileName)
{
    auto file = std::make_shared<TStyleFile>();
    // Bound to its name, so RefreshChanged loads it once the file appears.
    file->SetFileName(fileName);
    return file;
}

std::shared_ptr<TStyleFile> TStyleFiles::OpenFile(const std::string& fileName)
{
    if (std::shared_ptr<TStyleFile> file = FindByName(fileName))
        return file;
    if (!FileExists(fileName))
        return nullptr;
    auto file = std::make_shared<TStyleFile>();
    // Loaded before it is registered, so an error here leaves both lists as they were.
    file->LoadFromFile(fileName);
    FStrings.push_back(fileName);
    FFiles.push_back(file);
    return file;
}

std::shared_ptr<TStyleFile> TStyleFiles::GetFile(int index) const
{
    CheckIndex(index, Count() - 1);
    return FFiles[size_t(index)];
}

std::shared_ptr<TStyleFile> TStyleFiles::FindByName(const std::string& fileName) const
{
    for (size_t i = 0; i < FStrings.size(); ++i)
        if (FStrings[i] == fileName)
            return FFiles[i];
    return nullptr;
}

// Later entries move down: closing entry 1 of four turns entries 2 and 3 into 1 and 2, and their
// numbers as style sources change too.
void TStyleFiles::CloseFile(int index)
{
    if (index < 0 || index >= Count())
        return;
    FStrings.erase(FStrings.begin() + index);
    FFiles.erase(FFiles.begin() + index);
}

void TStyleFiles::RefreshChanged()
{
    std::exception_ptr firstError;
    for (size_t i = 0; i < FStrings.size(); ++i) {
        // A file that has disappeared keeps the content loaded earlier.
        if (!FileExists(FStrings[i]))
            continue;
        try {
            FFiles[i]->ReloadIfChanged();
        } catch (const Exception&) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

// newIndex is the position after the move: with A B C D, Move(0, 2) first removes A and then
// inserts it at 2, giving B C A D.
void TStyleFiles::Move(int currentIndex, int newIndex)
{
    if (currentIndex == newIndex)
        return;
    // Both checks come before the first change, so a bad index leaves the lists intact.
    CheckIndex(currentIndex, Count() - 1);
    CheckIndex(newIndex, Count() - 1);
    std::string name = std::move(FStrings[size_t(currentIndex)]);
    std::shared_ptr<TStyleFile> file = std::move(FFiles[size_t(currentIndex)]);
    FStrings.erase(FStrings.begin() + currentIndex);
    FFiles.erase(FFiles.begin() + currentIndex);
    FStrings.insert(FStrings.begin() + newIndex, std::move(name));
    FFiles.insert(FFiles.begin() + newIndex, std::move(file));
}

int TStyleFiles::Add(std::string_view s)
{
    int before = Count();
    // The base decides the position, which in a sorted list need not be the end; the object has to
    // go to the same index.
    int index = TStrList::Add(s);
    // A sorted list that ignored a duplicate added nothing.
    if (Count() > before)
        FFiles.insert(FFiles.begin() + index, EmptyFile(std::string(s)));
    return index;
}

void TStyleFiles::Insert(int index, std::string_view s)
{
    // The name goes first: if the base call throws, no object has been added.
    TStrList::Insert(index, s);
    FFiles.insert(FFiles.begin() + index, EmptyFile(std::string(s)));
}

void TStyleFiles::Clear()
{
    TStrList::Clear();
    FFiles.clear();
}

void TStyleFiles::Exchange(int i, int j)
{
    TStrList::Exchange(i, j);
    std::swap(FFiles[size_t(i)], FFiles[size_t(j)]);
}

void TStyleFiles::LoadFromStream(Stream& stream)
{
    FListRead = false;
    try {
        TStrList::LoadFromStream(stream);
    } catch (...) {
        // Errors of the style files themselves come after the whole list
        // was read and leave every entry paired.
        if (!FListRead)
            Clear();
        throw;
    }
}

void TStyleFiles::AfterLoad(Stream& stream)
{
    // From here on LoadFromStream keeps the entries when an error passes through.
    FListRead = true;
    FFiles.clear();
    std::exception_ptr firstError;
    for (const std::string& name : FStrings) {
        std::shared_ptr<TStyleFile> file = EmptyFile(name);
        if (FileExists(name)) {
            try {
                file->LoadFromFile(name);
            } catch (const Exception&) {
                if (!firstError)
                    firstError = std::current_exception();
                // A fresh object, as the failed load may have left the first one partly filled.
                file = EmptyFile(name);
            }
        }
        // Reached for missing and failed files too, which keeps the indexes equal to those of the
        // names.
        FFiles.push_back(std::move(file));
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

/*
 * Gathers file names by linear search, dropping repeats, and returns paths to callers unaltered.
 */
#include "tools/layermanager/TCDList.h"

#include <algorithm>

void TCDList::AddFile(const std::string& fileName)
{
    if (std::find(FFiles.begin(), FFiles.end(), fileName) == FFiles.end())
        FFiles.push_back(fileName);
}

std::string TCDList::ReplacePath(const std::string& fileName)
{
    return fileName;
}

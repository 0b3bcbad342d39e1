/*
 * Joins the folder and ListCmd.txt with a separator where one is needed, and loads
 * KoordCommandList only if that is a regular file.
 */
#include "tools/coordinates/LoadKoordCommands.h"

#include "tools/coordinates/KoordCommands.h"

#include <filesystem>

void LoadKoordCommands(const std::string& programFolder)
{
    std::string fileName = programFolder;
    if (!fileName.empty() && fileName.back() != '/' && fileName.back() != '\\')
        fileName += '/';
    fileName += "ListCmd.txt";
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return;
    KoordCommandList.LoadFromFile(fileName);
}

/*
 * Names the side files of a table by swapping its extension; the disk is consulted in
 * ExistingCompanion alone, and no file is changed here.
 */
#include "mapmodel/tables/TableCompanions.h"

#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <cctype>

namespace {

std::string AsciiUpper(std::string text)
{
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

std::vector<std::string> CompanionExtensions(uint8_t tableKind)
{
    switch (tableKind) {
    case TABLE_KIND_DBASE: return {".dbt"};
    case TABLE_KIND_PARADOX: return {".mb", ".px"};
    default: return {};
    }
}

std::string ExistingCompanion(const std::string& table, const std::string& ext)
{
    // The spelling as passed wins when both files exist.
    for (const std::string& spelling : {ext, AsciiUpper(ext)}) {
        std::string name = ChangeExtension(table, spelling);
        if (FileExists(name))
            return name;
    }
    return {};
}

std::string CompanionBackupName(const std::string& fileName)
{
    // The substr(1) drops the dot of ".px" to give ".~px"; a name without an extension gets a bare
    // ".~".
    std::string ext = ExtensionPart(fileName);
    return ChangeExtension(fileName, ext.empty() ? ".~" : ".~" + ext.substr(1));
}

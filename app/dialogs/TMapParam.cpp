#include "app/dialogs/TMapParam.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/map/MapFormatStream.h"
#include "platform/files/FileStream.h"

void TMapParam::ReadHeader(const std::string& fileName, const std::string& folder)
{
    FileName = fileName;
    FileStream file(folder + fileName, FileMode::OpenRead);
    ReadHeader(file);
}

void TMapParam::ReadHeader(Stream& stream)
{
    uint16_t code = stream.ReadU16();
    if (code != MAP_LIST_CODE_NEW && code != MAP_LIST_CODE_OLD)
        throw EMapLoad("Несовпадение кода-определителя данных");
    // The map keeps at most 60 characters of its name, but a header from
    // another writer is listed with the whole name its length byte gives.
    MapName = stream.ReadPascalString(CodePage::Ansi);
    Description.LoadFromStream(stream);
    AccessLevel = stream.ReadU8();
}

std::string AccessLevelText(int level)
{
    switch (level) {
    case 0: return "общий";
    case 1: return "ДСП";
    case 2: return "секретно";
    case 3: return "сов. секретно";
    default: return {};
    }
}

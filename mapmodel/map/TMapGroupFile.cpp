/*
 * Presets the list code and item type that make a group keep FileName in its item header.
 */
#include "mapmodel/map/TMapGroupFile.h"

TMapGroupFile::TMapGroupFile(TMapObj* owner) : TMapGroup(owner)
{
    FListCode = LC_MAP_GROUP_FILE;
    FItemType = IT_GROUP_FILE;
}

std::unique_ptr<TObjList> TMapGroupFile::Create() const
{
    return std::make_unique<TMapGroupFile>(nullptr);
}

int32_t TMapGroupFile::GetImageIndex()
{
    return 13;
}

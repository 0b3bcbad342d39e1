#pragma once
// A group that names a file of its own (item type 15): its FileName is kept
// in its item header. Its children are stored inside the map file like any
// group's.

#include "mapmodel/map/TMapGroup.h"

constexpr uint16_t LC_MAP_GROUP_FILE = 0xF022;

class TMapGroupFile : public TMapGroup {
public:
    explicit TMapGroupFile(TMapObj* owner);

    std::unique_ptr<TObjList> Create() const override;
    int32_t GetImageIndex() override;
};

#pragma once
// What a map item carries besides its tree header: layer colour, flags (bit 0
// draw with the easy style), database-view scale limits, view properties, the
// easy style and a list of named typed components, the first of which holds
// the item code ("CodItem"). List code 0xF101; written in the item header of
// maps of the current format only.

#include "foundation/persistence/TObjList.h"
#include "mapmodel/draw/TEasyStyle.h"
#include "mapmodel/map/TDBViewParam.h"
#include "mapmodel/map/TViewProp.h"

#include <cstdint>

class TMapItemExtComponent;

constexpr uint16_t LC_MAP_ITEM_EXT = 0xF101;

class TMapItemExt : public TObjList {
public:
    TMapItemExt();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    std::unique_ptr<TObject> NewItem() override;
    // Checks the component count against the bytes left (EMapLoad).
    void LoadFromStream(Stream& stream, bool checkCode) override;

    bool GetUseEasyStyle() const { return (ExtFlags & 1) != 0; }
    void SetUseEasyStyle(bool on);
    TMapItemExtComponent* Component(int index) const;
    // The first component, made as "CodItem" = 0 (type 0) when there is none.
    TMapItemExtComponent& CodeComponent();

    uint32_t LayerColor = 0xFF0000;
    int32_t ExtFlags = 0;
    TDBViewParam DBViewParam;
    TViewProp ViewProp;
    TEasyStyle EasyStyle;
};

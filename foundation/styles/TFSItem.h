#pragma once
// The base of every item of a style tree: groups, styles and their variants.
// A tree item is a list of the newer persistence family whose header block
// starts with the 18 bytes written here:
//
//   0  4  Cod (int32)      4  8  Scale (double)
//   12 2  SaveType (uint16, the kind in the low byte)
//   14 4  Stat (int32)
//
// Kinds (SaveType), also the item class code under which a group stores a
// child: 1 group, 2 sign style, 3 line style, 4 area style, 5 text style,
// 6..9 the variants of those four.
//
// Owner is the list holding the item: a group, a style or the style file.
// Changes that can alter a lookup by code (codes, adding and removing items,
// loads) tell the style file at the top of the tree, which drops its index.

#include "foundation/persistence/TObjectList.h"

#include <cstdint>
#include <string>

class TDrawInfo;
class TStyleFile;

class TFSItem : public TObjectList {
public:
    static constexpr uint8_t KIND_GROUP = 1;
    static constexpr uint8_t KIND_POINT = 2;
    static constexpr uint8_t KIND_LINE = 3;
    static constexpr uint8_t KIND_CONTUR = 4;
    static constexpr uint8_t KIND_TEXT = 5;
    static constexpr uint8_t KIND_SYMBOL = 6;
    static constexpr uint8_t KIND_SYMBOL_LINE = 7;
    static constexpr uint8_t KIND_SYM_CONTUR = 8;
    static constexpr uint8_t KIND_SYM_TEXT = 9;
    // Stat bit: the variant is drawn enlarged or reduced by its Scale over
    // the map scale.
    static constexpr uint32_t STAT_SCALE_DEPENDENT = 0x1000;

    explicit TFSItem(TObject* owner = nullptr);

    // Empty here; a variant gives "1:<Scale>", a named item its name.
    virtual std::string GetCaption() const;
    // The preview background into the context's target rectangle (when
    // framed), then the preview of the first item when that is a tree item.
    virtual void DrawPreview(TDrawInfo& info, bool framed);

    int32_t Cod() const { return FCod; }
    void SetCod(int32_t value);
    double Scale() const { return FScale; }
    void SetScale(double value);
    uint8_t SaveType() const { return FSaveType; }
    uint32_t Stat() const { return FStat; }
    void SetStat(uint32_t value);
    uint8_t FormatByte() const { return FFormatByte; }
    bool GetScaleDependent() const { return (FStat & STAT_SCALE_DEPENDENT) != 0; }

    // The item reached by going up through tree items when the list above it
    // is a style file (the root group); null when the chain ends elsewhere.
    TFSItem* GetTopItem() const;
    // The style file whose tree holds this item, or null.
    TStyleFile* GetStyleFile() const;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 18; }

protected:
    // Tells the style file holding this item that lookups by code may have
    // changed.
    void TreeChanged() const;

    int32_t FCod = 0;
    double FScale = 1.0;
    uint8_t FSaveType = 0;
    uint32_t FStat = 0;
    // Stored by the variants only; kept as read.
    uint8_t FFormatByte;
};

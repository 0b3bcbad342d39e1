#pragma once
// An element that stands inside a map: a group or a layer. It adds the item
// header (type, spare text, item flags, the file name of groups and rasters,
// and in maps of the current format the item extension), the item flags with
// their in-tree tests, and the item code kept in the extension.
//
// Stream of a layer (and of a thematic data layer below it): list code, the
// header (SaveHeader), child count, the children's own streams, then the item
// header. Groups write theirs differently (TMapGroup).

#include "mapmodel/map/TMapObj.h"

#include <cstdint>
#include <memory>

class TMapItemExt;

// Item types (the type byte of the item header). 7, 8 and 9 have no class;
// the object-kind test treats them like 3, 4 and 5.
enum : uint8_t {
    IT_GROUP0 = 0,
    IT_GROUP = 1,
    IT_RASTER = 2,
    IT_CONTOUR = 3,
    IT_LINE = 4,
    IT_SIGN = 5,
    IT_TEXT = 6,
    IT_GEOPOINT = 10,
    IT_MEMO = 11,
    IT_GRID = 12,
    IT_NOTE = 13,
    IT_DBOFORM = 14,
    IT_GROUP_FILE = 15,
    IT_IMAGE = 16,
};

// ItemFlags bits.
constexpr uint8_t IF_VISIBLE = 1;
constexpr uint8_t IF_ACTIVE = 2;
constexpr uint8_t IF_DB_ACTIVE = 4;
constexpr uint8_t IF_DATA_VIEW = 8;

constexpr int SPARE_TEXT_CAPACITY = 12;

class TMapItem : public TMapObj {
public:
    // The owner becomes the Parent; the item is not added to its list.
    explicit TMapItem(TMapObj* owner);
    ~TMapItem() override;

    // List code, header, children, then the item header.
    void SaveToStream(Stream& stream) override;
    // The older family's list load (code read, not compared; children made by
    // NewItem), then the item header.
    void LoadFromStream(Stream& stream, bool checkCode) override;

    // The value of the extension's first component ("CodItem", made as 0
    // when the extension has none).
    int32_t GetItemCode() override;
    void SetItemCode(int32_t code) override;
    // With the path-from-parent flag: GetFolder + "\" + the name part of
    // FileName (cut to 127).
    std::string GetFileName() override;
    std::string GetFolder() override;
    bool IsVisibleInTree() override;
    bool IsActiveInTree() override;
    int32_t GetObjectCount() override;
    bool HasViewForms() override;
    void SaveItemHeader(Stream& stream) override;
    void LoadItemHeader(Stream& stream) override;
    TStyleFile* GetStyleFile() override;

    uint8_t ItemType() const { return FItemType; }
    void SetItemType(uint8_t type) { FItemType = type; }
    FixedTextField& SpareText() { return FSpareText; }
    const FixedTextField& SpareText() const { return FSpareText; }
    uint8_t ItemFlags() const { return FItemFlags; }
    // Sets the byte as it is (no propagation); loading and copying use it.
    void SetItemFlags(uint8_t flags) { FItemFlags = flags; }
    bool StoreOpen() const { return FStoreOpen; }
    void SetStoreOpen(bool open) { FStoreOpen = open; }
    double BalanceArea() const { return FBalanceArea; }
    void SetBalanceArea(double area) { FBalanceArea = area; }
    TMapItemExt& Extension() { return *FExtension; }

    // Setting a bit also sets it on every group above (up to, not including,
    // the map); clearing clears it on the item alone.
    bool GetVisible() const { return (FItemFlags & IF_VISIBLE) != 0; }
    void SetVisible(bool on) { SetFlag(IF_VISIBLE, on); }
    bool GetActive() const { return (FItemFlags & IF_ACTIVE) != 0; }
    void SetActive(bool on) { SetFlag(IF_ACTIVE, on); }
    bool GetDBActive() const { return (FItemFlags & IF_DB_ACTIVE) != 0; }
    void SetDBActive(bool on) { SetFlag(IF_DB_ACTIVE, on); }
    bool GetDataView() const { return (FItemFlags & IF_DATA_VIEW) != 0; }
    void SetDataView(bool on) { SetFlag(IF_DATA_VIEW, on); }
    bool IsDBActiveInTree() { return FlagInTree(IF_DB_ACTIVE); }
    bool IsDataViewInTree() { return FlagInTree(IF_DATA_VIEW); }

    // Kept in the extension; setting marks the item modified.
    uint32_t GetLayerColor() const;
    void SetLayerColor(uint32_t color);

protected:
    void SetFlag(uint8_t bit, bool on);
    bool FlagInTree(uint8_t bit);
    // Reads a child count and the children of a layer stream (NewItem makes
    // each), checking the count against the bytes left.
    void LoadChildren(Stream& stream);
    // Item types whose item header carries the file name.
    static bool HeaderHasFileName(uint8_t itemType);

    uint8_t FItemType = 0;
    FixedTextField FSpareText{SPARE_TEXT_CAPACITY};
    uint8_t FItemFlags = IF_VISIBLE | IF_ACTIVE;
    bool FStoreOpen = false;
    double FBalanceArea = 0;
    std::unique_ptr<TMapItemExt> FExtension;
};

#pragma once
// The thematic data layer: a child of a contour, line or sign layer that
// colours the host's objects from their linked records, by a list of rules
// (mode 0) or by a gradient over one field (mode 1). Item type 14, list code
// 0xF010; it stands only below a layer, never at the top of a map.
//
// Stream: list code, the layer header, StyleCode (int32), Mode (byte), the
// gradient; then the rules as the list's items (signed 16-bit count, each
// TDBOformItem), then the item header. Its items are rules, not map
// elements, so it reads its own stream.
//
// The host asks GetObjectStyle for each linked object it draws, after it has
// put its linked set on the object's record; the conditions and the gradient
// find that set again by its display name, so they read the same record.

#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TCheckItem.h"
#include "mapmodel/tables/TDBOformGradient.h"

#include <cstdint>

class TDBOformItem;

constexpr uint16_t LC_DB_OFORM_LAYER = 0xF010;
// Element flag: the host still draws objects without a record link.
constexpr uint16_t EF_SHOW_UNLINKED = 0x0100;

// Modes.
constexpr uint8_t DBOFORM_RULES = 0;
constexpr uint8_t DBOFORM_GRADIENT = 1;

class TDBOformLayer : public TMapLayer {
public:
    explicit TDBOformLayer(TMapObj* owner);

    // Also installs the thematic answer (InstallStyleAnswer).
    static void RegisterKind();
    // Makes GetObjectStyle the answer the contour and line drawing asks of
    // its visible thematic children.
    static void InstallStyleAnswer();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    // Checks the rule count against the bytes left (EMapLoad).
    void LoadFromStream(Stream& stream, bool checkCode) override;
    // A new rule.
    std::unique_ptr<TObject> NewItem() override;
    int32_t GetImageIndex() override { return 12; }
    std::string GetKindName() override { return "оформление по БД"; }
    // The parent layer's (0 and none without a parent).
    uint8_t GetStyleKind() override;
    TStyleFile* GetStyleFile() override;
    void Open() override {}
    void CreateFile() override {}

    bool GetShowUnlinked() const { return (FElementFlags & EF_SHOW_UNLINKED) != 0; }
    // Marks the layer modified.
    void SetShowUnlinked(bool on);

    // The rule at the index (Items of the list).
    TDBOformItem* Rule(int index) const;

    // Rules: each matching rule in list order sets the style (when its Style
    // is above 0) and the colour (when its Color is not -1), so a later rule
    // overrides an earlier one attribute by attribute; false when none
    // matches. Gradient: the colour of the field's value, style untouched,
    // always true. Any other mode: false.
    bool GetObjectStyle(int32_t& style, int32_t& color) const;

    // Kept in the settings; drawing does not use it.
    int32_t StyleCode = -1;
    uint8_t Mode = DBOFORM_GRADIENT;
    TDBOformGradient Gradient;

private:
    // The fields the rules read for one object, each read once per object.
    mutable RecordValues FValues;
};

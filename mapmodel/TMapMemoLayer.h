#pragma once
// The map-notes layer: short notes pinned to map positions, kept in a notes
// table whose file is the layer's file name. Item type 11, list code 0xF00A.
// Notes are not map objects: nothing to find, select or edit on the map.
//
// Settings record after the layer header: the file name, 128 bytes written
// whole. The notes table is not opened yet: loading keeps the file name and
// the layer stays closed and draws nothing.

#include "mapmodel/FixedTextField.h"
#include "mapmodel/TMapLayer.h"
#include "mapmodel/WholeFileNameField.h"

#include <cstdint>

constexpr uint16_t LC_MAP_MEMO_LAYER = 0xF00A;
constexpr int MEMO_TEXT_CAPACITY = 40;

class TMapMemoLayer : public TMapLayer {
public:
    explicit TMapMemoLayer(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 9; }
    std::string GetKindName() override { return "Заметки"; }
    // Always the unbounded extent, kept as Extent.
    TRectDouble GetExtent() override;
    void Open() override;
    void Close() override;
    bool IsReadOnly() override { return false; }

    // Starting contents of the notes window's type and recipient boxes;
    // capacity 40, not stored.
    std::string DefaultType;
    std::string DefaultRecipient;

private:
    WholeFileNameField FFileNameField;
};

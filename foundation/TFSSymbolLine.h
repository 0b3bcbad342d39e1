#pragma once
// A variant of a line style: line elements drawn one over the other along
// the context's points. Header block (19 bytes): the 18 bytes of TFSItem,
// then the format byte. Element class codes 0..5 (solid, dashed, signs at a
// step, signs at vertices, stroke with a gap, reference); any other code
// fails the load (code 4).
//
// The elements are held as their stored bytes (StyleElementPlaceholder):
// they load and save whole and draw nothing yet.

#include "foundation/TFSItem.h"

class TFSSymbolLine : public TFSItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1284;

    explicit TFSSymbolLine(TObject* owner = nullptr);

    int32_t ItemClassCode(const TObject& item) const override;
    std::unique_ptr<TObject> CreateItemByCode(int32_t code, TObjectList* owner) const override;
    std::string GetCaption() const override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 19; }

    // The drawing entry points of the layers: make the elements' tools for
    // a pixel density, draw along info's points, free the tools.
    void CreateTools(double pixelsPerMM);
    void Draw(const TDrawInfo& info);
    void FreeTools();
    void CalcSymbolBounds();
};

#pragma once
// A variant of a line style: line elements drawn one over the other along
// the context's points. Header block (19 bytes): the 18 bytes of TFSItem,
// then the format byte. Element class codes: 0 solid (TLINormLine),
// 1 dashed (TLIDashLine), 2 signs at a step (TLIStepLine), 3 signs at
// vertices (TLIPoint), 4 stroke with a gap (TLISpaceLine), 5 reference
// (TLIReference); any other code fails the load (code 4).

#include "foundation/styles/StyleElementList.h"
#include "foundation/styles/TFSItem.h"

class TLineItem;

class TFSSymbolLine : public TFSItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1284;

    explicit TFSSymbolLine(TObject* owner = nullptr);

    int32_t ItemClassCode(const TObject& item) const override;
    std::unique_ptr<TObject> CreateItemByCode(int32_t code, TObjectList* owner) const override;
    std::string GetCaption() const override;
    // The background, then the variant along the context's points or, when
    // it has none, along a sample line in the target rectangle. Tools are
    // freed also when drawing fails.
    void DrawPreview(TDrawInfo& info, bool framed) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 19; }

    // The element at index, or null when the item is of another class.
    TLineItem* GetElement(int index) const;
    // The drawing entry points of the layers: make the elements' tools for
    // a pixel density, draw along info's points (on a copy scaled to the
    // variant when it is scale-dependent), free the tools.
    void CreateTools(double pixelsPerMM);
    void Draw(const TDrawInfo& info);
    void FreeTools();
    void CalcSymbolBounds();

private:
    StyleElementList<TLineItem> FElements;
};

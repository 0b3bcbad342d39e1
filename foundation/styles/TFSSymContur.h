#pragma once
// A variant of an area style: area elements drawn over the same ring, a
// fill pass (0) and an outline pass (1). Header block (19 bytes): the 18
// bytes of TFSItem, then the format byte. Element class codes: 0 border by
// a line style (TCIGranica), 1 brush fill (TCINorm), 2 sign fill
// (TCISymbol), 3 hatching (TCILined), 4 reference (TCIReference); any other
// code fails the load (code 4).

#include "foundation/styles/StyleElementList.h"
#include "foundation/styles/TFSItem.h"

class TConturItem;

class TFSSymContur : public TFSItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1287;

    explicit TFSSymContur(TObject* owner = nullptr);
    ~TFSSymContur() override;

    int32_t ItemClassCode(const TObject& item) const override;
    std::unique_ptr<TObject> CreateItemByCode(int32_t code, TObjectList* owner) const override;
    std::string GetCaption() const override;
    // The background, then both passes over the context's ring or, when it
    // has none, a sample rectangle inside the target rectangle. Tools are
    // freed also when drawing fails.
    void DrawPreview(TDrawInfo& info, bool framed) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 19; }

    // The element at index, or null when the item is of another class.
    TConturItem* GetElement(int index) const;
    // The drawing entry points of the contour layer: tools made once for a
    // batch (ToolsReady guards both), drawing in a pass, freeing.
    void CreateTools(double mapScale, double pixelsPerMM);
    void Draw(const TDrawInfo& info, int pass);
    // Both passes over info's ring (given without its first point again) in
    // one drawing, where the variant has one element drawing in both and
    // it and the device can draw them at once; false, with nothing drawn,
    // when the caller must draw the passes one after the other.
    bool DrawFilledOutline(const TDrawInfo& info);
    void FreeTools();
    bool ToolsReady() const { return FToolsReady; }

private:
    bool FToolsReady = false;
    StyleElementList<TConturItem> FElements;
};

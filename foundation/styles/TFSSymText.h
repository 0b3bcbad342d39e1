#pragma once
// A variant of a text style: text elements (TTextItem descendants) drawn in
// list order at a placement. Header block (19 bytes): the 18 bytes of
// TFSItem, then the format byte. Element class codes: 0 font (the text),
// 1 background box, 2 frame, 3 reference; any other code fails the load
// (code 4).

#include "foundation/styles/TFSItem.h"

#include <string>

class TTextItem;
struct TTextPlacement;

class TFSSymText : public TFSItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1289;

    explicit TFSSymText(TObject* owner = nullptr);

    int32_t ItemClassCode(const TObject& item) const override;
    std::unique_ptr<TObject> CreateItemByCode(int32_t code, TObjectList* owner) const override;
    std::string GetCaption() const override;
    // The background, then "Проверка" 12 mm high centred on the target
    // rectangle; tools are freed also when drawing fails.
    void DrawPreview(TDrawInfo& info, bool framed) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 19; }

    // The element at index, or null when the item is of another class.
    TTextItem* GetElement(int index) const;
    // Each element on a copy of info (scaled to the variant's scale when
    // scale-dependent).
    void Draw(const TDrawInfo& info, const TTextPlacement& placement, const std::string& text);
    void CreateTools(double pixelsPerMM);
    void FreeTools();
};

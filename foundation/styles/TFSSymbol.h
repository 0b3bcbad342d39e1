#pragma once
// A variant of a sign style: a small vector drawing of primitives
// (TPointItem descendants), drawn in list order at the context's origin and
// angle. Header block (43 bytes): the 18 bytes of TFSItem, then 18 Angle
// (radians), 26 OffsetX, 34 OffsetY (mm, not turned with the angle), 42 the
// format byte. Elements are stored with their element class code:
// 0 segment, 1 polyline, 2 rectangle, 3 polygon, 4 ellipse, 5 arc,
// 6 sector, 7 text, 8 reference; any other code fails the load (code 4).

#include "foundation/styles/TFSItem.h"

class TPointItem;

class TFSSymbol : public TFSItem {
public:
    static constexpr uint16_t LIST_CODE = 0x1283;

    explicit TFSSymbol(TObject* owner = nullptr);

    int32_t ItemClassCode(const TObject& item) const override;
    std::unique_ptr<TObject> CreateItemByCode(int32_t code, TObjectList* owner) const override;
    std::string GetCaption() const override;
    // The background, then the sign centred in the target rectangle (the
    // context's origin is moved there). Tools are freed also when drawing
    // fails.
    void DrawPreview(TDrawInfo& info, bool framed) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 43; }

    // The primitive at index, or null when the item is of another class.
    TPointItem* GetPrimitive(int index) const;
    // On a copy of info: scaled to the variant's scale when scale-dependent,
    // turned by Angle and moved by the offsets; each primitive makes its pen
    // and brush for this drawing, selects and draws them.
    void Draw(const TDrawInfo& info);
    void CreateTools(double pixelsPerMM);
    void FreeTools();
    // Each primitive's bounds, then their union (unchanged without any).
    void CalcBounds();
    void Translate(double dx, double dy);
    // The code of the style holding the variant, 0 outside a tree.
    int32_t GetOwnerCod() const;

    double Angle = 0;
    double OffsetX = 0;
    double OffsetY = 0;
    double XMin = 0;
    double YMin = 0;
    double XMax = 0;
    double YMax = 0;
};

#pragma once
// The picture layer: one picture file placed on the map by link points.
// Item type 16, list code 0xF011. Read-only; creating, appending and
// transforming do nothing.
//
// Settings record after the layer header: file name (128, written whole),
// link points A, B, C, D (4 × 28 bytes), link mode (1 byte). The draw type
// and the unload-when-hidden switch live in the item extension's flags.
//
// The picture is not loaded yet: the layer is placed as a picture of no
// pixels, draws nothing and counts as not loaded.

#include "mapmodel/ImageLinkPoint.h"
#include "mapmodel/TMapLayer.h"
#include "mapmodel/WholeFileNameField.h"

#include <array>
#include <cstdint>

constexpr uint16_t LC_MAP_IMAGE_LAYER = 0xF011;
// Extension flags: draw type as 0x1000 × (type + 1) in bits 12..15; unload
// the picture while the layer is hidden.
constexpr int32_t IMAGE_DRAW_TYPE_MASK = 0xF000;
constexpr int32_t IMAGE_UNLOAD_WHEN_HIDDEN = 0x10000;

// Link modes.
constexpr uint8_t LINK_TWO_POINTS = 0;
constexpr uint8_t LINK_TWO_POINTS_VECTOR = 1;
constexpr uint8_t LINK_THREE_POINTS = 2;
constexpr uint8_t LINK_FOUR_POINTS = 3;

class TMapImageLayer : public TMapLayer {
public:
    explicit TMapImageLayer(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    // Reads the record and computes the placement.
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 14; }
    std::string GetKindName() override { return "Изображение"; }
    // The placement extent.
    TRectDouble GetExtent() override { return FPlacement; }
    void Open() override;
    void Close() override;
    // True while a picture is loaded (the map's unloading of hidden pictures
    // relies on it).
    bool IsActiveInTree() override { return false; }
    bool IsReadOnly() override { return true; }
    // 1 with a picture.
    int32_t GetObjectCount() override { return 0; }
    void CreateFile() override {}
    void AppendFile(const std::string&) override {}
    void TransformByMatrix(TMapObj&, const TMatrix3D&) override {}
    void TransformAffine(TMapObj&, double, double, double, double, double, double) override {}

    int32_t GetPictureWidth() const { return 0; }
    int32_t GetPictureHeight() const { return 0; }

    // 0..7: SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY, MERGEPAINT,
    // SRCERASE, NOTSRCERASE. A stored 0x1000 or any unknown value reads as 0.
    int GetDrawType();
    // Marks the layer modified.
    void SetDrawType(int type);
    bool GetUnloadWhenHidden();
    // Marks the layer modified.
    void SetUnloadWhenHidden(bool on);
    uint8_t LinkMode() const { return FLinkMode; }
    void SetLinkMode(uint8_t mode);

    // The picture's extent and map units per picture row (along X) and per
    // column (along Y), from the link points and the picture's size.
    void CalcPlacement() { CalcPlacementFor(GetPictureWidth(), GetPictureHeight()); }
    // The same for a picture of the given size in pixels.
    void CalcPlacementFor(int64_t width, int64_t height);
    double UnitsPerRow() const { return FUnitsPerRow; }
    double UnitsPerColumn() const { return FUnitsPerColumn; }

    // A, B, C, D.
    std::array<ImageLinkPoint, 4> LinkPoints;

private:
    WholeFileNameField FFileNameField;
    uint8_t FLinkMode = LINK_TWO_POINTS;
    TRectDouble FPlacement;
    double FUnitsPerRow = 1.0;
    double FUnitsPerColumn = 1.0;
};

#pragma once
// The picture layer: one picture file placed on the map by link points.
// Item type 16, list code 0xF011. Read-only; creating, appending and
// transforming do nothing.
//
// Settings record after the layer header: file name (128, written whole),
// link points A, B, C, D (4 × 28 bytes), link mode (1 byte). The draw type
// and the unload-when-hidden switch live in the item extension's flags.
//
// The picture (owned) is loaded on opening through the picture-loader
// registry by the file's extension (JPEG, TIFF, BMP) and drawn at every zoom;
// a closer view stretches part of it, a view reduced more than four times
// draws a quarter-size preview made afresh for each draw. WMF and EMF
// pictures cannot be played here: they are placed by their size and drawn
// as a framed placeholder. Only the two-point link mode is placed and drawn.
// TMapImageLayer_Draw.cpp holds the drawing.

#include "mapmodel/layers/WholeFileNameField.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/raster/ImageLinkPoint.h"
#include "platform/canvas/CanvasBitmap.h"

#include <QSize>

#include <array>
#include <cstdint>
#include <optional>

class Canvas;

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

// Where one draw puts the picture: the destination in device pixels and the
// part of the picture stretched into it (both within their bounds).
struct PictureBlit {
    int DestX = 0;
    int DestY = 0;
    int DestWidth = 0;
    int DestHeight = 0;
    int SourceX = 0;
    int SourceY = 0;
    int SourceWidth = 0;
    int SourceHeight = 0;
};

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
    // Loads the picture when the file exists (a missing or unreadable file
    // leaves none, without a message), remembers the file's date, marks the
    // layer opened and places the picture.
    void Open() override;
    // Frees the picture and the preview.
    void Close() override;
    // Closes, takes the new name, marks the layer modified and opens.
    void OpenFile(const std::string& fileName) override;
    // True while a picture is loaded (the map's unloading of hidden pictures
    // relies on it).
    bool IsActiveInTree() override { return HasPicture(); }
    bool IsReadOnly() override { return true; }
    // 1 with a picture.
    int32_t GetObjectCount() override { return HasPicture() ? 1 : 0; }
    // The visible flag, then: every layer in a single-pass draw (Pass 0);
    // in a multi-pass draw the layer's own pass, or pass 1 without one.
    bool DrawsInPass(TMapDrawParams& params) override;
    // A hidden layer that unloads when hidden is closed instead. Otherwise,
    // when visible, in scale and in the pass: opens the layer when it is not
    // open or its file changed, and stretches the picture into the view with
    // the draw type's raster operation.
    void Draw(TMapDrawParams& params) override;
    void CreateFile() override {}
    void AppendFile(const std::string&) override {}
    void TransformByMatrix(TMapObj&, const TMatrix3D&) override {}
    void TransformAffine(TMapObj&, double, double, double, double, double, double) override {}

    // The picture's size in pixels, 0 without one.
    int32_t GetPictureWidth() const;
    int32_t GetPictureHeight() const;
    bool HasPicture() const { return FPicture != nullptr || !FMetafileSize.isEmpty(); }
    // WMF or EMF: placed, but drawn as a placeholder.
    bool IsMetafile() const { return !FMetafileSize.isEmpty(); }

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

    // The destination and source rectangles of a draw in the two-point mode
    // for a picture of the given size; none when the view has no pixels or
    // no map extent, the link points give no usable scale (rows or columns
    // running against the map axes, or one map position for all), the
    // destination is under 9 pixels wide or high, or no pixel of the
    // picture falls in the view.
    std::optional<PictureBlit> PlaceInView(const TMapDrawParams& params, int64_t width, int64_t height) const;
    // The raster operation of a draw type (0..7).
    static uint32_t DrawTypeRop(int type);

    // A, B, C, D.
    std::array<ImageLinkPoint, 4> LinkPoints;

private:
    void LoadPictureFile();
    void FreePicture();
    void DrawRaster(Canvas& dc, const PictureBlit& blit, uint32_t rop);
    void DrawPlaceholder(Canvas& dc, const PictureBlit& blit);

    WholeFileNameField FFileNameField;
    // A raster picture, or the size of a metafile one; never both.
    BitmapHandle FPicture;
    QSize FMetafileSize;
    // The quarter-size picture of the last strongly reduced draw.
    BitmapHandle FPreview;
    uint8_t FLinkMode = LINK_TWO_POINTS;
    TRectDouble FPlacement;
    double FUnitsPerRow = 1.0;
    double FUnitsPerColumn = 1.0;
};

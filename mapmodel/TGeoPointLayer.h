#pragma once
// The geodetic point layer: the points of a surveyor's text file, drawn as
// markers with optional name, height and coordinate labels. Item type 10,
// list code 0xF009. The layer never writes its file and is read-only.
//
// Settings record after the layer header: file name (128, written whole),
// style code (4), name font (148), height font (148), label flags (4), marker
// shape (1), fill (1), marker colour (4), marker size (8), reserved (4),
// coordinates font (148), two reserved doubles (8 + 8), line width (8). The
// reserved fields and the font records' spare bytes are kept as read.
//
// The point file is not read yet: loading keeps the file name and clears the
// load-failed flag; the layer stays closed and draws nothing.

#include "mapmodel/StoredFontDesc.h"
#include "mapmodel/TMapLayer.h"
#include "mapmodel/WholeFileNameField.h"

#include <cstdint>

constexpr uint16_t LC_GEO_POINT_LAYER = 0xF009;

// Label flags.
constexpr int32_t GEOPOINT_SHOW_NAME = 1;
constexpr int32_t GEOPOINT_SHOW_HEIGHT = 2;
constexpr int32_t GEOPOINT_SHOW_COORDINATES = 4;

class TGeoPointLayer : public TMapLayer {
public:
    explicit TGeoPointLayer(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 8; }
    std::string GetKindName() override { return "геодез. точки"; }
    // The kept extent.
    TRectDouble GetExtent() override { return FExtent; }
    void Open() override;
    // Shows "Нельзя создать файл геодезических точек!": the layer never
    // writes its file.
    void CreateFile() override;

    bool GetShowName() const { return (LabelFlags & GEOPOINT_SHOW_NAME) != 0; }
    bool GetShowHeight() const { return (LabelFlags & GEOPOINT_SHOW_HEIGHT) != 0; }
    bool GetShowCoordinates() const { return (LabelFlags & GEOPOINT_SHOW_COORDINATES) != 0; }
    bool LoadFailed() const { return FLoadFailed; }

    // Kept in the settings; nothing draws with it.
    int32_t StyleCode = 599999;
    StoredFontDesc NameFont;
    StoredFontDesc HeightFont;
    int32_t LabelFlags = GEOPOINT_SHOW_NAME;
    // 0 circle, 1 triangle up, 2 triangle down, 3 square, 4 rhombus.
    uint8_t MarkerShape = 0;
    // 0 white, 1 white with a centre dot, 2 the marker colour.
    uint8_t Fill = 0;
    uint32_t MarkerColor = 255;
    // Millimetres.
    double MarkerSize = 1.5;
    int32_t Reserved1 = 0;
    StoredFontDesc CoordinatesFont;
    // Kept bit for bit, as read.
    uint64_t Reserved2 = 0;
    uint64_t Reserved3 = 0;
    // Outline width, millimetres.
    double LineWidth = 0;

private:
    WholeFileNameField FFileNameField;
    bool FLoadFailed = false;
};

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
// The point file (TPointList) is read whole when the layer opens: loading
// the settings, OpenFile and drawing open it. A file that is missing or
// holds no points is reported once and not read again until the file name
// is set anew. TGeoPointLayer_Draw.cpp holds the drawing.

#include "mapmodel/layers/StoredFontDesc.h"
#include "mapmodel/layers/TPointList.h"
#include "mapmodel/layers/WholeFileNameField.h"
#include "mapmodel/map/TMapLayer.h"

#include <cstdint>
#include <memory>

constexpr uint16_t LC_GEO_POINT_LAYER = 0xF009;

// Label flags.
constexpr int32_t GEOPOINT_SHOW_NAME = 1;
constexpr int32_t GEOPOINT_SHOW_HEIGHT = 2;
constexpr int32_t GEOPOINT_SHOW_COORDINATES = 4;

class TGeoPointLayer : public TMapLayer {
public:
    explicit TGeoPointLayer(TMapObj* owner);
    ~TGeoPointLayer() override;

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 8; }
    void Draw(TMapDrawParams& params) override;
    std::string GetKindName() override { return "геодез. точки"; }
    // The kept extent.
    TRectDouble GetExtent() override { return FExtent; }
    // Frees the caller's object under edit; the nearest point of the file
    // (opened first when needed) strictly within the radius, in map units.
    std::optional<TDblPoint> FindNearestVertex(TEditObjPtr& obj, double x, double y, double radius,
                                               double scale) override;
    void EndFind() override {}
    // Status 1 (no file) and 2 (no points) leave the layer closed and failed;
    // 0 and 3 open it with the points read. Any status but 0 is shown.
    void Open() override;
    // Shows "Нельзя создать файл геодезических точек!": the layer never
    // writes its file.
    void CreateFile() override;
    // Sets the file name, marks the layer modified, clears the load-failed
    // flag and opens.
    void OpenFile(const std::string& fileName) override;
    // The points' bounds, or the empty extent without points.
    void UpdateExtent();

    bool GetShowName() const { return (LabelFlags & GEOPOINT_SHOW_NAME) != 0; }
    bool GetShowHeight() const { return (LabelFlags & GEOPOINT_SHOW_HEIGHT) != 0; }
    bool GetShowCoordinates() const { return (LabelFlags & GEOPOINT_SHOW_COORDINATES) != 0; }
    bool LoadFailed() const { return FLoadFailed; }
    // The points of the last open; empty while the layer is closed.
    const TPointList& Points() const { return *FPoints; }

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
    // Opens when not open and not failed, or when the file changed on disk.
    void OpenIfNeeded();

    WholeFileNameField FFileNameField;
    bool FLoadFailed = false;
    std::unique_ptr<TPointList> FPoints;
};

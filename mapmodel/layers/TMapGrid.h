#pragma once
// The grid layer: the parameters of a plan-sheet grid or a coordinate grid
// laid over the map (coordinate system name, start, steps and counts). It has
// no file and no objects and draws nothing; only its own dialog reads the
// parameters. Item type 12, list code 0xF008.
//
// Settings record after the layer header (428 bytes): system name (201,
// written whole), start X, start Y, step X, step Y (doubles, metres), count
// X, count Y (int32), reserved int32, reserved text (21, written whole), two
// reserved bytes, font (148), three reserved bytes, reserved uint16, reserved
// int32, grid type (byte), two reserved bytes. Every reserved field is kept
// as read.

#include "mapmodel/layers/StoredFontDesc.h"
#include "mapmodel/map/FixedTextField.h"
#include "mapmodel/map/TMapLayer.h"

#include <cstdint>

constexpr uint16_t LC_MAP_GRID = 0xF008;
constexpr int GRID_SYSTEM_NAME_CAPACITY = 200;

// Grid types.
constexpr uint8_t GRID_PLAN_SHEETS = 0;
constexpr uint8_t GRID_COORDINATES = 1;

class TMapGrid : public TMapLayer {
public:
    explicit TMapGrid(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    void Draw(TMapDrawParams&) override {}
    // Always the unbounded extent, kept as Extent.
    TRectDouble GetExtent() override;
    // "Сетка планов" or "Сетка координат" by the grid type; another type
    // keeps the plain layer's name.
    std::string GetKindName() override;
    // The grid keeps nothing open: opening and creating only mark it open.
    void Open() override { FStoreOpen = true; }
    void Close() override {}
    void CreateFile() override { FStoreOpen = true; }
    void OpenFile(const std::string&) override { FStoreOpen = true; }
    void ImportFile(const std::string&) override {}
    void ExportFile(const std::string&) override {}
    // Count X × count Y.
    int32_t GetObjectCount() override;

    FixedTextField SystemName{GRID_SYSTEM_NAME_CAPACITY};
    double StartX = 0;
    double StartY = 0;
    double StepX = 0;
    double StepY = 0;
    int32_t CountX = 0;
    int32_t CountY = 0;
    uint8_t GridType = GRID_PLAN_SHEETS;

    // Stored only; kept as read.
    int32_t Reserved1 = 0;
    FixedTextField Reserved2{20};
    uint8_t Reserved3 = 0;
    uint8_t Reserved4 = 0;
    StoredFontDesc Font;
    uint8_t Reserved5 = 9;
    uint8_t Reserved6 = 0;
    uint8_t Reserved7 = 0;
    uint16_t Reserved8 = 0;
    int32_t Reserved9 = 0;
    uint8_t Reserved10 = 0;
    uint8_t Reserved11 = 3;
};

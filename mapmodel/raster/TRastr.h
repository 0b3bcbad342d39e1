#pragma once
// The raster catalogue (.mrs, "Файлы растра"): a regular grid of plan sheets
// (TPlan, owned as the list's items). Rows run north to south from TopX,
// columns west to east from LeftY; sheet (row r, column c) is item
// c × RowCount + r. Sheet sizes are in map units: TileSize (metres of paper)
// × 5 tiles × Scale.
//
// Stored form: uint16 list code (0), the catalogue record, int16 sheet count,
// the sheets. Catalogue record: Name (length byte + 60), RowCount, ColCount
// (int16), TopX, LeftY, TileSizeX, TileSizeY, Scale (doubles), a second text
// (length byte + 60), a string list (int16 count, length byte + characters
// each), Flags (uint16), FramePen, GridPen (12-byte pen records),
// SubgridParams (20 bytes), LabelPosition (int16), LabelFont (148 bytes).
// The second text, the list, SubgridParams and the font record are kept
// byte for byte.

#include "foundation/drawing/TFontDesc.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/persistence/TListString.h"
#include "foundation/persistence/TObjList.h"
#include "mapmodel/raster/TPlan.h"

class DxfWriter;
struct RastrDrawParams;
struct TRectDouble;

#include <array>
#include <cstdint>
#include <string>

class TRastr : public TObjList {
public:
    static constexpr int NAME_CAPACITY = 60;
    static constexpr int TILES_PER_SIDE = 5;

    static constexpr uint16_t FLAG_FRAMES = 0x0001;
    // Kept for the layer tools; nothing is drawn from it.
    static constexpr uint16_t FLAG_GRID = 0x0004;
    static constexpr uint16_t FLAG_SUBGRID = 0x0100;

    // LabelPosition values.
    enum : int16_t { LABEL_NONE = 0, LABEL_CENTRE = 1, LABEL_TOP_LEFT = 2, LABEL_TOP_RIGHT = 3, LABEL_BOTTOM_LEFT = 4, LABEL_BOTTOM_RIGHT = 5 };

    TRastr();

    std::unique_ptr<TObjList> Create() const override;
    std::unique_ptr<TObject> NewItem() override;
    // A sheet added takes the catalogue's folder for its raster file.
    int Add(std::unique_ptr<TObject> item) override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    // Also refreshes every sheet's RasterPresent.
    void LoadFromStream(Stream& stream, bool checkCode) override;
    // Remembers the file's folder: stored raster file names are resolved
    // against it.
    void LoadFromFile(const std::string& fileName) override;

    int PlanCount() const { return Count(); }
    TPlan* Plans(int index) const { return static_cast<TPlan*>(Items(index)); }
    // Draws every enabled sheet meeting the view; the message loop runs
    // after each row of sheets and StopRequest ends the draw.
    void Draw(RastrDrawParams& params) const;
    // Frames, labels and subdivisions of the enabled sheets meeting Area
    // (top X, bottom X, right Y, left Y).
    void ExportDXF(DxfWriter& out, const TRectDouble& area, const std::string& layerName) const;

    // The sheet of row and column; none outside the grid or past the list.
    TPlan* GetSheet(int row, int column) const;

    const std::string& Folder() const { return FFolder; }
    void SetFolder(const std::string& folder);

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    int16_t RowCount() const { return FRowCount; }
    int16_t ColCount() const { return FColCount; }
    // Each marks the catalogue modified; the bounds of the sheets follow
    // only the setters below.
    void SetRowCount(int16_t count);
    void SetColCount(int16_t count);

    double TopX() const { return FTopX; }
    double LeftY() const { return FLeftY; }
    double TileSizeX() const { return FTileSizeX; }
    double TileSizeY() const { return FTileSizeY; }
    double Scale() const { return FScale; }
    // On a real change: store, mark modified and recompute the bounds of
    // every sheet (rows for TopX and TileSizeX, columns for LeftY and
    // TileSizeY, both for Scale), marking each sheet modified.
    void SetTopX(double value);
    void SetLeftY(double value);
    void SetTileSizeX(double value);
    void SetTileSizeY(double value);
    void SetScale(double value);

    double GetSheetHeight() const { return FTileSizeX * TILES_PER_SIDE * FScale; }
    double GetSheetWidth() const { return FTileSizeY * TILES_PER_SIDE * FScale; }
    double GetTopX() const { return FTopX; }
    double GetBottomX() const { return FTopX - GetSheetHeight() * FRowCount; }
    double GetLeftY() const { return FLeftY; }
    double GetRightY() const { return FLeftY + GetSheetWidth() * FColCount; }

    uint16_t Flags() const { return FFlags; }
    void SetFlags(uint16_t flags);
    bool GetShowFrames() const { return (FFlags & FLAG_FRAMES) != 0; }
    bool GetShowSubgrid() const { return (FFlags & FLAG_SUBGRID) != 0; }
    void SetShowSubgrid(bool on);

    const TMPen::PenRec& FramePen() const { return FFramePen; }
    const TMPen::PenRec& GridPen() const { return FGridPen; }
    void SetFramePen(const TMPen::PenRec& pen);
    void SetGridPen(const TMPen::PenRec& pen);
    int16_t LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(int16_t position);
    TFontDesc LabelFont() const;
    void SetLabelFont(const TFontDesc& font);

    const std::string& Text2() const { return FText2; }
    TListString& Strings() { return FStrings; }

private:
    void RecomputeRows();
    void RecomputeColumns();
    // Stores a new value and marks the catalogue modified; false when the
    // value was already there.
    template <class T>
    bool Change(T& field, const T& value)
    {
        if (SameValue(field, value))
            return false;
        field = value;
        FModified = true;
        return true;
    }
    template <class T>
    static bool SameValue(const T& a, const T& b)
    {
        return a == b;
    }
    static bool SameValue(const TMPen::PenRec& a, const TMPen::PenRec& b)
    {
        return a.Color == b.Color && a.StyleWidth == b.StyleWidth && a.Mode == b.Mode;
    }

    std::string FFolder;
    std::string FName;
    int16_t FRowCount = 0;
    int16_t FColCount = 0;
    double FTopX = 0;
    double FLeftY = 0;
    double FTileSizeX = 0.1;
    double FTileSizeY = 0.1;
    double FScale = 500;
    std::string FText2;
    TListString FStrings;
    uint16_t FFlags = FLAG_FRAMES | FLAG_GRID;
    TMPen::PenRec FFramePen;
    TMPen::PenRec FGridPen;
    std::array<uint8_t, 20> FSubgridParams{};
    int16_t FLabelPosition = LABEL_TOP_LEFT;
    std::array<uint8_t, TFontDesc::STORED_SIZE> FLabelFont{};
    // Off while the constructor sets the defaults.
    bool FRecompute = false;
};

#pragma once
// One sheet of a raster catalogue (TRastr owns it): its nomenclature, its
// bounds in map units (X north, Y east; larger value first in each pair) and
// the sheet raster file holding its 5 × 5 tiles and two overviews.
//
// Stored form, in this order: Name (length byte + 60), 8 reserved bytes,
// TopX, BottomX, RightY, LeftY (doubles), RasterFile (length byte + 128),
// a second text (length byte + 60), Enabled (byte), a string list (int16
// count, then length byte + characters each). Reserved bytes, the second
// text and the list are kept as read.
//
// The 27 block records of the raster file are read lazily (CheckRasterHeader)
// and live only in memory; tile bytes live in the block cache, never here.

#include "foundation/cache/FileModStamp.h"
#include "foundation/persistence/TListString.h"
#include "foundation/persistence/TStObject.h"
#include "mapmodel/raster/TRastrBlockRec.h"
#include "platform/canvas/CanvasBitmap.h"
#include "platform/canvas/ColorPalette.h"

class DxfWriter;
class TRastr;
struct RastrDrawParams;

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TPlan : public TStObject {
public:
    static constexpr int NAME_CAPACITY = 60;
    static constexpr int FILE_CAPACITY = 128;
    // Retries of a block that gave no bitmap (a file being rewritten, a
    // short read), each after dropping the block from the cache.
    static constexpr int READ_RETRIES = 10;
    // The largest bitmap a tile may declare (padded rows × height). A tile
    // of a 50 cm sheet is 10 cm of paper: even 24-bit scans at 2000 dpi stay
    // well below it, and a damaged record cannot make us allocate gigabytes.
    static constexpr int64_t MAX_TILE_BYTES = 256LL * 1024 * 1024;

    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;

    std::string Name;
    std::array<uint8_t, 8> Reserved{};
    double TopX = 0;
    double BottomX = 0;
    double RightY = 0;
    double LeftY = 0;
    // As stored (a Windows path as a rule); RasterFileName() maps it here.
    std::string RasterFile;
    std::string Text2;
    // The sheet is drawn, read and exported only when this is 1.
    uint8_t Enabled = 1;
    TListString Strings;

    // Folder that a stored raster file name is resolved against (the
    // catalogue's folder); set by the catalogue.
    const std::string& BaseFolder() const { return FBaseFolder; }
    void SetBaseFolder(const std::string& folder) { FBaseFolder = folder; }
    // The raster file as a name of this system; empty when none is stored.
    std::string RasterFileName() const;

    bool RasterPresent() const { return FRasterPresent; }
    // RasterFile is set and the file exists.
    void RefreshRasterPresent();
    bool HeaderRead() const { return FHeaderRead; }
    // Record 0..26 of the raster file as last read (all zero before);
    // ERangeError outside.
    const TRastrBlockRec& Record(int index) const;

    // Reads the 27 records. No file clears RasterPresent; a disabled sheet
    // reads nothing. A file too short for the records counts as no raster.
    void LoadRasterHeader();
    // Before a draw: loads the records when they were never read or the
    // raster file's last-write time changed. Returns RasterPresent.
    bool CheckRasterHeader();

    // The bitmap of the block the record describes, cached under key (tiles
    // row × 5 + column, overviews 25 and 26), or none. Palette receives the
    // palette of a colour block. Records whose sizes are not positive,
    // whose bits per pixel are not 1, 4, 8, 24 or 32, or whose data cannot
    // cover the padded rows × height give none; no error leaves here.
    BitmapHandle ReadTile(int32_t key, const TRastrBlockRec& rec, PaletteHandle& palette);

    // Draws the sheet: its image (tiles or an overview by its size on
    // screen), frame, label and subdivision. Params.Catalogue must be set.
    void Draw(RastrDrawParams& params);
    // Frame, label and subdivision as DXF entities under the layer name.
    void ExportDXF(DxfWriter& out, const TRastr& catalogue, bool showSubgrid, const std::string& layerName) const;

private:
    std::string FBaseFolder;
    // RasterFileName() at the last check: resolving a stored name may scan
    // folders, which is too slow for every tile.
    std::string FResolvedFile;
    bool FRasterPresent = false;
    bool FHeaderRead = false;
    std::optional<FileModStamp> FRasterDate;
    std::array<TRastrBlockRec, TRastrBlockRec::RECORD_COUNT> FRecords{};
};

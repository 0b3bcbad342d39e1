#pragma once
// The program's one settings object, bound to the ini file named after the
// executable in the program folder. It reads the whole file when created and
// writes the whole file on Save (at exit, and when the settings dialog or the
// object-name dialog is confirmed); in between other parts of the program read
// and change its fields directly. It also reads and writes the program-wide
// map-copy record (TMapCopyParam) and map print record (MapPrintSettings),
// and owns the recent-map list.
//
// Field names follow their ini keys; the section of each is noted. Initial
// values are the defaults a missing key reads as.

#include "foundation/persistence/DBPrintSettings.h"
#include "foundation/persistence/TFileCfg.h"
#include "foundation/survey/AreaText.h"

#include <cstdint>
#include <memory>
#include <string>

class TFileNameList;

class TVorlanCfg : public TFileCfg {
public:
    // Bits of Options.
    static constexpr uint32_t OPTION_NETWORK = 0x01;    // reopen changed layer files
    static constexpr uint32_t OPTION_PALETTE = 0x02;    // colour conversion (PaletteMode)
    static constexpr uint32_t OPTION_DRAW_TIME = 0x04;  // show the draw time
    // The recent-map list holds at most this many names.
    static constexpr int RECENT_MAP_COUNT = 10;

    // Reads the ini file beside the executable (a missing file reads as all
    // defaults). The program folder is taken from ProgramFolder().
    TVorlanCfg();
    ~TVorlanCfg() override;

    void ReadSettings() override;
    void WriteSettings() override;

    // Section "Print" into / from PrintSettings().
    void ReadPrintSettings();
    void WritePrintSettings();
    // Writes only the section "MapCopy" (from MapCopy()) to the ini file.
    // Raises EFOpenError / EWriteError when the file cannot be written.
    void SaveMapCopySettings();
    // Ends SetMapPath with "\" when it does not end with one (an empty value
    // becomes "\").
    void NormaliseSetMapPath();

    // Bit 2 of Options.
    bool GetShowDrawTime() const;
    void SetShowDrawTime(bool on);
    // The low byte of VorlanOpenState: 1 DefaultsMap, 2 the most recent map,
    // 3 ask in StartMapPath; anything else opens no map at start.
    uint8_t GetOpenState() const;
    // Stores the value with its top bit cleared.
    void SetOpenState(uint8_t state);
    int32_t VorlanOpenState() const { return FOpenState; }
    // Also copies the flag into the switch that raster printing reads.
    void SetPrintRastrFlip(bool on);
    bool PrintRastrFlip() const { return FPrintRastrFlip; }

    // Copies the settings that the map model reads from its program-wide
    // switches (Switches()): drawing passes, FindInLayerReverse, selection
    // outline, cache mode, fLineToSymbol, raster cache. Done at the end of
    // every read; call again after changing those fields.
    void ApplyToMapSwitches() const;

    // Section "RecentMapFiles", most recent first; shown without folder and
    // extension.
    TFileNameList& RecentMaps() { return *FRecentMaps; }
    const TFileNameList& RecentMaps() const { return *FRecentMaps; }

    // Section "Main" (texts). PathUsers empty: "users.bin" in the program
    // folder. Names without a folder are relative to the current folder.
    std::string PathUsers;
    std::string PaletteFile = "map.pal";
    std::string DefaultStyle;    // simple style file (*.mst)
    std::string DefaultMapStyle; // style file given to each new map

    // Section "MapEdit".
    uint32_t Options = OPTION_NETWORK;
    // Data cache mode of the layer stores: 0 off ... 4 full.
    int16_t ChasheData = 2;

    // Section "Main": folder of SetMap.dat, always ending in "\" after a read.
    std::string SetMapPath;
    // Section "Rastr": the raster plan-date file.
    std::string DateFile = "RastrDate.set";

    // Section "MapEdit".
    bool UseBDE = false;
    bool MapGoto = true;
    bool UseBMP = false;
    // Section "Main".
    std::string DatabaseList = "Database.dbl";
    // Section "MapEdit".
    bool CenterView = false;
    uint32_t SelLineColor = 0xFF0000; // 0x00BBGGRR: blue
    int32_t SelLineWidth = 1;         // pixels

    // Section "WinData": window places, -1 keeps the designed place.
    int32_t TabKoordX = -1;
    int32_t TabKoordY = -1;
    int32_t TabKoordW = -1;
    int32_t TabKoordH = -1;
    int32_t SymListX = -1;
    int32_t SymListY = -1;
    int32_t DataViewX = -1;
    int32_t DataViewY = -1;
    int32_t DataViewW = -1;
    int32_t DataViewH = -1;
    int32_t EditPanelX = -1;
    int32_t EditPanelY = -1;

    // Section "MapEdit".
    bool MapBackup = true;
    std::string StyleList = "StyleList.stl";
    std::string KrdField1; // attribute field with an object's number
    std::string KrdField2; // attribute field with an object's name
    // Section "Main", key "RastrCache " (with a trailing blank).
    bool RastrCache = true;

    // Section "MapEdit".
    std::string DefaultsMap;  // map of open state 1
    std::string StartMapPath; // start folder of open state 3
    // Section "Main".
    std::string FileNews = "new.txt";
    // Section "MapEdit".
    bool EndPointView = true;
    bool FindInLayerReverse = false;
    bool OnlyOneInstance = true;

    // Section "MapDrawing": number of passes (0: one pass) and the pass of
    // each kind of layer without a pass of its own.
    int32_t DrawCount = 0;
    int32_t LineDrawCount = 2;
    int32_t TextDrawCount = 2;
    int32_t SymDrawCount = 2;
    int32_t GeopointDrawCount = 2;
    int32_t DBDrawCount = 2;

    // Section "MapEdit".
    bool fLineToSymbol = false;
    std::string DefaultLayerPath;
    bool LinkLines = true;
    bool fAfterLinkOnEdit = false;

    // Section "DBPrint": the record-card print.
    DBPrintSettings DBPrint;

    // Section "Main": areas in hectares, else in square metres. The flag
    // itself is the program-wide one of FormatArea; every settings object
    // reads and writes that one.
    bool& fSquareFromGA = AreaInHectares();

private:
    void ReadMapCopySettings();
    void WriteMapCopySettings(IniFile& ini) const;
    void ApplyOptions() const;
    void LoadPlanDates() const;

    int32_t FOpenState = 2;
    bool FPrintRastrFlip = false;
    std::unique_ptr<TFileNameList> FRecentMaps;
};

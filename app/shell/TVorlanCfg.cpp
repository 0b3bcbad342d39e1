/*
 * Loads the program's settings from an ini file, keeps them in fields and writes them back. The
 * constructor prepares the recent-maps list and then triggers the read, which also fills the
 * shared print and map-copy settings and pushes part of the values into the map model's switches
 * and the palette mode. The switches hold copies, so a field changed later reaches them after
 * another Apply call. Reading and writing must name the same sections and keys; a mismatch would
 * bring the default back at the next start.
 */
#include "app/shell/TVorlanCfg.h"

#include "app/printing/MapPrintSettings.h"
#include "app/printing/TMapCopyParam.h"
#include "app/shell/ProgramGlobals.h"
#include "foundation/drawing/Palette.h"
#include "foundation/persistence/TFileNameList.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/raster/TPlanDateFile.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/IniFile.h"
#include "platform/files/Path.h"

namespace {
// The section names are shared by the reading and writing methods; changing one makes values
// already stored under the old name fall back to their defaults.
constexpr const char* MAIN = "Main";
constexpr const char* MAP_EDIT = "MapEdit";
constexpr const char* RASTR = "Rastr";
constexpr const char* WIN_DATA = "WinData";
constexpr const char* MAP_DRAWING = "MapDrawing";
constexpr const char* MAP_COPY = "MapCopy";
constexpr const char* PRINT = "Print";
constexpr const char* DB_PRINT = "DBPrint";
// The key really ends in a blank, and the settings files in use carry it
// so.
constexpr const char* RASTR_CACHE_KEY = "RastrCache ";

// Settings kept in a byte but stored as integers: a larger value keeps only
// its low byte, as the byte field always did.
uint8_t ReadByte(const IniFile& ini, const char* section, const char* key, int def)
{
    // A stored 258 comes back as 2, and -1 as 255.
    return static_cast<uint8_t>(ini.ReadInteger(section, key, def));
}

// The window places, in the order they are read and written.
struct WinDataKey {
    // Ties a key to the field it fills, so that the read and write loops share one table and a new
    // place needs a single entry.
    const char* Key;
    int32_t TVorlanCfg::*Field;
};
constexpr WinDataKey WIN_DATA_KEYS[] = {
    {"TabKoordX", &TVorlanCfg::TabKoordX},   {"TabKoordY", &TVorlanCfg::TabKoordY},
    {"TabKoordW", &TVorlanCfg::TabKoordW},   {"TabKoordH", &TVorlanCfg::TabKoordH},
    {"SymListX", &TVorlanCfg::SymListX},     {"SymListY", &TVorlanCfg::SymListY},
    {"DataViewX", &TVorlanCfg::DataViewX},   {"DataViewY", &TVorlanCfg::DataViewY},
    {"DataViewW", &TVorlanCfg::DataViewW},   {"DataViewH", &TVorlanCfg::DataViewH},
    {"EditPanelX", &TVorlanCfg::EditPanelX}, {"EditPanelY", &TVorlanCfg::EditPanelY},
};

// Like the window places, but with a default per entry: a missing DrawCount reads as 0, the other
// counts as 2.
struct DrawPassKey {
    const char* Key;
    int32_t TVorlanCfg::*Field;
    int Default;
};
constexpr DrawPassKey DRAW_PASS_KEYS[] = {
    {"DrawCount", &TVorlanCfg::DrawCount, 0},
    {"LineDrawCount", &TVorlanCfg::LineDrawCount, 2},
    {"TextDrawCount", &TVorlanCfg::TextDrawCount, 2},
    {"SymDrawCount", &TVorlanCfg::SymDrawCount, 2},
    {"GeopointDrawCount", &TVorlanCfg::GeopointDrawCount, 2},
    {"DBDrawCount", &TVorlanCfg::DBDrawCount, 2},
};
} // namespace

TVorlanCfg::TVorlanCfg() : FRecentMaps(std::make_unique<TFileNameList>())
{
    // The list must know its section and limit before Create, because the read loads the list from
    // the ini.
    FRecentMaps->SetSection("RecentMapFiles");
    FRecentMaps->SetDisplayMode(2);
    FRecentMaps->SetMaxCount(RECENT_MAP_COUNT);
    // Last: the read reaches this class's overrides only once the members
    // above exist.
    Create("");
}

TVorlanCfg::~TVorlanCfg() = default;

// Runs during construction and takes the default for a key that is missing. The order matters at
// the end: the options, the plan-date name and the values for the switches must be read before the
// calls that use them.
void TVorlanCfg::ReadSettings()
{
    const IniFile& ini = Ini();

    PathUsers = ini.ReadString(MAIN, "PathUsers", "");
    PaletteFile = ini.ReadString(MAIN, "PaletteFile", "map.pal");
    DefaultStyle = ini.ReadString(MAIN, "DefaultStyle", "");
    DefaultMapStyle = ini.ReadString(MAIN, "DefaultMapStyle", "");
    FileNews = ini.ReadString(MAIN, "FileNews", "new.txt");
    // The bits are stored as a signed integer: with the top bit alone set, 0x80000000, the stored
    // number is -2147483648, and this cast restores the bits.
    Options = static_cast<uint32_t>(ini.ReadInteger(MAP_EDIT, "Options", 1));
    // Narrowed to 16 bits, so a stored 70000 becomes 4464.
    ChasheData = static_cast<int16_t>(ini.ReadInteger(MAP_EDIT, "ChasheData", 2));
    SetMapPath = ini.ReadString(MAIN, "SetMapPath", "");
    DateFile = ini.ReadString(RASTR, "DateFile", "RastrDate.set");
    UseBDE = ini.ReadBool(MAP_EDIT, "UseBDE", false);
    MapGoto = ini.ReadBool(MAP_EDIT, "MapGoto", true);
    UseBMP = ini.ReadBool(MAP_EDIT, "UseBMP", false);
    DatabaseList = ini.ReadString(MAIN, "DatabaseList", "Database.dbl");
    CenterView = ini.ReadBool(MAP_EDIT, "CenterView", false);
    SelLineColor = static_cast<uint32_t>(ini.ReadInteger(MAP_EDIT, "SelLineColor", 0xFF0000));
    SelLineWidth = ini.ReadInteger(MAP_EDIT, "SelLineWidth", 1);
    // A missing entry reads as -1, for positions and sizes alike.
    for (const WinDataKey& w : WIN_DATA_KEYS)
        this->*w.Field = ini.ReadInteger(WIN_DATA, w.Key, -1);
    MapBackup = ini.ReadBool(MAP_EDIT, "MapBackup", true);
    StyleList = ini.ReadString(MAP_EDIT, "StyleList", "StyleList.stl");
    KrdField1 = ini.ReadString(MAP_EDIT, "KrdField1", "");
    KrdField2 = ini.ReadString(MAP_EDIT, "KrdField2", "");
    RastrCache = ini.ReadBool(MAIN, RASTR_CACHE_KEY, true);

    // Done straight after the read, so later users can append a file name directly, and the added
    // backslash is saved with the next write.
    NormaliseSetMapPath();
    ReadMapCopySettings();

    FOpenState = ini.ReadInteger(MAP_EDIT, "VorlanOpenState", 2);
    DefaultsMap = ini.ReadString(MAP_EDIT, "DefaultsMap", "");
    EndPointView = ini.ReadBool(MAP_EDIT, "EndPointView", true);
    StartMapPath = ini.ReadString(MAP_EDIT, "StartMapPath", "");
    FindInLayerReverse = ini.ReadBool(MAP_EDIT, "FindInLayerReverse", false);
    OnlyOneInstance = ini.ReadBool(MAP_EDIT, "OnlyOneInstance", true);
    for (const DrawPassKey& d : DRAW_PASS_KEYS)
        this->*d.Field = ini.ReadInteger(MAP_DRAWING, d.Key, d.Default);
    fLineToSymbol = ini.ReadBool(MAP_EDIT, "fLineToSymbol", false);
    DefaultLayerPath = ini.ReadString(MAP_EDIT, "DefaultLayerPath", "");
    LinkLines = ini.ReadBool(MAP_EDIT, "LinkLines", true);
    fAfterLinkOnEdit = ini.ReadBool(MAP_EDIT, "fAfterLinkOnEdit", false);
    // Goes through the setter because ApplyToMapSwitches does not copy this value.
    SetPrintRastrFlip(ini.ReadBool(MAIN, "PrintRastrFlip", false));
    fSquareFromGA = ini.ReadBool(MAIN, "fSquareFromGA", true);

    DBPrint.fPrintTitle = ini.ReadBool(DB_PRINT, "fPrintTitle", true);
    DBPrint.fPrintID = ini.ReadBool(DB_PRINT, "fPrintID", true);
    DBPrint.fPrintPageNumber = ini.ReadBool(DB_PRINT, "fPrintPageNumber", true);
    DBPrint.DBPrintMap = ReadByte(ini, DB_PRINT, "DBPrintMap", 1);
    DBPrint.DBPrintScale = ReadByte(ini, DB_PRINT, "DBPrintScale", 2);
    DBPrint.fScaleInMapFrame = ini.ReadBool(DB_PRINT, "fScaleInMapFrame", false);
    DBPrint.fMapBorder = ini.ReadBool(DB_PRINT, "fMapBorder", true);
    DBPrint.fDrawSelectObject = ini.ReadBool(DB_PRINT, "fDrawSelectObject", true);
    DBPrint.DBPrintMapScale = ReadByte(ini, DB_PRINT, "DBPrintMapScale", 1);
    DBPrint.MapScale = ini.ReadFloat(DB_PRINT, "MapScale", 2000);
    DBPrint.MapPageOrient = ReadByte(ini, DB_PRINT, "MapPageOrient", 0);
    DBPrint.fNoMinScale = ini.ReadBool(DB_PRINT, "fNoMinScale", true);
    DBPrint.fViewPoints = ini.ReadBool(DB_PRINT, "fViewPoints", true);
    DBPrint.LineWidth = ini.ReadFloat(DB_PRINT, "LineWidth", 0.5);

    ReadPrintSettings();
    ApplyOptions();
    LoadPlanDates();

    // The loaded list is trimmed from its end: of twelve names, index 11 goes first, then index
    // 10, and the first ten stay.
    FRecentMaps->LoadFromIni(ini);
    // The menu holds at most ten entries; further names of a hand-edited
    // file are dropped and vanish from the file at the next write.
    while (FRecentMaps->Count() > RECENT_MAP_COUNT)
        FRecentMaps->Delete(FRecentMaps->Count() - 1);

    ApplyToMapSwitches();
}

// Mirrors ReadSettings key by key, so a setting added to one must be added to the other. It puts
// the values into the object behind Ini() and does not call UpdateFile itself.
void TVorlanCfg::WriteSettings()
{
    IniFile& ini = Ini();

    ini.WriteString(MAIN, "PathUsers", PathUsers);
    ini.WriteString(MAIN, "PaletteFile", PaletteFile);
    ini.WriteString(MAIN, "DefaultStyle", DefaultStyle);
    ini.WriteString(MAIN, "DefaultMapStyle", DefaultMapStyle);
    ini.WriteString(MAIN, "FileNews", FileNews);
    ini.WriteInteger(MAP_EDIT, "Options", static_cast<int>(Options));
    ini.WriteInteger(MAP_EDIT, "ChasheData", ChasheData);
    ini.WriteString(MAIN, "SetMapPath", SetMapPath);
    ini.WriteString(RASTR, "DateFile", DateFile);
    ini.WriteBool(MAP_EDIT, "UseBDE", UseBDE);
    ini.WriteBool(MAP_EDIT, "MapGoto", MapGoto);
    ini.WriteBool(MAP_EDIT, "UseBMP", UseBMP);
    ini.WriteString(MAIN, "DatabaseList", DatabaseList);
    ini.WriteBool(MAP_EDIT, "CenterView", CenterView);
    ini.WriteInteger(MAP_EDIT, "SelLineColor", static_cast<int>(SelLineColor));
    ini.WriteInteger(MAP_EDIT, "SelLineWidth", SelLineWidth);
    for (const WinDataKey& w : WIN_DATA_KEYS)
        ini.WriteInteger(WIN_DATA, w.Key, this->*w.Field);
    ini.WriteBool(MAP_EDIT, "MapBackup", MapBackup);
    ini.WriteString(MAP_EDIT, "StyleList", StyleList);
    ini.WriteString(MAP_EDIT, "KrdField1", KrdField1);
    ini.WriteString(MAP_EDIT, "KrdField2", KrdField2);
    ini.WriteBool(MAIN, RASTR_CACHE_KEY, RastrCache);

    WriteMapCopySettings(ini);

    ini.WriteInteger(MAP_EDIT, "VorlanOpenState", FOpenState);
    ini.WriteString(MAP_EDIT, "DefaultsMap", DefaultsMap);
    ini.WriteBool(MAP_EDIT, "EndPointView", EndPointView);
    ini.WriteString(MAP_EDIT, "StartMapPath", StartMapPath);
    ini.WriteBool(MAP_EDIT, "FindInLayerReverse", FindInLayerReverse);
    ini.WriteBool(MAP_EDIT, "OnlyOneInstance", OnlyOneInstance);
    for (const DrawPassKey& d : DRAW_PASS_KEYS)
        ini.WriteInteger(MAP_DRAWING, d.Key, this->*d.Field);
    ini.WriteBool(MAP_EDIT, "fLineToSymbol", fLineToSymbol);
    ini.WriteString(MAP_EDIT, "DefaultLayerPath", DefaultLayerPath);
    ini.WriteBool(MAP_EDIT, "LinkLines", LinkLines);
    ini.WriteBool(MAP_EDIT, "fAfterLinkOnEdit", fAfterLinkOnEdit);
    // Saved from the field, so a change made directly in Switches() is not stored.
    ini.WriteBool(MAIN, "PrintRastrFlip", FPrintRastrFlip);
    ini.WriteBool(MAIN, "fSquareFromGA", fSquareFromGA);

    ini.WriteBool(DB_PRINT, "fPrintTitle", DBPrint.fPrintTitle);
    ini.WriteBool(DB_PRINT, "fPrintID", DBPrint.fPrintID);
    ini.WriteBool(DB_PRINT, "fPrintPageNumber", DBPrint.fPrintPageNumber);
    ini.WriteInteger(DB_PRINT, "DBPrintMap", DBPrint.DBPrintMap);
    ini.WriteInteger(DB_PRINT, "DBPrintScale", DBPrint.DBPrintScale);
    ini.WriteBool(DB_PRINT, "fScaleInMapFrame", DBPrint.fScaleInMapFrame);
    ini.WriteBool(DB_PRINT, "fMapBorder", DBPrint.fMapBorder);
    ini.WriteBool(DB_PRINT, "fDrawSelectObject", DBPrint.fDrawSelectObject);
    ini.WriteInteger(DB_PRINT, "DBPrintMapScale", DBPrint.DBPrintMapScale);
    ini.WriteFloat(DB_PRINT, "MapScale", DBPrint.MapScale);
    ini.WriteInteger(DB_PRINT, "MapPageOrient", DBPrint.MapPageOrient);
    ini.WriteBool(DB_PRINT, "fNoMinScale", DBPrint.fNoMinScale);
    ini.WriteBool(DB_PRINT, "fViewPoints", DBPrint.fViewPoints);
    ini.WriteFloat(DB_PRINT, "LineWidth", DBPrint.LineWidth);

    WritePrintSettings();
    FRecentMaps->SaveToIni(ini);
}

// Reads into the program-wide PrintSettings() object, so what other code changes there is what
// WritePrintSettings stores later.
void TVorlanCfg::ReadPrintSettings()
{
    const IniFile& ini = Ini();
    MapPrintSettings& p = PrintSettings();
    // Cut to the capacity on reading; a longer name in the file is therefore shortened there at
    // the next write.
    p.NamePrint = Utf8Left(ini.ReadString(PRINT, "NamePrint", ""), MapPrintSettings::NAME_PRINT_CAPACITY);
    p.Scale = ini.ReadFloat(PRINT, "Scale", 1000);
    p.PageOrient = ReadByte(ini, PRINT, "PageOrient", 0);
    p.SizeX = ini.ReadFloat(PRINT, "SizeX", 210);
    p.SizeY = ini.ReadFloat(PRINT, "SizeY", 297);
    p.SizeFX = ini.ReadFloat(PRINT, "SizeFX", 520);
    p.SizeFY = ini.ReadFloat(PRINT, "SizeFY", 530);
    p.Left = ini.ReadFloat(PRINT, "Left", 10);
    p.Right = ini.ReadFloat(PRINT, "Right", 10);
    p.Top = ini.ReadFloat(PRINT, "Top", 15);
    p.Bottom = ini.ReadFloat(PRINT, "Bottom", 15);
    p.WidthRamk = ini.ReadFloat(PRINT, "WidthRamk", 0.5);
    p.fViewRamk = ini.ReadBool(PRINT, "fViewRamk", true);
    p.fViewScale = ini.ReadBool(PRINT, "fViewScale", true);
    p.Copies = ini.ReadInteger(PRINT, "Copies", 1);
    // Each option has its own key, and SetOption is called for off as well as on, so a repeated
    // read also clears options set before.
    p.SetOption(poColor, ini.ReadBool(PRINT, "poColor", false));
    p.SetOption(poFreePage, ini.ReadBool(PRINT, "poFreePage", false));
    p.SetOption(poRastr, ini.ReadBool(PRINT, "poRastr", false));
}

void TVorlanCfg::WritePrintSettings()
{
    IniFile& ini = Ini();
    const MapPrintSettings& p = PrintSettings();
    ini.WriteString(PRINT, "NamePrint", p.NamePrint);
    ini.WriteFloat(PRINT, "Scale", p.Scale);
    ini.WriteInteger(PRINT, "PageOrient", p.PageOrient);
    ini.WriteFloat(PRINT, "SizeX", p.SizeX);
    ini.WriteFloat(PRINT, "SizeY", p.SizeY);
    ini.WriteFloat(PRINT, "SizeFX", p.SizeFX);
    ini.WriteFloat(PRINT, "SizeFY", p.SizeFY);
    ini.WriteFloat(PRINT, "Left", p.Left);
    ini.WriteFloat(PRINT, "Right", p.Right);
    ini.WriteFloat(PRINT, "Top", p.Top);
    ini.WriteFloat(PRINT, "Bottom", p.Bottom);
    ini.WriteFloat(PRINT, "WidthRamk", p.WidthRamk);
    ini.WriteBool(PRINT, "fViewRamk", p.fViewRamk);
    ini.WriteBool(PRINT, "fViewScale", p.fViewScale);
    ini.WriteInteger(PRINT, "Copies", p.Copies);
    ini.WriteBool(PRINT, "poColor", p.HasOption(poColor));
    ini.WriteBool(PRINT, "poFreePage", p.HasOption(poFreePage));
    ini.WriteBool(PRINT, "poRastr", p.HasOption(poRastr));
}

// Fills the shared MapCopy() object; a key such as Scale also occurs in the Print section, and the
// section name keeps the two apart.
void TVorlanCfg::ReadMapCopySettings()
{
    const IniFile& ini = Ini();
    TMapCopyParam& c = MapCopy();
    c.PixelPerInch = ini.ReadInteger(MAP_COPY, "PixelPerInch", 300);
    c.Scale = ini.ReadFloat(MAP_COPY, "Scale", 2000.0);
    c.ScaleCurrent = ini.ReadBool(MAP_COPY, "ScaleCurrent", true);
    c.PixelFormat = ini.ReadInteger(MAP_COPY, "PixelFormat", 5);
    c.CopyType = ini.ReadInteger(MAP_COPY, "CopyType", 0);
    c.cbEMF = ini.ReadBool(MAP_COPY, "cbEMF", true);
    c.cbBMP = ini.ReadBool(MAP_COPY, "cbBMP", false);
    c.FileFormat = ini.ReadInteger(MAP_COPY, "FileFormat", 0);
    c.FileName = ini.ReadString(MAP_COPY, "FileName", "mapcopy.emf");
}

// Writes into the ini it is given and leaves flushing to the caller: the full write passes Ini(),
// SaveMapCopySettings an object of its own.
void TVorlanCfg::WriteMapCopySettings(IniFile& ini) const
{
    const TMapCopyParam& c = MapCopy();
    ini.WriteInteger(MAP_COPY, "PixelPerInch", c.PixelPerInch);
    ini.WriteFloat(MAP_COPY, "Scale", c.Scale);
    ini.WriteBool(MAP_COPY, "ScaleCurrent", c.ScaleCurrent);
    ini.WriteInteger(MAP_COPY, "PixelFormat", c.PixelFormat);
    ini.WriteInteger(MAP_COPY, "CopyType", c.CopyType);
    ini.WriteBool(MAP_COPY, "cbEMF", c.cbEMF);
    ini.WriteBool(MAP_COPY, "cbBMP", c.cbBMP);
    ini.WriteInteger(MAP_COPY, "FileFormat", c.FileFormat);
    ini.WriteString(MAP_COPY, "FileName", c.FileName);
}

void TVorlanCfg::SaveMapCopySettings()
{
    // The rest of the file keeps what it holds on disk: the settings changed
    // in memory since are written at the next full write.
    IniFile ini(FileName());
    // The object behind Ini() may still hold older map-copy values after this, but the next
    // WriteSettings replaces them with the current ones from MapCopy().
    WriteMapCopySettings(ini);
    // The ini object ends with this method, so its changes are sent to the file here.
    ini.UpdateFile();
}

void TVorlanCfg::NormaliseSetMapPath()
{
    // C:\Maps gains a closing backslash, a path that already ends in one stays as it is, and an
    // empty path becomes a single backslash. The empty test must come first, since back() needs a
    // character.
    if (SetMapPath.empty() || SetMapPath.back() != '\\')
        SetMapPath += '\\';
}

bool TVorlanCfg::GetShowDrawTime() const
{
    // The setting is one bit of Options and has no key of its own, so it is saved together with
    // them.
    return (Options & OPTION_DRAW_TIME) != 0;
}

void TVorlanCfg::SetShowDrawTime(bool on)
{
    // The inverted mask clears this bit and keeps the other options.
    Options = on ? (Options | OPTION_DRAW_TIME) : (Options & ~OPTION_DRAW_TIME);
}

uint8_t TVorlanCfg::GetOpenState() const
{
    // The field keeps the whole stored integer: 258 gives 2 here, yet WriteSettings puts 258 back
    // unless SetOpenState has replaced it.
    return static_cast<uint8_t>(FOpenState & 0xFF);
}

void TVorlanCfg::SetOpenState(uint8_t state)
{
    // Bit 7 is dropped, so 130 is kept as 2 and 127 stays 127.
    FOpenState = state & 0x7F;
}

// Changes the field and the map model's switch together, so the two agree without a call of
// ApplyToMapSwitches.
void TVorlanCfg::SetPrintRastrFlip(bool on)
{
    FPrintRastrFlip = on;
    Switches().PrintRastrFlip = on;
}

// Copies the values one way; after a change to one of these fields it must run again before the
// map model sees it. The network mode and the raster flip are set elsewhere, by ApplyOptions and
// SetPrintRastrFlip.
void TVorlanCfg::ApplyToMapSwitches() const
{
    MapSwitches& s = Switches();
    s.DrawCount = DrawCount;
    s.LineDrawCount = LineDrawCount;
    s.TextDrawCount = TextDrawCount;
    s.SymDrawCount = SymDrawCount;
    s.GeopointDrawCount = GeopointDrawCount;
    s.DBDrawCount = DBDrawCount;
    s.FindInLayerReverse = FindInLayerReverse;
    s.SelLineColor = SelLineColor;
    s.SelLineWidth = SelLineWidth;
    s.ChasheData = ChasheData;
    s.fLineToSymbol = fLineToSymbol;
    s.UseRasterCache = RastrCache;
}

// Works out two settings from bits of Options, so code that changes those bits must call it again
// for the change to take effect.
void TVorlanCfg::ApplyOptions() const
{
    SetPaletteMode((Options & OPTION_PALETTE) ? 1 : 0);
    Switches().NetworkMode = (Options & OPTION_NETWORK) != 0;
}

// With an empty name or no such file it returns quietly and leaves PlanDateFile() as it was; a
// failed load empties it.
void TVorlanCfg::LoadPlanDates() const
{
    if (DateFile.empty())
        return;
    // The resolved name is used for this load alone; DateFile keeps the stored form, so the next
    // write does not change it.
    std::string fileName = ResolveStoredPath(DateFile, "");
    if (!FileExists(fileName))
        return;
    try {
        PlanDateFile().LoadFromFile(fileName);
    } catch (const Exception& e) {
        // A damaged plan-date file must not stop the program from starting:
        // the rasters are then drawn without plan-date colours.
        PlanDateFile().Clear();
        ShowError(e.Message());
    }
}

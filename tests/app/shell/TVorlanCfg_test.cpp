/*
 * Checks the settings object against a real ini file: what it yields when the file or its keys are
 * missing, what it writes, and which values it passes on to program-wide records. Constructing a
 * TVorlanCfg performs the read, so a test first makes a CfgSandbox, then writes the ini text if it
 * needs any, and only then builds the object. Print settings, map copy settings, switches, palette
 * mode and plan dates live outside the object, so tests often preset them to a contrary value to
 * prove that the read changed them. Round trips save from one object and read with a second one.
 * The last tests cover area formatting, which takes its unit from the same settings.
 */
#include "app/printing/MapPrintSettings.h"
#include "app/printing/TMapCopyParam.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "foundation/drawing/Palette.h"
#include "foundation/persistence/TFileNameList.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/raster/TPlanDateFile.h"
#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/IniFile.h"
#include "platform/files/ProgramFolder.h"
#include "tests/support/IniReadBack.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

// The script's output is expected as one line per key, with section, key and value separated by
// tabs; ParseToolLines depends on that form.
const std::string INI_CHECK = std::string(VORLAN_CHECKS_DIR) + "/ini_check.py";

// The settings object reads the ini file beside the executable and fills
// program-wide values; each test points the executable into its own folder
// and puts every program-wide value back when it ends.
class CfgSandbox {
public:
    // The copies are taken here, so a sandbox must exist before the first TVorlanCfg of a test:
    // reading settings overwrites these globals, and a later copy would preserve the test's values
    // instead.
    CfgSandbox()
        : FSwitches(Switches()), FPaletteMode(PaletteMode()), FPrint(PrintSettings()), FCopy(MapCopy())
    {
        // Only the path matters: the settings file is looked for in the same folder as vorlan.ini,
        // the name IniName() returns.
        SetProgramFileName(FDir.File("vorlan"));
    }
    ~CfgSandbox()
    {
        // A test may leave its own settings object in Globals. It is dropped first, while the
        // program name still points into the sandbox folder, so that it cannot carry over into the
        // next test.
        Globals().Cfg.reset();
        SetProgramFileName("");
        Switches() = FSwitches;
        SetPaletteMode(FPaletteMode);
        PrintSettings() = FPrint;
        MapCopy() = FCopy;
        // The plan dates are the exception among the globals: they are emptied, not put back to
        // what they held before the sandbox.
        PlanDateFile().Clear();
    }
    // A copy would write the saved globals back a second time when it is destroyed, possibly over
    // newer values.
    CfgSandbox(const CfgSandbox&) = delete;
    CfgSandbox& operator=(const CfgSandbox&) = delete;

    std::string IniName() const { return FDir.File("vorlan.ini"); }
    std::string File(const std::string& name) const { return FDir.File(name); }
    // Writes the ini file from UTF-8 lines (stored as CP1251 with CR LF).
    void WriteIni(const std::string& utf8Text) const
    {
        // Callers pass bare \n line ends; a \r\n in the input would come out as \r\r\n. Going byte
        // by byte is correct for UTF-8, because the byte of \n never occurs inside a multi-byte
        // character.
        std::string text;
        for (char c : utf8Text)
            text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        WriteFileBytes(IniName(), Utf8ToBytes(text, CodePage::Ansi));
    }

private:
    // Declared first, so it is built before the constructor body asks it for a path and destroyed
    // last, after the destructor body has finished with the settings.
    TempDir FDir;
    MapSwitches FSwitches;
    uint8_t FPaletteMode;
    MapPrintSettings FPrint;
    TMapCopyParam FCopy;
};

// Every key of a freshly written file (no file before, so every setting has
// its default), as an independent reader sees it: key blanks trimmed.
IniValues DefaultFileValues()
{
    // A setting added to the file needs its key here too, since the whole text is compared and one
    // extra or missing key makes a difference.
    IniValues v;
    // RastrCache appears without the trailing blank it has in the file, because the readers trim
    // it. The C++ text "\\" is a single backslash.
    v["Main"] = {{"PathUsers", ""},          {"PaletteFile", "map.pal"},    {"DefaultStyle", ""},
                 {"DefaultMapStyle", ""},    {"FileNews", "new.txt"},       {"SetMapPath", "\\"},
                 {"DatabaseList", "Database.dbl"}, {"RastrCache", "1"},     {"PrintRastrFlip", "0"},
                 {"fSquareFromGA", "1"}};
    // Numbers are stored in decimal, so the default line colour 0xFF0000 appears as 16711680.
    v["MapEdit"] = {{"Options", "1"},          {"ChasheData", "2"},          {"UseBDE", "0"},
                    {"MapGoto", "1"},          {"UseBMP", "0"},              {"CenterView", "0"},
                    {"SelLineColor", "16711680"}, {"SelLineWidth", "1"},     {"MapBackup", "1"},
                    {"StyleList", "StyleList.stl"}, {"KrdField1", ""},       {"KrdField2", ""},
                    {"VorlanOpenState", "2"},  {"DefaultsMap", ""},          {"EndPointView", "1"},
                    {"StartMapPath", ""},      {"FindInLayerReverse", "0"},  {"OnlyOneInstance", "1"},
                    {"fLineToSymbol", "0"},    {"DefaultLayerPath", ""},     {"LinkLines", "1"},
                    {"fAfterLinkOnEdit", "0"}};
    v["Rastr"] = {{"DateFile", "RastrDate.set"}};
    // All twelve window positions and sizes start as -1.
    for (const char* key : {"TabKoordX", "TabKoordY", "TabKoordW", "TabKoordH", "SymListX", "SymListY",
                            "DataViewX", "DataViewY", "DataViewW", "DataViewH", "EditPanelX", "EditPanelY"})
        v["WinData"][key] = "-1";
    v["MapCopy"] = {{"PixelPerInch", "300"}, {"Scale", "2000"},  {"ScaleCurrent", "1"},
                    {"PixelFormat", "5"},    {"CopyType", "0"},  {"cbEMF", "1"},
                    {"cbBMP", "0"},          {"FileFormat", "0"}, {"FileName", "mapcopy.emf"}};
    v["MapDrawing"] = {{"DrawCount", "0"},    {"LineDrawCount", "2"},     {"TextDrawCount", "2"},
                       {"SymDrawCount", "2"}, {"GeopointDrawCount", "2"}, {"DBDrawCount", "2"}};
    // MapScale and LineWidth are floating-point settings: a whole value is written without
    // decimals, 2000, and a fraction with a point, 0.5.
    v["DBPrint"] = {{"fPrintTitle", "1"},     {"fPrintID", "1"},         {"fPrintPageNumber", "1"},
                    {"DBPrintMap", "1"},      {"DBPrintScale", "2"},     {"fScaleInMapFrame", "0"},
                    {"fMapBorder", "1"},      {"fDrawSelectObject", "1"}, {"DBPrintMapScale", "1"},
                    {"MapScale", "2000"},     {"MapPageOrient", "0"},    {"fNoMinScale", "1"},
                    {"fViewPoints", "1"},     {"LineWidth", "0.5"}};
    // The three po keys each hold one flag of the single PrintOptions value, so 0 in all of them
    // stands for PrintOptions == 0.
    v["Print"] = {{"NamePrint", ""}, {"Scale", "1000"},    {"PageOrient", "0"},  {"SizeX", "210"},
                  {"SizeY", "297"},  {"SizeFX", "520"},    {"SizeFY", "530"},    {"Left", "10"},
                  {"Right", "10"},   {"Top", "15"},        {"Bottom", "15"},     {"WidthRamk", "0.5"},
                  {"fViewRamk", "1"}, {"fViewScale", "1"}, {"Copies", "1"},      {"poColor", "0"},
                  {"poFreePage", "0"}, {"poRastr", "0"}};
    // These names are not defaults. WrittenKeysMatchIndependentReaders adds old.map and then
    // new.map, and the latest addition comes first, so new.map is FileName0.
    v["RecentMapFiles"] = {{"FileCount", "2"}, {"FileName0", "C:\\maps\\new.map"},
                           {"FileName1", "C:\\maps\\old.map"}};
    return v;
}

// Flattens the values into one line per key, so that a failed comparison shows the differing keys
// as text.
std::string Dump(const IniValues& values)
{
    std::string s;
    for (const auto& [section, keys] : values)
        for (const auto& [key, value] : keys)
            s += "[" + section + "] " + key + "=" + value + "\n";
    return s;
}

// Sets every setting to a value other than its default (texts with Cyrillic
// letters, to pass through the file's code page).
void FillDistinct(TVorlanCfg& c)
{
    c.PathUsers = "D:\\Пользователи\\users.bin";
    c.PaletteFile = "other.pal";
    c.DefaultStyle = "простые.mst";
    c.DefaultMapStyle = "карта.mst";
    // 6 is binary 110: the network bit, set by default, is cleared, while the palette bit (2) and
    // the draw time bit (4) are set.
    c.Options = 6;
    c.ChasheData = 4;
    c.SetMapPath = "D:\\обмен\\";
    c.DateFile = "даты.set";
    c.UseBDE = true;
    c.MapGoto = false;
    c.UseBMP = true;
    c.DatabaseList = "базы.dbl";
    c.CenterView = true;
    c.SelLineColor = 0x00FF;
    c.SelLineWidth = 3;
    // The twelve fields get 10 to 21 in turn. As no two are equal, two keys swapped between
    // writing and reading would be noticed.
    int32_t place = 10;
    for (int32_t* f : {&c.TabKoordX, &c.TabKoordY, &c.TabKoordW, &c.TabKoordH, &c.SymListX, &c.SymListY,
                       &c.DataViewX, &c.DataViewY, &c.DataViewW, &c.DataViewH, &c.EditPanelX, &c.EditPanelY})
        *f = place++;
    c.MapBackup = false;
    c.StyleList = "стили.stl";
    c.KrdField1 = "НОМЕР";
    c.KrdField2 = "НАЗВАНИЕ";
    c.RastrCache = false;
    c.DefaultsMap = "D:\\карты\\город.map";
    c.StartMapPath = "D:\\карты\\";
    c.FileNews = "новое.txt";
    c.EndPointView = false;
    c.FindInLayerReverse = true;
    c.OnlyOneInstance = false;
    c.DrawCount = 4;
    c.LineDrawCount = 1;
    c.TextDrawCount = 4;
    c.SymDrawCount = 3;
    c.GeopointDrawCount = 1;
    c.DBDrawCount = 0;
    c.fLineToSymbol = true;
    c.DefaultLayerPath = "D:\\слои\\";
    c.LinkLines = false;
    c.fAfterLinkOnEdit = true;
    c.DBPrint.fPrintTitle = false;
    c.DBPrint.fPrintID = false;
    c.DBPrint.fPrintPageNumber = false;
    c.DBPrint.DBPrintMap = 4;
    c.DBPrint.DBPrintScale = 3;
    c.DBPrint.fScaleInMapFrame = true;
    c.DBPrint.fMapBorder = false;
    c.DBPrint.fDrawSelectObject = false;
    c.DBPrint.DBPrintMapScale = 2;
    c.DBPrint.MapScale = 500.25;
    c.DBPrint.MapPageOrient = 1;
    c.DBPrint.fNoMinScale = false;
    c.DBPrint.fViewPoints = false;
    // Unlike 500.25 above, 0.35 has no exact binary form, so it comes back equal only if enough
    // digits are written and parsed to give the same double.
    c.DBPrint.LineWidth = 0.35;
    c.fSquareFromGA = false;
    // These two values are set through methods, not fields. SetPrintRastrFlip also changes the map
    // model's switch at once.
    c.SetOpenState(3);
    c.SetPrintRastrFlip(true);
}

// Mirrors FillDistinct field by field, so a new setting has to be added to both. The checks do not
// stop at the first mismatch, and one run lists every setting that was lost.
void ExpectDistinct(const TVorlanCfg& c)
{
    EXPECT_EQ(c.PathUsers, "D:\\Пользователи\\users.bin");
    EXPECT_EQ(c.PaletteFile, "other.pal");
    EXPECT_EQ(c.DefaultStyle, "простые.mst");
    EXPECT_EQ(c.DefaultMapStyle, "карта.mst");
    EXPECT_EQ(c.Options, 6u);
    EXPECT_EQ(c.ChasheData, 4);
    EXPECT_EQ(c.SetMapPath, "D:\\обмен\\");
    EXPECT_EQ(c.DateFile, "даты.set");
    EXPECT_TRUE(c.UseBDE);
    EXPECT_FALSE(c.MapGoto);
    EXPECT_TRUE(c.UseBMP);
    EXPECT_EQ(c.DatabaseList, "базы.dbl");
    EXPECT_TRUE(c.CenterView);
    EXPECT_EQ(c.SelLineColor, 0x00FFu);
    EXPECT_EQ(c.SelLineWidth, 3);
    // The fields must stand in the same order as in FillDistinct, because the expected number is
    // only counted up from 10.
    int32_t place = 10;
    for (int32_t f : {c.TabKoordX, c.TabKoordY, c.TabKoordW, c.TabKoordH, c.SymListX, c.SymListY,
                      c.DataViewX, c.DataViewY, c.DataViewW, c.DataViewH, c.EditPanelX, c.EditPanelY})
        EXPECT_EQ(f, place++);
    EXPECT_FALSE(c.MapBackup);
    EXPECT_EQ(c.StyleList, "стили.stl");
    EXPECT_EQ(c.KrdField1, "НОМЕР");
    EXPECT_EQ(c.KrdField2, "НАЗВАНИЕ");
    EXPECT_FALSE(c.RastrCache);
    EXPECT_EQ(c.DefaultsMap, "D:\\карты\\город.map");
    EXPECT_EQ(c.StartMapPath, "D:\\карты\\");
    EXPECT_EQ(c.FileNews, "новое.txt");
    EXPECT_FALSE(c.EndPointView);
    EXPECT_TRUE(c.FindInLayerReverse);
    EXPECT_FALSE(c.OnlyOneInstance);
    EXPECT_EQ(c.DrawCount, 4);
    EXPECT_EQ(c.LineDrawCount, 1);
    EXPECT_EQ(c.TextDrawCount, 4);
    EXPECT_EQ(c.SymDrawCount, 3);
    EXPECT_EQ(c.GeopointDrawCount, 1);
    EXPECT_EQ(c.DBDrawCount, 0);
    EXPECT_TRUE(c.fLineToSymbol);
    EXPECT_EQ(c.DefaultLayerPath, "D:\\слои\\");
    EXPECT_FALSE(c.LinkLines);
    EXPECT_TRUE(c.fAfterLinkOnEdit);
    EXPECT_FALSE(c.DBPrint.fPrintTitle);
    EXPECT_FALSE(c.DBPrint.fPrintID);
    EXPECT_FALSE(c.DBPrint.fPrintPageNumber);
    EXPECT_EQ(c.DBPrint.DBPrintMap, 4);
    EXPECT_EQ(c.DBPrint.DBPrintScale, 3);
    EXPECT_TRUE(c.DBPrint.fScaleInMapFrame);
    EXPECT_FALSE(c.DBPrint.fMapBorder);
    EXPECT_FALSE(c.DBPrint.fDrawSelectObject);
    EXPECT_EQ(c.DBPrint.DBPrintMapScale, 2);
    EXPECT_EQ(c.DBPrint.MapScale, 500.25);
    EXPECT_EQ(c.DBPrint.MapPageOrient, 1);
    EXPECT_FALSE(c.DBPrint.fNoMinScale);
    EXPECT_FALSE(c.DBPrint.fViewPoints);
    EXPECT_EQ(c.DBPrint.LineWidth, 0.35);
    EXPECT_FALSE(c.fSquareFromGA);
    EXPECT_EQ(c.GetOpenState(), 3);
    EXPECT_TRUE(c.PrintRastrFlip());
}

TEST(TVorlanCfg, MissingFileReadsAsDefaultsAndCreatesNoFile)
{
    CfgSandbox box;
    // Preset to the opposite of the default, so that the true found below can only come from the
    // read.
    Switches().NetworkMode = false;
    TVorlanCfg cfg;
    EXPECT_EQ(cfg.FileName(), box.IniName());
    // Building the object must leave the disk alone; it is Save that creates the file.
    EXPECT_FALSE(FileExists(box.IniName()));

    EXPECT_EQ(cfg.PathUsers, "");
    EXPECT_EQ(cfg.PaletteFile, "map.pal");
    EXPECT_EQ(cfg.FileNews, "new.txt");
    EXPECT_EQ(cfg.DatabaseList, "Database.dbl");
    EXPECT_EQ(cfg.StyleList, "StyleList.stl");
    EXPECT_EQ(cfg.DateFile, "RastrDate.set");
    EXPECT_EQ(cfg.SetMapPath, "\\");
    EXPECT_EQ(cfg.Options, 1u);
    EXPECT_EQ(cfg.ChasheData, 2);
    EXPECT_EQ(cfg.GetOpenState(), 2);
    EXPECT_EQ(cfg.SelLineColor, 0xFF0000u);
    EXPECT_EQ(cfg.TabKoordX, -1);
    EXPECT_EQ(cfg.EditPanelY, -1);
    EXPECT_TRUE(cfg.RastrCache);
    EXPECT_TRUE(cfg.MapBackup);
    EXPECT_TRUE(cfg.OnlyOneInstance);
    EXPECT_TRUE(cfg.fSquareFromGA);
    EXPECT_FALSE(cfg.PrintRastrFlip());
    EXPECT_EQ(cfg.DBPrint.DBPrintMap, 1);
    EXPECT_EQ(cfg.DBPrint.DBPrintScale, 2);
    EXPECT_EQ(cfg.DBPrint.MapScale, 2000);
    EXPECT_EQ(cfg.DBPrint.LineWidth, 0.5);
    EXPECT_EQ(cfg.RecentMaps().Count(), 0);
    // Network work is on with the default options.
    EXPECT_TRUE(Switches().NetworkMode);
    // The default Options value 1 has the palette bit clear, which gives mode 0.
    EXPECT_EQ(PaletteMode(), 0);

    // Reading the settings fills this global record as well; no separate call is needed.
    const TMapCopyParam& copy = MapCopy();
    EXPECT_EQ(copy.PixelPerInch, 300);
    EXPECT_EQ(copy.Scale, 2000.0);
    EXPECT_TRUE(copy.ScaleCurrent);
    EXPECT_EQ(copy.PixelFormat, 5);
    EXPECT_TRUE(copy.cbEMF);
    EXPECT_FALSE(copy.cbBMP);
    EXPECT_EQ(copy.FileName, "mapcopy.emf");
}

TEST(TVorlanCfg, MissingPrintSectionGivesA4PortraitWithFrameAndOneCopy)
{
    CfgSandbox box;
    // The program's start values differ from what a read without keys gives.
    PrintSettings() = MapPrintSettings();
    // Flags are set beforehand to show that missing keys clear them, where leaving the old value
    // would give a nonzero PrintOptions.
    PrintSettings().PrintOptions = poColor | poRastr;
    // Here the file exists but has no [Print] section, unlike the test above, where there is no
    // file at all.
    box.WriteIni("[Main]\nPaletteFile=x.pal\n");
    TVorlanCfg cfg;
    const MapPrintSettings& p = PrintSettings();
    EXPECT_EQ(p.NamePrint, "");
    EXPECT_EQ(p.Scale, 1000);
    EXPECT_EQ(p.PageOrient, 0);
    EXPECT_EQ(p.SizeX, 210);
    EXPECT_EQ(p.SizeY, 297);
    EXPECT_EQ(p.SizeFX, 520);
    EXPECT_EQ(p.SizeFY, 530);
    EXPECT_EQ(p.Left, 10);
    EXPECT_EQ(p.Right, 10);
    EXPECT_EQ(p.Top, 15);
    EXPECT_EQ(p.Bottom, 15);
    EXPECT_TRUE(p.fViewRamk);
    EXPECT_TRUE(p.fViewScale);
    EXPECT_EQ(p.WidthRamk, 0.5);
    EXPECT_EQ(p.Copies, 1);
    EXPECT_EQ(p.PrintOptions, 0);
}

TEST(TVorlanCfg, EverySettingSurvivesWriteAndRead)
{
    CfgSandbox box;
    {
        // The inner block ends the first object before the second is built, so the values can
        // reach the second one only through the file.
        TVorlanCfg cfg;
        FillDistinct(cfg);
        cfg.RecentMaps().AddFile("D:\\карты\\старая.map");
        cfg.RecentMaps().AddFile("D:\\карты\\новая.map");
        cfg.Save();
    }
    TVorlanCfg again;
    ExpectDistinct(again);
    ASSERT_EQ(again.RecentMaps().Count(), 2);
    // The name added last comes first in the list, which moves the earlier one to index 1. The
    // display name drops both folder and extension.
    EXPECT_EQ(again.RecentMaps().GetFileName(0), "D:\\карты\\новая.map");
    EXPECT_EQ(again.RecentMaps().GetDisplayName(1), "старая");
}

TEST(TVorlanCfg, PrintAndMapCopyRecordsSurviveWriteAndRead)
{
    CfgSandbox box;
    {
        TVorlanCfg cfg;
        // The record is filled only after cfg exists, as its constructor would overwrite these
        // values with defaults. Save then takes them from the global record, not from cfg.
        MapPrintSettings& p = PrintSettings();
        p.NamePrint = "Принтер в 3-м отделе";
        p.Scale = 500;
        p.PageOrient = 1;
        p.SizeX = 420.5;
        p.SizeY = 297.25;
        p.SizeFX = 841;
        p.SizeFY = 594;
        p.Left = 5;
        p.Right = 6;
        p.Top = 7;
        p.Bottom = 8;
        p.WidthRamk = 0.25;
        p.fViewRamk = false;
        p.fViewScale = false;
        p.Copies = 3;
        // poRastr is left out on purpose, so the round trip covers a cleared flag as well as set
        // ones.
        p.PrintOptions = poColor | poFreePage;
        // Not saved: kept only while the program runs.
        p.DpiX = 600;
        p.PreviewZoom = 2;

        TMapCopyParam& c = MapCopy();
        c.PixelPerInch = 150;
        c.Scale = 1234.5;
        c.ScaleCurrent = false;
        c.PixelFormat = 2;
        c.CopyType = 1;
        c.cbEMF = false;
        c.cbBMP = true;
        c.FileFormat = 2;
        c.FileName = "копия.wmf";
        cfg.Save();
    }
    // Both records go back to their start values. Without this the checks below could pass on
    // values still in memory, even if nothing had been read.
    PrintSettings() = MapPrintSettings();
    MapCopy() = TMapCopyParam();
    TVorlanCfg again;
    const MapPrintSettings& p = PrintSettings();
    EXPECT_EQ(p.NamePrint, "Принтер в 3-м отделе");
    EXPECT_EQ(p.Scale, 500);
    EXPECT_EQ(p.PageOrient, 1);
    EXPECT_EQ(p.SizeX, 420.5);
    EXPECT_EQ(p.SizeY, 297.25);
    EXPECT_EQ(p.SizeFX, 841);
    EXPECT_EQ(p.SizeFY, 594);
    EXPECT_EQ(p.Left, 5);
    EXPECT_EQ(p.Right, 6);
    EXPECT_EQ(p.Top, 7);
    EXPECT_EQ(p.Bottom, 8);
    EXPECT_EQ(p.WidthRamk, 0.25);
    EXPECT_FALSE(p.fViewRamk);
    EXPECT_FALSE(p.fViewScale);
    EXPECT_EQ(p.Copies, 3);
    EXPECT_EQ(p.PrintOptions, poColor | poFreePage);
    // 100 and 0.475 are the start values of a new MapPrintSettings. Finding 600 and 2 here would
    // mean that the two fields had been stored after all.
    EXPECT_EQ(p.DpiX, 100);
    EXPECT_EQ(p.PreviewZoom, 0.475);

    const TMapCopyParam& c = MapCopy();
    EXPECT_EQ(c.PixelPerInch, 150);
    EXPECT_EQ(c.Scale, 1234.5);
    EXPECT_FALSE(c.ScaleCurrent);
    EXPECT_EQ(c.PixelFormat, 2);
    EXPECT_EQ(c.CopyType, 1);
    EXPECT_FALSE(c.cbEMF);
    EXPECT_TRUE(c.cbBMP);
    EXPECT_EQ(c.FileFormat, 2);
    EXPECT_EQ(c.FileName, "копия.wmf");
}

// Turns tool output back into values by cutting each line at its first two tabs: "MapEdit",
// "Options" and "1" become v["MapEdit"]["Options"] = "1". Further tabs stay in the value, which
// may also be empty.
IniValues ParseToolLines(const std::string& out)
{
    IniValues v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        size_t a = line.find('\t');
        // If no first tab was found, a + 1 wraps round to 0 and this search covers the whole line,
        // again finding nothing. The check below therefore catches both cases.
        size_t b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            // A malformed line, even an empty one, fails the test but does not stop the parsing,
            // so the remaining lines can still be compared.
            ADD_FAILURE() << "unexpected line: " << line;
            continue;
        }
        v[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
    }
    return v;
}

TEST(TVorlanCfg, WrittenKeysMatchIndependentReaders)
{
    CfgSandbox box;
    {
        TVorlanCfg cfg;
        cfg.RecentMaps().AddFile("C:\\maps\\old.map");
        cfg.RecentMaps().AddFile("C:\\maps\\new.map");
        cfg.Save();
    }
    // The same expected text serves two separate readers, so a slip in the program's own ini code
    // cannot hide by being made alike in writing and reading. The path is put in single quotes on
    // the command line and must not contain one itself.
    const std::string expected = Dump(DefaultFileValues());
    // Strict parsing also fails on a key written twice, as "RastrCache" and
    // "RastrCache " would be once the blank is trimmed.
    EXPECT_EQ(Dump(ParseToolLines(RunPythonTool(INI_CHECK, "'" + box.IniName() + "'"))), expected);
    EXPECT_EQ(Dump(ReadIniWithCrudini(box.IniName())),
              expected);
}

TEST(TVorlanCfg, RastrCacheKeyKeepsItsTrailingBlank)
{
    CfgSandbox box;
    {
        TVorlanCfg cfg;
        cfg.RastrCache = false;
        cfg.Save();
    }
    std::string raw = ReadFileBytes(box.IniName());
    // The raw bytes are searched because an ini reader would trim the blank. The line ends on both
    // sides pin the entire line, so neither a longer key nor a longer value would match.
    EXPECT_NE(raw.find("\r\nRastrCache =0\r\n"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("RastrCache="), std::string::npos);

    // Set to true first, so the false below shows that the value came from the key with the blank.
    Switches().UseRasterCache = true;
    TVorlanCfg again;
    EXPECT_FALSE(again.RastrCache);
    EXPECT_FALSE(Switches().UseRasterCache);
}

TEST(TVorlanCfg, SetMapPathEndsInBackslashAfterReadAndWrite)
{
    // A backslash is added only where the path lacks one. An empty path becomes a single
    // backslash, and a path that already ends in one stays as it is.
    struct Case {
        const char* Stored;
        const char* Read;
    } cases[] = {
        {"", "\\"},
        {"D:\\обмен", "D:\\обмен\\"},
        {"D:\\обмен\\", "D:\\обмен\\"},
        {"\\", "\\"},
    };
    for (const Case& c : cases) {
        // Each case has its own folder, so the file saved by one case is not read by the next.
        CfgSandbox box;
        box.WriteIni(std::string("[Main]\nSetMapPath=") + c.Stored + "\n");
        {
            TVorlanCfg cfg;
            EXPECT_EQ(cfg.SetMapPath, c.Read) << c.Stored;
            cfg.Save();
        }
        IniFile ini(box.IniName());
        // The fallback "?" differs from every expected path, so a key missing from the saved file
        // cannot pass as a match.
        EXPECT_EQ(ini.ReadString("Main", "SetMapPath", "?"), c.Read) << c.Stored;
    }
}

TEST(TVorlanCfg, OpenStateUsesTheLowByteAndStoresWithoutTopBit)
{
    CfgSandbox box;
    // 259 is 0x103. GetOpenState returns the low byte, 3, while VorlanOpenState returns the full
    // stored number.
    box.WriteIni("[MapEdit]\nVorlanOpenState=259\n");
    TVorlanCfg cfg;
    EXPECT_EQ(cfg.GetOpenState(), 3);
    EXPECT_EQ(cfg.VorlanOpenState(), 259);
    // 0x81 is binary 1000 0001, and dropping the top bit leaves 1. The full number becomes 1 too,
    // so nothing of the earlier 259 remains.
    cfg.SetOpenState(0x81);
    EXPECT_EQ(cfg.GetOpenState(), 1);
    EXPECT_EQ(cfg.VorlanOpenState(), 1);
}

TEST(TVorlanCfg, OptionsSwitchNetworkWorkAndPaletteModeWhenRead)
{
    // Options is a set of bits: 1 turns on network work, 2 selects palette mode 1 and 4 shows the
    // draw time. So "7", which is 1 + 2 + 4, turns on all three.
    struct Case {
        const char* Options;
        bool Network;
        uint8_t Palette;
        bool DrawTime;
    } cases[] = {
        {"0", false, 0, false},
        {"1", true, 0, false},
        {"2", false, 1, false},
        {"7", true, 1, true},
        {"много", true, 0, false}, // not a number: the default 1
    };
    for (const Case& c : cases) {
        CfgSandbox box;
        // Both globals start at the opposite of what the case expects; a read that left them alone
        // would fail in every case.
        Switches().NetworkMode = !c.Network;
        SetPaletteMode(c.Palette ? 0 : 1);
        box.WriteIni(std::string("[MapEdit]\nOptions=") + c.Options + "\n");
        TVorlanCfg cfg;
        EXPECT_EQ(Switches().NetworkMode, c.Network) << c.Options;
        EXPECT_EQ(PaletteMode(), c.Palette) << c.Options;
        EXPECT_EQ(cfg.GetShowDrawTime(), c.DrawTime) << c.Options;
    }
}

TEST(TVorlanCfg, ShowDrawTimeIsBitTwoOfOptions)
{
    CfgSandbox box;
    TVorlanCfg cfg;
    // 3 is binary 011. Setting the flag adds 4 and gives 7, and clearing it returns to 3, so the
    // two lower bits are untouched.
    cfg.Options = 3;
    cfg.SetShowDrawTime(true);
    EXPECT_EQ(cfg.Options, 7u);
    EXPECT_TRUE(cfg.GetShowDrawTime());
    cfg.SetShowDrawTime(false);
    EXPECT_EQ(cfg.Options, 3u);
}

TEST(TVorlanCfg, ByteSettingsKeepTheLowByteOfLargerValues)
{
    CfgSandbox box;
    // Each number is taken modulo 256: 256 gives 0, 259 gives 3, -1 gives 255, 257 gives 1 and 513
    // gives 1. No value is clamped or replaced by its default.
    box.WriteIni("[DBPrint]\nDBPrintMap=256\nDBPrintScale=259\nDBPrintMapScale=-1\nMapPageOrient=257\n"
                 "[Print]\nPageOrient=513\n");
    TVorlanCfg cfg;
    EXPECT_EQ(cfg.DBPrint.DBPrintMap, 0);
    EXPECT_EQ(cfg.DBPrint.DBPrintScale, 3);
    EXPECT_EQ(cfg.DBPrint.DBPrintMapScale, 255);
    EXPECT_EQ(cfg.DBPrint.MapPageOrient, 1);
    EXPECT_EQ(PrintSettings().PageOrient, 1);
}

TEST(TVorlanCfg, PrintFlagsAndPrinterNameAreReadIntoTheRecord)
{
    CfgSandbox box;
    // 90 Cyrillic letters: the name keeps 80 of them.
    std::string longName;
    // The limit counts characters, not bytes: 80 of these letters take 160 bytes in UTF-8. The
    // other letter after the 80th makes a cut in the wrong place visible.
    for (int i = 0; i < 90; ++i)
        longName += i < 80 ? "П" : "Щ";
    // Any nonzero number sets a flag, hence poRastr=5. The text in Scale is not a number and gives
    // the default 1000.
    box.WriteIni("[Print]\npoColor=0\npoFreePage=1\npoRastr=5\nNamePrint=" + longName + "\nScale=abc\n");
    // poColor is set in memory but 0 in the file, so the read has to clear it as well as set the
    // other two.
    PrintSettings().PrintOptions = poColor;
    TVorlanCfg cfg;
    EXPECT_EQ(PrintSettings().PrintOptions, poFreePage | poRastr);
    EXPECT_EQ(PrintSettings().NamePrint, Utf8Left(longName, 80));
    EXPECT_EQ(Utf8Length(PrintSettings().NamePrint), 80u);
    EXPECT_EQ(PrintSettings().Scale, 1000);
}

TEST(TVorlanCfg, RecentMapListHoldsAtMostTenNames)
{
    CfgSandbox box;
    // The file offers map0 to map11. Reading keeps the first ten in file order, so index 9 is map9
    // and the last two are left out.
    std::string text = "[RecentMapFiles]\nFileCount=12\n";
    for (int i = 0; i < 12; ++i)
        text += "FileName" + std::to_string(i) + "=C:\\maps\\map" + std::to_string(i) + ".map\n";
    box.WriteIni(text);
    {
        TVorlanCfg cfg;
        ASSERT_EQ(cfg.RecentMaps().Count(), 10);
        EXPECT_EQ(cfg.RecentMaps().GetFileName(9), "C:\\maps\\map9.map");
        EXPECT_EQ(cfg.RecentMaps().GetDisplayName(0), "map0");
        // The new name goes to the front of a full list and pushes out map9. The others move down
        // one place, which puts map8 at index 9 in the saved file.
        cfg.RecentMaps().AddFile("C:\\maps\\map10.map");
        EXPECT_EQ(cfg.RecentMaps().Count(), 10);
        EXPECT_EQ(cfg.RecentMaps().GetFileName(0), "C:\\maps\\map10.map");
        cfg.Save();
    }
    IniFile ini(box.IniName());
    EXPECT_EQ(ini.ReadInteger("RecentMapFiles", "FileCount", 0), 10);
    EXPECT_EQ(ini.ReadString("RecentMapFiles", "FileName9", ""), "C:\\maps\\map8.map");
}

TEST(TVorlanCfg, SaveMapCopySettingsWritesOnlyThatSection)
{
    CfgSandbox box;
    box.WriteIni("[Main]\nPaletteFile=disk.pal\n[MapCopy]\nPixelPerInch=300\n[Свои]\nКлюч=значение\n");
    TVorlanCfg cfg;
    // Changed in memory only. The file must still say disk.pal afterwards, which shows that the
    // other settings were not written.
    cfg.PaletteFile = "memory.pal";
    MapCopy().PixelPerInch = 72;
    MapCopy().FileName = "копия.bmp";
    cfg.SaveMapCopySettings();

    IniFile ini(box.IniName());
    EXPECT_EQ(ini.ReadString("Main", "PaletteFile", ""), "disk.pal");
    EXPECT_EQ(ini.ReadInteger("MapCopy", "PixelPerInch", 0), 72);
    EXPECT_EQ(ini.ReadString("MapCopy", "FileName", ""), "копия.bmp");
    // A full Save would have created this section.
    EXPECT_FALSE(ini.SectionExists("DBPrint"));
    // Sections the program does not know stay in the file.
    EXPECT_EQ(ini.ReadString("Свои", "Ключ", ""), "значение");
}

TEST(TVorlanCfg, SettingsReachTheMapModelSwitches)
{
    CfgSandbox box;
    // The key RastrCache is written with its trailing blank, the form in which the program stores
    // it.
    box.WriteIni("[MapDrawing]\nDrawCount=3\nLineDrawCount=1\nTextDrawCount=3\nSymDrawCount=2\n"
                 "GeopointDrawCount=1\nDBDrawCount=3\n"
                 "[MapEdit]\nFindInLayerReverse=1\nSelLineColor=255\nSelLineWidth=4\nChasheData=0\n"
                 "fLineToSymbol=1\n[Main]\nPrintRastrFlip=1\nRastrCache =0\n");
    TVorlanCfg cfg;
    const MapSwitches& s = Switches();
    EXPECT_EQ(s.DrawCount, 3);
    EXPECT_EQ(s.LineDrawCount, 1);
    EXPECT_EQ(s.TextDrawCount, 3);
    EXPECT_EQ(s.SymDrawCount, 2);
    EXPECT_EQ(s.GeopointDrawCount, 1);
    EXPECT_EQ(s.DBDrawCount, 3);
    EXPECT_TRUE(s.FindInLayerReverse);
    EXPECT_EQ(s.SelLineColor, 255u);
    EXPECT_EQ(s.SelLineWidth, 4);
    EXPECT_EQ(s.ChasheData, 0);
    EXPECT_TRUE(s.fLineToSymbol);
    EXPECT_TRUE(s.PrintRastrFlip);
    EXPECT_FALSE(s.UseRasterCache);

    cfg.SetPrintRastrFlip(false);
    EXPECT_FALSE(Switches().PrintRastrFlip);
    // Assigning a field changes only the settings object, and ApplyToMapSwitches carries it over
    // to the switches. SetPrintRastrFlip above needs no such call.
    cfg.DrawCount = 6;
    cfg.RastrCache = true;
    cfg.ApplyToMapSwitches();
    EXPECT_EQ(Switches().DrawCount, 6);
    EXPECT_TRUE(Switches().UseRasterCache);
}

TEST(TVorlanCfg, PlanDateFileIsLoadedWhenItExists)
{
    CfgSandbox box;
    std::string dates = box.File("RastrDate.set");
    {
        // Prepares a valid file with two entries; the list takes ownership of the items added to
        // it.
        TPlanDateFile file;
        file.Add(std::make_unique<TDateItem>());
        file.Add(std::make_unique<TDateItem>());
        file.SaveToFile(dates);
    }
    // Has to exist before the settings are read, so that it can collect messages shown during the
    // read.
    RecordingUi ui;

    // A file name that leads nowhere is not an error: the list stays empty and no message appears.
    box.WriteIni("[Rastr]\nDateFile=" + box.File("нет.set") + "\n");
    { TVorlanCfg missing; }
    EXPECT_EQ(PlanDateFile().Count(), 0);

    box.WriteIni("[Rastr]\nDateFile=" + dates + "\n");
    { TVorlanCfg cfg; }
    EXPECT_EQ(PlanDateFile().Count(), 2);
    EXPECT_TRUE(ui.Messages.empty());

    // A damaged file leaves no dates and is reported; the settings still load.
    std::string bytes = ReadFileBytes(dates);
    // Cutting off the last five bytes makes the file end too early. The two dates loaded by the
    // previous read must be gone as well, not kept as a fallback.
    WriteFileBytes(dates, bytes.substr(0, bytes.size() - 5));
    box.WriteIni("[Rastr]\nDateFile=" + dates + "\n[Main]\nPaletteFile=ещё.pal\n");
    TVorlanCfg cfg;
    EXPECT_EQ(cfg.PaletteFile, "ещё.pal");
    EXPECT_EQ(PlanDateFile().Count(), 0);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
}

// One hectare is 10000 square metres, so 12345.678 becomes 1.2345678 and is shown with four
// decimals as 1.2346; square metres get two decimals. The double nearest to 0.005 lies slightly
// above it and so rounds up to 0.01. Large numbers have no thousands separators.
TEST(FormatArea, HectaresOrSquareMetres)
{
    struct Case {
        double Area;
        bool WithUnit;
        bool Hectares;
        const char* Text;
    } cases[] = {
        {12345.678, true, true, "1.2346 га"},
        {12345.678, true, false, "12345.68 кв.м"},
        {12345.678, false, true, "1.2346"},
        {12345.678, false, false, "12345.68"},
        {0, true, true, "0.0000 га"},
        {0.005, false, false, "0.01"},
        {1.5e9, false, true, "150000.0000"},
    };
    // FormatArea takes the unit flag before the area, unlike the order of the fields in Case.
    for (const Case& c : cases)
        EXPECT_EQ(FormatArea(c.WithUnit, c.Area, c.Hectares), c.Text) << c.Area;
}

TEST(FormatArea, FollowsTheProgramSettings)
{
    CfgSandbox box;
    // This test has not yet put a settings object into Globals, and the form without a unit choice
    // falls back to hectares.
    EXPECT_EQ(FormatArea(true, 20000), "2.0000 га");
    box.WriteIni("[Main]\nfSquareFromGA=0\n");
    // Globals owns the object from here on; the sandbox's destructor releases it.
    Globals().Cfg = std::make_unique<TVorlanCfg>();
    EXPECT_EQ(FormatArea(true, 20000), "20000.00 кв.м");
    // The setting is looked up on each call, so a change in memory shows at once, without saving
    // or reading again.
    Globals().Cfg->fSquareFromGA = true;
    EXPECT_EQ(FormatArea(false, 20000), "2.0000");
}

} // namespace

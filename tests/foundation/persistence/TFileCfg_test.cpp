/*
 * Runs a small settings class through the base's reading and saving of an ini file named after the
 * executable. Create works out the file name and calls ReadSettings, and Save calls WriteSettings;
 * the ini object is available just during these transfers. The program file name is global state,
 * so each test sets it before building a settings object.
 */
#include "foundation/persistence/TFileCfg.h"

#include "foundation/persistence/TFileNameList.h"
#include "platform/core/Exception.h"
#include "platform/files/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Like the program's settings object: its own members exist before the
// base reads the file.
class TSampleCfg : public TFileCfg {
public:
    // Create is called from this body because the members and the overridden ReadSettings are not
    // usable while the base is being constructed. The list needs its section name before that
    // call, since reading uses it.
    explicit TSampleCfg(const std::string& folder)
    {
        Recent.SetSection("RecentMapFiles");
        Recent.SetDisplayMode(2);
        Create(folder);
    }
    int DrawCount = -1;
    TFileNameList Recent;

    void ReadSettings() override
    {
        DrawCount = Ini().ReadInteger("MapDrawing", "DrawCount", 0);
        Recent.LoadFromIni(Ini());
    }
    void WriteSettings() override
    {
        Ini().WriteInteger("MapDrawing", "DrawCount", DrawCount);
        Recent.SaveToIni(Ini());
    }
    void TouchIniOutsideTransfer() { (void)Ini(); }
};

// Sets the global program name for one test and resets it at the end of the scope, so that later
// tests do not see it.
struct ProgramAt {
    explicit ProgramAt(const std::string& name) { SetProgramFileName(name); }
    ~ProgramAt() { SetProgramFileName(""); }
};
} // namespace

TEST(TFileCfg, EmptyFolderReadsIniNamedAfterExecutable)
{
    TempDir dir;
    ProgramAt program(dir.File("vorlan"));
    WriteFileBytes(dir.File("vorlan.ini"), "[MapDrawing]\r\nDrawCount=3\r\n[RecentMapFiles]\r\nFileCount=1\r\n"
                                           "FileName0=C:\\maps\\town.map\r\n");
    TSampleCfg cfg("");
    EXPECT_EQ(cfg.ExeFolder(), dir.Path() + "/");
    EXPECT_EQ(cfg.FileName(), dir.Path() + "/vorlan.ini");
    EXPECT_EQ(cfg.DrawCount, 3);
    ASSERT_EQ(cfg.Recent.Count(), 1);
    // Display mode 2 strips both the folder and the extension.
    EXPECT_EQ(cfg.Recent.GetDisplayName(0), "town");
    EXPECT_THROW(cfg.TouchIniOutsideTransfer(), EInOutError);
}

TEST(TFileCfg, FolderGivenAndMissingFileGiveDefaults)
{
    TempDir dir;
    ProgramAt program(dir.File("prog.exe"));
    TSampleCfg cfg(dir.Path());
    EXPECT_EQ(cfg.FileName(), dir.Path() + "/prog.ini");
    // DrawCount starts at -1, so 0 proves that ReadSettings ran and took the default although
    // there is no file.
    EXPECT_EQ(cfg.DrawCount, 0);

    cfg.DrawCount = 5;
    cfg.Recent.AddFile("C:\\a.map");
    cfg.Save();
    // The folder is accepted with or without a closing slash, and both forms reach the same file.
    TSampleCfg again(dir.Path() + "/");
    EXPECT_EQ(again.DrawCount, 5);
    EXPECT_EQ(again.Recent.Strings(), std::vector<std::string>{"C:\\a.map"});
}

TEST(TFileCfg, SaveThatCannotWriteRaises)
{
    TempDir dir;
    ProgramAt program(dir.File("vorlan"));
    // Building the object on a folder that does not exist raises nothing, as reading falls back to
    // defaults; the error appears on Save.
    TSampleCfg cfg(dir.File("no-such-folder"));
    cfg.DrawCount = 1;
    EXPECT_THROW(cfg.Save(), Exception);
}

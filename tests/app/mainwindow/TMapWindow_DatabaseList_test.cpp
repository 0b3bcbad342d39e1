// Start-up and end of the run with the one database list setting: an older
// database list and a group list each stay in their own file, whichever of
// the two the setting names.

#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "database/tree/LoadDatabaseGroups.h"
#include "database/tree/TDBList.h"
#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDBGroupList.h"
#include "database/tree/TMDatabase.h"
#include "foundation/drawing/Palette.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An older list holding no database: list code, header size 0, count 0.
const std::string OLDER_LIST("\x00\x12\x00\x00\x00\x00\x00\x00\x00\x00", 10);

class DatabaseListStartupTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFileName(Dir.File("vorlan")); }

    void TearDown() override
    {
        ReleaseGlobals();
        Globals().Cfg.reset();
        FreeDatabaseGroups();
        SetProgramPalette(nullptr);
        SetProgramFileName("");
    }

    // Settings that keep every file start-up looks for in the folder, BDE
    // use on, and the database list setting naming `databaseList`.
    void WriteSettings(const std::string& databaseList)
    {
        WriteFileBytes(Dir.File("vorlan.ini"),
                       "[Main]\r\nPaletteFile=" + Dir.File("none.pal") + "\r\nDefaultStyle=" + Dir.File("simple.mst") +
                           "\r\nFileNews=" + Dir.File("new.txt") + "\r\nDatabaseList=" + databaseList +
                           "\r\n[MapEdit]\r\nUseBDE=1\r\nStyleList=" + Dir.File("none.stl") + "\r\n");
    }

    // A group list naming one group file with the database "Base".
    std::string WriteGroupList(const std::string& list)
    {
        TMDBGroupList root(nullptr);
        auto* group = static_cast<TMDBGroup*>(root.AddNew());
        group->SetFileName(Dir.File("base.dbg"));
        group->AddNewByCode(TmBDEBase::StaticClass().ClassCode())->SetName("Base");
        root.SaveToFile(list);
        RemoveFile(ChangeExt(list));
        return ReadFileBytes(list);
    }

    static std::string ChangeExt(const std::string& name) { return name.substr(0, name.rfind('.')) + ".bak"; }

    TempDir Dir;
};

} // namespace

TEST_F(DatabaseListStartupTest, AnOlderListStaysInItsFileAndTheTreeTakesDatabasesIni)
{
    const std::string older = Dir.File("Database.dbl");
    WriteFileBytes(older, OLDER_LIST);
    WriteSettings(older);
    {
        TMapWindow window;
        window.FormCreate();
        ASSERT_NE(DBList(), nullptr);
        ASSERT_NE(DatabaseGroups(), nullptr);
        // databases.ini is missing: its default list beside the program.
        EXPECT_EQ(DatabaseGroups()->FileName(), Dir.File("Database.lsb"));
        // A change makes the end of the run write the tree.
        DatabaseGroups()->AddNew();
    }
    EXPECT_EQ(ReadFileBytes(older), OLDER_LIST);
    EXPECT_EQ(ReadFileBytes(Dir.File("Database.lsb")), "[DBGroupList]\r\n\r\n");
}

TEST_F(DatabaseListStartupTest, AGroupListStaysInItsFileAndTheOlderListHasNone)
{
    const std::string list = Dir.File("Database.dbl");
    const std::string written = WriteGroupList(list);
    WriteSettings(list);
    {
        TMapWindow window;
        window.FormCreate();
        ASSERT_NE(DatabaseGroups(), nullptr);
        EXPECT_EQ(DatabaseGroups()->FileName(), list);
        EXPECT_NE(DatabaseGroups()->FindDatabase("Base"), nullptr);
        EXPECT_FALSE(DatabaseGroups()->LoadFailed());
        DatabaseGroups()->GetGroup(0)->MarkModified();
    }
    EXPECT_EQ(ReadFileBytes(list), written);
    // The end of the run wrote the tree (the replaced list is its backup)
    // and no older list anywhere.
    EXPECT_EQ(ReadFileBytes(ChangeExt(list)), written);
    EXPECT_FALSE(FileExists(Dir.File("Database.lsb")));
}

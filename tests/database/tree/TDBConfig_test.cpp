// databases.ini, the entry points that load and save the global tree, and
// the start-up test that tells the older database list from a group list.

#include "database/tree/LoadDatabaseGroups.h"
#include "database/tree/TIniConfig.h"
#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDBGroupList.h"
#include "database/tree/TMDatabase.h"

#include "mapmodel/map/MapSwitches.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ProgramFolder.h"
#include "tests/support/IniReadBack.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder comes from the build as a macro.
const std::string INI_CHECK = std::string(VORLAN_CHECKS_DIR) + "/ini_check.py";

// Names a program inside the temporary folder, so the default configuration is sought there and
// not beside the test binary. The program file itself is not created; its path is enough.
class DBConfigTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFileName(Dir.File("vorlan")); }
    // The tree and the program name are global, so both are reset or the next test would start
    // with them.
    void TearDown() override
    {
        FreeDatabaseGroups();
        SetProgramFileName("");
    }

    // Writes a group file holding one database, and then a list file whose single line is the path
    // of that group. The list holds no names, so a database name found after loading was read from
    // the group file.
    void WriteGroupList(const std::string& list, const std::string& databaseName)
    {
        TMDBGroup group(nullptr);
        // The cast relies on code 4100 making a TMDatabase or a class derived from it.
        auto* database = static_cast<TMDatabase*>(group.AddNewByCode(4100));
        database->SetName(databaseName);
        group.SaveToFile(Dir.File(databaseName + ".dbg"));
        WriteFileBytes(list, "[DBGroupList]\r\n" + Dir.File(databaseName + ".dbg") + "\r\n");
    }

    TempDir Dir;
};

} // namespace

TEST_F(DBConfigTest, DefaultsWithoutTheFileAndWrittenBackReadableByOtherReaders)
{
    // An empty folder stands for the folder of the program, which SetUp moved to Dir. The file is
    // absent, so the values checked below are the defaults.
    auto config = TIniConfig::Create<TDBConfig>("");
    EXPECT_EQ(config->FileName(), Dir.File("databases.ini"));
    EXPECT_EQ(config->ExeFolder(), Dir.Path() + "/");
    EXPECT_FALSE(config->UseBDE);
    EXPECT_EQ(config->DatabaseList, "Database.lsb");

    config->UseBDE = true;
    config->DatabaseList = "groups.lsb";
    config->Save();
    // crudini reads UTF-8 only: the Cyrillic name is checked by configparser.
    const IniValues crudini = ReadIniWithCrudini(config->FileName());
    EXPECT_EQ(crudini, (IniValues{{"DBSystem", {{"UseBDE", "1"}, {"DatabaseList", "groups.lsb"}}}}));
    config->DatabaseList = "Группы баз.lsb";
    config->Save();
    // The quotes keep the path one argument for the shell. The tool prints section, key and value
    // separated by tabs, in file order.
    EXPECT_EQ(RunPythonTool(INI_CHECK, "'" + config->FileName() + "'"),
              "DBSystem\tUseBDE\t1\nDBSystem\tDatabaseList\tГруппы баз.lsb\n");

    WriteFileBytes(Dir.File("other.ini"), "");
    // A new object given the folder by name, so its values come from what was saved and not from
    // the first object.
    auto again = TIniConfig::Create<TDBConfig>(Dir.Path());
    EXPECT_TRUE(again->UseBDE);
    EXPECT_EQ(again->DatabaseList, "Группы баз.lsb");
}

TEST_F(DBConfigTest, LoadWithoutANameTakesTheListOfDatabasesIniAndSaveWritesItBack)
{
    // DatabaseList stands before UseBDE here, and the check after saving expects that order:
    // saving updates the keys in place.
    WriteFileBytes(Dir.File("databases.ini"), "[DBSystem]\r\nDatabaseList=groups.lsb\r\nUseBDE=1\r\n");
    WriteGroupList(Dir.File("groups.lsb"), "Base");

    LoadDatabaseGroups("");
    TMDBGroupList* root = DatabaseGroups();
    ASSERT_NE(root, nullptr);
    // The loader also publishes the tree in the global switches, and both must show the same
    // object.
    EXPECT_EQ(Switches().DataSets, root);
    EXPECT_EQ(root->FileName(), Dir.File("groups.lsb"));
    EXPECT_NE(root->FindDatabase("Base"), nullptr);
    // Building the tree from files must not count as a change, or it would be written out at the
    // end of each run.
    EXPECT_FALSE(root->GetModified());

    const std::string list = ReadFileBytes(Dir.File("groups.lsb"));
    SaveDatabaseGroups();
    EXPECT_EQ(ReadFileBytes(Dir.File("groups.lsb")), list);
    // The configuration the load read is written back, UseBDE kept.
    EXPECT_EQ(RunPythonTool(INI_CHECK, "'" + Dir.File("databases.ini") + "'"),
              "DBSystem\tDatabaseList\tgroups.lsb\nDBSystem\tUseBDE\t1\n");

    FreeDatabaseGroups();
    EXPECT_EQ(DatabaseGroups(), nullptr);
    EXPECT_EQ(Switches().DataSets, nullptr);
}

TEST_F(DBConfigTest, MissingDatabasesIniGivesTheDefaultListAndFailuresAreNotRaised)
{
    LoadDatabaseGroups("");
    ASSERT_NE(DatabaseGroups(), nullptr);
    EXPECT_EQ(DatabaseGroups()->FileName(), Dir.File("Database.lsb"));
    EXPECT_EQ(DatabaseGroups()->GetCount(), 0);

    // A list that is not readable at all: nothing raised, nothing loaded.
    const std::string folderAsList = Dir.File("folder.lsb");
    // A folder under the name of the list can be neither read nor written as a file, so loading
    // and then saving both meet a failure.
    ASSERT_EQ(::mkdir(folderAsList.c_str(), 0755), 0);
    EXPECT_NO_THROW(LoadDatabaseGroups(folderAsList));
    EXPECT_NO_THROW(SaveDatabaseGroups());
}

TEST_F(DBConfigTest, EndOfRunSavesOnlyAChangedTree)
{
    const std::string list = Dir.File("groups.lsb");
    WriteGroupList(list, "Base");
    LoadDatabaseGroups(list);
    ::unlink(list.c_str());
    // The list was deleted after loading, so it could only come back by a save. An unchanged tree
    // must not cause one.
    SaveAndFreeDatabaseGroups();
    EXPECT_FALSE(FileExists(list));
    EXPECT_EQ(DatabaseGroups(), nullptr);

    WriteGroupList(list, "Base");
    LoadDatabaseGroups(list);
    // The rename marks the tree as changed. Loading the list again from disk then shows that the
    // group file was written as well.
    DatabaseGroups()->FindDatabase("Base")->SetName("Renamed");
    SaveAndFreeDatabaseGroups();
    LoadDatabaseGroups(list);
    EXPECT_NE(DatabaseGroups()->FindDatabase("Renamed"), nullptr);
}

// One file content and the expected answer. With Exists false no file is written and Bytes is not
// used.
struct ListKindCase {
    const char* Name;
    std::string Bytes;
    bool Exists;
    bool Older;
};

class OlderListKindTest : public ::testing::TestWithParam<ListKindCase> {};

TEST_P(OlderListKindTest, FirstTwoBytesDecide)
{
    TempDir dir;
    const std::string name = dir.File("list");
    if (GetParam().Exists)
        WriteFileBytes(name, GetParam().Bytes);
    EXPECT_EQ(IsOlderDatabaseList(name), GetParam().Older);
}

// The lengths are given because a plain literal would end at its first zero byte. The first two
// cases differ in the second byte, 12 against 11, and only the first is the older kind. One byte
// or none is too short to decide on and gives false, as does a missing file.
INSTANTIATE_TEST_SUITE_P(
    Startup, OlderListKindTest,
    ::testing::Values(ListKindCase{"OlderList", std::string("\x00\x12\x00\x00\x00\x00", 6), true, true},
                      ListKindCase{"OtherListCode", std::string("\x00\x11\x00\x00", 4), true, false},
                      ListKindCase{"GroupList", "[DBGroupList]\r\n", true, false},
                      ListKindCase{"OneByte", std::string("\x00", 1), true, false},
                      ListKindCase{"Empty", "", true, false}, ListKindCase{"Missing", "", false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

/*
 * Checks the list of database aliases, its INI file, and the search for tables in a database
 * folder. The fixture points the program's file name at a temporary folder, and a DbAliases object
 * takes its file from there, so that name has to be set before the object is made. Changes stay in
 * memory until Save, after which crudini and a second DbAliases object read the file
 * independently. The remaining tests turn alias names into folders, show the aliases as a
 * read-only data set, and map table names to files on disk.
 */
#include "platform/db/DbAliases.h"

#include "platform/db/SnapshotDataSet.h"
#include "platform/files/IniFile.h"
#include "platform/files/ProgramFolder.h"
#include "tests/support/IniReadBack.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The program lives in a temporary folder, with its DBAliases.ini there.
class DbAliasesFolder : public ::testing::Test {
protected:
    // Runs before the test body, so each DbAliases made there looks in Dir. Only the folder of
    // this name matters; no program file is created.
    void SetUp() override { SetProgramFileName(Dir.File("vorlan")); }
    // The program name outlives the test, so it is cleared before Dir goes away with the fixture.
    void TearDown() override { SetProgramFileName(""); }

    TempDir Dir;
};

TEST_F(DbAliasesFolder, SavedAliasesReadBackWithCrudiniAndOurselves)
{
    // A key the program does not know stays in a kept section.
    WriteFileBytes(Dir.File("DBAliases.ini"),
        "[Old]\r\nType=DBASE\r\nPath=old\r\nLevel=7\r\n[Gone]\r\nType=PARADOX\r\nPath=gone\r\n");
    DbAliases aliases;
    EXPECT_EQ(aliases.FileName(), Dir.File("DBAliases.ini"));
    ASSERT_EQ(aliases.Aliases().size(), 2u);
    EXPECT_TRUE(aliases.Remove("GONE"));
    // The second removal finds nothing and reports that with false, not with an error.
    EXPECT_FALSE(aliases.Remove("Gone"));
    // The type is given in small letters and must reach the file as PARADOX.
    aliases.Add({"Town", "paradox", "C:\\maps\\town", "Town streets"});
    aliases.Add({"Spare", "STANDARD", "spare", ""});
    aliases.Save();

    const IniValues v = ReadIniWithCrudini(Dir.File("DBAliases.ini"));
    // Old, Town and Spare are left. Gone has to disappear as a whole section, while Old keeps even
    // the key that the program does not use.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v.at("Old").at("Level"), "7");
    EXPECT_EQ(v.at("Old").at("Type"), "DBASE");
    EXPECT_EQ(v.at("Town").at("Type"), "PARADOX");
    EXPECT_EQ(v.at("Town").at("Path"), "C:\\maps\\town");
    EXPECT_EQ(v.at("Town").at("Description"), "Town streets");
    EXPECT_EQ(v.at("Spare").at("Description"), "");
    EXPECT_EQ(v.count("Gone"), 0u);

    // Cyrillic descriptions go through the settings' code page and back.
    aliases.Add({"town", "DBASE", "C:\\maps\\town2", "Улицы города"});
    // "town" matched the existing "Town", so the last Add replaced that alias and the count stays
    // at three.
    aliases.Save();
    DbAliases again;
    ASSERT_EQ(again.Aliases().size(), 3u);
    const DbAlias* town = again.Find("TOWN");
    // Stops the test here, because the next lines read through the pointer.
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->Type, "DBASE");
    EXPECT_EQ(town->Path, "C:\\maps\\town2");
    EXPECT_EQ(town->Description, "Улицы города");
}

TEST_F(DbAliasesFolder, AliasesThatWouldBreakTheFileAreRefused)
{
    DbAliases aliases;
    // Each row has one fault. A bracket, a leading semicolon or a line break in the name would
    // change how the section line is read, and a break in the path or description would start a
    // new line, as the [Evil] row would start a section of its own.
    const DbAlias bad[] = {
        {"", "STANDARD", "x", ""},
        {"   ", "STANDARD", "x", ""},
        {"a]b", "STANDARD", "x", ""},
        {"[a", "STANDARD", "x", ""},
        {";a", "STANDARD", "x", ""},
        {"a\nb", "STANDARD", "x", ""},
        {"a", "ORACLE", "x", ""},
        {"a", "STANDARD", "x\r\n[Evil]", ""},
        {"a", "STANDARD", "x", "one\ntwo"},
    };
    for (const DbAlias& alias : bad) {
        SCOPED_TRACE(alias.Name + "|" + alias.Type + "|" + alias.Path + "|" + alias.Description);
        EXPECT_THROW(aliases.Add(alias), ETableError);
    }
    // A refused alias must leave nothing behind that a later Save could write.
    EXPECT_TRUE(aliases.Aliases().empty());
}

TEST_F(DbAliasesFolder, DatabaseNamesResolveToFolders)
{
    std::filesystem::create_directories(Dir.File("data/Streets"));
    DbAliases aliases;
    aliases.Add({"Town", "PARADOX", "data\\streets", ""});
    // An alias path relative to the program folder, matched without case.
    EXPECT_EQ(aliases.DatabaseFolder("town"), Dir.File("data/Streets/"));
    // Not an alias, but an existing folder.
    EXPECT_EQ(aliases.DatabaseFolder(Dir.File("data")), Dir.File("data/"));
    EXPECT_THROW(aliases.DatabaseFolder("Nowhere"), ETableError);
    EXPECT_THROW(aliases.DatabaseFolder(""), ETableError);
    // Add accepts a blank path, so the error comes only when the folder is asked for.
    aliases.Add({"Empty", "STANDARD", " ", ""});
    EXPECT_THROW(aliases.DatabaseFolder("Empty"), ETableError);
}

TEST_F(DbAliasesFolder, AliasListHasTheFourColumns)
{
    DbAliases aliases;
    aliases.Add({"Town", "PARADOX", "C:\\maps", "Город"});
    aliases.Add({"Farm", "DBASE", "farm", ""});
    auto list = aliases.AliasList();
    EXPECT_EQ(list->FieldNames(), (std::vector<std::string>{"NAME", "DBTYPE", "PHYNAME", "DESCRIPTION"}));
    ASSERT_EQ(list->RecordCount(), 2);
    EXPECT_EQ(list->FieldByName("NAME").AsText(), "Town");
    EXPECT_EQ(list->FieldByName("PHYNAME").AsText(), "C:\\maps");
    EXPECT_EQ(list->FieldByName("DESCRIPTION").AsText(), "Город");
    // Locate also makes the found record current, which is why the next line reads Farm's type and
    // not Town's.
    EXPECT_TRUE(list->Locate("NAME", QString("farm"), LocateCaseInsensitive));
    EXPECT_EQ(list->FieldByName("DBTYPE").AsText(), "DBASE");
    EXPECT_FALSE(list->CanModify());
}

TEST(DatabaseTables, AreTheDbAndDbfFilesOfTheFolder)
{
    TempDir dir;
    for (const char* name : {"roads.db", "roads.dbf", "Houses.DBF", "notes.txt", "roads.px", "Дома.dbf"})
        WriteFileBytes(dir.File(name), "");
    // A folder whose name ends in .db must not be listed as a table.
    std::filesystem::create_directories(dir.File("sub.db"));
    EXPECT_EQ(DatabaseTableNames(dir.Path()),
        (std::vector<std::string>{"Houses.DBF", "roads.db", "roads.dbf", "Дома.dbf"}));

    // The left side is the name asked for and the right side the file expected, empty for none. A
    // name that leads out of the folder finds nothing, even though roads.db exists.
    const std::pair<const char*, const char*> cases[] = {
        {"roads", "roads.db"},      // the .db file first
        {"ROADS.DBF", "roads.dbf"}, // an extension names that file
        {"houses", "Houses.DBF"},   // letter case ignored
        {"дома", "Дома.dbf"},
        {"notes", ""},
        {"notes.txt", ""},
        {"sub", ""},
        {"../roads", ""},
        {"", ""},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        // An empty expectation is compared as it is; joining it to the folder would give the
        // folder's own path.
        EXPECT_EQ(DatabaseTableFile(dir.Path(), name), *file ? dir.File(file) : "");
    }

    auto list = DatabaseTableList(dir.Path());
    ASSERT_EQ(list->RecordCount(), 4);
    list->Last();
    EXPECT_EQ(list->FieldByName("NAME").AsText(), "Дома.dbf");
    // A missing folder gives an empty list and no error.
    EXPECT_TRUE(DatabaseTableNames(dir.File("missing")).empty());
}

} // namespace

// The database group tree: group files (every stored class, written whole,
// the rename rule), the group list file (its lines, the backup, a damaged
// group between good ones) and the searches over the tree.

#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDBGroupList.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"
#include "database/tree/TMapLinkInfo.h"

#include "foundation/drawing/SecretText.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TStringList.h"
#include "platform/files/FileSystem.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Points the key file used for stored passwords into the test's own temporary folder. The name is
// cleared in TearDown, which runs before Dir is destroyed, so no later test is left with a key
// path in a folder that is gone.
class GroupTreeTest : public ::testing::Test {
protected:
    void SetUp() override { SetSecretKeyFileName(Dir.File("text.key")); }
    void TearDown() override { SetSecretKeyFileName(""); }

    TempDir Dir;
};

// Creates an item through the list itself and returns it as the class the caller expects. Code 0
// lets the list choose its own class through AddNew; any other code goes to AddNewByCode, for
// lists that hold several classes. A class other than T is recorded as a failure with the list's
// class name and the code, and gives null. The item stays in the list, so callers must not delete
// it.
template <class T>
T* AddItem(TMObjectList& list, int32_t code = 0)
{
    TMObject* item = code ? list.AddNewByCode(code) : list.AddNew();
    auto* typed = dynamic_cast<T*>(item);
    EXPECT_NE(typed, nullptr) << list.ClassName() << " code " << code;
    return typed;
}

// A dataset with a field of its kind, a map field, a map form with one view
// field, and a map link.
void FillDataSet(TMDataSet& dataSet, int32_t fieldCode)
{
    // The note is built from the data set's name, so callers set the name before they call this
    // function.
    dataSet.SetNote("примечание " + dataSet.GetName());
    // The caller passes the code that suits its database: 4110 under the ADO base, 4115 under the
    // BDE one. The map field below takes 4113 under both.
    auto* field = AddItem<TMField>(dataSet.Fields(), fieldCode);
    field->SetName("Площадь");
    field->SetDataName("AREA");
    field->SetFieldType(6);
    field->SetPrecision(2);
    field->SetSize(12);
    field->SetAlignment(1);
    field->Property().SetDisplayField("NAME");
    // A value of two lines, so the line break inside a stored string has to survive the round trip
    // too.
    field->Property().SetValueListText("a\r\nb");
    auto* mapField = AddItem<TMapField>(dataSet.Fields(), 4113);
    mapField->SetName("Код объекта");
    mapField->SetDataName("OBJ");
    auto* form = AddItem<TMapForm>(dataSet.ViewForms());
    form->SetName("Подпись");
    form->SetBaseScale(500);
    form->SetStep(12.5);
    form->SetCardByLine(true);
    auto* viewField = AddItem<TMViewField>(form->Fields());
    // View fields and the map link refer to fields by name, so these strings repeat the names
    // given to the two fields above.
    viewField->SetFieldName("Площадь");
    viewField->SetDataX(1.25);
    viewField->SetNameH(-3);
    dataSet.MapLink().SetLinkType(TMapLinkInfo::LINK_BY_OBJECT_CODE);
    dataSet.MapLink().SetField1("Код объекта");
}

// One ADO and one BDE database, each with a table and a query: every class
// a group file stores.
void FillGroup(TMDBGroup& group)
{
    group.SetNote("Учёт земель");
    auto* ado = AddItem<TmADOBase>(group, 4099);
    ado->SetName("Кадастр");
    ado->SetLogin("survey");
    ado->SetPassword("s3cret");
    ado->SetConnectionString("DRIVER=SQLite;DATABASE=/data/k.db");
    auto* adoTable = AddItem<TmADOTable>(*ado->Tables());
    adoTable->SetName("Участки");
    adoTable->SetTableName("parcels");
    FillDataSet(*adoTable, 4110);
    auto* adoQuery = AddItem<TmADOQuery>(*ado->Queries());
    adoQuery->SetName("Большие");
    adoQuery->SetSQL("SELECT * FROM parcels WHERE area > 100");
    FillDataSet(*adoQuery, 4110);

    auto* bde = AddItem<TmBDEBase>(group, 4100);
    bde->SetName("Архив");
    bde->SetAliasName("ARCHIVE");
    auto* bdeTable = AddItem<TMBDETable>(*bde->Tables());
    bdeTable->SetName("Дома");
    bdeTable->SetTableName("houses.dbf");
    FillDataSet(*bdeTable, 4115);
    auto* bdeQuery = AddItem<TMBDEQuery>(*bde->Queries());
    bdeQuery->SetName("Старые");
    bdeQuery->SetSQL("SELECT * FROM \"houses.dbf\"");
    FillDataSet(*bdeQuery, 4115);
}

// Builds the bytes of a list file: each line is converted from UTF-8 by Utf8ToBytes and ended with
// CR LF, the last one included. An empty string therefore gives a line of its own: {"a", ""}
// becomes "a\r\n\r\n".
std::string ListText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += Utf8ToBytes(line) + "\r\n";
    return text;
}

// Saves a group with a single BDE database. The group gets no name here, so the database's name is
// what tells a test which file it has loaded.
void WriteGroup(const std::string& fileName, const std::string& databaseName)
{
    TMDBGroup group(nullptr);
    auto* database = AddItem<TmBDEBase>(group, 4100);
    database->SetName(databaseName);
    group.SaveToFile(fileName);
}

} // namespace

TEST_F(GroupTreeTest, GroupFileOfEveryClassRoundTripsByteForByte)
{
    const std::string first = Dir.File("first.dbg");
    {
        TMDBGroup group(nullptr);
        FillGroup(group);
        group.SaveToFile(first);
    }
    TMDBGroup loaded(nullptr);
    loaded.LoadFromFile(first);
    EXPECT_FALSE(loaded.LoadFailed());
    // FillGroup never names the group: the name comes from the file name without its folder and
    // extension, here first.dbg.
    EXPECT_EQ(loaded.GetName(), "first");
    EXPECT_EQ(loaded.GetNote(), "Учёт земель");
    ASSERT_EQ(loaded.GetCount(), 2);
    auto* ado = dynamic_cast<TmADOBase*>(loaded.GetDatabase(0));
    auto* bde = dynamic_cast<TmBDEBase*>(loaded.GetDatabase(1));
    ASSERT_TRUE(ado && bde);
    EXPECT_EQ(ado->GetPassword(), "s3cret");
    // A data set is addressed as database name, dot, data set name, and queries are found this way
    // as well as tables.
    auto* query = dynamic_cast<TMBDEQuery*>(loaded.FindDataSet("Архив.Старые"));
    ASSERT_NE(query, nullptr);
    ASSERT_EQ(query->Fields().GetCount(), 2);
    // The casts check that each stored item comes back as its own class, which a comparison of
    // names alone would not show.
    EXPECT_NE(dynamic_cast<TmBDEField*>(query->Fields().GetField(0)), nullptr);
    EXPECT_NE(dynamic_cast<TMapField*>(query->Fields().GetField(1)), nullptr);
    EXPECT_EQ(query->Fields().GetField(0)->Property().DisplayField(), "NAME");
    ASSERT_EQ(query->ViewForms().GetCount(), 1);
    auto* form = dynamic_cast<TMapForm*>(query->ViewForms().GetForm(0));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Fields().GetCount(), 1);
    EXPECT_EQ(query->GetLinkType(), TMapLinkInfo::LINK_BY_OBJECT_CODE);
    // The stored file never holds the password in clear.
    EXPECT_EQ(ReadFileBytes(first).find("s3cret"), std::string::npos);

    // The second save covers the properties not checked one by one above: a value lost or changed
    // in loading would alter the bytes. It also needs the password to be stored the same way both
    // times.
    const std::string second = Dir.File("second.dbg");
    loaded.SaveToFile(second);
    EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
}

TEST_F(GroupTreeTest, GroupFileIsWrittenWholeAndReadersIgnoreTrailingBytes)
{
    const std::string name = Dir.File("g.dbg");
    WriteGroup(name, "B");
    const std::string written = ReadFileBytes(name);
    // Bytes after the group's last item are ignored by the reader.
    WriteFileBytes(name, written + std::string(40, '\x7f'));
    TMDBGroup group(nullptr);
    group.LoadFromFile(name);
    ASSERT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.GetDatabase(0)->GetName(), "B");
    // The save replaces the whole file: nothing of the longer one is left.
    group.Save();
    EXPECT_EQ(ReadFileBytes(name), written);
}

TEST_F(GroupTreeTest, RenameMovesTheFileAndRefusesAnExistingTarget)
{
    const std::string oldName = Dir.File("old.dbg");
    WriteGroup(oldName, "Old");
    WriteGroup(Dir.File("taken.dbg"), "Taken");
    const std::string taken = ReadFileBytes(Dir.File("taken.dbg"));

    TMDBGroup group(nullptr);
    group.LoadFromFile(oldName);
    // SetName takes a bare name and turns it into a file in the same folder, here taken.dbg. Since
    // that file exists the call raises, and it must do so before the group's file name, its
    // modified flag or the file on disk has changed.
    EXPECT_THROW(group.SetName("taken"), Exception);
    EXPECT_EQ(group.FileName(), oldName);
    EXPECT_FALSE(group.GetModified());
    EXPECT_TRUE(FileExists(oldName));
    group.Save();
    // After the refused rename, Save must still go to old.dbg; a group that had kept the new name
    // would have overwritten this file.
    EXPECT_EQ(ReadFileBytes(Dir.File("taken.dbg")), taken);

    // A free name moves the file at once, without waiting for Save, and leaves the group marked as
    // modified.
    group.SetName("new");
    EXPECT_EQ(group.FileName(), Dir.File("new.dbg"));
    EXPECT_EQ(group.GetName(), "new");
    EXPECT_TRUE(group.GetModified());
    EXPECT_FALSE(FileExists(oldName));
    EXPECT_TRUE(FileExists(Dir.File("new.dbg")));
}

TEST_F(GroupTreeTest, ListFileLinesAndBackup)
{
    const std::string groupA = Dir.File("Группа А.dbg");
    WriteGroup(groupA, "A");
    const std::string missing = Dir.File("missing.dbg");
    const std::string list = Dir.File("Database.lsb");
    const std::string text = ListText({"[DBGroupList]", groupA, missing, ""});
    WriteFileBytes(list, text);

    TMDBGroupList root(nullptr);
    root.LoadFromFile(list);
    EXPECT_FALSE(root.LoadFailed());
    // The header line is not counted; the three lines after it give one group each, even the
    // missing file and the empty line.
    ASSERT_EQ(root.GetCount(), 3);
    EXPECT_EQ(root.GetGroup(0)->GetName(), "Группа А");
    EXPECT_EQ(root.GetGroup(0)->GetCount(), 1);
    // A missing group file gives an empty group under that name; an empty
    // line a group without a file name.
    EXPECT_EQ(root.GetGroup(1)->FileName(), missing);
    EXPECT_EQ(root.GetGroup(1)->GetCount(), 0);
    EXPECT_EQ(root.GetGroup(2)->FileName(), "");

    const std::string groupBytes = ReadFileBytes(groupA);
    root.SetModified(false);
    root.Save();
    EXPECT_EQ(ReadFileBytes(list), text);
    // The backup takes the list's name with the extension .bak, so Database.lsb gives Database.bak
    // beside it.
    EXPECT_EQ(ReadFileBytes(Dir.File("Database.bak")), text);
    EXPECT_EQ(ReadFileBytes(groupA), groupBytes);
    // Saving the tree creates no file for the group whose file was missing, though its line stays
    // in the list.
    EXPECT_FALSE(FileExists(missing));

    // The header is compared with case: such a list loads nothing, yet
    // clears the root.
    WriteFileBytes(list, ListText({"[dbgrouplist]", groupA}));
    root.LoadFromFile(list);
    EXPECT_EQ(root.GetCount(), 0);

    // A missing list file leaves the groups alone.
    root.AddNew();
    root.LoadFromFile(Dir.File("none.lsb"));
    // The one group is the one just added; a load that cleared the root before looking for the
    // file would give 0.
    EXPECT_EQ(root.GetCount(), 1);
}

TEST_F(GroupTreeTest, DamagedGroupBetweenGoodOnesIsNeverSavedAndKeepsTheLinesAfterIt)
{
    const std::string good1 = Dir.File("good1.dbg");
    const std::string damaged = Dir.File("damaged.dbg");
    const std::string good2 = Dir.File("good2.dbg");
    WriteGroup(good1, "One");
    WriteGroup(damaged, "Two");
    WriteGroup(good2, "Three");
    // Cut inside the database's record.
    const std::string damagedBytes = ReadFileBytes(damaged).substr(0, 30);
    WriteFileBytes(damaged, damagedBytes);
    const std::string list = Dir.File("groups.lsb");
    WriteFileBytes(list, ListText({"[DBGroupList]", good1, damaged, good2}));

    TMDBGroupList root(nullptr);
    root.LoadFromFile(list);
    EXPECT_TRUE(root.LoadFailed());
    // Reading stops at the damaged group. It stays in the tree as the second group, marked as
    // failed, so its line keeps its place; good2 is not loaded, and its line is kept as text in
    // UnreadLines.
    ASSERT_EQ(root.GetCount(), 2);
    EXPECT_EQ(root.GetGroup(0)->GetDatabase(0)->GetName(), "One");
    EXPECT_TRUE(root.GetGroup(1)->LoadFailed());
    EXPECT_EQ(root.UnreadLines(), std::vector<std::string>{good2});
    EXPECT_EQ(root.FindDatabase("Three"), nullptr);

    // A change marks the failed group modified, yet its file stays as it
    // was, and the list keeps every line.
    root.GetGroup(1)->SetNote("changed");
    root.Save();
    EXPECT_EQ(ReadFileBytes(damaged), damagedBytes);
    // The order comes out right because the two groups in the tree stand for good1 and damaged,
    // and the unread line good2 follows them.
    EXPECT_EQ(ReadFileBytes(list), ListText({"[DBGroupList]", good1, damaged, good2}));
}

TEST_F(GroupTreeTest, SearchesOverGroupsAndDatabases)
{
    TMDBGroupList root(nullptr);
    auto* group = static_cast<TMDBGroup*>(root.AddNew());
    // "B" occurs in "B2.T" too: the second database's table is found
    // whichever comes first.
    for (const char* name : {"B", "B2"}) {
        auto* database = AddItem<TmBDEBase>(*group, 4100);
        database->SetName(name);
        auto* table = AddItem<TMBDETable>(*database->Tables());
        table->SetName("T");
        auto* query = AddItem<TMBDEQuery>(*database->Queries());
        query->SetName("Q");
        // Only the queries get a link; the tables keep their default, which is what lets the
        // filtered listing at the end tell them apart.
        query->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_RECORD_CODE);
    }
    // Found through the database's name rather than its position, so the pointer is still the
    // right one to expect after the databases are reordered.
    TMDataSet* b2Table = root.FindDatabase("B2")->Tables()->GetDataSet(0);
    EXPECT_EQ(root.FindDataSetObject("B2.T"), b2Table);
    // FindDataSet gives the same object through its MapDataSet base; the cast makes both sides the
    // same pointer type.
    EXPECT_EQ(root.FindDataSet("B2.T"), static_cast<MapDataSet*>(b2Table));
    // Puts B2 before B, so the same search is tried with the databases in both orders.
    group->Move(1, 0);
    EXPECT_EQ(root.FindDataSetObject("B2.T"), b2Table);
    EXPECT_EQ(root.FindDataSetObject("B.T"), root.FindDatabase("B")->Tables()->GetDataSet(0));
    // Names are compared with case, for databases and data sets alike in the path: "b" does not
    // find "B".
    EXPECT_EQ(root.FindDataSetObject("b.T"), nullptr);
    EXPECT_EQ(root.FindDatabase("b"), nullptr);

    TStringList all;
    all.Add("kept");
    root.ListDataSets(all, 0);
    // The listing appends to what the string list already holds. Databases come in their current
    // order, B2 first after the move, and each gives its tables before its queries.
    EXPECT_EQ(all.Text(), "kept\r\nB2.T\r\nB2.Q\r\nB.T\r\nB.Q\r\n");
    TStringList linked;
    root.ListDataSets(linked, 1);
    // With 0 all four data sets were listed; with 1 only the two queries linked by record code
    // remain.
    EXPECT_EQ(linked.Text(), "B2.Q\r\nB.Q\r\n");
}

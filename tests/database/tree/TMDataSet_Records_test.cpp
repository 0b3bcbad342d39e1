// Datasets of the tree at work over dBASE, Paradox and SQLite data: opening
// with the fields bound, the walk, record codes, read-only refusals, queries,
// column names and the field-change notice.

#include "tests/database/tree/DataSetFixture.h"

#include "platform/core/TStringList.h"
#include "platform/db/DataSource.h"
#include "database/tree/TMDBGroup.h"

namespace {

class DataSetRecords : public ParcelData {};

} // namespace

TEST_P(DataSetRecords, OpenBindsTheFieldsAndCloseUnbindsThem)
{
    EXPECT_FALSE(table->GetActive());
    // A closed dataset answers -1 for the count and the code, and true for Eof, so a loop that
    // runs until Eof does nothing on it.
    EXPECT_EQ(table->GetRecordCount(), -1);
    EXPECT_TRUE(table->GetEof());
    EXPECT_EQ(table->GetRecordCode(), -1);

    table->Open();
    ASSERT_TRUE(table->GetActive());
    EXPECT_EQ(table->GetRecordCount(), 4);
    EXPECT_NE(table->FieldByName("Имя")->BoundField(), nullptr);
    std::vector<std::string> names;
    // The walk yields the records in stored order. Other tests rely on it: Петров is record 2 and
    // Кузнецов the last of four.
    for (table->First(); !table->GetEof(); table->Next())
        names.push_back(Text(*table, "Имя"));
    EXPECT_EQ(names, (std::vector<std::string>{"Иванов", "Петров", "Сидоров", "Кузнецов"}));
    EXPECT_TRUE(table->CanModify());

    table->Close();
    EXPECT_FALSE(table->GetActive());
    EXPECT_EQ(table->FieldByName("Имя")->BoundField(), nullptr);
    EXPECT_EQ(table->GetRecordCount(), -1);

    table->SetActive(true);
    EXPECT_TRUE(table->GetActive()) << "MapDataSet's SetActive opens it too";
}

TEST_P(DataSetRecords, RecordCodesByLinkType)
{
    // Closed: GotoRecordCode opens, then goes.
    table->GotoRecordCode(7);
    ASSERT_TRUE(table->GetActive());
    EXPECT_EQ(table->GetRecordCode(), 7);
    EXPECT_EQ(Text(*table, "Имя"), "Петров");

    // Two records hold code 5. The jump must choose the earlier one, even though it starts from
    // record 2.
    table->GotoRecordCode(5);
    EXPECT_EQ(Text(*table, "Имя"), "Иванов") << "the first record with a repeated code";
    table->GotoRecordCode(9);
    EXPECT_EQ(Text(*table, "Имя"), "Кузнецов");
    table->GotoRecordCode(42);
    EXPECT_EQ(Text(*table, "Имя"), "Кузнецов") << "no such code: the record stays";

    // The type changes while the table is open, and the very next GetRecordCode already follows
    // it: the code is worked out from the link on each call, not fixed at opening.
    table->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_OBJECT_CODE);
    EXPECT_EQ(table->GetRecordCode(), -1) << "link type 1 has no record codes";

    table->MapLink().SetLinkType(TMapLinkInfo::LINK_NONE);
    table->Close();
    // With no link the number 7 is ignored: the table opens and stays on its first record, not on
    // Петров.
    table->GotoRecordCode(7);
    EXPECT_TRUE(table->GetActive()) << "link type 0 only opens";
    EXPECT_EQ(Text(*table, "Имя"), "Иванов");

    table->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_RECORD_CODE);
    // SetIndex(-1) takes the field out of its list and hands its ownership to the caller, so the
    // reset below is what deletes it. Field1 of the map link then names a field that no longer
    // exists, and jumps must leave the record where it is.
    std::unique_ptr<TMObject> gone = table->FieldByName("Код")->SetIndex(-1);
    gone.reset();
    EXPECT_EQ(table->GetRecordCode(), -1) << "the field of Field1 was deleted";
    table->GotoRecordCode(9);
    EXPECT_EQ(Text(*table, "Имя"), "Иванов");
}

TEST_P(DataSetRecords, TheCodeMapFollowsPostsInsertsAndDeletes)
{
    // This first jump makes the table build its map from codes to records. Without it the changes
    // below would meet no map that could go stale.
    table->GotoRecordCode(9);
    table->Edit();
    table->FieldByName("Код")->SetAsString("11");
    table->Post();
    // An unknown code leaves the dataset where it is, so a failed jump from the edited record
    // would look like a hit. Going to the first record beforehand makes the two differ; the later
    // First calls serve the same end.
    table->First();
    table->GotoRecordCode(11);
    EXPECT_EQ(Text(*table, "Имя"), "Кузнецов");
    table->First();
    table->GotoRecordCode(9);
    EXPECT_EQ(Text(*table, "Имя"), "Иванов") << "code 9 is gone";

    table->Insert();
    table->FieldByName("Код")->SetAsString("13");
    table->FieldByName("Имя")->SetAsString("Новиков");
    table->Post();
    table->First();
    table->GotoRecordCode(13);
    EXPECT_EQ(Text(*table, "Имя"), "Новиков");

    // Deleting record 2 shifts the records behind it by one. A map kept from before would then
    // lead code 13 to the wrong place.
    table->GotoRecordCode(7);
    table->Delete();
    table->GotoRecordCode(13);
    EXPECT_EQ(Text(*table, "Имя"), "Новиков") << "positions moved by the delete";
    table->GotoRecordCode(7);
    EXPECT_NE(table->GetRecordCode(), 7);

    // A change posted through the data-access dataset directly (as a
    // control does) drops the map as well.
    table->GotoRecordCode(13);
    table->GetDataSet()->Edit();
    table->GetDataSet()->FieldByName("KOD").SetAsText("21");
    table->GetDataSet()->Post();
    table->First();
    table->GotoRecordCode(21);
    EXPECT_EQ(Text(*table, "Имя"), "Новиков");
}

TEST_P(DataSetRecords, ReadOnlyRefusesChanges)
{
    // Collects the messages that the datasets would show, so their number, kind and text can be
    // compared. It has to exist before the calls that report.
    RecordingUi ui;
    table->Open();
    table->SetReadOnly(true);
    EXPECT_FALSE(table->GetActive()) << "changing the flag closes the dataset";
    EXPECT_TRUE(table->GetReadOnly());
    // SetReadOnly has closed the table, so it must be opened again before the refusals can be
    // tried on live records.
    table->Open();
    EXPECT_FALSE(table->CanModify());

    TReplaceInfo info;
    info.FindText = "ab";
    info.ReplaceText = "X";
    // The refusal comes as a result of 0 and a single warning, not as an exception. The name in
    // the text is the full one, base and table joined by a dot.
    EXPECT_EQ(table->SearchAndReplace(table->FieldByName("Улица"), info), 0);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(ui.Messages[0].Text, "Набор данных База.Участки изменять нельзя!");

    // Marking the record is refused quietly and the field keeps False, whereas a direct Edit below
    // throws.
    table->SetRecordLink(true);
    EXPECT_EQ(Text(*table, "Связь"), "False");
    EXPECT_THROW(table->Edit(), EDatabaseError);
    EXPECT_EQ(table->GetPageCount(), 3);
}

TEST_P(DataSetRecords, QueriesAreReadOnlyAndNeedTheirText)
{
    RecordingUi ui;
    TMQuery* query = AddQuery("");
    // Open reports the lack of a text as an error message and returns with the query closed; it
    // does not throw.
    query->Open();
    EXPECT_FALSE(query->GetActive());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(ui.Messages[0].Text, "Текст запроса не задан!");
    // The argument decides whether a failure is reported. With false the answer is the same but
    // the message count stays at 1.
    EXPECT_FALSE(query->CheckOpen(false));
    EXPECT_EQ(ui.Messages.size(), 1u) << "no message when not asked";

    const std::string from = GetParam() == Backend::Sqlite ? "parcels" : "\"" + tableName + "\"";
    // Of the codes 5, 7, 5 and 9 only 7 and 9 pass the condition, hence the two records below.
    query->SetSQL("SELECT KOD, NAME FROM " + from + " WHERE KOD > 5");
    query->Open();
    ASSERT_TRUE(query->GetActive());
    EXPECT_EQ(query->GetRecordCount(), 2);
    EXPECT_FALSE(query->CanModify());
    query->GotoRecordCode(9);
    EXPECT_EQ(Text(*query, "Имя"), "Кузнецов");

    TReplaceInfo info;
    info.FindText = "ов";
    EXPECT_EQ(query->SearchAndReplace(query->FieldByName("Имя"), info), 0);
    // The message about the missing text is still in the list, so the newest one is taken from its
    // end.
    EXPECT_EQ(ui.Messages.back().Text, "Набор данных База.Выборка изменять нельзя!");

    // The open query still holds the rows of the old text. Setting a new one closes it, and the
    // caller has to open it again to get all four rows.
    query->SetSQL("SELECT KOD FROM " + from);
    EXPECT_FALSE(query->GetActive()) << "a new text closes the query";
    EXPECT_TRUE(query->GetModified());
    query->Open();
    EXPECT_EQ(query->GetRecordCount(), 4);

    TStringList names;
    // The entry put in beforehand tells the two behaviours apart. The query has one column, so a
    // replaced list ends with 1 name and an extended one with 2.
    names.Add("kept");
    query->GetPhysicalFieldNames(names);
    if (GetParam() == Backend::Sqlite)
        EXPECT_EQ(names.Count(), 1) << "ADO replaces the list";
    else
        EXPECT_EQ(names.Count(), 2) << "BDE adds to it";
}

TEST_P(DataSetRecords, PhysicalFieldNamesOfAClosedTable)
{
    TStringList names;
    table->GetPhysicalFieldNames(names);
    EXPECT_FALSE(table->GetActive()) << "asking opens nothing";
    std::vector<std::string> got;
    for (int i = 0; i < names.Count(); ++i)
        got.push_back(names[i]);
    std::vector<std::string> expected = {"KOD", "NAME", "STREET", "LINKED", "DOC"};
    // The SQLite table has one more column, in front of the others. No field of the tree stands
    // for it, so GetFieldNames below still gives five names.
    if (GetParam() == Backend::Sqlite)
        expected.insert(expected.begin(), "ID");
    EXPECT_EQ(got, expected);

    TStringList fieldNames;
    // These are the names of the tree's fields, such as Код, not those of the columns, such as
    // KOD.
    table->GetFieldNames(fieldNames);
    EXPECT_EQ(fieldNames.Count(), 5);
    EXPECT_EQ(fieldNames[0], "Код");
}

TEST_P(DataSetRecords, DataChangesReachTheFieldChangeEvent)
{
    std::vector<TMField*> changed;
    table->OnFieldChange = [&](TMDataSet& sender, TMField* field) {
        EXPECT_EQ(&sender, table);
        changed.push_back(field);
    };
    table->Open();
    // Whatever opening the table reported is dropped, so that the checks below see only the
    // notices of the edit and the move.
    changed.clear();
    table->Edit();
    // The value is written past the tree, under the column name NAME. The event must still name
    // the tree's field bound to that column.
    table->GetDataSet()->FieldByName("NAME").SetAsText("Орлов");
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), table->FieldByName("Имя"));
    // The edit is dropped first, so that the move to the next record has nothing to post.
    table->Cancel();
    table->Next();
    EXPECT_EQ(changed.back(), nullptr) << "a record move names no field";
}

INSTANTIATE_PARCELS(DataSetRecords);

TEST(TMDataSetPages, ThreePagesWithTheirCaptionsAndImages)
{
    TMBDETable table(nullptr);
    ASSERT_EQ(table.GetPageCount(), 3);
    // Pages are listed by position, but captions and images are asked for by page id: position 1
    // has id 256, and 256 gives the caption and image 1.
    const int ids[] = {1, 256, 257};
    const char* captions[] = {"Свойства", "Поля данных", "Данные"};
    const int images[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.GetPageId(i), ids[i]);
        EXPECT_EQ(table.GetPageCaption(ids[i]), captions[i]);
        EXPECT_EQ(table.GetPageImageIndex(ids[i]), images[i]);
    }
    // Positions run from 0 to 2; the one past the end gives -1, not an error.
    EXPECT_EQ(table.GetPageId(3), -1);
    EXPECT_EQ(table.GetFullName(), table.GetName()) << "no owner";
}

TEST(TMDataSetKinds, WithoutDataAccessAnswersAsClosed)
{
    // The plain table class has no data-access dataset behind it, only a data source. Each call
    // below has to cope with the null dataset and answer as a closed one does.
    TMTable table(nullptr);
    EXPECT_EQ(table.GetDataSet(), nullptr);
    EXPECT_NE(table.GetDataSource(), nullptr);
    table.First();
    EXPECT_TRUE(table.GetEof());
    EXPECT_EQ(table.GetRecordCount(), -1);
    EXPECT_FALSE(table.Locate("A", 1));
    EXPECT_FALSE(table.Lookup("A", 1, "B").isValid());
    EXPECT_FALSE(table.CanModify());
}

TEST(TMBDETable, ATableNameWithAPathReachesNoFileOutsideTheFolder)
{
    TempDir dir;
    TempDir other;
    // The file does exist, but in a folder other than the one the base points to. The failure to
    // open therefore comes from how the name is resolved, not from a missing file.
    CreateTable(other.File("secret.dbf"), {{"A", FieldKind::Integer, 6, 0}});
    TmBDEBase base(nullptr);
    base.SetAliasName(dir.Path());
    auto* table = static_cast<TMBDETable*>(base.Tables()->AddNew());
    table->SetTableName(other.File("secret.dbf"));
    EXPECT_THROW(table->Open(), EDatabaseError);
    EXPECT_FALSE(table->GetActive());
}

// A group file written by the group's own writer and read back: the datasets
// read from it reach their table and query and their record codes.
TEST(TMDataSetLoaded, FromAGroupFileReachTheirRowsAndCodes)
{
    TempDir dir;
    CreateTable(dir.File("lots.dbf"), {{"KOD", FieldKind::Integer, 6, 0}, {"NAME", FieldKind::String, 20, 0}});
    {
        TableDataSet data(dir.File("lots.dbf"));
        data.Open();
        for (const char* row : {"3 Первый", "8 Второй"}) {
            // The code is one digit and a space follows it, so the name starts at byte 2. Rows
            // with longer codes would need another split.
            std::string text(row);
            data.Append();
            data.Fields(0).SetAsText(text.substr(0, 1));
            data.Fields(1).SetAsText(text.substr(2));
            data.Post();
        }
    }
    const std::string groupFile = dir.File("group.dbg");
    {
        // The group that writes the file is gone at the end of this block, so what is checked
        // below can only come from the file.
        TMDBGroup group(nullptr);
        auto* base = static_cast<TmBDEBase*>(group.AddNewByCode(4100));
        base->SetName("Кадастр");
        base->SetAliasName(dir.Path());
        auto* table = static_cast<TMBDETable*>(base->Tables()->AddNewByCode(4117));
        table->SetName("Участки");
        // The name has no extension here, yet the table must find lots.dbf.
        table->SetTableName("lots");
        auto* query = static_cast<TMBDEQuery*>(base->Queries()->AddNewByCode(4118));
        query->SetName("Крупные");
        query->SetSQL("SELECT KOD, NAME FROM lots WHERE KOD > 5");
        // The casts give both pointers one type, which the braced list needs. Both datasets get
        // the same fields and link, so one jump by code works on either.
        for (TMDataSet* dataSet : {static_cast<TMDataSet*>(table), static_cast<TMDataSet*>(query)}) {
            auto* code = static_cast<TMField*>(dataSet->Fields().AddNewByCode(4115));
            code->SetName("Код");
            code->SetDataName("KOD");
            auto* name = static_cast<TMField*>(dataSet->Fields().AddNewByCode(4115));
            name->SetName("Имя");
            name->SetDataName("NAME");
            dataSet->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_RECORD_CODE);
            dataSet->MapLink().SetField1("Код");
        }
        group.SaveToFile(groupFile);
    }
    TMDBGroup loaded(nullptr);
    loaded.LoadFromFile(groupFile);
    // A failed load is asked for through this flag, so it is checked before any dataset is looked
    // up.
    ASSERT_FALSE(loaded.LoadFailed());
    TMDataSet* table = loaded.FindDataSet("Кадастр.Участки");
    TMDataSet* query = loaded.FindDataSet("Кадастр.Крупные");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(query, nullptr);
    table->GotoRecordCode(8);
    EXPECT_EQ(table->FieldByName("Имя")->GetAsString(), "Второй");
    // Neither dataset was opened by hand: each jump opens its own. Of the codes 3 and 8 only 8
    // passes the query's condition, hence the count of 1 below.
    query->CardData().GotoRecordCode(8);
    EXPECT_EQ(query->CardData().GetRecordCode(), 8);
    EXPECT_EQ(query->GetRecordCount(), 1);
    EXPECT_FALSE(query->CanModify());
}

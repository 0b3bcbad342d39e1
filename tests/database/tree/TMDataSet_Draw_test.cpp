// The draw cursor of a dataset: the map draw and the record conditions move
// through records without moving, or posting, the dataset that the record
// view edits, and they see a change posted through it at once.

#include "tests/database/tree/DataSetFixture.h"

#include "database/tree/TMViewForm.h"
#include "mapmodel/map/TMapDrawParams.h"

namespace {

// Reaches one and the same table in two ways, through its cursor and through its drawing
// interface, so a test can move the one and check what the other reports.
class DataSetDrawCursor : public ParcelData {
protected:
    DBCardDataSet& Cursor() { return table->CardData(); }
    DataSetDrawing& Drawing() { return *table; }
};

} // namespace

TEST_P(DataSetDrawCursor, MovesWithoutMovingTheDataSet)
{
    table->Open();
    // Record 2 holds code 7. Both codes the cursor visits below, 9 and 5, differ from it, so a
    // cursor that dragged the dataset along would show.
    table->Next();
    Cursor().GotoRecordCode(9);
    EXPECT_EQ(Cursor().GetRecordCode(), 9);
    Cursor().GotoRecordCode(5);
    EXPECT_EQ(Cursor().GetRecordCode(), 5);
    EXPECT_EQ(table->GetRecordCode(), 7) << "the dataset stays on its record";
    EXPECT_EQ(Text(*table, "Имя"), "Петров");
}

TEST_P(DataSetDrawCursor, OpensAClosedDataSet)
{
    // Nothing opened the table before this: the jump itself opens it and leaves the dataset on its
    // first record, code 5, while the cursor stands on 9.
    Cursor().GotoRecordCode(9);
    EXPECT_TRUE(table->GetActive());
    EXPECT_EQ(Cursor().GetRecordCode(), 9);
    EXPECT_EQ(table->GetRecordCode(), 5);
    table->Close();
    EXPECT_EQ(Cursor().GetRecordCode(), -1) << "closed with the dataset";
}

TEST_P(DataSetDrawCursor, SeesAChangePostedThroughTheDataSet)
{
    table->Open();
    // The cursor looks up a code before the change, so the later jumps also show that nothing it
    // remembers from here outlives the post.
    Cursor().GotoRecordCode(7);
    ASSERT_EQ(Cursor().GetRecordCode(), 7);

    table->GotoRecordCode(7);
    table->Edit();
    table->FieldByName("Код")->SetAsString("17");
    table->Post();
    Cursor().GotoRecordCode(17);
    EXPECT_EQ(Cursor().GetRecordCode(), 17);
    Cursor().GotoRecordCode(7);
    // Code 7 now belongs to no record. The test fixes only that the cursor does not report it, not
    // where the cursor is left.
    EXPECT_NE(Cursor().GetRecordCode(), 7);

    table->Insert();
    table->FieldByName("Код")->SetAsString("30");
    table->Post();
    Cursor().GotoRecordCode(30);
    EXPECT_EQ(Cursor().GetRecordCode(), 30) << "an inserted record";
}

TEST_P(DataSetDrawCursor, ADrawDuringAnEditNeitherPostsNorMoves)
{
    table->Open();
    table->Next();
    table->Edit();
    table->FieldByName("Имя")->SetAsString("Набранное");

    // Between DisableControls and EnableControls the tree's fields read the cursor's record
    // instead of the dataset's, which is how a draw gets its values while an edit is open.
    Drawing().DisableControls();
    // Code 42 has no record, so that jump leaves the cursor on the record of code 7, the same one
    // that is being edited.
    for (int code : {9, 5, 7, 42}) {
        Cursor().GotoRecordCode(code);
        if (code == 9)
            EXPECT_EQ(Text(*table, "Имя"), "Кузнецов") << "the draw reads its own record";
    }
    std::string text;
    // The stored name comes back, not the typed one: the cursor does not see the edit before Post.
    EXPECT_TRUE(table->FieldText("Имя", text));
    EXPECT_EQ(text, "Петров") << "record 7, the cursor's";
    Drawing().EnableControls();

    EXPECT_EQ(table->GetDataSet()->State(), DataSetState::Edit);
    EXPECT_EQ(table->GetDataSet()->RecNo(), 2);
    EXPECT_EQ(Text(*table, "Имя"), "Набранное") << "the fields are the dataset's again";
    EXPECT_EQ(StoredNames()[1], "Петров") << "nothing was posted";
    table->Post();
    EXPECT_EQ(StoredNames()[1], "Набранное");
}

TEST_P(DataSetDrawCursor, FieldTextReadsTheCursorsRecord)
{
    std::string text;
    EXPECT_FALSE(table->FieldText("Нет такого", text));
    table->Open();
    Cursor().GotoRecordCode(9);
    EXPECT_TRUE(table->FieldText("Имя", text));
    EXPECT_EQ(text, "Кузнецов");
    // Without DisableControls the fields still read the dataset's record, although FieldText has
    // just read the cursor's.
    EXPECT_EQ(Text(*table, "Имя"), "Иванов");
}

TEST_P(DataSetDrawCursor, AQueryCursorReadsTheSameRows)
{
    const std::string from = GetParam() == Backend::Sqlite ? "parcels" : "\"" + tableName + "\"";
    TMQuery* query = AddQuery("SELECT KOD, NAME FROM " + from);
    DBCardDataSet& cursor = query->CardData();
    cursor.GotoRecordCode(9);
    ASSERT_TRUE(query->GetActive());
    EXPECT_EQ(cursor.GetRecordCode(), 9);
    EXPECT_EQ(query->GetRecordCode(), 5);

    // Rows added to the table appear after the query runs again.
    table->Open();
    table->Insert();
    table->FieldByName("Код")->SetAsString("30");
    table->Post();
    // The query fetched its rows at the first jump, before the insert, so code 30 is unknown to it
    // until Refresh.
    cursor.GotoRecordCode(30);
    EXPECT_NE(cursor.GetRecordCode(), 30);
    query->Refresh();
    cursor.GotoRecordCode(30);
    EXPECT_EQ(cursor.GetRecordCode(), 30);

    TMQuery* empty = AddQuery("");
    empty->CardData().GotoRecordCode(9);
    EXPECT_FALSE(empty->GetActive()) << "a query without text stays closed, silently";
}

TEST_P(DataSetDrawCursor, FirstViewFormNeedsAForm)
{
    TMapDrawParams request;
    EXPECT_EQ(table->FirstViewForm(request), nullptr);
    table->ViewForms().AddNew();
    EXPECT_NE(table->FirstViewForm(request), nullptr);
}

INSTANTIATE_PARCELS(DataSetDrawCursor);

// A table the dataset holds exclusively cannot be opened a second time: the
// draw is told once per opening, and the dataset is left alone.
TEST(TMDataSetDrawCursorExclusive, ReportsOnceThatItCannotReadTheTable)
{
    TempDir dir;
    CreateTable(dir.File("lots.dbf"), {{"KOD", FieldKind::Integer, 6, 0}});
    {
        // The writer lives in its own block, so it is destroyed and lets go of the file before the
        // exclusive open.
        TableDataSet data(dir.File("lots.dbf"));
        data.Open();
        data.Append();
        data.Fields(0).SetAsText("4");
        data.Post();
    }
    TmBDEBase base(nullptr);
    base.SetAliasName(dir.Path());
    auto* table = static_cast<TMBDETable*>(base.Tables()->AddNewByCode(4117));
    table->SetTableName("lots.dbf");
    table->SetExclusive(true);
    auto* code = static_cast<TMField*>(table->Fields().AddNewByCode(4115));
    code->SetName("Код");
    code->SetDataName("KOD");
    table->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_RECORD_CODE);
    table->MapLink().SetField1("Код");
    table->Open();

    // The cursor needs its own opening of the table, which the exclusive one refuses. The first
    // jump throws, the second stays silent, and Close followed by Open makes the next jump report
    // again.
    EXPECT_THROW(table->CardData().GotoRecordCode(4), EDatabaseError);
    EXPECT_NO_THROW(table->CardData().GotoRecordCode(4)) << "told once";
    EXPECT_EQ(table->CardData().GetRecordCode(), -1) << "no card is drawn from rows it cannot read";
    EXPECT_EQ(table->GetRecordCode(), 4);
    table->Close();
    table->Open();
    EXPECT_THROW(table->CardData().GotoRecordCode(4), EDatabaseError) << "told again after reopening";
}

/*
 * Checks how table files behave when used through TableDataSet, after first checking field type
 * names and the conversion between value texts and variants. The main fixture writes three records
 * with the lower-level Table class, and each of its tests runs once on a .dbf and once on a .db
 * file. The tests then open a dataset, move, search, edit, post or cancel, and compare its answers
 * with the records, with the raw bytes of the table and memo files, or with a fresh Table. The
 * last tests cover what differs by format: field widths and decimals in dBase, binary and
 * self-numbering fields in Paradox.
 */
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"

#include "tests/platform/db/DbfCrossCheck.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>


namespace {

// Repeats through QString, so a Cyrillic piece is handled as characters and comes back as UTF-8:
// 600 times "я" gives 1200 bytes.
std::string Repeat(const char* piece, int times) { return QString(piece).repeated(times).toStdString(); }

// ---------------------------------------------------------------------------
// Field types and value forms

TEST(FieldTypesTest, NamesAndNumbers)
{
    // Each number must survive the way to its name and back, which also proves that no two numbers
    // share a name.
    for (int n = 0; n < FieldTypeCount; ++n)
        EXPECT_EQ(FieldTypeByName(FieldTypeName(n)), n) << n;
    const std::pair<int, const char*> rows[] = {
        {0, "Unknown"}, {8, "BCD"}, {12, "Bytes"}, {15, "Blob"}, {16, "Memo"}, {19, "ParadoxOle"},
        {20, "DBaseOle"}, {25, "Largeint"}, {29, "DataSet"}, {36, "TimeStamp"}, {37, "FMTBcd"},
    };
    for (const auto& [n, name] : rows)
        EXPECT_EQ(FieldTypeName(n), name);
    // Blanks and tabs around a name are ignored but its case counts: "memo" is not "Memo" and
    // falls back to 0, the number of Unknown.
    EXPECT_EQ(FieldTypeByName("  Memo \t"), 16);
    EXPECT_EQ(FieldTypeByName("memo"), 0);
    EXPECT_EQ(FieldTypeByName(""), 0);
    // 37 is still a type, 38 and -1 are not. An unknown number gives an empty name or
    // FieldType::Unknown, never an exception.
    EXPECT_EQ(FieldTypeName(38), "");
    EXPECT_EQ(FieldTypeName(-1), "");
    EXPECT_EQ(FieldTypeFromNumber(200), FieldType::Unknown);
}

// Pins the numbers one by one, so that reordering either enum shows up. The numbers have a gap: 13
// is given by none of the kinds listed.
TEST(FieldTypesTest, EngineKindsGiveTheTypeOfTheSameName)
{
    const std::pair<FieldKind, int> rows[] = {
        {FieldKind::Unknown, 0},   {FieldKind::String, 1},     {FieldKind::SmallInt, 2},
        {FieldKind::Integer, 3},   {FieldKind::Word, 4},       {FieldKind::Boolean, 5},
        {FieldKind::Float, 6},     {FieldKind::Currency, 7},   {FieldKind::BCD, 8},
        {FieldKind::Date, 9},      {FieldKind::Time, 10},      {FieldKind::DateTime, 11},
        {FieldKind::Bytes, 12},    {FieldKind::AutoInc, 14},   {FieldKind::Blob, 15},
        {FieldKind::Memo, 16},     {FieldKind::Graphic, 17},   {FieldKind::FormattedMemo, 18},
        {FieldKind::ParadoxOle, 19}, {FieldKind::DBaseOle, 20},
    };
    for (const auto& [kind, number] : rows)
        EXPECT_EQ(static_cast<int>(FieldTypeOfKind(kind)), number) << number;
}

TEST(FieldTypesTest, ValueTextsRoundTrip)
{
    struct Row {
        FieldType Type;
        const char* Text;   // as parsed
        const char* Shown;  // as formatted back
    };
    // The shown text is a normal form: Float drops trailing zeros, Currency keeps two decimals,
    // and a date is read day first or year first but written day first. 9000000000 does not fit 32
    // bits. 02:30 on 31.03.2024 is an hour that Central European clocks skip, so a detour through
    // local time there could shift it.
    const Row rows[] = {
        {FieldType::Integer, " -42 ", "-42"},
        {FieldType::Smallint, "32767", "32767"},
        {FieldType::Largeint, "9000000000", "9000000000"},
        {FieldType::Float, "12.50", "12.5"},
        {FieldType::Float, "0.1", "0.1"},
        {FieldType::Currency, "3.5", "3.50"},
        {FieldType::Boolean, "true", "True"},
        {FieldType::Boolean, "N", "False"},
        {FieldType::Date, "05.11.2003", "05.11.2003"},
        {FieldType::Date, "2003-11-05", "05.11.2003"},
        {FieldType::Time, "07:05:09", "07:05:09"},
        {FieldType::DateTime, "31.12.1999 23:59:58", "31.12.1999 23:59:58"},
        {FieldType::DateTime, "2024-03-31 02:30:00", "31.03.2024 02:30:00"},
        {FieldType::String, "Ёлка", "Ёлка"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FormatFieldValue(r.Type, ParseFieldValue(r.Type, r.Text)), r.Shown) << r.Text;
    // Empty or blank text is no error: it gives an invalid QVariant, which is how a null value is
    // expressed.
    EXPECT_FALSE(ParseFieldValue(FieldType::Integer, "").isValid());
    EXPECT_FALSE(ParseFieldValue(FieldType::Date, "   ").isValid());

    // Each text breaks one rule: 40000 exceeds the 16-bit limit of 32767, 3000000000 the 32-bit
    // limit of 2147483647, Word has no sign, the decimal mark is a point, and 31 February and hour
    // 25 do not exist.
    const std::pair<FieldType, const char*> bad[] = {
        {FieldType::Integer, "12a"},       {FieldType::Integer, "1.5"},   {FieldType::Smallint, "40000"},
        {FieldType::Word, "-1"},           {FieldType::Integer, "3000000000"}, {FieldType::Float, "1,5"},
        {FieldType::Date, "31.02.2001"},   {FieldType::Time, "25:00:00"}, {FieldType::Boolean, "может быть"},
    };
    for (const auto& [type, text] : bad)
        EXPECT_THROW(ParseFieldValue(type, text), EDatabaseError) << text;
}

// ---------------------------------------------------------------------------
// Datasets over both engines

std::vector<FieldDef> SampleFields()
{
    // The order matters: SetUp fills the fields by index 0 to 5, and the first test checks types
    // and sizes by the same indexes.
    return {
        {"NAME", FieldKind::String, 20, 0},  {"CODE", FieldKind::Integer, 6, 0},
        {"AREA", FieldKind::Float, 10, 2},   {"BORN", FieldKind::Date, 8, 0},
        {"OK", FieldKind::Boolean, 1, 0},    {"NOTE", FieldKind::Memo, 10, 0},
    };
}

// One record with most values as text, the form SetFieldText takes. An empty text stands for null,
// as the tests on BORN and NOTE of record 2 show.
struct Sample {
    const char* Name;
    int Code;
    const char* Area;
    const char* Born;
    const char* Ok;
    const char* Note;
};

// CODE equals the record number, which the Locate test uses to check its position. The first two
// names begin with the same word, differing in the case of its first letter, so that searches with
// and without case give different records.
const Sample Records[] = {
    {"Улица Ленина", 1, "12.5", "05.11.2003", "True", "первое примечание"},
    {"улица Мира", 2, "7.25", "", "False", ""},
    {"Садовая", 3, "100", "01.01.2000", "True", "третье"},
};

// The memo file beside a table, whose bytes must not change either.
std::string MemoFileOf(const std::string& table)
{
    // Swaps the extension: parcels.dbf gives parcels.dbt, and parcels.db gives parcels.mb.
    // Anything that does not end in .dbf is treated as Paradox.
    return table.substr(0, table.rfind('.')) + (table.ends_with(".dbf") ? ".dbt" : ".mb");
}

// The parameter is the file extension, and the extension alone decides which engine the test runs
// on.
class TableDataSetTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        FFile = FDir.File(std::string("parcels") + GetParam());
        CreateTable(FFile, SampleFields());
        // The records are written through Table and not through the dataset, so a fault in the
        // dataset's own writing cannot spoil the starting data.
        std::unique_ptr<Table> t = MakeTable(FFile);
        t->Open();
        for (const Sample& s : Records) {
            t->Append();
            t->SetFieldText(0, s.Name);
            t->SetFieldText(1, std::to_string(s.Code));
            t->SetFieldText(2, s.Area);
            t->SetFieldText(3, s.Born);
            t->SetFieldText(4, s.Ok);
            t->SetFieldText(5, s.Note);
            t->Post();
        }
        // Closed before the test body starts, so that this table does not stand in the way of a
        // test that opens the file exclusively.
        t->Close();
    }

    // Both files as one string. Comparing it before and after shows that not a single byte
    // changed, in the memo file either.
    std::string Files() const { return ReadFileBytes(FFile) + "|" + ReadFileBytes(MemoFileOf(FFile)); }

    // Walks the whole dataset and leaves it at the end, with Eof set; a caller that needs its old
    // position must move back itself.
    std::vector<std::string> Names(DataSet& ds)
    {
        std::vector<std::string> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(ds.FieldByName("NAME").AsText());
        return out;
    }

    TempDir FDir;
    std::string FFile;
};

TEST_P(TableDataSetTest, OpensWithTypedFieldsAndWalks)
{
    TableDataSet ds(FFile);
    // A closed dataset can be asked for its state and answers as if empty, but moving in it is an
    // error.
    EXPECT_FALSE(ds.Active());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_THROW(ds.Next(), EDatabaseError);
    ds.Open();
    ASSERT_EQ(ds.FieldCount(), 6);
    EXPECT_EQ(ds.Fields(0).DataType(), FieldType::String);
    EXPECT_EQ(ds.Fields(0).Size(), 20);
    EXPECT_EQ(ds.Fields(1).TypeNumber(), 3);
    EXPECT_EQ(ds.Fields(2).TypeNumber(), 6);
    EXPECT_EQ(ds.Fields(2).Precision(), GetParam() == std::string(".dbf") ? 2 : -1); // a binary real fixes none
    EXPECT_EQ(ds.Fields(3).DataType(), FieldType::Date);
    EXPECT_EQ(ds.Fields(4).DataType(), FieldType::Boolean);
    EXPECT_EQ(ds.Fields(5).DataType(), FieldType::Memo);
    EXPECT_EQ(ds.Fields(1).Alignment(), FieldAlignment::Right);
    EXPECT_EQ(ds.Fields(0).Alignment(), FieldAlignment::Left);
    // Three ways to miss a field: a bad index throws ERangeError, FindField answers nullptr and
    // FieldByName throws EDatabaseError. Names are found without regard to case, and the result is
    // the same object that Fields gives.
    EXPECT_THROW(ds.Fields(6), ERangeError);
    EXPECT_EQ(ds.FindField("area"), &ds.Fields(2));
    EXPECT_EQ(ds.FindField("nothing"), nullptr);
    EXPECT_THROW(ds.FieldByName("nothing"), EDatabaseError);
    ds.Fields(0).SetDisplayLabel("Название");
    EXPECT_EQ(ds.Fields(0).DisplayLabel(), "Название");
    // Without a label of its own a field shows its name.
    EXPECT_EQ(ds.Fields(1).DisplayLabel(), "CODE");

    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(Names(ds), (std::vector<std::string>{"Улица Ленина", "улица Мира", "Садовая"}));
    // The walk ended when Next could go no further: Eof is set while the record number stays at 3,
    // the last record.
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    // Stepping back from the end goes to record 2, not to 3, because the last record was still the
    // current one. The move clears Eof.
    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_FALSE(ds.Eof());
    // The first of these calls reaches record 1, and the second cannot move and sets Bof.
    ds.Prior();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    // A number past the end is cut to the last record, and the answer is the record reached.
    EXPECT_EQ(ds.MoveTo(99), 3);

    ds.First();
    EXPECT_EQ(ds.FieldByName("CODE").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(ds.FieldByName("AREA").AsFloat(), 12.5);
    // The dBase field is declared with two decimals and pads to them; the Paradox real has no
    // fixed number of decimals.
    EXPECT_EQ(ds.FieldByName("AREA").AsText(), GetParam() == std::string(".dbf") ? "12.50" : "12.5");
    EXPECT_EQ(ds.FieldByName("BORN").AsDateTime().date(), QDate(2003, 11, 5));
    EXPECT_EQ(ds.FieldByName("BORN").AsText(), "05.11.2003");
    EXPECT_TRUE(ds.FieldByName("OK").AsBoolean());
    EXPECT_EQ(ds.FieldByName("OK").AsVariant(), QVariant(true));
    EXPECT_EQ(ds.FieldByName("NOTE").AsText(), "первое примечание");
    EXPECT_EQ(ds.FieldByName("CODE").AsVariant().typeId(), QMetaType::Int);
    EXPECT_THROW(ds.FieldByName("NAME").AsInteger(), EDatabaseError);
    ds.Next();
    EXPECT_TRUE(ds.FieldByName("BORN").IsNull());
    EXPECT_TRUE(ds.FieldByName("NOTE").IsNull());
    // A stored False is a value and must not be taken for null, unlike the empty date and memo of
    // the same record.
    EXPECT_FALSE(ds.FieldByName("OK").IsNull());
    EXPECT_FALSE(ds.FieldByName("BORN").AsDateTime().isValid());
    EXPECT_EQ(ds.FieldByName("BORN").AsText(), "");

    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_TRUE(ds.Eof());
}

TEST_P(TableDataSetTest, LocateWithEachOption)
{
    TableDataSet ds(FFile);
    ds.Open();
    // One search and its outcome. Keys holds a single value, or a list with one value for each
    // name in Fields.
    struct Row {
        const char* Fields;
        QVariant Keys;
        LocateOptions Options;
        int Found; // 0: not found, the current record stays
    };
    // With no options a text must match in full and in case, so "Улица" finds nothing. As a
    // partial key it finds record 1, and "улица" finds record 2. Keys are converted to the field's
    // type: "2" matches CODE 2, while "два" is simply not found. An invalid QVariant looks for a
    // null, here the empty date of record 2.
    const Row rows[] = {
        {"NAME", QString("Садовая"), 0, 3},
        {"NAME", QString("садовая"), 0, 0},
        {"NAME", QString("садовая"), LocateCaseInsensitive, 3},
        {"name", QString("УЛИЦА МИРА"), LocateCaseInsensitive, 2},
        {"NAME", QString("Улица"), 0, 0},
        {"NAME", QString("Улица"), LocatePartialKey, 1},
        {"NAME", QString("улица"), LocatePartialKey, 2},
        {"NAME", QString("УЛИЦА М"), LocatePartialKey | LocateCaseInsensitive, 2},
        {"CODE", 3, 0, 3},
        {"CODE", QString("2"), 0, 2},
        {"CODE", QString("два"), 0, 0},
        {"AREA", 7.25, 0, 2},
        {"BORN", QDate(2000, 1, 1), 0, 3},
        {"BORN", QString("05.11.2003"), 0, 1},
        {"BORN", QVariant(), 0, 2},
        {"OK", false, 0, 2},
        {"NAME;CODE", QVariantList{QString("Садовая"), 3}, 0, 3},
        {"NAME; CODE", QVariantList{QString("Садовая"), 1}, 0, 0},
        {"OK;AREA", QVariantList{true, 100}, 0, 3},
    };
    for (const Row& r : rows) {
        // Starting from record 1 makes a miss visible, as the position must then still be 1. It
        // also shows that the search includes the current record, since some rows expect to find
        // 1.
        ds.MoveTo(1);
        const bool found = ds.Locate(r.Fields, r.Keys, r.Options);
        EXPECT_EQ(found, r.Found > 0) << r.Fields << " " << r.Keys.toString().toStdString();
        EXPECT_EQ(ds.RecNo(), r.Found > 0 ? r.Found : 1) << r.Fields << " " << r.Keys.toString().toStdString();
        // CODE equals the record number, so this proves that the field values belong to the
        // position reported.
        EXPECT_EQ(ds.FieldByName("CODE").AsInteger(), ds.RecNo());
    }
    // A wrong call throws instead of answering false: an unknown field, or two field names with a
    // single value that is not a list.
    EXPECT_THROW(ds.Locate("NOPE", 1), EDatabaseError);
    EXPECT_THROW(ds.Locate("NAME;CODE", QString("x")), EDatabaseError);
}

TEST_P(TableDataSetTest, LookupLeavesTheCurrentRecord)
{
    TableDataSet ds(FFile);
    ds.Open();
    ds.MoveTo(2);
    EXPECT_EQ(ds.Lookup("CODE", 3, "NAME"), QVariant(QString("Садовая")));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("NAME").AsText(), "улица Мира");
    // Several result fields come back as a list in the order asked for; a single one comes back as
    // a plain value.
    const QVariant both = ds.Lookup("NAME", QString("Улица Ленина"), "CODE;BORN");
    EXPECT_EQ(both.toList(), (QVariantList{1, QDate(2003, 11, 5)}));
    // No match gives an invalid QVariant.
    EXPECT_FALSE(ds.Lookup("CODE", 9, "NAME").isValid());
    EXPECT_FALSE(ds.Lookup("NAME", QString("садовая"), "CODE").isValid()); // exact only
    EXPECT_EQ(ds.RecNo(), 2);

    // A pending insert is posted first; the posted record stays current.
    ds.Insert();
    ds.FieldByName("NAME").SetAsText("Четвёртая");
    EXPECT_EQ(ds.Lookup("CODE", 1, "NAME"), QVariant(QString("Улица Ленина")));
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 4);
    // The insert began at record 2, but a new record is stored at the end and so becomes number 4.
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(ds.FieldByName("NAME").AsText(), "Четвёртая");
}

TEST_P(TableDataSetTest, EditPostAndCancel)
{
    TableDataSet ds(FFile);
    ds.Open();
    ds.MoveTo(2);
    EXPECT_THROW(ds.FieldByName("AREA").SetAsFloat(1), EDatabaseError); // browse state
    const std::string before = Files();
    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    ds.FieldByName("AREA").SetAsFloat(8.75);
    ds.FieldByName("BORN").SetAsText("2021-06-01");
    EXPECT_EQ(ds.FieldByName("AREA").AsText(), "8.75");          // the buffer's value
    // Text that cannot be converted is refused when it is set, not only at Post.
    EXPECT_THROW(ds.FieldByName("CODE").SetAsText("xx"), EDatabaseError);
    EXPECT_EQ(ds.FieldByName("CODE").AsInteger(), 2);            // a refused value changes nothing
    ds.Cancel();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_DOUBLE_EQ(ds.FieldByName("AREA").AsFloat(), 7.25);
    // Edits live in a buffer until Post, so Cancel has nothing to undo in the files.
    EXPECT_EQ(Files(), before);

    ds.Edit();
    ds.FieldByName("AREA").SetAsFloat(8.75);
    ds.FieldByName("BORN").SetAsDateTime(QDateTime(QDate(2021, 6, 1), QTime(0, 0)));
    ds.FieldByName("NOTE").SetAsText("новое примечание");
    ds.FieldByName("OK").Clear();
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Close();

    // Read back through a Table opened afresh after Close, so the values come from the file and
    // not from the dataset's buffer.
    std::unique_ptr<Table> t = MakeTable(FFile);
    t->Open();
    t->GotoRecord(2);
    EXPECT_EQ(t->FieldTextByName("AREA"), GetParam() == std::string(".dbf") ? "8.75" : "8.75");
    EXPECT_EQ(t->FieldTextByName("BORN"), "01.06.2021");
    EXPECT_EQ(t->FieldTextByName("NOTE"), "новое примечание");
    EXPECT_EQ(t->FieldTextByName("OK"), "");
    EXPECT_EQ(t->FieldTextByName("NAME"), "улица Мира");
}

TEST_P(TableDataSetTest, CancelledInsertLeavesBothFilesByteForByte)
{
    const std::string before = Files();
    {
        TableDataSet ds(FFile);
        ds.Open();
        ds.Insert();
        EXPECT_EQ(ds.State(), DataSetState::Insert);
        EXPECT_TRUE(ds.FieldByName("NAME").IsNull());
        ds.FieldByName("NAME").SetAsText("Новая");
        // A long memo would make the memo file grow if the text were stored when set instead of at
        // Post.
        ds.FieldByName("NOTE").SetAsText(std::string(900, 'z'));
        EXPECT_EQ(ds.RecordCount(), 3); // nothing written yet
        EXPECT_EQ(Files(), before);
        ds.Cancel();
        EXPECT_EQ(ds.RecordCount(), 3);
        // The record that was current before Insert is current again after Cancel.
        EXPECT_EQ(ds.RecNo(), 1);
        // An insert left untouched is dropped when the dataset moves on or closes.
        ds.Append();
        ds.Next();
        ds.Insert();
        // This insert does hold a value, but the dataset goes out of scope without a Post, and the
        // comparison below expects no trace of it.
        ds.FieldByName("CODE").SetAsInteger(9);
    }
    EXPECT_EQ(Files(), before);
}

TEST_P(TableDataSetTest, InsertPostsAtTheEnd)
{
    TableDataSet ds(FFile);
    ds.Open();
    ds.MoveTo(2);
    ds.Insert();
    ds.FieldByName("NAME").SetAsText("Новая");
    ds.FieldByName("CODE").SetAsInteger(4);
    // Far longer than the 10 given as the size of the memo field, so the text must come back whole
    // from the memo file.
    ds.FieldByName("NOTE").SetAsText("длинное " + Repeat("я", 600));
    ds.Next(); // moving posts
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 4);
    ds.Last();
    EXPECT_EQ(ds.FieldByName("NAME").AsText(), "Новая");
    // Reopening makes the checks that follow read what was stored.
    ds.Close();
    ds.Open();
    ASSERT_TRUE(ds.Locate("CODE", 4));
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(ds.FieldByName("NOTE").AsText(), "длинное " + Repeat("я", 600));
    EXPECT_TRUE(ds.FieldByName("BORN").IsNull());
}

TEST_P(TableDataSetTest, DeleteAndRefresh)
{
    TableDataSet ds(FFile);
    ds.Open();
    ds.MoveTo(2);
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 2);
    // The records behind a deleted one move up: record 3 becomes number 2 and is now current.
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("NAME").AsText(), "Садовая");
    ds.Delete(); // the last one: the new last becomes current
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.FieldByName("NAME").AsText(), "Улица Ленина");

    // Another program adds a record: Refresh sees it, the position stays.
    {
        std::unique_ptr<Table> other = MakeTable(FFile);
        other->Open();
        other->Append();
        other->SetFieldText(0, "Чужая");
        other->Post();
    }
    // The dataset does not notice the foreign record by itself; its count stays at 1 until
    // Refresh.
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.Refresh();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Last();
    EXPECT_EQ(ds.FieldByName("NAME").AsText(), "Чужая");

    ds.First();
    ds.Delete();
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 0);
    // Record numbers start at 1, so 0 means that there is no current record. Bof and Eof then hold
    // together, and the fields still exist but read as null.
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.Eof() && ds.Bof());
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    EXPECT_TRUE(ds.FieldByName("NAME").IsNull());
    ds.Edit(); // an empty dataset: editing starts a new record
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    ds.Delete(); // deleting an unposted insert drops it
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 0);
}

TEST_P(TableDataSetTest, Bookmarks)
{
    TableDataSet ds(FFile);
    // A closed dataset has no position and hands out an empty bookmark, which is not valid later
    // either.
    EXPECT_TRUE(ds.GetBookmark().isEmpty());
    ds.Open();
    ds.MoveTo(3);
    const DataSetBookmark third = ds.GetBookmark();
    ds.MoveTo(2);
    const DataSetBookmark second = ds.GetBookmark();
    ds.First();
    EXPECT_TRUE(ds.BookmarkValid(third));
    ds.GotoBookmark(third);
    EXPECT_EQ(ds.FieldByName("NAME").AsText(), "Садовая");
    EXPECT_FALSE(ds.BookmarkValid({}));
    EXPECT_FALSE(ds.BookmarkValid("garbage"));
    EXPECT_THROW(ds.GotoBookmark("garbage"), EDatabaseError);
    // A delete moves the numbers under the bookmarks: they are no longer
    // taken rather than leading to another record.
    ds.GotoBookmark(second);
    // Only two records remain and the former third is now number 2. A bookmark that was a bare
    // number could lead astray, so both it and its jump are refused.
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(third));
    EXPECT_THROW(ds.GotoBookmark(third), EDatabaseError);
    ds.Close();
    EXPECT_FALSE(ds.BookmarkValid(third));
}

TEST_P(TableDataSetTest, NoticesAndDisabledControls)
{
    TableDataSet ds(FFile);
    std::vector<DataChangeReason> reasons;
    std::vector<std::string> fields;
    const int id = ds.Subscribe([&](const DataChangeNotice& n) {
        // Field is set just for notices about one field, hence the test for null before its name
        // is read.
        reasons.push_back(n.Reason);
        if (n.Field)
            fields.push_back(n.Field->FieldName());
    });
    ds.Open();
    ds.Next();
    ds.Next();
    ds.Next(); // at the end: no move, no notice
    ds.Edit();
    ds.FieldByName("CODE").SetAsInteger(30);
    ds.Post();
    ds.Insert();
    ds.Cancel();
    using R = DataChangeReason;
    // Nine calls give eight notices: Open, two moves, Edit, the field's change, Post, Insert and
    // Cancel. The third Next adds none. Post and Cancel report themselves and send no further
    // StateChanged.
    EXPECT_EQ(reasons, (std::vector<R>{R::DataSetChanged, R::RecordMoved, R::RecordMoved, R::StateChanged,
                                       R::FieldChanged, R::Posted, R::StateChanged, R::Cancelled}));
    EXPECT_EQ(fields, std::vector<std::string>{"CODE"});

    reasons.clear();
    // The calls nest: after two of them a single EnableControls is not enough, and the dataset
    // stays silent.
    ds.DisableControls();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
    }
    ds.EnableControls();
    EXPECT_TRUE(reasons.empty());
    EXPECT_TRUE(ds.ControlsDisabled());
    ds.EnableControls();
    // All moves made while disabled are summed up in one DataSetChanged, sent by the outermost
    // EnableControls.
    EXPECT_EQ(reasons, std::vector<R>{R::DataSetChanged});
    EXPECT_FALSE(ds.ControlsDisabled());

    reasons.clear();
    ds.DisableControls();
    ds.EnableControls(); // nothing held: nothing sent
    EXPECT_TRUE(reasons.empty());
    ds.Unsubscribe(id);
    // The loop above left the dataset at its end, so this really moves and would have sent a
    // notice to a subscriber.
    ds.First();
    EXPECT_TRUE(reasons.empty());
}

TEST_P(TableDataSetTest, OpenCloseEvents)
{
    TableDataSet ds(FFile);
    std::vector<std::string> log;
    // The handlers log the state they see: the dataset is not yet active before opening, has its
    // six fields after it, is still active before closing and no longer after it.
    ds.AddHandler(DataSetEvent::BeforeOpen, [&](DataSet& d) { log.push_back("before open " + std::to_string(d.Active())); });
    ds.AddHandler(DataSetEvent::AfterOpen, [&](DataSet& d) { log.push_back("after open " + std::to_string(d.FieldCount())); });
    ds.AddHandler(DataSetEvent::BeforeClose, [&](DataSet& d) { log.push_back("before close " + std::to_string(d.Active())); });
    ds.AddHandler(DataSetEvent::AfterClose, [&](DataSet& d) { log.push_back("after close " + std::to_string(d.Active())); });
    ds.Open();
    // Opening an open dataset and closing a closed one do nothing and raise no events, so the log
    // holds four lines and not eight.
    ds.Open();
    ds.Close();
    ds.Close();
    EXPECT_EQ(log, (std::vector<std::string>{"before open 0", "after open 6", "before close 1", "after close 0"}));

    // An exception from a BeforeOpen handler reaches the caller of Open and leaves the dataset
    // closed. Once the handler is removed by its number, Open works again.
    const int refuse = ds.AddHandler(DataSetEvent::BeforeOpen, [](DataSet&) { throw EDatabaseError("нельзя"); });
    EXPECT_THROW(ds.Open(), EDatabaseError);
    EXPECT_FALSE(ds.Active());
    ds.RemoveHandler(refuse);
    ds.Open();
    EXPECT_TRUE(ds.Active());
}

TEST_P(TableDataSetTest, ReadOnlyRefusesChanges)
{
    const std::string before = Files();
    TableDataSet ds(FFile);
    ds.SetReadOnly(true);
    ds.Open();
    EXPECT_FALSE(ds.CanModify());
    EXPECT_THROW(ds.Edit(), EDatabaseError);
    EXPECT_THROW(ds.Insert(), EDatabaseError);
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    // The flag can be changed while the dataset is open and takes effect at once.
    ds.SetReadOnly(false);
    EXPECT_TRUE(ds.CanModify());
    ds.Close();
    EXPECT_EQ(Files(), before);
    EXPECT_THROW(TableDataSet(FDir.File("parcels.txt")).Open(), EDatabaseError);
}

TEST_P(TableDataSetTest, ExclusiveOpenKeepsOthersOut)
{
    TableDataSet first(FFile);
    first.SetExclusive(true);
    first.Open();
    // The name and the exclusive flag are fixed while the dataset is open; both must be set before
    // Open.
    EXPECT_THROW(first.SetExclusive(false), EDatabaseError);
    EXPECT_THROW(first.SetTableName("x.dbf"), EDatabaseError);
    TableDataSet second(FFile);
    EXPECT_THROW(second.Open(), ETableError);
    EXPECT_FALSE(second.Active());
    first.Refresh(); // takes its own lock again
    // Refresh must not leave the table open to others, so the second dataset is still refused
    // afterwards.
    EXPECT_THROW(second.Open(), ETableError);
    first.Close();
    second.Open();
    EXPECT_EQ(second.RecordCount(), 3);
}

// Another process holds record 2 in its edit state: the dataset's Edit of
// that record is refused with the table's error and leaves the browse state;
// other records stay editable, and record 2 is free once the other process
// has let go.
TEST_P(TableDataSetTest, RecordEditedElsewhereRefusesEdit)
{
    // The child reports over the first pipe that it holds the record. The parent ends the hold by
    // closing its end of the second, so no sleeping or guessing at times is needed.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        // The child must close its own copy of the writing end. While any copy is open, the read
        // further down would not see the end of the pipe, and the child would wait forever.
        close(release[1]);
        int status = 1;
        try {
            std::unique_ptr<Table> t = MakeTable(FFile);
            t->Open();
            t->GotoRecord(2);
            t->Edit();
            // Written after Edit has succeeded, so the parent hears nothing if the record could
            // not be taken, and the status then stays 1.
            status = write(ready[1], "L", 1) == 1 ? 0 : 1;
            char c = 0;
            (void)!read(release[0], &c, 1); // until the parent closes its end
            t->Cancel();
        } catch (...) {
        }
        // Leaves the child at once, without the exit handlers of the test program and without
        // going on into the parent's half of the test.
        _exit(status);
    }
    // With the parent's copy closed, the read below returns 0 if the child dies early, and the
    // test fails instead of hanging.
    close(ready[1]);
    close(release[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    TableDataSet ds(FFile);
    ds.Open();
    ds.MoveTo(2);
    try {
        ds.Edit();
        ADD_FAILURE() << "edit of a record locked elsewhere was not refused";
    } catch (const ETableError& e) {
        EXPECT_EQ(e.FileName(), FFile);
    }
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    ds.MoveTo(3);
    ds.Edit();
    ds.FieldByName("CODE").SetAsInteger(33);
    ds.Post();

    // This wakes the child, which then cancels its edit. Waiting for its exit before the next Edit
    // makes sure that record 2 is free by then.
    close(release[1]);
    int raw = 0;
    waitpid(child, &raw, 0);
    close(ready[0]);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    ds.MoveTo(2);
    ds.Edit();
    ds.FieldByName("CODE").SetAsInteger(22);
    ds.Post();
    EXPECT_EQ(ds.Lookup("NAME", QString("улица Мира"), "CODE"), QVariant(22));
}

// Names the two runs, because a test name in GoogleTest may not contain the point of the
// extension.
INSTANTIATE_TEST_SUITE_P(Engines, TableDataSetTest, ::testing::Values(".dbf", ".db"),
                         [](const auto& info) { return std::string(info.param) == ".dbf" ? "Dbase" : "Paradox"; });

TEST(TableDataSetDbaseTest, RefusedValueOnInsertLeavesNoRecord)
{
    TempDir dir;
    const std::string file = dir.File("small.dbf");
    CreateTable(file, {{"N", FieldKind::Integer, 3, 0}, {"S", FieldKind::String, 5, 0}});
    TableDataSet ds(file);
    ds.Open();
    ds.Insert();
    ds.FieldByName("S").SetAsText("abc");
    ds.FieldByName("N").SetAsInteger(123456); // too wide for N(3)
    // The width is checked when the record is written, so setting the number above succeeds and
    // Post is the call that fails.
    EXPECT_THROW(ds.Post(), ETableError);
    EXPECT_EQ(ds.State(), DataSetState::Insert); // the buffer stays for a correction
    EXPECT_EQ(ds.RecordCount(), 0);
    // Corrects the one field and posts the same buffer again; the text set before the failure need
    // not be set a second time.
    ds.FieldByName("N").SetAsInteger(12);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("N").AsInteger(), 12);
}

// What the dataset wrote (an edit, a delete, a posted insert, a cancelled
// one and one refused by the table) as dbfread reads it.
TEST(TableDataSetDbaseTest, DbfreadReadsWhatTheDatasetWrote)
{
    TempDir dir;
    const std::string file = dir.File("check.dbf");
    CreateTable(file, {{"NAME", FieldKind::String, 12, 0},
                       {"CODE", FieldKind::Integer, 4, 0},
                       {"AREA", FieldKind::Float, 8, 2},
                       {"BORN", FieldKind::Date, 8, 0},
                       {"OK", FieldKind::Boolean, 1, 0},
                       {"NOTE", FieldKind::Memo, 10, 0}});
    TableDataSet ds(file);
    ds.Open();
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName("NAME").SetAsText("запись " + std::to_string(i));
        ds.FieldByName("CODE").SetAsInteger(i);
        ds.Post();
    }
    ds.First();
    ds.Edit();
    ds.FieldByName("AREA").SetAsFloat(3.5);
    ds.FieldByName("BORN").SetAsDateTime(QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
    ds.FieldByName("OK").SetAsBoolean(true);
    ds.FieldByName("NOTE").SetAsText("примечание");
    ds.Post();
    ds.Next();
    // Next went from record 1 to record 2, so it is "запись 2" that goes.
    ds.Delete();
    ds.Insert();
    ds.FieldByName("NAME").SetAsText("отменённая");
    ds.Cancel();
    ds.Insert();
    ds.FieldByName("CODE").SetAsInteger(99999); // wider than N(4)
    EXPECT_THROW(ds.Post(), ETableError);
    // The refused insert is still pending after the failed Post and must be dropped before a new
    // one begins.
    ds.Cancel();
    ds.Insert();
    ds.FieldByName("NAME").SetAsText("новая");
    ds.FieldByName("CODE").SetAsInteger(4);
    ds.FieldByName("OK").SetAsText("False");
    ds.Post();
    ds.Close();
    // Three records less one deleted plus one posted make three again, and neither dropped insert
    // appears. Values left unset come out empty between the bars, while the False of the last
    // record is written out.
    EXPECT_EQ(DbfreadDump(file), "field NAME C 12 0\nfield CODE N 4 0\nfield AREA N 8 2\n"
                                 "field BORN D 8 0\nfield OK L 1 0\nfield NOTE M 10 0\n"
                                 "records 3\n"
                                 "1: запись 1|1|3.50|31.12.1999|True|примечание\n"
                                 "2: запись 3|3||||\n"
                                 "3: новая|4|||False|\n");
}

TEST(TableDataSetDbaseTest, NumbersWithAndWithoutDecimals)
{
    TempDir dir;
    const std::string file = dir.File("nums.dbf");
    CreateTable(file, {{"WHOLE", FieldKind::Integer, 8, 0}, {"PART", FieldKind::Float, 9, 3}});
    TableDataSet ds(file);
    ds.Open();
    // Both columns are numeric; the one without decimals is presented as an integer (3), the one
    // with three decimals as a float (6).
    EXPECT_EQ(ds.Fields(0).TypeNumber(), 3);
    EXPECT_EQ(ds.Fields(0).Size(), 8);
    EXPECT_EQ(ds.Fields(1).TypeNumber(), 6);
    EXPECT_EQ(ds.Fields(1).Size(), 9);
    EXPECT_EQ(ds.Fields(1).Precision(), 3);
    ds.Append();
    ds.Fields(0).SetAsFloat(2.5); // a real into a whole number rounds half to even
    ds.Fields(1).SetAsText("-1.125");
    ds.Post();
    EXPECT_EQ(ds.Fields(0).AsInteger(), 2);
    EXPECT_EQ(ds.Fields(1).AsText(), "-1.125");
}

TEST(TableDataSetParadoxTest, BinaryKindsAndAutoInc)
{
    TempDir dir;
    const std::string file = dir.File("bin.db");
    CreateTable(file, {{"ID", FieldKind::AutoInc, 4, 0},
                       {"RAW", FieldKind::Bytes, 6, 0},
                       {"DATA", FieldKind::Blob, 10, 0},
                       {"OBJ", FieldKind::ParadoxOle, 10, 0},
                       {"PIC", FieldKind::Graphic, 10, 0},
                       {"SUM", FieldKind::BCD, 0, 3}});
    TableDataSet ds(file);
    ds.Open();
    // Expected type numbers in the order of the columns above, so a new column needs its number at
    // the same place.
    const std::vector<int> types = {14, 12, 15, 19, 17, 8};
    for (int i = 0; i < ds.FieldCount(); ++i)
        EXPECT_EQ(ds.Fields(i).TypeNumber(), types[size_t(i)]) << i;
    EXPECT_TRUE(ds.Fields(0).ReadOnly());
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. The literal is split since the b of "binary" is a hex digit and would be read as
    // part of \xff. Three bytes and six letters make 9.
    const QByteArray blob("\x00\x01\xff" "binary", 9);
    ds.Insert();
    // The number comes from the table, so the field refuses a value even during an insert. The two
    // posts below receive 1 and 2.
    EXPECT_THROW(ds.Fields(0).SetAsInteger(5), EDatabaseError);
    ds.FieldByName("RAW").SetAsVariant(QByteArray("\x01\x02\x03", 3));
    ds.FieldByName("DATA").SetAsVariant(blob);
    ds.Post();
    ds.Insert();
    ds.FieldByName("OBJ").SetAsVariant(blob);
    ds.Post();
    ds.Close();
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1);
    // RAW is six bytes wide, so the three bytes stored come back followed by three zero bytes.
    EXPECT_EQ(ds.FieldByName("RAW").AsVariant().toByteArray(), QByteArray("\x01\x02\x03\x00\x00\x00", 6));
    EXPECT_EQ(ds.FieldByName("DATA").AsVariant().toByteArray(), blob);
    // A blob field never set reads as null. Each of the two records fills a different one, which
    // shows that their contents are not mixed up.
    EXPECT_TRUE(ds.FieldByName("OBJ").IsNull());
    EXPECT_EQ(ds.FieldByName("SUM").Precision(), 3);
    // For a BCD field the size is its number of decimals, so Size and Precision are both 3.
    EXPECT_EQ(ds.FieldByName("SUM").Size(), 3);
    ds.Next();
    EXPECT_TRUE(ds.FieldByName("SUM").IsNull());
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(ds.FieldByName("OBJ").AsVariant().toByteArray(), blob);
    EXPECT_TRUE(ds.FieldByName("DATA").IsNull());
}

} // namespace

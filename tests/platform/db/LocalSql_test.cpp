/*
 * Runs SQL over a temporary folder holding one Paradox and one dBASE table, and checks the rows,
 * column types and text forms that come back. The fixture writes both tables afresh for each test
 * and closes them before a query runs, so the expected values all derive from the records added in
 * SetUp. Queries go either through Run, which returns a plain SnapshotData, or through a
 * LocalQuery, which is opened and navigated like a dataset. Further tests check that refused
 * statements throw and leave the folder's bytes unchanged. The last two tests need no folder and
 * check the tokenizer alone.
 */
#include "platform/db/LocalSql.h"

#include "platform/db/DbAliases.h"
#include "platform/db/TableEngines.h"
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

// The texts go to fields 0, 1, 2... by position, so their order must follow the field list given
// to CreateTable. The table must already be open.
void AddRecord(Table& t, const std::vector<std::string>& texts)
{
    t.Append();
    for (size_t i = 0; i < texts.size(); ++i)
        t.SetFieldText(int(i), texts[i]);
    t.Post();
}

// A database folder with a Paradox table of streets and a dBASE table of
// their owners, both written by our own engines.
class LocalSqlFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTable(Dir.File("streets.db"), {
            {"ID", FieldKind::Integer, 4, 0},
            {"NAME", FieldKind::String, 30, 0},
            {"BUILT", FieldKind::Date, 4, 0},
            {"LENGTH", FieldKind::Float, 8, 0},
            {"PAVED", FieldKind::Boolean, 1, 0},
        });
        auto streets = MakeTable(Dir.File("streets.db"));
        streets->Open();
        AddRecord(*streets, {"1", "Ленина", "05.11.1999", "1250.5", "True"});
        AddRecord(*streets, {"2", "Садовая", "17.03.2004", "430.25", "False"});
        // The empty date and yes/no texts are read back as nulls, and the quotes in the name check
        // that it survives loading. The tests below rely on both.
        AddRecord(*streets, {"3", "Lake \"Side\" Road", "", "75", ""});
        streets->Close();

        CreateTable(Dir.File("owners.dbf"), {
            {"STREET", FieldKind::Integer, 5, 0},
            {"OWNER", FieldKind::String, 20, 0},
            {"SHARE", FieldKind::Float, 6, 2},
        });
        auto owners = MakeTable(Dir.File("owners.dbf"));
        owners->Open();
        AddRecord(*owners, {"1", "Иванов", "0.5"});
        AddRecord(*owners, {"1", "Петрова", "0.5"});
        AddRecord(*owners, {"2", "ООО Ромашка", "1"});
        owners->Close();
    }

    // Keyed by file name, so a file that is added, removed or changed by one byte makes two of
    // these maps differ.
    std::map<std::string, std::string> FolderBytes() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
            files[e.path().filename().string()] = ReadFileBytes(e.path().string());
        return files;
    }

    SnapshotData Run(const std::string& sql) { return RunLocalSql(Dir.Path(), sql); }

    TempDir Dir;
};

// Formats the value by its column's type, which is why the tests compare dates and numbers as
// text. The at() calls throw on a missing row or column, so a result of the wrong shape fails the
// test instead of reading out of bounds.
std::string Text(const SnapshotData& d, size_t row, size_t column)
{
    return FormatFieldValue(d.Columns.at(column).Type, d.Rows.at(row).at(column));
}

TEST_F(LocalSqlFolder, JoinsAParadoxAndADbaseTable)
{
    // The expected order follows the Cyrillic code points of the first letters: И (U+0418), О
    // (U+041E), П (U+041F). ООО Ромашка, the owner on street 2, therefore comes between the two
    // owners of street 1.
    const SnapshotData d = Run(
        "SELECT s.NAME, o.OWNER, o.SHARE FROM streets s JOIN owners o ON o.STREET = s.ID "
        "ORDER BY o.OWNER");
    ASSERT_EQ(d.Columns.size(), 3u);
    EXPECT_EQ(d.Columns[0].Name, "NAME");
    EXPECT_EQ(d.Columns[0].Type, FieldType::String);
    // The width is the one declared for NAME in SetUp, not the length of the longest value.
    EXPECT_EQ(d.Columns[0].Size, 30);
    EXPECT_EQ(d.Columns[2].Type, FieldType::Float);
    ASSERT_EQ(d.Rows.size(), 3u);
    EXPECT_EQ(Text(d, 0, 0), "Ленина");
    EXPECT_EQ(Text(d, 0, 1), "Иванов");
    EXPECT_EQ(Text(d, 1, 1), "ООО Ромашка");
    EXPECT_EQ(Text(d, 1, 0), "Садовая");
    EXPECT_EQ(Text(d, 2, 1), "Петрова");
    EXPECT_EQ(Text(d, 2, 2), "0.5");
}

TEST_F(LocalSqlFolder, ColumnsOfATableKeepTheirTypeAndTextForm)
{
    // The date literal is in the ISO form the loaded dates have.
    LocalQuery q(Dir.Path(), "SELECT ID, BUILT AS B, PAVED, NAME FROM streets "
                             "WHERE BUILT >= '2000-01-01' OR BUILT IS NULL ORDER BY ID");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("ID").DataType(), FieldType::Integer);
    EXPECT_EQ(q.FieldByName("B").DataType(), FieldType::Date);
    EXPECT_EQ(q.FieldByName("PAVED").DataType(), FieldType::Boolean);
    // The filter compares ISO text, yet the field shows the day-first form in which the date was
    // entered. Of the three streets, 1999-11-05 is filtered out, 2004-03-17 passes the comparison
    // and the empty date passes by IS NULL.
    EXPECT_EQ(q.FieldByName("B").AsText(), "17.03.2004");
    EXPECT_EQ(q.FieldByName("PAVED").AsText(), "False");
    // A stored False must stay distinct from an empty yes/no field, which record 3 shows as null
    // below.
    EXPECT_FALSE(q.FieldByName("PAVED").IsNull());
    q.Next();
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
    EXPECT_TRUE(q.FieldByName("B").IsNull());
    EXPECT_TRUE(q.FieldByName("PAVED").IsNull());
    EXPECT_EQ(q.FieldByName("NAME").AsText(), "Lake \"Side\" Road");
}

TEST_F(LocalSqlFolder, AggregatesAreTypedByTheirValues)
{
    const SnapshotData d = Run("SELECT COUNT(*) AS N, SUM(LENGTH) AS TOTAL, MAX(BUILT) AS LAST, "
                               "UPPER(MIN(NAME)) AS FIRSTNAME FROM streets");
    ASSERT_EQ(d.Rows.size(), 1u);
    EXPECT_EQ(d.Columns[0].Type, FieldType::Integer);
    EXPECT_EQ(Text(d, 0, 0), "3");
    EXPECT_EQ(d.Columns[1].Type, FieldType::Float);
    // 1250.5 + 430.25 + 75 = 1755.75.
    EXPECT_EQ(Text(d, 0, 1), "1755.75");
    // Computed from a date column, the value is the ISO text SQLite holds.
    EXPECT_EQ(d.Columns[2].Type, FieldType::String);
    EXPECT_EQ(Text(d, 0, 2), "2004-03-17");

    const SnapshotData g = Run("SELECT STREET, COUNT(*) AS N, SUM(SHARE) AS S FROM owners "
                               "GROUP BY STREET ORDER BY STREET");
    ASSERT_EQ(g.Rows.size(), 2u);
    EXPECT_EQ(Text(g, 0, 1), "2");
    // Street 1 has two shares of 0.5; their sum is shown as "1", without decimals.
    EXPECT_EQ(Text(g, 0, 2), "1");
    EXPECT_EQ(Text(g, 1, 0), "2");
}

TEST_F(LocalSqlFolder, QuotedFileNamesAndCyrillicText)
{
    const SnapshotData d = Run("SELECT NAME FROM \"streets.db\" WHERE NAME = 'Садовая'");
    ASSERT_EQ(d.Rows.size(), 1u);
    EXPECT_EQ(Text(d, 0, 0), "Садовая");
    // The file on disk is owners.dbf, so a quoted name with an extension is matched without regard
    // to case.
    const SnapshotData o = Run("SELECT COUNT(*) FROM \"OWNERS.DBF\" WHERE OWNER LIKE 'Ив%'");
    EXPECT_EQ(Text(o, 0, 0), "1");
}

TEST_F(LocalSqlFolder, NamesInLiteralsAndCommentsLoadNothing)
{
    // The newline ends the "--" comment. The word owners stands only inside a literal and
    // comments, so streets must be the one table found.
    const std::string sql = "SELECT 'owners; ATTACH' AS T, \"NAME\" FROM streets "
                            "/* owners; PRAGMA */ -- DETACH owners\n";
    const auto tables = LocalSqlTables(TokenizeSql(sql), Dir.Path());
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].first, "streets");
    EXPECT_EQ(tables[0].second, Dir.File("streets.db"));
    const SnapshotData d = Run(sql);
    EXPECT_EQ(d.Rows.size(), 3u);
    EXPECT_EQ(Text(d, 0, 0), "owners; ATTACH");
}

TEST_F(LocalSqlFolder, QueriesThatWriteOrReachFilesAreRefusedAndTheFilesStayAsTheyWere)
{
    const auto before = FolderBytes();
    const std::string elsewhere = Dir.File("copy.sqlite");
    // Each entry must throw by itself: texts without a statement, statements that write, a second
    // statement after a valid one, a WITH that leads into a write, unclosed quotes and an unknown
    // table.
    const char* const refused[] = {
        "",
        "   -- only a comment",
        "ATTACH DATABASE 'x.sqlite' AS x",
        "SELECT 1; ATTACH DATABASE 'x.sqlite' AS x",
        "PRAGMA writable_schema=1",
        "SELECT * FROM streets; PRAGMA query_only=0",
        "SELECT * FROM streets WHERE 1 = (SELECT 1 FROM pragma_table_info('streets') LIMIT 1) OR PRAGMA",
        "INSERT INTO streets (ID) VALUES (9)",
        "DELETE FROM owners",
        "SELECT 1; SELECT 2",
        "SELECT * FROM streets; DELETE FROM streets",
        "WITH t AS (SELECT 9) INSERT INTO streets (ID) SELECT * FROM t",
        "WITH t AS (SELECT 1) DELETE FROM owners",
        "VACUUM INTO 'copy.sqlite'",
        "CREATE TABLE extra (a)",
        "SELECT load_extension('libz')",
        "SELECT 'not closed FROM streets",
        "SELECT \"not closed FROM streets",
        "SELECT * FROM no_such_table",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(Run(sql), EDatabaseError);
    }
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    EXPECT_EQ(FolderBytes(), before);
}

TEST_F(LocalSqlFolder, RefusedBeforeAnyTableIsOpened)
{
    // A table that cannot be read would raise the engine's error if it were
    // loaded; the refusal comes first.
    WriteFileBytes(Dir.File("broken.db"), "not a table");
    // Shows that loading this file does raise ETableError, which the refusals below depend on for
    // their meaning.
    EXPECT_THROW(Run("SELECT * FROM broken"), ETableError);
    for (const char* sql : {"SELECT * FROM broken; SELECT 1", "SELECT * FROM broken WHERE PRAGMA",
             "DELETE FROM broken"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(Run(sql), EDatabaseError);
    }
}

TEST_F(LocalSqlFolder, QueryIsAReadOnlySnapshotThatRefreshRunsAgain)
{
    LocalQuery q(Dir.Path(), "SELECT ID, NAME FROM streets ORDER BY ID");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_FALSE(q.CanModify());
    EXPECT_THROW(q.Edit(), EDatabaseError);
    EXPECT_THROW(q.Insert(), EDatabaseError);
    EXPECT_THROW(q.SetSQL("SELECT 1"), EDatabaseError);

    auto streets = MakeTable(Dir.File("streets.db"));
    streets->Open();
    AddRecord(*streets, {"4", "Новая", "", "", ""});
    streets->Close();

    // The record added through another table object stays unseen until Refresh: the last ID is
    // still 3, then the count becomes 4.
    q.Last();
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
    q.Refresh();
    EXPECT_EQ(q.RecordCount(), 4);
    q.Last();
    EXPECT_EQ(q.FieldByName("NAME").AsText(), "Новая");
    q.Close();
}

TEST_F(LocalSqlFolder, EachQueryHasItsOwnConnectionRemovedAfterwards)
{
    const QStringList before = QSqlDatabase::connectionNames();
    LocalQuery a(Dir.Path(), "SELECT * FROM streets");
    LocalQuery b(Dir.Path(), "SELECT * FROM owners");
    a.Open();
    b.Open();
    EXPECT_EQ(a.RecordCount(), 3);
    EXPECT_EQ(b.RecordCount(), 3);
    EXPECT_EQ(a.FieldCount(), 5);
    EXPECT_EQ(b.FieldCount(), 3);
    // Qt's list of connections is shared by the whole process. It is compared while both queries
    // are still open, so their rows must be readable without a connection left registered.
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

TEST(SqlTokenizer, SplitsLiteralsNamesAndComments)
{
    const auto tokens = TokenizeSql(
        "select \"a \"\"b\"\"\", [c d], `e``f`, 'it''s', x'0A', 1.5e-3, ?2, :p /* x; y */ -- z\n ;");
    std::vector<std::pair<SqlTokenKind, std::string>> got;
    // Commas are dropped to keep the expected list short; other symbols, such as the final
    // semicolon, stay.
    for (const SqlToken& t : tokens)
        if (t.Kind != SqlTokenKind::Symbol || t.Text != ",")
            got.emplace_back(t.Kind, t.Text);
    const std::vector<std::pair<SqlTokenKind, std::string>> want = {
        {SqlTokenKind::Word, "select"},
        {SqlTokenKind::QuotedName, "a \"b\""},
        {SqlTokenKind::OtherName, "c d"},
        {SqlTokenKind::OtherName, "e`f"},
        {SqlTokenKind::String, "it's"},
        {SqlTokenKind::Blob, "0A"},
        {SqlTokenKind::Number, "1.5e-3"},
        {SqlTokenKind::Parameter, "?2"},
        {SqlTokenKind::Parameter, ":p"},
        {SqlTokenKind::Symbol, ";"},
    };
    EXPECT_EQ(got, want);
    // The offset counts from the start of the text to the opening quote: "select" and a space take
    // 0 to 6. It is read from the unfiltered tokens.
    EXPECT_EQ(tokens[1].Offset, 7u);
}

TEST(SqlTokenizer, CyrillicWordsAndUnclosedLiterals)
{
    const auto words = TokenizeSql("SELECT Улица_1 FROM Дома");
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[1].Text, "Улица_1");
    EXPECT_EQ(words[3].Kind, SqlTokenKind::Word);

    const auto open = TokenizeSql("SELECT 'abc");
    ASSERT_EQ(open.size(), 2u);
    // An unclosed literal still yields a token, marked by this flag, while an unclosed comment
    // below yields none: only SELECT and 1 remain.
    EXPECT_TRUE(open[1].Unterminated);
    EXPECT_EQ(TokenizeSql("SELECT 1 /* open").size(), 2u);
}

} // namespace

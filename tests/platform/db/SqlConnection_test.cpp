/*
 * Checks how connections choose a driver, how tables and queries work through them, and that
 * passwords stay out of messages. The fixture tests build a small SQLite file, change it through
 * SqlTableDataSet or try to through SqlQueryDataSet, and compare what SqliteScript then reads from
 * the file by its path. Driver choice and statement counting run from case tables without opening
 * a database. The ODBC test repeats the table and query work on the same file through another
 * driver.
 */
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlDataSet.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/db/SqlTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// --- which driver a connection string picks ------------------------------

struct DriverCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold just
    // ASCII letters, digits and underscores, as GoogleTest demands.
    const char* Name;
    const char* Text;
    // Goes to SetProvider, apart from the text. It decides when the text names no provider, and
    // loses when the text names one.
    const char* StoredProvider;
    const char* Driver;      // expected driver, or null for an error
    const char* ErrorHolds;  // part of the error text
};

class SqlConnectionDriver : public testing::TestWithParam<DriverCase> {};

TEST_P(SqlConnectionDriver, FollowsTheProvider)
{
    const DriverCase& c = GetParam();
    SqlConnection connection;
    connection.SetConnectionText(c.Text);
    connection.SetProvider(c.StoredProvider);
    if (c.Driver) {
        EXPECT_EQ(connection.DriverName(), c.Driver);
        return;
    }
    try {
        // DriverName itself has to throw, so these cases need no server or file.
        connection.DriverName();
        ADD_FAILURE() << "no error";
    } catch (const ESqlError& e) {
        EXPECT_NE(std::string(e.what()).find(c.ErrorHolds), std::string::npos) << e.what();
        // Each error case carries this word as its password, so a message that quoted the whole
        // connection string would fail here.
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    }
}

// With no provider given, the file extension can pick SQLite, whatever its letter case: .db3 and
// .SQLITE3 do, while town.txt ends in the error for a provider that is not set. A version suffix
// such as .1 does not change the choice. A Driver or DSN key means ODBC, even when the driver
// named in it is SQLite3. The last four cases expect an error, and their fragments are matched
// against Russian message text.
const DriverCase kDriverCases[] = {
    {"SQLiteProvider", "Provider=SQLite;Data Source=x.txt", "", "QSQLITE", nullptr},
    {"SQLiteByFileName", "Data Source=C:\\maps\\town.db3", "", "QSQLITE", nullptr},
    {"SQLite3FileName", "Data Source=town.SQLITE3", "", "QSQLITE", nullptr},
    {"PostgreSQLWithVersion", "Provider=PostgreSQL.1;Data Source=h", "", "QPSQL", nullptr},
    {"StoredProvider", "Data Source=h;Port=5432", "PostgreSQL", "QPSQL", nullptr},
    {"StringProviderWinsOverStored", "Provider=MSDASQL.1;Data Source=map", "PostgreSQL", "QODBC", nullptr},
    {"OdbcDriverKey", "Driver={SQLite3};Database=x", "", "QODBC", nullptr},
    {"OdbcDsnKey", "DSN=map;UID=u", "", "QODBC", nullptr},
    {"UnknownProviderNamed", "Provider=Oracle.Thing;Password=secret", "", nullptr, "Oracle.Thing"},
    {"NoProvider", "Data Source=town.txt;Password=secret", "", nullptr, "не задан"},
    {"MalformedString", "Provider=SQLite;Password=\"secret", "", nullptr, "кавычка"},
    {"BadPort", "Provider=PostgreSQL;Port=54x;Password=secret", "", nullptr, "порт"},
};

// The lambda puts the case name into the test name in place of an index, so a failure reads as
// Cases/SqlConnectionDriver.FollowsTheProvider/BadPort.
INSTANTIATE_TEST_SUITE_P(Cases, SqlConnectionDriver, testing::ValuesIn(kDriverCases),
                         [](const testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.Name); });

// --- SQLite ---------------------------------------------------------------

// A SQLite file with a keyed table whose name needs quoting, a table
// without a key holding two equal rows, and a table named with a leading
// quote (which the driver's own quoting would take as already quoted).
class SqliteFixture : public testing::Test {
protected:
    // Runs before each test, so edits made by one test are not seen by the next. Connection is
    // only configured here; a test opens it itself or lets a dataset do so.
    void SetUp() override
    {
        File = Dir.File("town.sqlite");
        SqliteScript(File, "CREATE TABLE \"Улицы \"\"Старые\"\"\" (\"Код\" INTEGER PRIMARY KEY, \"Имя\" TEXT, "
                           "\"Длина\" REAL, \"Есть\" BOOLEAN);"
                           "INSERT INTO \"Улицы \"\"Старые\"\"\" VALUES (1, 'Ленина', 120.5, 1), (2, 'Мира', 80, 0),"
                           " (3, 'Садовая', NULL, NULL);"
                           "CREATE TABLE twins (a TEXT, b INTEGER); INSERT INTO twins VALUES ('x', 1), ('x', 1), ('y', 2);"
                           "CREATE TABLE \"\"\"q\" (v TEXT); INSERT INTO \"\"\"q\" VALUES ('one');");
        Connection.SetConnectionText("Provider=SQLite;Data Source=" + File);
        Connection.SetLoginPrompt(false);
    }
    // Reads by file path and not through Connection, so it shows what reached the file and not
    // what a dataset holds in memory. Columns come back joined by a bar and each row ends in a
    // newline, as in "x|1\n".
    std::string Read(const std::string& sql) { return SqliteScript(File, sql, true); }

    // Members are destroyed in reverse order, so Connection goes before Dir. Declaring Dir later
    // would end the directory object while the connection still exists.
    TempDir Dir;
    std::string File;
    SqlConnection Connection;
};

// The plain name, as the datasets and TableNames use it. kStreetsSql is the same name written for
// SQL: wrapped in quotes, with each inner quote doubled.
const char* const kStreets = "Улицы \"Старые\"";
const char* const kStreetsSql = "\"Улицы \"\"Старые\"\"\"";

TEST_F(SqliteFixture, ConnectsAndListsTablesWithoutSystemTables)
{
    Connection.Open();
    EXPECT_TRUE(Connection.Connected());
    // The comparison covers order as well: by bytes, the quote sorts before the letter t, and
    // Cyrillic in UTF-8 sorts after ASCII.
    EXPECT_EQ(Connection.TableNames(), (std::vector<std::string>{"\"q", "twins", kStreets}));
    Connection.Close();
    EXPECT_FALSE(Connection.Connected());
}

TEST_F(SqliteFixture, MissingFileIsRefusedNotMade)
{
    const std::string missing = Dir.File("nosuch.sqlite");
    // SQLite by default creates a missing database when it opens one, so a mistyped path would
    // give an empty database. Hence both the error and the absence of the file are checked.
    Connection.SetConnectionText("Data Source=" + missing);
    EXPECT_THROW(Connection.Open(), ESqlError);
    EXPECT_FALSE(FileExists(missing));
}

TEST_F(SqliteFixture, LoginPromptAsksAndCancelRefuses)
{
    Connection.SetLoginPrompt(true);
    Connection.SetConnectionText("Provider=SQLite;Data Source=" + File + ";User ID=ivan");
    {
        // The argument is the answer the fake gives: false cancels and true accepts. Each fake
        // lives in its own block, so the first is gone before the second is made.
        FakeLogin login(false);
        EXPECT_THROW(Connection.Open(), ESqlError);
        EXPECT_EQ(login.Calls, 1);
        EXPECT_EQ(login.UserShown, "ivan");
        EXPECT_FALSE(Connection.Connected());
    }
    {
        FakeLogin login(true);
        Connection.Open();
        EXPECT_TRUE(Connection.Connected());
    }
    Connection.Close();
    Connection.SetLoginPrompt(false);
    // This fake would cancel if it were asked, so an Open that succeeds with zero calls shows that
    // the prompt was skipped.
    FakeLogin login(false);
    Connection.Open();
    EXPECT_EQ(login.Calls, 0);
}

TEST_F(SqliteFixture, TableWalksEditsInsertsAndDeletesByKey)
{
    SqlTableDataSet table(&Connection, kStreets);
    table.Open();
    EXPECT_TRUE(Connection.Connected()); // the table connects on demand
    ASSERT_EQ(table.RecordCount(), 3);
    // Key fields are given as field indexes; 0 is the INTEGER PRIMARY KEY column.
    EXPECT_EQ(table.KeyFields(), std::vector<int>{0});
    EXPECT_EQ(table.FieldByName("Имя").AsText(), "Ленина");
    EXPECT_EQ(table.FieldByName("Длина").DataType(), FieldType::Float);
    EXPECT_EQ(table.FieldByName("Есть").DataType(), FieldType::Boolean);
    table.Last();
    EXPECT_TRUE(table.FieldByName("Длина").IsNull());

    table.First();
    table.Next();
    table.Edit();
    table.FieldByName("Имя").SetAsText("Мира пр.");
    table.FieldByName("Длина").SetAsFloat(81.25);
    table.Post();
    // First and Next led to the row with key 2. The value 81.25 has an exact binary form, so it
    // can be compared as text.
    EXPECT_EQ(Read("SELECT \"Имя\", \"Длина\" FROM " + std::string(kStreetsSql) + " WHERE \"Код\" = 2"),
              "Мира пр.|81.25\n");

    // A cancelled insert writes nothing; a posted one gets its key back.
    table.Append();
    table.FieldByName("Имя").SetAsText("Новая");
    table.Cancel();
    EXPECT_EQ(Read("SELECT count(*) FROM " + std::string(kStreetsSql)), "3\n");
    table.Append();
    table.FieldByName("Имя").SetAsText("Новая");
    table.Post();
    // The key was left unset. SQLite gives such a row the largest key plus one, here 3 + 1 = 4,
    // and the dataset has to take that value into its current record.
    EXPECT_EQ(table.FieldByName("Код").AsInteger(), 4);
    EXPECT_EQ(Read("SELECT \"Код\", \"Имя\" FROM " + std::string(kStreetsSql) + " WHERE \"Код\" = 4"),
              "4|Новая\n");

    // The search text is in lower case and the stored name begins with a capital. SQLite's
    // built-in case folding covers ASCII alone, so a match on Cyrillic needs Unicode comparison.
    ASSERT_TRUE(table.Locate("Имя", QString("садовая"), LocateCaseInsensitive));
    table.Delete();
    EXPECT_EQ(Read("SELECT group_concat(\"Код\") FROM " + std::string(kStreetsSql)), "1,2,4\n");
    // Three rows at first, one posted insert and one delete: 3 + 1 - 1.
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(SqliteFixture, RowWithoutKeyIsFoundByAllValuesAndTwinsAreNotTouched)
{
    SqlTableDataSet table(&Connection, "twins");
    table.Open();
    EXPECT_TRUE(table.KeyFields().empty());
    ASSERT_TRUE(table.Locate("a", QString("y")));
    table.Edit();
    // The values y and 2 together match one row, so the update is unambiguous even without a key.
    table.FieldByName("b").SetAsInteger(3);
    table.Post();
    EXPECT_EQ(Read("SELECT a, b FROM twins ORDER BY rowid"), "x|1\nx|1\ny|3\n");

    // Two equal rows: an update would reach both, so it is undone.
    table.First();
    table.Edit();
    table.FieldByName("b").SetAsInteger(9);
    EXPECT_THROW(table.Post(), EDatabaseError);
    // Drops the refused edit, so that Delete starts from the stored values. Deleting by those
    // values would remove both twins, so it has to be refused too.
    table.Cancel();
    EXPECT_THROW(table.Delete(), EDatabaseError);
    EXPECT_EQ(Read("SELECT a, b FROM twins ORDER BY rowid"), "x|1\nx|1\ny|3\n");
}

TEST_F(SqliteFixture, NameBeginningWithQuoteStaysOneQuotedName)
{
    SqlTableDataSet table(&Connection, "\"q");
    table.Open();
    ASSERT_EQ(table.RecordCount(), 1);
    table.Edit();
    table.FieldByName("v").SetAsText("two");
    table.Post();
    // In SQL the name is written with its leading quote doubled inside the outer pair. Had the
    // name been taken as already quoted, the update would have missed this table.
    EXPECT_EQ(Read("SELECT v FROM \"\"\"q\""), "two\n");
    EXPECT_EQ(QuoteSqlIdentifier(Connection.Database(), "a\"b"), "\"a\"\"b\"");
}

TEST_F(SqliteFixture, QueryReadsSnapshotAndRefusesWrites)
{
    SqlQueryDataSet query(&Connection, "SELECT \"Имя\", \"Длина\" * 2 AS d FROM " + std::string(kStreetsSql) +
                                           " ORDER BY \"Код\"");
    query.Open();
    ASSERT_EQ(query.RecordCount(), 3);
    EXPECT_EQ(query.FieldByName("Имя").AsText(), "Ленина");
    // The first street is 120.5 long, so the computed column, which exists in no table, gives 241.
    EXPECT_DOUBLE_EQ(query.FieldByName("d").AsFloat(), 241.0);
    EXPECT_FALSE(query.CanModify());
    query.Close();

    const std::string before = Read("SELECT * FROM twins ORDER BY rowid");
    for (const std::string& sql : std::vector<std::string>{"UPDATE twins SET b = 7", "UPDATE twins SET b = 7 RETURNING *",
                                  "SELECT 1; UPDATE twins SET b = 7", "DELETE FROM twins",
                                  "ATTACH DATABASE '" + Dir.File("other.sqlite") + "' AS o",
                                  "PRAGMA query_only = 0"}) {
        query.SetSQL(sql);
        EXPECT_THROW(query.Open(), EDatabaseError) << sql;
        EXPECT_FALSE(query.Active()) << sql;
    }
    EXPECT_EQ(Read("SELECT * FROM twins ORDER BY rowid"), before);
    EXPECT_FALSE(FileExists(Dir.File("other.sqlite")));

    // The connection is writable again for tables after a query.
    SqlTableDataSet table(&Connection, "twins");
    table.Open();
    // The last row is y, the one without an equal, so Post can find it by its values.
    table.Last();
    table.Edit();
    table.FieldByName("b").SetAsInteger(5);
    table.Post();
    EXPECT_EQ(Read("SELECT b FROM twins WHERE a = 'y'"), "5\n");
}

// --- statements in a text -------------------------------------------------

struct StatementCase {
    const char* Name;
    const char* Driver;
    const char* Text;
    // True also when a quote is never closed, since it is then unknown where the statement ends.
    bool Several;
};

class SqlStatements : public testing::TestWithParam<StatementCase> {};

TEST_P(SqlStatements, AreCountedByTheDriversRules)
{
    const StatementCase& c = GetParam();
    // The driver is part of the connection name, and the name is free again after removeDatabase,
    // so the cases can reuse it. The database is never opened; the driver plugin is enough.
    const QString name = QStringLiteral("statements-probe-") + QString::fromLatin1(c.Driver);
    {
        const QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(c.Driver), name);
        ASSERT_TRUE(db.isValid()) << c.Driver;
        EXPECT_EQ(SqlTextHasSeveralStatements(db, c.Text), c.Several) << c.Text;
    }
    // Qt wants no QSqlDatabase object to be left when a connection is removed, which is why db
    // lives in the inner block.
    QSqlDatabase::removeDatabase(name);
}

const StatementCase kStatementCases[] = {
    {"PgOne", "QPSQL", "SELECT 1", false},
    {"PgTrailingSemicolonAndComment", "QPSQL", "SELECT 1; ; -- done", false},
    {"PgSemicolonInLiteral", "QPSQL", "SELECT ';', \"a;b\"", false},
    {"PgTwo", "QPSQL", "SELECT 1; UPDATE t SET a = 1", true},
    {"PgEscapeString", "QPSQL", "SELECT E'\\''; UPDATE t SET a = 1; --'", true},
    {"PgEscapeStringClosed", "QPSQL", "SELECT E'a\\'b;c'", false},
    {"PgDollarQuote", "QPSQL", "SELECT $$;$$, $tag$ ' ; $tag$", false},
    {"PgDollarQuoteHidingQuote", "QPSQL", "SELECT $$'$$; COMMIT; UPDATE t SET a = 1; --'", true},
    {"PgNestedComment", "QPSQL", "/* a /* b */ ; */ SELECT 1", false},
    {"PgUnclosedLiteral", "QPSQL", "SELECT 'open", true},
    {"PgParameterIsNoQuote", "QPSQL", "SELECT $1; x", true},
    {"SqliteOne", "QSQLITE", "SELECT ';' /* ; */", false},
    {"SqliteTwo", "QSQLITE", "SELECT 1; SELECT 2", true},
    {"SqliteUnclosed", "QSQLITE", "SELECT \"x", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SqlStatements, testing::ValuesIn(kStatementCases),
                         [](const testing::TestParamInfo<StatementCase>& info) { return std::string(info.param.Name); });

// --- ODBC ------------------------------------------------------------------

TEST_F(SqliteFixture, OdbcDriverStringReachesSqliteThroughUnixOdbc)
{
    // A second connection to the fixture's file; the fixture's own Connection stays closed in this
    // test. The name SQLite3 has to be known to the ODBC driver manager on the machine.
    SqlConnection odbc;
    odbc.SetLoginPrompt(false);
    odbc.SetConnectionText("Driver=SQLite3;Database=" + File);
    ASSERT_EQ(odbc.DriverName(), "QODBC");
    odbc.Open();
    const std::vector<std::string> names = odbc.TableNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "twins"), names.end());

    SqlTableDataSet table(&odbc, kStreets);
    table.Open();
    ASSERT_EQ(table.RecordCount(), 3);
    ASSERT_TRUE(table.Locate("Код", 3));
    EXPECT_EQ(table.FieldByName("Имя").AsText(), "Садовая");
    table.Edit();
    table.FieldByName("Имя").SetAsText("Садовая ул.");
    table.Post();
    EXPECT_EQ(Read("SELECT \"Имя\" FROM " + std::string(kStreetsSql) + " WHERE \"Код\" = 3"), "Садовая ул.\n");

    SqlQueryDataSet query(&odbc, "SELECT count(*) AS n FROM twins");
    query.Open();
    EXPECT_EQ(query.Fields(0).AsInteger(), 3);
}

// --- secrets ---------------------------------------------------------------

TEST(SqlConnectionSecrets, PasswordReachesNoMessageNorLog)
{
    // Made before the connections, so it is there while they open. Error texts and Describe
    // results are added to it as well, and one check then covers them all.
    LogRecorder log;
    // The semicolon forces the value into braces or quotes. A parser that split there would leave
    // the first half behind, which is why Pw-7f3k is searched for separately.
    const std::string secret = "Pw-7f3k;9";
    // The four texts fail at different points: an ODBC driver that does not exist, an unknown DSN,
    // a provider with no matching driver, and a missing SQLite file.
    for (const std::string& text : std::vector<std::string>{"Driver={No Such Driver};UID=u;PWD={" + secret + "}",
                                   "Provider=MSDASQL;Data Source=nosuchdsn;Password=\"" + secret + "\"",
                                   "Provider=Oracle;Password=\"" + secret + "\"",
                                   "Provider=SQLite;Data Source=/nonexistent/x.sqlite;Password=\"" + secret + "\""}) {
        SqlConnection connection;
        connection.SetLoginPrompt(false);
        connection.SetConnectionText(text);
        try {
            connection.Open();
            ADD_FAILURE() << "connected";
        } catch (const ESqlError& e) {
            log.Add(e.what());
            log.Add(connection.Describe());
        }
    }
    log.ExpectNoLineHolds(secret);
    log.ExpectNoLineHolds("Pw-7f3k");
}

} // namespace

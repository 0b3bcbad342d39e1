// Connections to a real PostgreSQL server, the throw-away one that the
// set-up fixture starts (pg_test_server.sh): what SQLite hides shows here —
// names folded to lower case unless quoted, typed columns, transactions, the
// read-only mode and the log-in. psql, the server's own client, reads back.

#include "platform/db/ConnectionString.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlDataSet.h"
#include "tests/platform/db/SqlTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

namespace {

// Gives each test an empty database named after the test. The tests reach it in two ways: through
// SqlConnection, which is under test, and through psql, whose separate session shows what was
// really committed.
class Postgres : public testing::Test {
protected:
    void SetUp() override
    {
        Server = ReadPgServer(VORLAN_PG_STATE);
        // A fatal failure in SetUp keeps the test body from running, so a missing state file ends
        // here with a clear message instead of a failed log-in later.
        ASSERT_FALSE(Server.Port.empty()) << "the test server is not running (state file " << VORLAN_PG_STATE << ")";
        ASSERT_FALSE(Server.Password.empty());
        // Each test works in a database of its own, so that tests may run
        // side by side against the one server.
        Database = "t_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name());
        // CREATE DATABASE below gets the name unquoted, so the server folds it to lower case,
        // while the connection string carries it as written. Lowering it here keeps the two equal.
        for (char& c : Database)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A database left by an earlier run is dropped first. Both statements go through the
        // postgres database, as a server refuses to drop the one a session is using, and in
        // separate calls, since neither may run inside a transaction block.
        Psql("postgres", "DROP DATABASE IF EXISTS " + Database);
        Psql("postgres", "CREATE DATABASE " + Database);
    }

    // Runs SQL through psql over the server's socket; the rows as psql
    // prints them unaligned, without headers.
    std::string Psql(const std::string& database, const std::string& sql)
    {
        ::setenv("PGPASSWORD", Server.Password.c_str(), 1);
        std::string out;
        std::string error;
        // The -X switch skips the user's psqlrc, which could change the output format, and
        // ON_ERROR_STOP turns an SQL error into a failed exit. The password travels in the
        // environment, not in the argument list.
        const bool ok = RunProgramOutput(Server.Bin + "/psql", {"-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-h", Server.Dir,
                                                                "-p", Server.Port, "-U", Server.User, "-d", database,
                                                                "-c", sql},
                                         out, error);
        ::unsetenv("PGPASSWORD");
        EXPECT_TRUE(ok) << sql << "\n" << error;
        return out;
    }
    std::string Psql(const std::string& sql) { return Psql(Database, sql); }

    // Builds the connection string for the TCP address, whereas psql uses the socket folder.
    // Without the password the entry is left out altogether, which is what the log-in test needs.
    std::string Text(bool withPassword = true) const
    {
        ConnectionString cs;
        cs.SetValue("Provider", "PostgreSQL");
        cs.SetValue("Data Source", "127.0.0.1");
        cs.SetValue("Port", Server.Port);
        cs.SetValue("Initial Catalog", Database);
        cs.SetValue("User ID", Server.User);
        if (withPassword)
            cs.SetValue("Password", Server.Password);
        return cs.ToString();
    }

    PgServer Server;
    std::string Database;
};

// A table whose name holds Cyrillic letters, a blank and both quotes.
const char* const kTable = "Участки \"Север\" d'Arc";
// The same name as an SQL identifier: wrapped in double quotes, with each inner double quote
// doubled. The apostrophe needs no escape there.
const char* const kTableSql = "\"Участки \"\"Север\"\" d'Arc\"";

TEST_F(Postgres, ConnectsListsTablesAndEditsRowOfOddlyNamedTable)
{
    // The serial column numbers the three rows 1 to 3 in the order of the VALUES list; the checks
    // below rely on these keys.
    Psql(std::string("CREATE TABLE ") + kTableSql +
         " (\"Код\" serial PRIMARY KEY, \"Имя\" varchar(40), \"Дата\" date, \"Площадь\" float8, \"Жилой\" boolean);"
         "CREATE TABLE plain (a int);"
         "INSERT INTO " + kTableSql + " (\"Имя\", \"Дата\", \"Площадь\", \"Жилой\") VALUES "
         "('Первый', '2020-05-01', 10.5, true), ('Второй', NULL, 20, false), ('Третий', '1999-12-31', 30.25, NULL)");

    SqlConnection connection;
    connection.SetLoginPrompt(false);
    connection.SetConnectionText(Text());
    connection.Open();
    EXPECT_EQ(connection.TableNames(), (std::vector<std::string>{"plain", kTable}));

    SqlTableDataSet table(&connection, kTable);
    table.Open();
    ASSERT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.KeyFields(), std::vector<int>{0});
    EXPECT_EQ(table.FieldByName("Имя").DataType(), FieldType::String);
    EXPECT_EQ(table.FieldByName("Имя").Size(), 40);
    EXPECT_EQ(table.FieldByName("Дата").DataType(), FieldType::Date);
    EXPECT_EQ(table.FieldByName("Площадь").DataType(), FieldType::Float);
    EXPECT_EQ(table.FieldByName("Жилой").DataType(), FieldType::Boolean);
    EXPECT_EQ(table.FieldByName("Дата").AsText(), "01.05.2020");

    // The search text differs from the stored one in the case of a Cyrillic letter, so folding
    // ASCII letters alone would not find row 2.
    ASSERT_TRUE(table.Locate("Имя", QString("второй"), LocateCaseInsensitive));
    table.Edit();
    table.FieldByName("Имя").SetAsText("Второй \"Б\" д'Ор");
    table.FieldByName("Дата").SetAsText("02.03.2021");
    table.FieldByName("Площадь").SetAsFloat(22.75);
    table.Post();
    // The edited name holds both kinds of quote, which must arrive unchanged. The boolean was not
    // edited and must still be false, printed by psql as f.
    EXPECT_EQ(Psql(std::string("SELECT \"Имя\", \"Дата\", \"Площадь\", \"Жилой\" FROM ") + kTableSql +
                   " WHERE \"Код\" = 2"),
              "Второй \"Б\" д'Ор|2021-03-02|22.75|f\n");

    // A new row takes its serial number from the server.
    table.Append();
    table.FieldByName("Имя").SetAsText("Четвёртый");
    table.Post();
    // Keys 1 to 3 are taken, so the server hands out 4, and the dataset must show it after Post
    // without being reopened.
    EXPECT_EQ(table.FieldByName("Код").AsInteger(), 4);
    table.First();
    table.Delete();
    EXPECT_EQ(Psql(std::string("SELECT string_agg(\"Код\"::text, ',' ORDER BY \"Код\") FROM ") + kTableSql),
              "2,3,4\n");
}

TEST_F(Postgres, QueryHoldingUpdateChangesNothingAndFails)
{
    Psql("CREATE TABLE parcels (id int PRIMARY KEY, owner text); INSERT INTO parcels VALUES (1, 'a'), (2, 'b')");
    SqlConnection connection;
    connection.SetLoginPrompt(false);
    connection.SetConnectionText(Text());

    // The test never opens the connection itself, so opening the query has to do it.
    SqlQueryDataSet query(&connection, "SELECT owner, id * 2 AS twice FROM parcels ORDER BY id");
    query.Open();
    ASSERT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.FieldByName("owner").AsText(), "a");
    EXPECT_EQ(query.FieldByName("twice").AsInteger(), 2);
    query.Close();

    // The list covers a plain UPDATE, one that returns rows, one inside a WITH, and texts whose
    // COMMIT would end a surrounding transaction. In the two with E'\'' and $$'$$, a reader that
    // takes each apostrophe for a string border would see the later statements as part of a
    // string.
    for (const char* sql : {"UPDATE parcels SET owner = 'x'", "UPDATE parcels SET owner = 'x' RETURNING *",
                            "WITH u AS (UPDATE parcels SET owner = 'x' RETURNING *) SELECT * FROM u",
                            "SELECT 1; COMMIT; UPDATE parcels SET owner = 'x'",
                            "SELECT E'\\''; COMMIT; UPDATE parcels SET owner = 'x'; --'",
                            "SELECT $$'$$; COMMIT; UPDATE parcels SET owner = 'x'; --'",
                            "CREATE TABLE made (a int)"}) {
        query.SetSQL(sql);
        EXPECT_THROW(query.Open(), EDatabaseError) << sql;
        EXPECT_FALSE(query.Active()) << sql;
    }
    // Read by psql in another session, so a change that had been committed would show here.
    EXPECT_EQ(Psql("SELECT string_agg(owner, ',' ORDER BY id) FROM parcels"), "a,b\n");
    EXPECT_EQ(Psql("SELECT count(*) FROM pg_tables WHERE tablename = 'made'"), "0\n");

    // The connection itself stays usable for tables.
    SqlTableDataSet table(&connection, "parcels");
    table.Open();
    table.Edit();
    table.FieldByName("owner").SetAsText("c");
    table.Post();
    EXPECT_EQ(Psql("SELECT owner FROM parcels WHERE id = 1"), "c\n");
}

TEST_F(Postgres, LoginAsksForPasswordAndCancelRefuses)
{
    LogRecorder log;
    SqlConnection connection;
    connection.SetLoginPrompt(true);
    connection.SetConnectionText(Text(false));
    {
        FakeLogin login(false);
        EXPECT_THROW(connection.Open(), ESqlError);
        EXPECT_EQ(login.Calls, 1);
        EXPECT_EQ(login.UserShown, Server.User);
        // The log-in hook is told host and port, not the name of the database.
        EXPECT_EQ(login.Database, "127.0.0.1:" + Server.Port);
    }
    {
        // The wrong password contains the right one, so the last check of this test would also
        // catch a leak of the wrong one.
        const std::string wrong = "wrong-" + Server.Password;
        FakeLogin login(true, {}, wrong);
        try {
            connection.Open();
            ADD_FAILURE() << "a wrong password connected";
        } catch (const ESqlError& e) {
            // An exception's text does not pass through the log, so it is added by hand before the
            // search.
            log.Add(e.what());
            EXPECT_NE(std::string(e.what()).find("127.0.0.1:" + Server.Port), std::string::npos) << e.what();
        }
        log.ExpectNoLineHolds(wrong);
    }
    {
        FakeLogin login(true, {}, Server.Password);
        connection.Open();
        EXPECT_TRUE(connection.Connected());
    }
    log.ExpectNoLineHolds(Server.Password);
}

TEST_F(Postgres, ReadModeRefusesTableChanges)
{
    Psql("CREATE TABLE parcels (id int PRIMARY KEY, owner text); INSERT INTO parcels VALUES (1, 'a')");
    SqlConnection connection;
    connection.SetLoginPrompt(false);
    connection.SetMode(1);
    connection.SetConnectionText(Text());
    SqlTableDataSet table(&connection, "parcels");
    table.Open();
    EXPECT_FALSE(table.CanModify());
    EXPECT_THROW(table.Edit(), EDatabaseError);
    // Even a statement of our own would be refused by the server.
    QSqlQuery q(connection.Database());
    // This statement goes straight to the Qt connection, past the dataset's own check. QSqlQuery
    // reports the refusal by returning false, not by throwing.
    EXPECT_FALSE(q.exec(QStringLiteral("UPDATE parcels SET owner = 'x'")));
    EXPECT_EQ(Psql("SELECT owner FROM parcels"), "a\n");
}

} // namespace

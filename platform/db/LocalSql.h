#pragma once
// Local SQL: a query over the Paradox and dBASE tables of one database folder.
// Each run makes a private in-memory SQLite database (QSQLITE, a connection
// name of its own), loads into it the tables the query names, runs the query
// there and keeps the rows as a read-only snapshot. The table files are only
// read.
//
// Names: every plain word and every double-quoted name of the text (outside
// literals and comments) that names a table of the folder (DbAliases.h:
// "streets" is streets.db, else streets.dbf; "streets.dbf" that file) is
// loaded under exactly that name, so the query finds it as written. Columns
// keep their names and get SQLite types: integers INTEGER, reals REAL, yes/no
// BOOLEAN (0/1), texts TEXT, binary BLOB, dates DATE ("yyyy-mm-dd"), times
// TIME ("hh:mm:ss"), date-times TIMESTAMP ("yyyy-mm-dd hh:mm:ss"); date
// literals in a query are written in that ISO form.
//
// Result columns taken straight from a loaded table keep that column's type,
// size and text form (a date reads "dd.mm.yyyy" again); other columns are
// typed by their values (integers Integer or Largeint, reals Float, texts
// String, binary Blob).
//
// A query only reads. Refused before anything is loaded or run, with
// EDatabaseError: an empty text, a text that does not begin with SELECT or
// WITH, more than one statement, the words ATTACH, DETACH and PRAGMA, and an
// unclosed literal or quoted name. The connection is then made query-only,
// attaching and extension loading are off, and an authorizer lets the
// statement read and nothing else.

#include "platform/db/SnapshotDataSet.h"
#include "platform/db/SqlTokenizer.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The refusals above (EDatabaseError); nothing when the text may run.
void CheckLocalSqlText(const std::vector<SqlToken>& tokens);

// The names of the text that name tables of the folder, each once (names
// SQLite would take as the same, ASCII letters without case, once), with
// their files: {name as written, file}.
std::vector<std::pair<std::string, std::string>> LocalSqlTables(
    const std::vector<SqlToken>& tokens, const std::string& folder);

// Runs a query once over the tables of a folder and answers its rows.
// EDatabaseError for a refused text, a missing SQLite driver or an error of
// the query (SQLite's message after "Ошибка в запросе: "); the engines'
// errors of a table that cannot be read pass through.
SnapshotData RunLocalSql(const std::string& folder, std::string_view sql);

// The BDE query: a read-only dataset whose Open and Refresh run the query.
class LocalQuery : public SnapshotDataSet {
public:
    explicit LocalQuery(std::string databaseFolder = {}, std::string sql = {});

    // Taking effect at the next open (EDatabaseError while open).
    const std::string& DatabaseFolder() const { return FFolder; }
    void SetDatabaseFolder(std::string folder);
    const std::string& SQL() const { return FSql; }
    void SetSQL(std::string text);

private:
    void CheckClosed() const;

    std::string FFolder;
    std::string FSql;
};

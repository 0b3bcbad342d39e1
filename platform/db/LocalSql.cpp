/*
 * Runs one reading statement over table files by copying the named tables into a throw-away SQLite
 * database and collecting the result rows. RunLocalSql drives the rest: the text is cut into
 * tokens and checked, its names are matched with files of the folder, LoadTable copies each match,
 * and the connection is closed to writing before the statement is prepared. The loaded column
 * descriptions are kept beside the data, so that result columns which come straight from a table
 * get their old type back, while the others are typed from their values. LocalQuery holds the
 * folder and the text and hands this run to its base as the loader.
 */
#include "platform/db/LocalSql.h"

#include "platform/db/DbAliases.h"
#include "platform/db/SqliteAccess.h"
#include "platform/db/TableDataSet.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <set>

namespace {

// Folds A to Z only, as SQLite does for names; the bytes of other letters stay as they are, so two
// Cyrillic spellings that differ in case remain two names.
std::string AsciiLower(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool IsWord(const SqlToken& t, const char* word)
{
    return t.Kind == SqlTokenKind::Word && AsciiLower(t.Text) == AsciiLower(word);
}

std::string QuoteName(std::string_view name)
{
    std::string q = "\"";
    for (const char c : name) {
        q += c;
        if (c == '"')
            q += '"';
    }
    return q + "\"";
}

// The declared type also decides what SQLite does with a value on insert. BOOLEAN and the date and
// time types get numeric affinity, which leaves a text such as 2024-01-31 alone because the whole
// of it does not read as a number.
const char* SqliteType(FieldType type)
{
    switch (type) {
    case FieldType::Boolean:
        return "BOOLEAN";
    case FieldType::Date:
        return "DATE";
    case FieldType::Time:
        return "TIME";
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return "TIMESTAMP";
    default:
        break;
    }
    if (IsIntegerFieldType(type))
        return "INTEGER";
    if (IsRealFieldType(type))
        return "REAL";
    if (IsBinaryFieldType(type))
        return "BLOB";
    return "TEXT";
}

// A table value as SQLite keeps it (forms in LocalSql.h).
QVariant ToSqlite(FieldType type, const QVariant& value)
{
    // Null goes in as SQL NULL, so IS NULL in a query tells it from 0 or an empty text.
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::Boolean:
        return QVariant(value.toBool() ? 1 : 0);
    // Year first and fixed width, so comparing the texts compares the dates: 2024-01-31 sorts
    // before 2024-02-01.
    case FieldType::Date:
        return QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case FieldType::Time:
        return QVariant(value.toTime().toString(QStringLiteral("HH:mm:ss")));
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        return value;
    }
}

// A stored value of a column taken straight from a loaded table, back in the
// column's own type.
QVariant FromSqlite(FieldType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const QString text = value.toString();
    switch (type) {
    case FieldType::Date:
        if (const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); d.isValid())
            return d;
        break;
    case FieldType::Time:
        if (const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss")); t.isValid())
            return t;
        break;
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        if (QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")); dt.isValid()) {
            // Only relabels the value: the clock reading stays as parsed and is not shifted by the
            // local time zone.
            dt.setTimeSpec(Qt::UTC);
            return dt;
        }
        break;
    default:
        break;
    }
    return CoerceFieldValue(type, value);
}

QVariant ColumnValue(sqlite3_stmt* stmt, int i)
{
    // The storage class of this one value, not the column's declared type: SQLite may hold
    // different kinds in one column, row by row.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
            sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt, i);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, i)));
    }
    default:
        return {};
    }
}

// The type of a computed column from the values it took.
FieldDesc TypedByValue(std::string name, const std::vector<std::vector<QVariant>>& rows, size_t column)
{
    // Notes each kind of value the column took, then picks a type for the mix: 1 and 2.5 give
    // Float, 5 and "n/a" give String, and a single 3000000000 among integers gives Largeint. Nulls
    // have no say.
    FieldDesc d;
    d.Name = std::move(name);
    bool text = false, real = false, integer = false, binary = false, wide = false;
    int length = 0;
    for (const auto& row : rows) {
        const QVariant& v = row[column];
        if (!v.isValid() || v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
            integer = true;
            wide = wide || v.toLongLong() < INT_MIN || v.toLongLong() > INT_MAX;
            break;
        case QMetaType::Double:
            real = true;
            break;
        case QMetaType::QByteArray:
            binary = true;
            break;
        default:
            text = true;
            length = std::max(length, static_cast<int>(v.toString().size()));
            break;
        }
    }
    if (binary && !text && !real && !integer) {
        d.Type = FieldType::Blob;
    } else if (text || binary) {
        d.Type = FieldType::String;
        d.Size = std::max(length, 1);
    } else if (real) {
        d.Type = FieldType::Float;
    } else if (integer) {
        d.Type = wide ? FieldType::Largeint : FieldType::Integer;
    } else {
        // No value at all (no rows, or nulls only).
        d.Type = FieldType::String;
        d.Size = 1;
    }
    return d;
}

// One private in-memory database; the connection is removed when it goes.
class MemoryDatabase {
public:
    MemoryDatabase()
    {
        // Gives each object a connection name of its own: addDatabase with a name already in use
        // would replace that other connection.
        static std::atomic<unsigned> counter{0};
        FName = QStringLiteral("vorlan-localsql-%1").arg(++counter);
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
            throw EDatabaseError("Драйвер SQLite (QSQLITE) не установлен");
        FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
        FDb.setDatabaseName(QStringLiteral(":memory:"));
        if (!FDb.open())
            throw EDatabaseError("Не удалось открыть базу данных SQLite: "
                + FDb.lastError().text().toStdString());
        FHandle = SqliteHandle(FDb);
        if (!FHandle)
            throw EDatabaseError("Драйвер SQLite не дал доступа к базе данных");
        // Nothing of a query may reach a file: no extensions, no attached
        // databases, no schema tricks.
        sqlite3_db_config(FHandle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_db_config(FHandle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(FHandle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_limit(FHandle, SQLITE_LIMIT_ATTACHED, 0);
    }
    ~MemoryDatabase()
    {
        if (FHandle)
            sqlite3_set_authorizer(FHandle, nullptr, nullptr);
        FDb.close();
        // Lets go of the reference held here, because removeDatabase expects that no QSqlDatabase
        // object still uses the connection.
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FName);
    }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;

    QSqlDatabase& Db() { return FDb; }
    sqlite3* Handle() const { return FHandle; }

private:
    QString FName;
    QSqlDatabase FDb;
    sqlite3* FHandle = nullptr;
};

// Loads one table under its name; answers its columns by name.
std::map<std::string, FieldDesc> LoadTable(MemoryDatabase& mem, const std::string& name, const std::string& file)
{
    // Builds the CREATE and INSERT texts in one pass over the fields, so columns, types and
    // placeholders share one order. Two fields give VALUES (?, ?).
    TableDataSet table(file);
    table.SetReadOnly(true);
    table.Open();
    std::map<std::string, FieldDesc> columns;
    std::vector<FieldType> types;
    std::string create = "CREATE TABLE " + QuoteName(name) + " (";
    std::string insert = "INSERT INTO " + QuoteName(name) + " VALUES (";
    for (int i = 0; i < table.FieldCount(); ++i) {
        const DataField& f = table.Fields(i);
        FieldDesc d{f.FieldName(), f.DataType(), f.Size(), f.Precision(), true};
        columns[f.FieldName()] = d;
        types.push_back(d.Type);
        create += (i ? ", " : "") + QuoteName(f.FieldName()) + " " + SqliteType(d.Type);
        insert += i ? ", ?" : "?";
    }
    create += ")";
    insert += ")";
    QSqlQuery q(mem.Db());
    if (!q.exec(QString::fromStdString(create)))
        throw EDatabaseError("Таблицу " + name + " нельзя загрузить в запрос: "
            + q.lastError().text().toStdString());
    if (!q.prepare(QString::fromStdString(insert)))
        throw EDatabaseError("Таблицу " + name + " нельзя загрузить в запрос: "
            + q.lastError().text().toStdString());
    for (table.First(); !table.Eof(); table.Next()) {
        for (int i = 0; i < table.FieldCount(); ++i)
            q.bindValue(i, ToSqlite(types[size_t(i)], table.Fields(i).AsVariant()));
        if (!q.exec())
            throw EDatabaseError("Таблицу " + name + " нельзя загрузить в запрос: "
                + q.lastError().text().toStdString());
    }
    table.Close();
    return columns;
}

} // namespace

void CheckLocalSqlText(const std::vector<SqlToken>& tokens)
{
    if (tokens.empty())
        throw EDatabaseError("Текст запроса не задан!");
    for (const SqlToken& t : tokens)
        if (t.Unterminated)
            throw EDatabaseError("В тексте запроса не закрыта строка или имя");
    // WITH may also open an INSERT, UPDATE or DELETE; those are refused later in RunLocalSql, by
    // the authorizer or the sqlite3_stmt_readonly test.
    if (!IsWord(tokens.front(), "SELECT") && !IsWord(tokens.front(), "WITH"))
        throw EDatabaseError("Запрос может только читать данные: текст должен начинаться с SELECT или WITH");
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        for (const char* word : {"ATTACH", "DETACH", "PRAGMA"})
            if (IsWord(t, word))
                throw EDatabaseError(std::string("Команда ") + word + " в запросе не допускается");
        // Closing semicolons are allowed: SELECT 1;; passes, SELECT 1; SELECT 2 does not.
        if (t.Kind == SqlTokenKind::Symbol && t.Text == ";"
            && std::any_of(tokens.begin() + long(i) + 1, tokens.end(),
                [](const SqlToken& u) { return !(u.Kind == SqlTokenKind::Symbol && u.Text == ";"); }))
            throw EDatabaseError("Запрос должен состоять из одной команды");
    }
}

std::vector<std::pair<std::string, std::string>> LocalSqlTables(
    const std::vector<SqlToken>& tokens, const std::string& folder)
{
    const DatabaseTableFiles files(folder);
    std::vector<std::pair<std::string, std::string>> tables;
    std::set<std::string> seen;
    // Keywords and column names are looked up too, since the tokens are not parsed; a column named
    // like a table merely gets that table loaded as well.
    for (const SqlToken& t : tokens) {
        if (t.Kind != SqlTokenKind::Word && t.Kind != SqlTokenKind::QuotedName)
            continue;
        // SQLite takes names as the same when they differ in ASCII letter
        // case only; one table under the first spelling serves them all.
        if (seen.count(AsciiLower(t.Text)))
            continue;
        const std::string file = files.Find(t.Text);
        if (file.empty())
            continue;
        // Marked only once a file is found. With Streets and then STREETS in the text, the one
        // entry is for Streets.
        seen.insert(AsciiLower(t.Text));
        tables.emplace_back(t.Text, file);
    }
    return tables;
}

SnapshotData RunLocalSql(const std::string& folder, std::string_view sql)
{
    const std::vector<SqlToken> tokens = TokenizeSql(sql);
    CheckLocalSqlText(tokens);
    const auto tables = LocalSqlTables(tokens, folder);

    // Declared ahead of the statement's finalizer, so the statement goes first and the connection
    // is closed after it; SQLite does not fully close a connection with a live statement.
    MemoryDatabase mem;
    // Columns of the loaded tables by (table name in lower ASCII, column).
    std::map<std::pair<std::string, std::string>, FieldDesc> origins;
    mem.Db().transaction();
    for (const auto& [name, file] : tables)
        for (auto& [column, desc] : LoadTable(mem, name, file))
            origins[{AsciiLower(name), column}] = desc;
    mem.Db().commit();

    {
        QSqlQuery q(mem.Db());
        if (!q.exec(QStringLiteral("PRAGMA query_only=1")))
            throw EDatabaseError("Не удалось перевести базу запроса в режим чтения");
    }
    sqlite3* h = mem.Handle();
    // SQLite asks the authorizer while it prepares a statement, so it has to be in place before
    // sqlite3_prepare_v2.
    sqlite3_set_authorizer(h, SqliteReadOnlyAuthorizer, nullptr);

    sqlite3_stmt* stmt = nullptr;
    const std::string text(sql);
    if (sqlite3_prepare_v2(h, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK
        || !stmt) {
        const std::string message = sqlite3_errmsg(h);
        sqlite3_finalize(stmt);
        throw EDatabaseError("Ошибка в запросе: " + message);
    }
    struct Finalizer {
        sqlite3_stmt* S;
        ~Finalizer() { sqlite3_finalize(S); }
    } finalizer{stmt};
    if (!sqlite3_stmt_readonly(stmt))
        throw EDatabaseError("Запрос может только читать данные");

    SnapshotData data;
    const int columns = sqlite3_column_count(stmt);
    // A null entry marks a computed column. The others point into origins, whose elements stay put
    // because nothing is added to it any more.
    std::vector<const FieldDesc*> origin(size_t(columns), nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < columns; ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        names.emplace_back(name ? name : "");
        // The table and column behind the result, whatever the aliases: for SELECT s.name AS n
        // FROM streets s these are streets and name, while names holds n. An expression gives null
        // for both.
        const char* table = sqlite3_column_table_name(stmt, i);
        const char* column = sqlite3_column_origin_name(stmt, i);
        if (table && column) {
            const auto it = origins.find({AsciiLower(table), column});
            if (it != origins.end())
                origin[size_t(i)] = &it->second;
        }
    }
    int rc;
    // rc is declared outside the loop because it alone tells the end of the rows from an error in
    // the middle.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<QVariant> row;
        row.reserve(size_t(columns));
        for (int i = 0; i < columns; ++i) {
            const QVariant v = ColumnValue(stmt, i);
            row.push_back(origin[size_t(i)] ? FromSqlite(origin[size_t(i)]->Type, v) : v);
        }
        data.Rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw EDatabaseError("Ошибка в запросе: " + std::string(sqlite3_errmsg(h)));
    // Done after the last row, because TypedByValue has to see all values of a column.
    for (int i = 0; i < columns; ++i) {
        if (const FieldDesc* o = origin[size_t(i)]) {
            FieldDesc d = *o;
            d.Name = names[size_t(i)];
            data.Columns.push_back(d);
        } else {
            data.Columns.push_back(TypedByValue(names[size_t(i)], data.Rows, size_t(i)));
        }
    }
    return data;
}

// The loader reads the members through this at each run, so a text set while closed is used at the
// next open. The base is built before FFolder and FSql, so the loader must not run during
// construction.
LocalQuery::LocalQuery(std::string databaseFolder, std::string sql)
    : SnapshotDataSet(Loader([this] { return RunLocalSql(FFolder, FSql); })),
      FFolder(std::move(databaseFolder)), FSql(std::move(sql))
{
}

void LocalQuery::CheckClosed() const
{
    if (Active())
        throw EDatabaseError("Нельзя изменить открытый запрос");
}

void LocalQuery::SetDatabaseFolder(std::string folder)
{
    CheckClosed();
    FFolder = std::move(folder);
}

void LocalQuery::SetSQL(std::string text)
{
    // Checked before the assignment, so a refused change leaves the old text in place.
    CheckClosed();
    FSql = std::move(text);
}

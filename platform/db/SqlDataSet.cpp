/*
 * Gives data sets over an SQL connection: one that reads a whole table into memory and writes
 * single records back, and one that loads the result of a single query as a snapshot. Opening a
 * table reads its columns, then its primary key, then its rows again in key order; the cursor is a
 * record number from 1, with 0 for no record. A post or delete finds its row by the values last
 * read and must reach exactly one, or it fails. A query runs under read-only settings and ends in
 * a rollback where the driver has transactions. Connection errors are rethrown as EDatabaseError.
 */
#include "platform/db/SqlDataSet.h"

#include "platform/core/CodePage.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlTokenizer.h"
#include "platform/db/SqliteAccess.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace {

bool IsPostgres(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

bool IsSQLite(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QSQLITE");
}

// The column as the data-access layer types it.
FieldDesc DescribeColumn(const QSqlField& f)
{
    FieldDesc d;
    // Some ODBC drivers (SQLite's among them) count a name's length in
    // bytes, and the driver manager hands over the rest as NUL characters.
    QString name = f.name();
    if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0)
        name.truncate(nul);
    d.Name = name.toStdString();
    // Qt gives a length of zero or less when the driver reports none; both become 0, which makes a
    // text column a memo below.
    const int length = f.length() > 0 ? f.length() : 0;
    switch (f.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        // A text without a declared length is a memo, as ADO gives long texts.
        d.Type = length > 0 ? FieldType::String : FieldType::Memo;
        d.Size = length;
        break;
    case QMetaType::Short: d.Type = FieldType::Smallint; break;
    case QMetaType::UShort: d.Type = FieldType::Word; break;
    case QMetaType::Int:
    // Only 32-bit columns become AutoInc; a 64-bit counter stays a Largeint.
    case QMetaType::UInt: d.Type = f.isAutoValue() ? FieldType::AutoInc : FieldType::Integer; break;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: d.Type = FieldType::Largeint; break;
    case QMetaType::Bool: d.Type = FieldType::Boolean; break;
    case QMetaType::Float:
    case QMetaType::Double:
        d.Type = FieldType::Float;
        // -1 stands for a precision the driver did not report.
        d.Precision = f.precision() > 0 ? f.precision() : -1;
        break;
    case QMetaType::QDate: d.Type = FieldType::Date; break;
    case QMetaType::QTime: d.Type = FieldType::Time; break;
    case QMetaType::QDateTime: d.Type = FieldType::DateTime; break;
    case QMetaType::QByteArray:
        d.Type = FieldType::Blob;
        d.Size = length;
        break;
    case QMetaType::QUuid: d.Type = FieldType::Guid; break;
    default: d.Type = FieldType::Unknown; break;
    }
    return d;
}

// A value read from the driver as the field's type wants it; a value that
// will not convert is kept as its text rather than lost.
QVariant DriverValue(FieldType type, const QVariant& value)
{
    // Both kinds of empty value become an invalid QVariant, so rows in memory hold nulls from the
    // driver in one form.
    if (!value.isValid() || value.isNull())
        return {};
    try {
        return CoerceFieldValue(type, value);
    } catch (const EDatabaseError&) {
        return QVariant(value.toString());
    }
}

// The value handed to the driver for a field value: date-times without a
// zone, as the data-access layer keeps them.
QVariant BindValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // Built anew from the date and the time alone, so the clock reading stays as it is and no
        // conversion between zones takes place.
        return QVariant(QDateTime(dt.date(), dt.time()));
    }
    return value;
}

// Moves i past the literal or quoted name whose opening quote is at i (the
// quote doubled inside stands for itself); false when it runs to the end.
bool SkipQuoted(const std::string& s, size_t& i, char quote, bool backslashEscapes)
{
    // On success i ends just past the closing quote. For 'a''b' with i at 0, the pair at 2 and 3
    // is skipped, the quote at 5 closes and i becomes 6.
    for (++i; i < s.size(); ++i) {
        if (backslashEscapes && s[i] == '\\') {
            ++i;
            continue;
        }
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                ++i;
                continue;
            }
            ++i;
            return true;
        }
    }
    return false;
}

// PostgreSQL's lexical rules, as far as they decide where a statement ends.
bool PgHasSeveralStatements(const std::string& s)
{
    // Text that ends inside a comment, literal or quoted name also gives true, so the caller
    // refuses it instead of guessing where the statement ends.
    const size_t n = s.size();
    auto identStart = [](unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; };
    auto identChar = [&](unsigned char c) { return identStart(c) || std::isdigit(c) || c == '$'; };
    // Set by the first semicolon; after it only blanks, comments and further semicolons may
    // follow. "SELECT 1; -- x" gives false, "SELECT 1; SELECT 2" gives true.
    bool ended = false;
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            int depth = 0;
            while (i < n) {
                if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
                    ++depth;
                    i += 2;
                } else if (s[i] == '*' && i + 1 < n && s[i + 1] == '/') {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
            if (depth != 0)
                return true;
            continue;
        }
        if (c == ';') {
            ended = true;
            ++i;
            continue;
        }
        if (ended)
            return true;
        if (c == '\'' || c == '"') {
            if (!SkipQuoted(s, i, static_cast<char>(c), false))
                return true;
            continue;
        }
        if (c == '$') {
            // A digit after "$" makes a parameter such as $1, which opens no literal; a
            // dollar-quote tag cannot begin with a digit.
            if (i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
                ++i;
                while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
                    ++i;
                continue;
            }
            // Looks for a dollar-quoted literal. In $fn$ ... $fn$ the tag is "$fn$", and scanning
            // resumes behind its next occurrence; $$ gives the tag "$$". Semicolons and quotes in
            // between are literal text and must not be counted.
            size_t j = i + 1;
            if (j < n && identStart(static_cast<unsigned char>(s[j])))
                while (j < n && identChar(static_cast<unsigned char>(s[j])) && s[j] != '$')
                    ++j;
            if (j < n && s[j] == '$') {
                const std::string tag = s.substr(i, j - i + 1);
                const size_t close = s.find(tag, j + 1);
                if (close == std::string::npos)
                    return true;
                i = close + tag.size();
                continue;
            }
            ++i;
            continue;
        }
        if (identStart(c) || std::isdigit(c)) {
            // The whole word is taken at once, "$" included, so that the dollars in a name like
            // a$b$c are not read as the start of a dollar quote.
            const size_t start = i;
            while (i < n && identChar(static_cast<unsigned char>(s[i])))
                ++i;
            // E'...' takes "\" escapes as well.
            if (i - start == 1 && (s[start] == 'E' || s[start] == 'e') && i < n && s[i] == '\'' &&
                !SkipQuoted(s, i, '\'', true))
                return true;
            continue;
        }
        ++i;
    }
    return false;
}

// Runs at the end of a scope, whatever way it is left.
template <class F>
struct ScopeExit {
    // Runs during exception unwinding too. The destructor is implicitly noexcept, so a function
    // that throws here would terminate the program.
    F Fn;
    ~ScopeExit() { Fn(); }
};
// Lets the lambda's type be deduced from the braces; an aggregate gets no such deduction by itself
// before C++20.
template <class F>
ScopeExit(F) -> ScopeExit<F>;

} // namespace

QString QuoteSqlIdentifier(const QSqlDatabase& db, const std::string& name)
{
    // The double quote of standard SQL stays in use when there is no driver or the probe below
    // does not come back as one quote, the letter, one quote.
    QChar open = QLatin1Char('"');
    QChar close = QLatin1Char('"');
    if (const QSqlDriver* driver = db.driver()) {
        // The driver's own quote characters, read off a name that needs no
        // doubling; its escapeIdentifier itself leaves names that begin or
        // end with a quote as they are, so it is not used on real names.
        const QString probe = driver->escapeIdentifier(QStringLiteral("a"), QSqlDriver::FieldName);
        if (probe.size() == 3 && probe[1] == QLatin1Char('a')) {
            open = probe[0];
            close = probe[2];
        }
    }
    QString text = QString::fromStdString(name);
    // Only the closing character needs doubling, as it alone could end the name early: a"b becomes
    // "a""b", and with brackets a]b becomes [a]]b]. A dot is not treated as a separator, so "s.t"
    // is quoted as one name.
    text.replace(close, QString(2, close));
    return open + text + close;
}

bool SqlTextHasSeveralStatements(const QSqlDatabase& db, const std::string& text)
{
    if (IsPostgres(db))
        return PgHasSeveralStatements(text);
    // The same rule as for PostgreSQL, applied to tokens: an unterminated token or anything but a
    // semicolon after the first semicolon gives true.
    bool ended = false;
    for (const SqlToken& token : TokenizeSql(text)) {
        if (token.Unterminated)
            return true;
        if (token.Kind == SqlTokenKind::Symbol && token.Text == ";")
            ended = true;
        else if (ended)
            return true;
    }
    return false;
}

// --- SqlTableDataSet ------------------------------------------------------

SqlTableDataSet::SqlTableDataSet(SqlConnection* connection, std::string tableName)
    : FConnection(connection), FTableName(std::move(tableName))
{
}

void SqlTableDataSet::SetConnection(SqlConnection* connection)
{
    // The rows, columns and key in memory belong to the present connection; a later post would
    // otherwise look for them in another database.
    if (Active())
        throw EDatabaseError("Нельзя сменить подключение открытой таблицы");
    FConnection = connection;
}

void SqlTableDataSet::SetTableName(std::string name)
{
    // The change statements are built from this name and the stored rows, so the two must not part
    // while the table is open.
    if (Active())
        throw EDatabaseError("Нельзя сменить имя открытой таблицы");
    FTableName = std::move(name);
}

QSqlDatabase SqlTableDataSet::Db() const
{
    if (!FConnection)
        throw EDatabaseError("Таблица не связана с подключением");
    // Users of the data set then meet one kind of error, with the connection's message kept.
    try {
        return FConnection->Database();
    } catch (const ESqlError& e) {
        throw EDatabaseError(e.Message());
    }
}

void SqlTableDataSet::Fail(const std::string& what, const QString& driverText) const
{
    // Always throws. The table name is appended right after the given text, so that text must end
    // where a quoted name can follow. Driver text passes through the connection's cleaning when
    // there is a connection, and blank text adds nothing.
    std::string message = what + " \"" + FTableName + "\"";
    if (FConnection)
        message += " (" + FConnection->Describe() + ")";
    if (!driverText.trimmed().isEmpty())
        message += ": " + (FConnection ? FConnection->CleanDriverText(driverText) : driverText.toStdString());
    throw EDatabaseError(message);
}

std::vector<int> SqlTableDataSet::ReadKey(const std::vector<std::string>& columns) const
{
    // Gives the positions of the key columns within the given names, in key order. An empty result
    // means no usable key, and RowCondition then compares all columns.
    const QSqlDatabase db = Db();
    std::vector<std::string> keyNames;
    if (IsPostgres(db) || IsSQLite(db)) {
        // Asked with the name bound: the drivers' own catalogue queries paste
        // the table name into their text.
        QSqlQuery q(db);
        if (IsPostgres(db)) {
            // to_regclass takes the name as SQL would, hence the quoting of the bound value; an
            // unknown name gives null and so no rows. The sort follows the order within the key,
            // which may differ from the column order.
            q.prepare(QStringLiteral(
                "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                "AND a.attnum = ANY(i.indkey) WHERE i.indisprimary AND i.indrelid = to_regclass(?) "
                "ORDER BY array_position(i.indkey::int2[], a.attnum)"));
            q.addBindValue(QuoteSqlIdentifier(db, FTableName));
        } else {
            // pk is the column's place in the primary key counted from 1, and 0 for columns
            // outside it.
            q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"));
            q.addBindValue(QString::fromStdString(FTableName));
        }
        if (!q.exec())
            Fail("Не удалось прочитать ключ таблицы", q.lastError().text());
        while (q.next())
            keyNames.push_back(q.value(0).toString().toStdString());
    } else {
        const QSqlIndex index = db.primaryIndex(QString::fromStdString(FTableName));
        for (int i = 0; i < index.count(); ++i)
            keyNames.push_back(index.fieldName(i).toStdString());
    }
    std::vector<int> key;
    for (const std::string& name : keyNames) {
        const auto it = std::find(columns.begin(), columns.end(), name);
        if (it == columns.end())
            return {}; // a key we cannot read: find rows by all values
        key.push_back(static_cast<int>(it - columns.begin()));
    }
    return key;
}

std::vector<std::vector<QVariant>> SqlTableDataSet::ReadRows(std::vector<FieldDesc>* columns) const
{
    const QSqlDatabase db = Db();
    // Works in two ways. With a place for columns it describes the result and reads unsorted; with
    // null it relies on FColumns and FKey being set, sorts by the key if there is one and checks
    // that the columns are still the same.
    QString sql = QStringLiteral("SELECT * FROM ") + QuoteSqlIdentifier(db, FTableName);
    if (!FKey.empty() && columns == nullptr) {
        QStringList order;
        for (int k : FKey)
            order << QuoteSqlIdentifier(db, FColumns[static_cast<size_t>(k)].Name);
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    QSqlQuery q(db);
    // The rows are walked once and copied, so the driver need not keep the result for moving back.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        Fail("Не удалось открыть таблицу", q.lastError().text());
    const QSqlRecord record = q.record();
    std::vector<FieldDesc> described;
    for (int i = 0; i < record.count(); ++i)
        described.push_back(DescribeColumn(record.field(i)));
    if (columns) {
        *columns = described;
    } else {
        // Values are stored and fetched by column position, so another count, order or naming
        // would put them under the wrong fields. Types are not compared; the stored ones go on
        // being used.
        bool same = described.size() == FColumns.size();
        for (size_t i = 0; same && i < described.size(); ++i)
            same = described[i].Name == FColumns[i].Name;
        if (!same)
            Fail("Изменились столбцы таблицы", {});
    }
    const std::vector<FieldDesc>& types = columns ? *columns : FColumns;
    std::vector<std::vector<QVariant>> rows;
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(types.size());
        for (size_t i = 0; i < types.size(); ++i)
            row.push_back(DriverValue(types[i].Type, q.value(static_cast<int>(i))));
        rows.push_back(std::move(row));
    }
    // next() returns false at the end and on an error alike; without this test a broken read would
    // pass for a shorter table.
    if (q.lastError().isValid())
        Fail("Не удалось прочитать таблицу", q.lastError().text());
    return rows;
}

std::vector<FieldDesc> SqlTableDataSet::InternalOpen()
{
    if (!FConnection)
        throw EDatabaseError("Таблица не связана с подключением");
    if (FTableName.empty())
        throw EDatabaseError("Не задано имя таблицы");
    try {
        FConnection->Open();
    } catch (const ESqlError& e) {
        throw EDatabaseError(e.Message());
    }
    std::vector<FieldDesc> columns;
    // The first read gives the columns; the key then orders the rows.
    std::vector<std::vector<QVariant>> rows = ReadRows(&columns);
    std::vector<std::string> names;
    for (const FieldDesc& c : columns)
        names.push_back(c.Name);
    // Columns and key must both be in place before the second read, which sorts and checks by
    // them. Without a key the rows of the first read are kept in the order the database gave them.
    FColumns = columns;
    FKey = ReadKey(names);
    FRows = FKey.empty() ? std::move(rows) : ReadRows(nullptr);
    FCurrent = FRows.empty() ? 0 : 1;
    return FColumns;
}

void SqlTableDataSet::InternalClose()
{
    FRows.clear();
    FColumns.clear();
    FKey.clear();
    FCurrent = 0;
}

int SqlTableDataSet::InternalGoto(int n)
{
    const int count = InternalRecordCount();
    // Out-of-range numbers go to the nearest record: with 5 records, 9 gives 5 and -2 gives 1. An
    // empty table gives 0.
    FCurrent = count == 0 ? 0 : std::clamp(n, 1, count);
    return FCurrent;
}

QVariant SqlTableDataSet::InternalValue(int field) const
{
    // With no current record or an unknown field the value is null, not an error.
    if (FCurrent <= 0 || field < 0 || static_cast<size_t>(field) >= FColumns.size())
        return {};
    return FRows[static_cast<size_t>(FCurrent - 1)][static_cast<size_t>(field)];
}

bool SqlTableDataSet::InternalCanModify() const
{
    // Mode 1 opens the connection read-only, so editing is refused before a statement is tried.
    return FConnection && FConnection->Connected() && FConnection->Mode() != 1;
}

std::vector<QVariant> SqlTableDataSet::Coerced(const std::vector<QVariant>& row) const
{
    // The result has one value per column, whatever the length of the input: missing values stay
    // null and surplus ones are dropped. InternalValue relies on that width.
    std::vector<QVariant> out(FColumns.size());
    for (size_t i = 0; i < FColumns.size() && i < row.size(); ++i)
        out[i] = DriverValue(FColumns[i].Type, row[i]);
    return out;
}

QString SqlTableDataSet::RowCondition(QVariantList& binds) const
{
    // Needs a current record. It uses the row as last read, not the edited values, so a record
    // whose key is being changed is still found under its old key. Without a key, a row changed
    // elsewhere in the meantime no longer matches.
    const QSqlDatabase db = Db();
    const std::vector<QVariant>& row = FRows[static_cast<size_t>(FCurrent - 1)];
    std::vector<int> columns = FKey;
    if (columns.empty())
        for (size_t i = 0; i < FColumns.size(); ++i)
            columns.push_back(static_cast<int>(i));
    QStringList parts;
    for (int c : columns) {
        const QString name = QuoteSqlIdentifier(db, FColumns[static_cast<size_t>(c)].Name);
        const QVariant& v = row[static_cast<size_t>(c)];
        // "= NULL" is never true in SQL, so a null is tested by IS NULL and adds no bind. The row
        // (5, null, 'x') gives three conditions but two binds.
        if (!v.isValid() || v.isNull()) {
            parts << name + QStringLiteral(" IS NULL");
        } else {
            parts << name + QStringLiteral(" = ?");
            binds << BindValue(v);
        }
    }
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

std::vector<std::vector<QVariant>> SqlTableDataSet::RunChange(const QString& sql, const QVariantList& binds,
                                                              bool returning)
{
    // Runs one INSERT, UPDATE or DELETE in a transaction of its own where the driver has them. It
    // returns normally only if exactly one row was reached; the rows it gives back are empty
    // unless returning is set.
    QSqlDatabase db = Db();
    const bool transactions = db.driver()->hasFeature(QSqlDriver::Transactions);
    if (transactions && !db.transaction())
        Fail("Не удалось начать транзакцию для таблицы", db.lastError().text());
    bool done = false;
    // Each Fail below leaves by an exception, and this undoes the change on the way out, a failed
    // commit included.
    ScopeExit undo{[&] {
        if (transactions && !done)
            db.rollback();
    }};
    std::vector<std::vector<QVariant>> returned;
    int reached = -1;
    {
        // The query lives in its own block so that its statement is finished before the commit.
        QSqlQuery q(db);
        if (!q.prepare(sql))
            Fail("Не удалось изменить таблицу", q.lastError().text());
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (!q.exec())
            Fail("Не удалось изменить таблицу", q.lastError().text());
        // With a RETURNING clause the changed rows come back as a result, so counting them gives
        // the number reached.
        if (returning) {
            while (q.next()) {
                std::vector<QVariant> row;
                for (int i = 0; i < q.record().count(); ++i)
                    row.push_back(q.value(i));
                returned.push_back(std::move(row));
            }
            reached = static_cast<int>(returned.size());
        } else {
            reached = q.numRowsAffected();
        }
    }
    // The row no longer has the values it was read with, or is gone.
    if (reached == 0)
        Fail("Запись не найдена: её изменили или удалили, таблица", {});
    // Two identical rows in a table without a key give 2 here. With transactions both changes are
    // rolled back; without them they have already happened, hence the different message. A driver
    // that cannot tell the count reports -1 and ends here too.
    if (reached != 1)
        Fail(transactions ? "Изменение отменено: запись не единственна, таблица"
                          : "Изменено больше одной записи (одинаковые записи без ключа), таблица",
             {});
    if (transactions && !db.commit())
        Fail("Не удалось сохранить изменение таблицы", db.lastError().text());
    // Set only after the commit has succeeded; before that the scope guard must still roll back.
    done = true;
    return returned;
}

int SqlTableDataSet::InternalPost(const RecordBuffer& buffer, bool inserting)
{
    const QSqlDatabase db = Db();
    const QString table = QuoteSqlIdentifier(db, FTableName);
    // RETURNING brings back the row as stored, with defaults and generated keys. For other drivers
    // the row in memory holds the posted values until a refresh.
    const bool returning = IsPostgres(db) || IsSQLite(db);
    const QString returningText = returning ? QStringLiteral(" RETURNING *") : QString();
    QVariantList binds;
    QStringList names;
    // Only columns marked as modified are named, so an insert leaves the rest to their defaults
    // and an update does not overwrite them.
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (i < buffer.Modified.size() && buffer.Modified[i]) {
            names << QuoteSqlIdentifier(db, FColumns[i].Name);
            binds << BindValue(buffer.Values[i]);
        }

    if (inserting) {
        QString sql = QStringLiteral("INSERT INTO ") + table;
        // An insert without any set column needs this form, as it has no column list to write.
        if (names.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // RunChange throws unless one row came back, so front() below has a row to give.
        const auto returned = RunChange(sql + returningText, binds, returning);
        // The new record goes to the end and becomes current; its place in key order comes with
        // the next refresh.
        FRows.push_back(returning ? Coerced(returned.front()) : Coerced(buffer.Values));
        FCurrent = static_cast<int>(FRows.size());
        return FCurrent;
    }

    if (FCurrent <= 0)
        throw EDatabaseError("Нет текущей записи");
    // Nothing was modified, and an UPDATE with an empty SET list would not be valid SQL.
    if (names.isEmpty())
        return FCurrent;
    QStringList sets;
    for (const QString& name : names)
        sets << name + QStringLiteral(" = ?");
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    // Binds are positional: RowCondition appends its values behind those of the SET list. Two
    // changed columns and a key of one column give the binds new, new, old key.
    sql += RowCondition(binds);
    const auto returned = RunChange(sql + returningText, binds, returning);
    std::vector<QVariant>& row = FRows[static_cast<size_t>(FCurrent - 1)];
    if (returning) {
        row = Coerced(returned.front());
    } else {
        // Other columns keep the values read earlier, since the statement did not touch them.
        for (size_t i = 0; i < FColumns.size(); ++i)
            if (i < buffer.Modified.size() && buffer.Modified[i])
                row[i] = DriverValue(FColumns[i].Type, buffer.Values[i]);
    }
    return FCurrent;
}

int SqlTableDataSet::InternalDelete()
{
    if (FCurrent <= 0)
        throw EDatabaseError("Нет текущей записи");
    const QSqlDatabase db = Db();
    QVariantList binds;
    const QString sql = QStringLiteral("DELETE FROM ") + QuoteSqlIdentifier(db, FTableName) + RowCondition(binds);
    RunChange(sql, binds, false);
    // Reached only when the database has deleted the row; on a failure the exception leaves the
    // rows in memory as they were.
    FRows.erase(FRows.begin() + (FCurrent - 1));
    // The number stays, so the following record becomes current. Deleting record 3 of 3 moves to
    // 2, and deleting the only one gives 0.
    FCurrent = std::min(FCurrent, static_cast<int>(FRows.size()));
    return FCurrent;
}

void SqlTableDataSet::InternalRefresh()
{
    // If the read throws, the old rows stay. The cursor keeps its number, not its record, so rows
    // added or removed before it shift what is current.
    FRows = ReadRows(nullptr);
    FCurrent = FRows.empty() ? 0 : std::clamp(FCurrent, 1, static_cast<int>(FRows.size()));
}

// --- SqlQueryDataSet ------------------------------------------------------

SqlQueryDataSet::SqlQueryDataSet(SqlConnection* connection, std::string sql)
    : FConnection(connection), FSql(std::move(sql))
{
    // The connection and the text are looked up when the loader runs, so values set after
    // construction are the ones used.
    SetLoader([this] {
        if (!FConnection)
            throw EDatabaseError("Запрос не связан с подключением");
        return Run(*FConnection, FSql);
    });
}

void SqlQueryDataSet::CheckClosed() const
{
    if (Active())
        throw EDatabaseError("Нельзя изменить открытый запрос");
}

void SqlQueryDataSet::SetConnection(SqlConnection* connection)
{
    CheckClosed();
    FConnection = connection;
}

void SqlQueryDataSet::SetSQL(std::string text)
{
    CheckClosed();
    FSql = std::move(text);
}

// Opens the connection if needed, checks the text, sets up reading only, runs the query and copies
// its result. Every failure after the opening goes through fail, whose exception also sets off the
// restoring of the connection.
SnapshotData SqlQueryDataSet::Run(SqlConnection& connection, const std::string& sql)
{
    const std::vector<SqlToken> tokens = TokenizeSql(sql);
    if (tokens.empty())
        throw EDatabaseError("Текст запроса не задан");
    QSqlDatabase db;
    try {
        connection.Open();
        db = connection.Database();
    } catch (const ESqlError& e) {
        throw EDatabaseError(e.Message());
    }
    auto fail = [&](const std::string& what, const QString& driverText) {
        std::string message = what + " (" + connection.Describe() + ")";
        if (!driverText.trimmed().isEmpty())
            message += ": " + connection.CleanDriverText(driverText);
        throw EDatabaseError(message);
    };
    // Checked before anything runs: a second statement could end the transaction that the rollback
    // depends on.
    if (SqlTextHasSeveralStatements(db, sql))
        fail("Запрос не выполнен: в тексте больше одного оператора", {});
    const bool transactions = db.driver()->hasFeature(QSqlDriver::Transactions);
    // Without a transaction nothing can be rolled back, so the first word decides whether the
    // statement is run at all.
    if (!transactions) {
        const SqlToken& first = tokens.front();
        const bool reads = first.Kind == SqlTokenKind::Word &&
                           (AnsiSameText(first.Text, "SELECT") || AnsiSameText(first.Text, "WITH"));
        if (!reads)
            fail("Запрос не выполнен: без транзакций выполняются только запросы SELECT и WITH", {});
    }

    const bool sqlite = IsSQLite(db);
    sqlite3* handle = SqliteHandle(db);
    // Without the handle the authorizer could not be set, so the query is refused.
    if (sqlite && !handle)
        fail("Драйвер SQLite не дал доступа к базе данных", {});
    bool queryOnly = false;
    bool inTransaction = false;
    bool authorized = false;
    ScopeExit restore{[&] {
        if (authorized)
            sqlite3_set_authorizer(handle, nullptr, nullptr);
        if (inTransaction)
            db.rollback();
        if (queryOnly)
            QSqlQuery(db).exec(QStringLiteral("PRAGMA query_only = 0"));
    }};
    if (sqlite) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA query_only = 1")))
            fail("Не удалось перевести подключение в режим чтения", q.lastError().text());
        queryOnly = true;
    }
    if (transactions) {
        if (!db.transaction())
            fail("Не удалось начать транзакцию", db.lastError().text());
        inTransaction = true;
        if (IsPostgres(db)) {
            QSqlQuery q(db);
            // Holds for this transaction only, so the rollback ends it and nothing has to be
            // reset.
            if (!q.exec(QStringLiteral("SET TRANSACTION READ ONLY")))
                fail("Не удалось перевести транзакцию в режим чтения", q.lastError().text());
        }
    }

    if (handle) {
        sqlite3_set_authorizer(handle, SqliteReadOnlyAuthorizer, nullptr);
        authorized = true;
    }

    SnapshotData data;
    {
        // The block finishes the query before the restoring steps run on the same connection.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QString::fromStdString(sql)))
            fail("Ошибка в запросе", q.lastError().text());
        // A statement without a result set has already run at this point; where there is a
        // transaction, the exception leads to its rollback.
        if (!q.isSelect())
            fail("Запрос не выполнен: он не возвращает записей, изменения отменены", {});
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            data.Columns.push_back(DescribeColumn(record.field(i)));
        while (q.next()) {
            std::vector<QVariant> row;
            row.reserve(data.Columns.size());
            for (size_t i = 0; i < data.Columns.size(); ++i)
                row.push_back(DriverValue(data.Columns[i].Type, q.value(static_cast<int>(i))));
            data.Rows.push_back(std::move(row));
        }
        // Tells a read that broke off from one that reached the end, so that a partial result is
        // not returned as a full one.
        if (q.lastError().isValid())
            fail("Ошибка в запросе", q.lastError().text());
    }
    return data;
}

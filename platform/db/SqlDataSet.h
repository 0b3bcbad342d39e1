#pragma once
// Datasets over an SQL connection (SqlConnection.h): the ADO table and the
// ADO query.
//
// SqlTableDataSet reads the rows of one table into memory when it opens (in
// primary-key order when the table has a key) and writes each posted change
// at once: UPDATE, INSERT or DELETE with every value bound and every name
// quoted by the driver's rules with its quote character doubled. The row
// changed is found by its primary key, else by all of its original values;
// a change that reaches no row, or more than one, is undone (inside a
// transaction where the driver has them) and raises EDatabaseError. Where
// the database can answer the written row (PostgreSQL and SQLite: RETURNING)
// the row kept in memory takes the values the database gave it (defaults,
// serial numbers).
//
// SqlQueryDataSet runs the user's text as written, but only to read: inside a
// transaction that is rolled back after the rows are read, made read-only
// where the driver has it (PostgreSQL "SET TRANSACTION READ ONLY", SQLite
// query_only). Without transactions only a text that begins with SELECT or
// WITH runs. A text of more than one statement is refused before anything
// runs, and so is a statement that answers no rows: nothing such a query does
// is kept, and it is never reported as a success. The result is a read-only
// snapshot; Refresh runs the text again.
//
// Both open the connection when it is closed. Errors name the provider and
// the server (SqlConnection::Describe), never the connection string.

#include "platform/db/DataSet.h"
#include "platform/db/SnapshotDataSet.h"

#include <QSqlDatabase>

#include <string>
#include <vector>

class SqlConnection;

// An identifier quoted by the driver's rules: its quote characters around
// the name, a quote character inside doubled. Never trusts a name that
// already looks quoted.
QString QuoteSqlIdentifier(const QSqlDatabase& db, const std::string& name);

// Whether a text holds more than one statement for this driver's dialect
// (literals, quoted names and comments skipped; PostgreSQL's E'' strings,
// dollar quotes and nested comments included). A literal left open counts
// as more, since the server would read it otherwise.
bool SqlTextHasSeveralStatements(const QSqlDatabase& db, const std::string& text);

class SqlTableDataSet : public DataSet {
public:
    explicit SqlTableDataSet(SqlConnection* connection = nullptr, std::string tableName = {});
    // Closes without running the handlers, whose owners may be gone.
    ~SqlTableDataSet() override { CloseOnDestroy(); }

    // Both take effect at the next open (EDatabaseError while open).
    SqlConnection* Connection() const { return FConnection; }
    void SetConnection(SqlConnection* connection);
    const std::string& TableName() const { return FTableName; }
    void SetTableName(std::string name);

    // The primary-key columns found when the table opened (field indexes).
    const std::vector<int>& KeyFields() const { return FKey; }

protected:
    std::vector<FieldDesc> InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override { return static_cast<int>(FRows.size()); }
    int InternalGoto(int n) override;
    QVariant InternalValue(int field) const override;
    bool InternalCanModify() const override;
    int InternalPost(const RecordBuffer& buffer, bool inserting) override;
    int InternalDelete() override;
    void InternalRefresh() override;

private:
    QSqlDatabase Db() const;
    std::vector<std::vector<QVariant>> ReadRows(std::vector<FieldDesc>* columns) const;
    std::vector<int> ReadKey(const std::vector<std::string>& columns) const;
    // "WHERE ..." finding the current row, with its values in bind order.
    QString RowCondition(QVariantList& binds) const;
    // Runs one change; answers the rows it returned (RETURNING) and checks
    // that exactly one row was reached, undoing the change otherwise.
    std::vector<std::vector<QVariant>> RunChange(const QString& sql, const QVariantList& binds, bool returning);
    std::vector<QVariant> Coerced(const std::vector<QVariant>& row) const;
    [[noreturn]] void Fail(const std::string& what, const QString& driverText) const;

    SqlConnection* FConnection;
    std::string FTableName;
    std::vector<FieldDesc> FColumns;
    std::vector<int> FKey;
    std::vector<std::vector<QVariant>> FRows;
    int FCurrent = 0; // 1-based; 0 none
};

class SqlQueryDataSet : public SnapshotDataSet {
public:
    explicit SqlQueryDataSet(SqlConnection* connection = nullptr, std::string sql = {});

    // Both take effect at the next open (EDatabaseError while open).
    SqlConnection* Connection() const { return FConnection; }
    void SetConnection(SqlConnection* connection);
    const std::string& SQL() const { return FSql; }
    void SetSQL(std::string text);

    // Runs a text once as described above and answers its rows.
    static SnapshotData Run(SqlConnection& connection, const std::string& sql);

private:
    void CheckClosed() const;

    SqlConnection* FConnection;
    std::string FSql;
};

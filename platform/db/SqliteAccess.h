#pragma once
// What the SQLite library offers under a QSQLITE connection that the Qt
// driver does not: the handle itself and an authorizer that lets a prepared
// statement only read. Local SQL and the SQLite connections share them.

#include <sqlite3.h>

class QSqlDatabase;

// The SQLite handle under an open QSQLITE connection; null for another
// driver or a connection that is not open.
sqlite3* SqliteHandle(const QSqlDatabase& db);

// Lets a prepared statement read and call functions (load_extension
// excepted), and nothing else: no writes, no ATTACH, no PRAGMA, no schema
// change. Install with sqlite3_set_authorizer(handle, SqliteReadOnlyAuthorizer, nullptr).
int SqliteReadOnlyAuthorizer(void*, int action, const char*, const char* detail, const char*, const char*);

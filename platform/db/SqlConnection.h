#pragma once
// A database connection through a Qt SQL driver, configured by a connection
// string as the ADO connection takes it (ConnectionString.h). The provider
// ("Provider" key, else the stored provider) picks the driver:
//   - "SQLite", or no provider and a Data Source ending .sqlite, .sqlite3 or
//     .db3: QSQLITE on that file (it must exist: a mistyped name is not
//     quietly made into an empty database);
//   - "PostgreSQL" (also "PostgreSQL.1" and the like): QPSQL from Data Source
//     or Server, Port, Initial Catalog or Database, User ID, Password;
//   - "MSDASQL", or no provider and a DSN= or Driver= key: QODBC, the other
//     pairs handed on as an ODBC string (Data Source = DSN, User ID = UID,
//     Password = PWD, Initial Catalog = DATABASE);
//   - the Jet / ACE and SQL Server providers: QODBC through a matching ODBC
//     driver when one is installed (odbcinst.ini);
//   - anything else: an error naming the provider.
// Time-outs, Mode 1 (read only) and the isolation level go to whatever the
// driver offers: SQLite a busy time-out and a read-only open; PostgreSQL the
// connect and statement time-outs, the session's isolation level and
// read-only mode; ODBC the log-in and connection time-outs and the read-only
// access mode (Qt's ODBC driver takes no isolation level). Attributes,
// ConnectOptions, CursorLocation and KeepConnection are only kept.
//
// The connection string may hold a password: it is never logged, shown, put
// into an error or handed to a command. Errors name the provider and the
// server (or file) only, and driver texts are cleaned of the password.

#include "platform/core/Exception.h"

#include <QSqlDatabase>

#include <cstdint>
#include <string>
#include <vector>

class ESqlError : public Exception {
public:
    using Exception::Exception;
};

class SqlConnection {
public:
    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // --- settings (a change takes effect at the next Open) --------------
    const std::string& ConnectionText() const { return FConnectionText; }
    void SetConnectionText(const std::string& text) { FConnectionText = text; }
    // The stored provider, used when the string has no "Provider" key.
    const std::string& Provider() const { return FProvider; }
    void SetProvider(const std::string& provider) { FProvider = provider; }
    // Bit 0 commit-retaining, bit 1 abort-retaining.
    std::uint8_t Attributes() const { return FAttributes; }
    void SetAttributes(std::uint8_t value) { FAttributes = value; }
    int CommandTimeout() const { return FCommandTimeout; } // seconds; 0 none
    void SetCommandTimeout(int seconds) { FCommandTimeout = seconds; }
    int ConnectionTimeout() const { return FConnectionTimeout; } // seconds; 0 none
    void SetConnectionTimeout(int seconds) { FConnectionTimeout = seconds; }
    std::uint8_t ConnectOptions() const { return FConnectOptions; } // 0 unspecified, 1 asynchronous
    void SetConnectOptions(std::uint8_t value) { FConnectOptions = value; }
    std::uint8_t CursorLocation() const { return FCursorLocation; } // 0 server, 1 client
    void SetCursorLocation(std::uint8_t value) { FCursorLocation = value; }
    const std::string& DefaultDatabase() const { return FDefaultDatabase; }
    void SetDefaultDatabase(const std::string& name) { FDefaultDatabase = name; }
    // 0 unspecified, 1 chaos, 2 read uncommitted, 3 browse, 4 cursor
    // stability, 5 read committed, 6 repeatable read, 7 serializable,
    // 8 isolated.
    std::uint8_t IsolationLevel() const { return FIsolationLevel; }
    void SetIsolationLevel(std::uint8_t value) { FIsolationLevel = value; }
    bool KeepConnection() const { return FKeepConnection; }
    void SetKeepConnection(bool keep) { FKeepConnection = keep; }
    // 0 unknown, 1 read, 2 write, 3 read-write, 4..7 share modes. Only 1
    // changes anything: the connection is opened read-only.
    std::uint8_t Mode() const { return FMode; }
    void SetMode(std::uint8_t value) { FMode = value; }
    // With the prompt on, Open asks user and password (AskLogin, UiHooks.h);
    // a cancel refuses the connection.
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool prompt) { FLoginPrompt = prompt; }

    // --- connection -----------------------------------------------------
    // ESqlError when the string is malformed, the provider unknown, the
    // login cancelled or the driver refuses. Nothing when connected.
    void Open();
    void Close();
    bool Connected() const;

    // The driver the settings pick ("QSQLITE", "QPSQL", "QODBC"); ESqlError
    // as Open for a string or provider that picks none.
    std::string DriverName() const;
    // "поставщик X, сервер Y" for messages: never the password.
    std::string Describe() const;

    // The names of the database's tables, system tables excluded, sorted.
    std::vector<std::string> TableNames() const;

    // The open database for the datasets (ESqlError when not connected).
    QSqlDatabase Database() const;
    // Whether the driver runs transactions; read-only transactions are
    // offered by PostgreSQL and SQLite (query-only).
    bool HasTransactions() const;

    // A driver's error text made fit for a message: the password cut out.
    std::string CleanDriverText(const QString& text) const;

private:
    struct Target;
    Target Resolve() const;
    void ApplyAfterOpen(const Target& target);

    std::string FConnectionText;
    std::string FProvider;
    std::uint8_t FAttributes = 0;
    int FCommandTimeout = 30;
    int FConnectionTimeout = 15;
    std::uint8_t FConnectOptions = 0;
    std::uint8_t FCursorLocation = 1;
    std::string FDefaultDatabase;
    std::uint8_t FIsolationLevel = 4;
    bool FKeepConnection = true;
    std::uint8_t FMode = 0;
    bool FLoginPrompt = true;

    QString FConnectionName;  // our private Qt connection name
    std::string FPassword;    // the password in use, to clean driver texts
    std::string FDescription; // Describe() of the open connection
};

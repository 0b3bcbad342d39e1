#pragma once
// The connection a database object of the tree holds: one interface over the
// two kinds the data layer offers. An ADO connection is an SqlConnection
// (Qt SQL drivers, configured by a connection string); a BDE database is a
// folder of dBASE and Paradox tables reached through an alias, or through
// the folder's own name (DbAliases.h), under an internal database name by
// which the BDE tables and queries of the database find it.

#include "platform/db/SqlConnection.h"

#include <string>
#include <vector>

class DatabaseConnection {
public:
    DatabaseConnection() = default;
    virtual ~DatabaseConnection() = default;
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool Connected() const = 0;
    virtual bool LoginPrompt() const = 0;
    virtual void SetLoginPrompt(bool prompt) = 0;
};

// The ADO connection: the settings and the connection are the SqlConnection's.
class AdoConnection final : public DatabaseConnection {
public:
    void Open() override { FSql.Open(); }
    void Close() override { FSql.Close(); }
    bool Connected() const override { return FSql.Connected(); }
    bool LoginPrompt() const override { return FSql.LoginPrompt(); }
    void SetLoginPrompt(bool prompt) override { FSql.SetLoginPrompt(prompt); }

    SqlConnection& Sql() { return FSql; }
    const SqlConnection& Sql() const { return FSql; }

private:
    SqlConnection FSql;
};

// The BDE database. Opening resolves the alias to its folder (ETableError
// "Неизвестная база данных" when it names neither an alias nor a folder);
// the tables of dBASE and Paradox files need no log-in, so the prompt flag is
// only kept. Every BDE database lives in one session list while it exists,
// so that an internal name finds it whether it is open or not.
class BdeDatabase final : public DatabaseConnection {
public:
    BdeDatabase();
    ~BdeDatabase() override;

    void Open() override;
    void Close() override;
    bool Connected() const override { return FConnected; }
    bool LoginPrompt() const override { return FLoginPrompt; }
    void SetLoginPrompt(bool prompt) override { FLoginPrompt = prompt; }

    // Taking effect at the next open.
    const std::string& AliasName() const { return FAliasName; }
    void SetAliasName(const std::string& name) { FAliasName = name; }
    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& name) { FDatabaseName = name; }
    // The tables of the database are opened exclusively.
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool exclusive) { FExclusive = exclusive; }

    // The folder of the open database (ends with "/"); empty when closed.
    const std::string& Folder() const { return FFolder; }

    // The session's BDE database with that internal name (without regard to
    // case), null when none.
    static BdeDatabase* FindByDatabaseName(const std::string& name);
    // The folder a database name reaches: the internal name of a BDE
    // database of the session (through its alias), else an alias or a
    // folder of that name. ETableError "Неизвестная база данных" otherwise.
    static std::string FolderOfDatabaseName(const std::string& name);

    // The alias file used; DBAliases.ini in the program folder unless a test
    // names another (empty goes back to it).
    static std::string AliasFileName();
    static void SetAliasFileName(const std::string& fileName);

private:
    std::string FAliasName;
    std::string FDatabaseName;
    bool FExclusive = false;
    bool FLoginPrompt = true;
    bool FConnected = false;
    std::string FFolder;
};

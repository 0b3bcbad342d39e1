#pragma once
// A database of the tree: one connection of the data layer and the datasets
// reached through it, a table list (sub-item 1) and a query list (sub-item
// 2). The kind decides the connection, the classes of the tables, queries
// and fields, the field types offered, how table names are listed and how
// identifiers are quoted:
//   TmADOBase (4099) over an ADO connection (SqlConnection), identifiers in
//     square brackets;
//   TmBDEBase (4100) over a BDE database (an alias or a folder of dBASE and
//     Paradox tables), identifiers in double quotes.
// A database has no owner; it lives in a group and is stored in its file.
//
// Record after the M-object fields: LoginPrompt byte, Login, Password
// (protected form), then the kind's settings.
//
// Passwords. The stored password, and a password inside a stored ADO
// connection string (keys Password and PWD), are kept in the protected form
// (TMObject::EncodeText); in memory they are plain, and only the connection
// is given them. A stored value that cannot be unprotected here (another
// user's or machine's key) reads as an empty password, yet the database keeps
// the stored text and writes it back unchanged until a new password is set,
// so that a save elsewhere does not wipe it. A value that is written again
// unchanged keeps its stored text, so an untouched group file saves byte for
// byte as it was read.

#include "database/tree/TMDBObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class AdoConnection;
class BdeDatabase;
class DatabaseConnection;
class SqlConnection;
class TMDataSet;
class TMQueryList;
class TMTableList;
class TStringList;

// A password as it is stored: the protected text kept beside the plain one
// it stands for, so that an unchanged value is written back as it was read.
class StoredSecret {
public:
    // Takes a stored value: answers its plain text (empty when it cannot be
    // unprotected) and keeps the stored text when it is in the protected
    // form. A plain value (an earlier version's) is kept for protection at
    // the next write.
    std::string Read(const TMObject& object, const std::string& stored);
    // The stored form of `plain`: the kept text when `plain` is what it
    // stands for, else `plain` newly protected (and kept). Empty stays empty.
    const std::string& Stored(const TMObject& object, const std::string& plain);

private:
    bool FValid = false;
    std::string FStored;
    std::string FPlain;
};

class TMDatabase : public TMDBObject {
public:
    ~TMDatabase() override;

    class MetaClass : public TMDBObject::MetaClass {
    public:
        using TMDBObject::MetaClass::MetaClass;
    };
    static const TMObjectClass& StaticClass();

    // --- what the kinds give --------------------------------------------
    virtual std::unique_ptr<DatabaseConnection> CreateConnection() const = 0;
    virtual const TMObjectClass& GetTableClass() const = 0;
    virtual const TMObjectClass& GetQueryClass() const = 0;
    virtual bool HasQueries() const { return true; }
    // Clears the strings when asked; the kinds add the type names they offer.
    virtual void GetFieldTypes(TStringList& strings, bool clear) const;
    // Clears the strings; the kinds add the physical table names.
    virtual void GetTableNames(TStringList& strings);

    DatabaseConnection* Connection() const { return FConnection.get(); }
    TMTableList* Tables() const { return FTables.get(); }
    // Null when the kind has no queries.
    TMQueryList* Queries() const { return FQueries.get(); }

    bool GetLoginPrompt() const;
    void SetLoginPrompt(bool value);
    const std::string& GetLogin() const { return FLogin; }
    void SetLogin(const std::string& value);
    // Plain; empty when the stored one could not be unprotected.
    const std::string& GetPassword() const { return FPassword; }
    void SetPassword(const std::string& value);

    // Lookups inside the database; names compared exactly.
    TMDataSet* FindDataSet(const std::string& name) const;
    TMDataSet* FindDataSetByFullName(const std::string& fullName) const;
    // Appends the tables, then the queries (names or full names); kind 0
    // every dataset, any other kind those linked to the map.
    void ListDataSets(TStringList& strings, int kind, bool fullNames) const;

    // --- M-object and tree ----------------------------------------------
    bool GetActive() const override;
    void DoOpen() override;
    void DoClose() override;
    int GetImageIndex() const override;
    TMDatabase* GetOwnerDatabase() const override { return const_cast<TMDatabase*>(this); }
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;

protected:
    TMDatabase(TMObject* owner, const TMObjectClass& cls);
    // The kinds call it last in their constructor: the connection and the
    // lists need the kind's overrides.
    void Construct();

    std::unique_ptr<DatabaseConnection> FConnection;
    std::unique_ptr<TMTableList> FTables;
    std::unique_ptr<TMQueryList> FQueries;
    std::string FLogin;
    std::string FPassword;
    mutable StoredSecret FStoredPassword;
};

class TmADOBase : public TMDatabase {
public:
    explicit TmADOBase(TMObject* owner) : TmADOBase(owner, StaticClass()) {}

    class MetaClass : public TMDatabase::MetaClass {
    public:
        using TMDatabase::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4099; }
        std::string ClassCaption(int kind) const override;
    };
    static const TMObjectClass& StaticClass();

    std::unique_ptr<DatabaseConnection> CreateConnection() const override;
    const TMObjectClass& GetTableClass() const override;
    const TMObjectClass& GetQueryClass() const override;
    void GetFieldTypes(TStringList& strings, bool clear) const override;
    // Connects first when not connected (the driver lists only then).
    void GetTableNames(TStringList& strings) override;
    std::string QuoteName(const std::string& name) const override;
    // A connection string that is blank refuses opening.
    bool CheckOpen(bool showMessages) override;

    // The SQL connection; null without one.
    SqlConnection* GetConnection() const;

    // Settings of the connection; each setter changes and marks the
    // database modified only when the value differs.
    uint8_t GetAttributes() const;
    void SetAttributes(uint8_t value);
    int32_t GetCommandTimeout() const;
    void SetCommandTimeout(int32_t value);
    // In memory the passwords in it are plain (the connection needs them).
    std::string GetConnectionString() const;
    void SetConnectionString(const std::string& value);
    int32_t GetConnectionTimeout() const;
    void SetConnectionTimeout(int32_t value);
    uint8_t GetConnectOptions() const;
    void SetConnectOptions(uint8_t value);
    uint8_t GetCursorLocation() const;
    void SetCursorLocation(uint8_t value);
    std::string GetDefaultDatabase() const;
    void SetDefaultDatabase(const std::string& value);
    uint8_t GetIsolationLevel() const;
    void SetIsolationLevel(uint8_t value);
    bool GetKeepConnection() const;
    void SetKeepConnection(bool value);
    uint8_t GetMode() const;
    void SetMode(uint8_t value);
    std::string GetProvider() const;
    void SetProvider(const std::string& value);

    // Link fields of a Jet (Access) database keep their value as hyperlinks.
    bool IsJetProvider() const;

    // The connection string as the group file holds it: the values of the
    // keys Password and PWD in the protected form.
    std::string StoredConnectionString() const;

    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;

protected:
    TmADOBase(TMObject* owner, const TMObjectClass& cls);

private:
    std::string ReadConnectionString(const std::string& stored);

    // Per password key (upper case), the stored value kept for it.
    mutable std::map<std::string, StoredSecret> FConnectionSecrets;
    // The last stored form made, and the in-memory string it stands for.
    struct StoredText {
        bool Valid = false;
        std::string For;
        std::string Stored;
    };
    mutable StoredText FStoredConnection;
};

class TmBDEBase : public TMDatabase {
public:
    explicit TmBDEBase(TMObject* owner) : TmBDEBase(owner, StaticClass()) {}

    class MetaClass : public TMDatabase::MetaClass {
    public:
        using TMDatabase::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4100; }
        std::string ClassCaption(int kind) const override;
    };
    static const TMObjectClass& StaticClass();

    std::unique_ptr<DatabaseConnection> CreateConnection() const override;
    const TMObjectClass& GetTableClass() const override;
    const TMObjectClass& GetQueryClass() const override;
    void GetFieldTypes(TStringList& strings, bool clear) const override;
    // The tables of the folder the internal database name reaches.
    void GetTableNames(TStringList& strings) override;
    std::string QuoteName(const std::string& name) const override;

    // Null without a connection; the getters then answer empty or false.
    BdeDatabase* GetConnection() const;
    std::string GetAliasName() const;
    std::string GetDatabaseName() const;
    bool GetExclusive() const;
    // A different value closes an open database first.
    void SetAliasName(const std::string& value);
    void SetDatabaseName(const std::string& value);
    void SetExclusive(bool value);

    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;

protected:
    TmBDEBase(TMObject* owner, const TMObjectClass& cls);
};

// Identifier quoting of SQL text: each side only where it is missing; an
// empty name stays empty.
std::string QuoteBDEName(const std::string& name);
std::string QuoteADOName(const std::string& name);

/*
 * Implements the database objects of the tree: a common base that owns a connection, a list of
 * tables and, where the kind has them, a list of queries, and two kinds of it, one over an SQL
 * connection and one over a folder of table files. The concrete constructors call Construct, which
 * asks virtual methods for the connection and the item classes. Most settings live in the
 * connection, and the accessors work on it directly. Size, reading and writing of the stored
 * record must agree on one field order, base fields first. Passwords are plain in memory and
 * encoded in the record.
 */
#include "database/tree/TMDatabase.h"

#include "database/tree/DatabaseConnection.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMapLinkInfo.h"

#include "foundation/drawing/SecretText.h"

#include "platform/core/CodePage.h"
#include "platform/core/TStringList.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbAliases.h"
#include "platform/db/SnapshotDataSet.h"

#include <initializer_list>

namespace {

void AddAll(TStringList& strings, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        strings.Add(name);
}

// Kinds 0 and 1 name the kind; the other kinds are the M-object's patterns
// with the kind-1 caption put in.
std::string KindCaption(const TMDatabase::MetaClass& cls, int kind, const std::string& kindName)
{
    if (kind == 0)
        return kindName + " база данных";
    if (kind == 1)
        return kindName + " базу данных";
    // The qualified name calls the base version directly. A virtual call would come back to the
    // override, which calls this function, without end.
    return cls.TMDatabase::MetaClass::ClassCaption(kind);
}

// Reading and writing of the connection string both ask this, so the values that are encoded on
// the way out are the ones decoded on the way in.
bool IsPasswordKey(const std::string& key)
{
    return AnsiSameText(key, "Password") || AnsiSameText(key, "PWD");
}

// Calls `visit` for the tables, then the queries, until it answers true.
template <class Visit>
TMDataSet* EachDataSet(const TMDatabase& database, Visit visit)
{
    // Tables come first, so a table is found before a query of the same name.
    for (const TMObjectList* list : {static_cast<const TMObjectList*>(database.Tables()),
                                     static_cast<const TMObjectList*>(database.Queries())}) {
        // A kind without queries has no list for them.
        if (!list)
            continue;
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* dataSet = dynamic_cast<TMDataSet*>(list->GetItem(i)); dataSet && visit(*dataSet))
                return dataSet;
    }
    return nullptr;
}

} // namespace

// --- StoredSecret --------------------------------------------------------

std::string StoredSecret::Read(const TMObject& object, const std::string& stored)
{
    // The caller gets the decoded text in either case, but the pair is remembered only when the
    // stored text was in the protected form. A text that came unprotected leaves the cache
    // invalid, so that the next call of Stored encodes it.
    std::string plain = object.DecodeText(stored);
    FValid = IsProtectedSecretText(stored);
    FStored = FValid ? stored : std::string();
    FPlain = FValid ? plain : std::string();
    return plain;
}

// Encodes only when the plain text differs from the remembered one; an unchanged password goes
// back to the record exactly as it was read. It also gives GetFieldsSize and WriteFields the same
// text, so that the size announced fits what is written. The reference holds until the next change
// of the cache.
const std::string& StoredSecret::Stored(const TMObject& object, const std::string& plain)
{
    if (!FValid || FPlain != plain) {
        // An empty password stays empty in the record and is not encoded.
        FStored = plain.empty() ? std::string() : object.EncodeText(plain);
        FPlain = plain;
        FValid = true;
    }
    return FStored;
}

// --- TMDatabase ----------------------------------------------------------

const TMObjectClass& TMDatabase::StaticClass()
{
    // A local static is made at the first call, after the parent's, so the order in which source
    // files are initialised does not matter.
    static const TMClassImpl<TMDatabase, MetaClass> cls("TMDatabase", &TMDBObject::StaticClass());
    return cls;
}

TMDatabase::TMDatabase(TMObject* owner, const TMObjectClass& cls) : TMDBObject(owner, cls)
{
    FName = "База данных";
}

// Called from the constructors of the concrete kinds and not from TMDatabase's: during the base
// constructor the virtual calls below would not reach the derived class. A new kind must call it
// too, or it has no connection and no table list.
void TMDatabase::Construct()
{
    FConnection = CreateConnection();
    FTables = std::make_unique<TMTableList>(this);
    FTables->SetItemClass(GetTableClass());
    // FSubItems is given a plain pointer; the list belongs to FTables, as the query list does to
    // FQueries.
    FSubItems.Add(FTables.get());
    if (HasQueries()) {
        FQueries = std::make_unique<TMQueryList>(this);
        FQueries->SetItemClass(GetQueryClass());
        FSubItems.Add(FQueries.get());
    }
}

TMDatabase::~TMDatabase()
{
    // The datasets go first, while the connection they work through still exists.
    FQueries.reset();
    FTables.reset();
    if (FConnection && FConnection->Connected()) {
        // An exception leaving a destructor would end the program, so a failing close is
        // swallowed.
        try {
            FConnection->Close();
        } catch (...) {
            // A close that fails while the object goes leaves nothing to do.
        }
    }
    FConnection.reset();
}

// The base knows no types and only does the clearing; the kinds call it first and then add their
// own.
void TMDatabase::GetFieldTypes(TStringList& strings, bool clear) const
{
    if (clear)
        strings.Clear();
}

// Clears the list for the overrides, which therefore leave it empty when no names can be had.
void TMDatabase::GetTableNames(TStringList& strings)
{
    strings.Clear();
}

bool TMDatabase::GetLoginPrompt() const
{
    return FConnection && FConnection->LoginPrompt();
}

// The setting is kept by the connection and not by this object; without a connection, or with the
// same value, nothing is marked modified.
void TMDatabase::SetLoginPrompt(bool value)
{
    if (!FConnection || FConnection->LoginPrompt() == value)
        return;
    FConnection->SetLoginPrompt(value);
    MarkModified();
}

void TMDatabase::SetLogin(const std::string& value)
{
    if (FLogin == value)
        return;
    FLogin = value;
    MarkModified();
}

// Changes the plain text only. The encoded form is not reset here, as StoredSecret::Stored notices
// the difference when it is next asked.
void TMDatabase::SetPassword(const std::string& value)
{
    if (FPassword == value)
        return;
    FPassword = value;
    MarkModified();
}

// The comparison is exact, letter case included; null when no table or query has the name.
TMDataSet* TMDatabase::FindDataSet(const std::string& name) const
{
    return EachDataSet(*this, [&](const TMDataSet& dataSet) { return dataSet.GetName() == name; });
}

TMDataSet* TMDatabase::FindDataSetByFullName(const std::string& fullName) const
{
    return EachDataSet(*this, [&](const TMDataSet& dataSet) { return dataSet.GetFullName() == fullName; });
}

// Kind 0 lists all datasets, any other value only those linked to the map. Names are added to what
// the list already holds.
void TMDatabase::ListDataSets(TStringList& strings, int kind, bool fullNames) const
{
    EachDataSet(*this, [&](const TMDataSet& dataSet) {
        if (kind == 0 || dataSet.GetLinkType() != TMapLinkInfo::LINK_NONE)
            strings.Add(fullNames ? dataSet.GetFullName() : dataSet.GetName());
        // Never stopping the walk makes it pass all tables and queries.
        return false;
    });
}

bool TMDatabase::GetActive() const
{
    return FConnection && FConnection->Connected();
}

void TMDatabase::DoOpen()
{
    TMDBObject::DoOpen();
    // The connection may have been opened already by other means, so only a closed one is opened.
    if (FConnection && !FConnection->Connected())
        FConnection->Open();
}

void TMDatabase::DoClose()
{
    TMDBObject::DoClose();
    if (FConnection && FConnection->Connected())
        FConnection->Close();
}

int TMDatabase::GetImageIndex() const
{
    return GetActive() ? 2 : 3;
}

// Must add up to exactly what WriteFields writes: the 1 is the login prompt, followed by the login
// and the encoded password, not the plain one, whose length may differ.
int32_t TMDatabase::GetFieldsSize() const
{
    return TMDBObject::GetFieldsSize() + 1 + StringFieldSize(FLogin) +
           StringFieldSize(FStoredPassword.Stored(*this, FPassword));
}

// True tells the derived class to stop, because the record ended early; the fields not reached
// keep the values they had.
bool TMDatabase::ReadFields(TMBlockCursor& cursor)
{
    if (TMDBObject::ReadFields(cursor))
        return true;
    bool prompt = GetLoginPrompt();
    if (ReadBool(cursor, prompt))
        return true;
    // Goes straight to the connection, and the login and password straight to their members, since
    // the setters would mark a database modified merely by loading it.
    if (FConnection)
        FConnection->SetLoginPrompt(prompt);
    if (ReadString(cursor, FLogin))
        return true;
    std::string stored;
    if (ReadString(cursor, stored))
        return true;
    // From here on the password is plain in memory; FStoredPassword keeps the form the record
    // held.
    FPassword = FStoredPassword.Read(*this, stored);
    return false;
}

// The order is that of ReadFields; a change in one needs the same change in the other and in
// GetFieldsSize.
void TMDatabase::WriteFields(TMBlockCursor& cursor)
{
    TMDBObject::WriteFields(cursor);
    WriteBool(cursor, GetLoginPrompt());
    WriteString(cursor, FLogin);
    WriteString(cursor, FStoredPassword.Stored(*this, FPassword));
}

// --- TmADOBase -----------------------------------------------------------

std::string TmADOBase::MetaClass::ClassCaption(int kind) const
{
    return KindCaption(*this, kind, "ADO");
}

const TMObjectClass& TmADOBase::StaticClass()
{
    static const TMClassImpl<TmADOBase, MetaClass> cls("TmADOBase", &TMDatabase::StaticClass());
    return cls;
}

TmADOBase::TmADOBase(TMObject* owner, const TMObjectClass& cls) : TMDatabase(owner, cls)
{
    // Here the virtual calls inside Construct reach this class's own overrides.
    Construct();
}

std::unique_ptr<DatabaseConnection> TmADOBase::CreateConnection() const
{
    return std::make_unique<AdoConnection>();
}

const TMObjectClass& TmADOBase::GetTableClass() const
{
    return TmADOTable::StaticClass();
}

const TMObjectClass& TmADOBase::GetQueryClass() const
{
    return TmADOQuery::StaticClass();
}

void TmADOBase::GetFieldTypes(TStringList& strings, bool clear) const
{
    TMDatabase::GetFieldTypes(strings, clear);
    AddAll(strings, {"String", "WideString", "Integer", "Boolean", "Float", "Date", "Time", "DateTime", "Bytes",
                     "AutoInc", "Blob", "Memo", "Graphic", "Guid"});
}

// Needs a connection and opens the database when there is none. If it is still not connected after
// that, the list stays empty.
void TmADOBase::GetTableNames(TStringList& strings)
{
    TMDatabase::GetTableNames(strings);
    SqlConnection* connection = GetConnection();
    if (!connection)
        return;
    if (!connection->Connected())
        Open();
    if (!connection->Connected())
        return;
    for (const std::string& name : connection->TableNames())
        strings.Add(name);
}

std::string TmADOBase::QuoteName(const std::string& name) const
{
    return QuoteADOName(name);
}

// Refuses before a connection is tried: a connection string that is empty or all blanks cannot
// lead anywhere. Callers that want no message pass false.
bool TmADOBase::CheckOpen(bool showMessages)
{
    if (!Trim(GetConnectionString()).empty())
        return true;
    if (showMessages)
        ShowError("Параметры подключения не заданы!");
    return false;
}

// Null when there is no connection or it is of another kind; Setting and ChangeSetting take such a
// null.
SqlConnection* TmADOBase::GetConnection() const
{
    auto* ado = dynamic_cast<AdoConnection*>(FConnection.get());
    return ado ? &ado->Sql() : nullptr;
}

namespace {

// Reads one setting through a pointer to the connection's getter, converted to the type the caller
// names. Without a connection the fallback is the answer, so the getters below need no test of
// their own.
template <class V, class Get>
V Setting(const SqlConnection* connection, Get get, V fallback)
{
    return connection ? V((connection->*get)()) : fallback;
}

// Sets a setting of the SQL connection when it differs and marks the
// database modified.
template <class V, class Get, class Set>
void ChangeSetting(TMObject& database, SqlConnection* connection, const V& value, Get get, Set set)
{
    // Writing the value already in force leaves the database unmodified, so a dialog that sets all
    // values again does not by itself call for a save.
    if (!connection || (connection->*get)() == value)
        return;
    (connection->*set)(value);
    database.MarkModified();
}

const std::string kNoText;

} // namespace

uint8_t TmADOBase::GetAttributes() const { return Setting<uint8_t>(GetConnection(), &SqlConnection::Attributes, 0); }
void TmADOBase::SetAttributes(uint8_t value)
{
    ChangeSetting(*this, GetConnection(), value, &SqlConnection::Attributes, &SqlConnection::SetAttributes);
}
int32_t TmADOBase::GetCommandTimeout() const
{
    return Setting<int32_t>(GetConnection(), &SqlConnection::CommandTimeout, 0);
}
void TmADOBase::SetCommandTimeout(int32_t value)
{
    ChangeSetting(*this, GetConnection(), int(value), &SqlConnection::CommandTimeout, &SqlConnection::SetCommandTimeout);
}
std::string TmADOBase::GetConnectionString() const
{
    return Setting<std::string>(GetConnection(), &SqlConnection::ConnectionText, kNoText);
}
// Takes the string with its passwords plain. The cached stored form needs no reset, as
// StoredConnectionString compares it with the text it was made for.
void TmADOBase::SetConnectionString(const std::string& value)
{
    ChangeSetting(*this, GetConnection(), value, &SqlConnection::ConnectionText, &SqlConnection::SetConnectionText);
}
int32_t TmADOBase::GetConnectionTimeout() const
{
    return Setting<int32_t>(GetConnection(), &SqlConnection::ConnectionTimeout, 0);
}
void TmADOBase::SetConnectionTimeout(int32_t value)
{
    ChangeSetting(*this, GetConnection(), int(value), &SqlConnection::ConnectionTimeout,
                  &SqlConnection::SetConnectionTimeout);
}
uint8_t TmADOBase::GetConnectOptions() const
{
    return Setting<uint8_t>(GetConnection(), &SqlConnection::ConnectOptions, 0);
}
void TmADOBase::SetConnectOptions(uint8_t value)
{
    ChangeSetting(*this, GetConnection(), value, &SqlConnection::ConnectOptions, &SqlConnection::SetConnectOptions);
}
uint8_t TmADOBase::GetCursorLocation() const
{
    return Setting<uint8_t>(GetConnection(), &SqlConnection::CursorLocation, 0);
}
void TmADOBase::SetCursorLocation(uint8_t value)
{
    ChangeSetting(*this, GetConnection(), value, &SqlConnection::CursorLocation, &SqlConnection::SetCursorLocation);
}
std::string TmADOBase::GetDefaultDatabase() const
{
    return Setting<std::string>(GetConnection(), &SqlConnection::DefaultDatabase, kNoText);
}
void TmADOBase::SetDefaultDatabase(const std::string& value)
{
    ChangeSetting(*this, GetConnection(), value, &SqlConnection::DefaultDatabase, &SqlConnection::SetDefaultDatabase);
}
uint8_t TmADOBase::GetIsolationLevel() const
{
    return Setting<uint8_t>(GetConnection(), &SqlConnection::IsolationLevel, 0);
}
void TmADOBase::SetIsolationLevel(uint8_t value)
{
    ChangeSetting(*this, GetConnection(), value, &SqlConnection::IsolationLevel, &SqlConnection::SetIsolationLevel);
}
bool TmADOBase::GetKeepConnection() const
{
    return Setting<bool>(GetConnection(), &SqlConnection::KeepConnection, false);
}
void TmADOBase::SetKeepConnection(bool value)
{
    ChangeSetting(*this, GetConnection(), value, &SqlConnection::KeepConnection, &SqlConnection::SetKeepConnection);
}
uint8_t TmADOBase::GetMode() const { return Setting<uint8_t>(GetConnection(), &SqlConnection::Mode, 0); }
void TmADOBase::SetMode(uint8_t value)
{
    ChangeSetting(*this, GetConnection(), value, &SqlConnection::Mode, &SqlConnection::SetMode);
}
std::string TmADOBase::GetProvider() const
{
    return Setting<std::string>(GetConnection(), &SqlConnection::Provider, kNoText);
}
void TmADOBase::SetProvider(const std::string& value)
{
    ChangeSetting(*this, GetConnection(), value, &SqlConnection::Provider, &SqlConnection::SetProvider);
}

// Looks for the names anywhere in the provider text, with letter case counting.
bool TmADOBase::IsJetProvider() const
{
    const std::string provider = GetProvider();
    return provider.find("Microsoft.Jet.OLEDB.4.0") != std::string::npos ||
           provider.find("FIL=MS Access") != std::string::npos;
}

// Gives the connection string as the record holds it, with the value of each password key encoded
// and the other items kept. The result is remembered together with the text it was made from, so
// GetFieldsSize and WriteFields, which both call this, get the same string.
std::string TmADOBase::StoredConnectionString() const
{
    const std::string text = GetConnectionString();
    if (FStoredConnection.Valid && FStoredConnection.For == text)
        return FStoredConnection.Stored;
    std::string stored = text;
    try {
        ConnectionString cs = ConnectionString::Parse(text);
        bool hasPassword = false;
        // Walks a copy of the items, because SetValue changes the connection string's own list
        // during the loop.
        for (const ConnectionString::Item& item : std::vector<ConnectionString::Item>(cs.Items())) {
            if (!IsPasswordKey(item.Key))
                continue;
            hasPassword = true;
            // The secrets are kept by upper-cased key, so "Password" and "PASSWORD" share one.
            // When another part of the string changes, an unchanged password still keeps its
            // encoded form.
            cs.SetValue(item.Key, FConnectionSecrets[AnsiUpperCase(item.Key)].Stored(*this, item.Value));
        }
        // Without a password the text stays as typed and is not rebuilt from its parsed items.
        if (hasPassword)
            stored = cs.ToString();
    } catch (const EConnectionStringError&) {
        // A malformed string cannot connect; it is kept as it was typed.
    }
    FStoredConnection = {true, text, stored};
    return stored;
}

// The connection string of the file with its passwords unprotected. When
// every password in it was in the protected form, an unchanged string is
// written back as the file held it.
std::string TmADOBase::ReadConnectionString(const std::string& stored)
{
    // Both caches belong to the string read before, and their encoded values must not answer for
    // the new one.
    FConnectionSecrets.clear();
    FStoredConnection = {};
    std::string text = stored;
    bool allProtected = true;
    try {
        ConnectionString cs = ConnectionString::Parse(stored);
        bool hasPassword = false;
        for (const ConnectionString::Item& item : std::vector<ConnectionString::Item>(cs.Items())) {
            if (!IsPasswordKey(item.Key))
                continue;
            hasPassword = true;
            // An empty password counts as protected, as there is nothing in it to encode.
            allProtected = allProtected && (item.Value.empty() || IsProtectedSecretText(item.Value));
            cs.SetValue(item.Key, FConnectionSecrets[AnsiUpperCase(item.Key)].Read(*this, item.Value));
        }
        if (hasPassword)
            text = cs.ToString();
    } catch (const EConnectionStringError&) {
    }
    // Stays true also for a string with no password or one that cannot be parsed, which are then
    // kept letter for letter. One plain password is enough to leave the cache empty, and the next
    // save encodes it.
    if (allProtected)
        FStoredConnection = {true, text, stored};
    return text;
}

// The terms follow the order of WriteFields. Apart from the base and the three strings they come
// to 14 bytes: two timeouts of 4 and six fields of 1. A field added to the record has to be added
// here as well.
int32_t TmADOBase::GetFieldsSize() const
{
    return TMDatabase::GetFieldsSize() + 1 + 4 + WideStringFieldSize(StoredConnectionString()) + 4 + 1 + 1 +
           WideStringFieldSize(GetDefaultDatabase()) + 1 + 1 + 1 + WideStringFieldSize(GetProvider());
}

bool TmADOBase::ReadFields(TMBlockCursor& cursor)
{
    if (TMDatabase::ReadFields(cursor))
        return true;
    // Without a connection there is nowhere to put the values, so reading stops as it does for a
    // record cut short.
    SqlConnection* c = GetConnection();
    if (!c)
        return true;
    uint8_t attributes = c->Attributes();
    int32_t commandTimeout = c->CommandTimeout();
    std::string connectionText;
    int32_t connectionTimeout = c->ConnectionTimeout();
    uint8_t connectOptions = c->ConnectOptions();
    uint8_t cursorLocation = c->CursorLocation();
    std::string defaultDatabase = c->DefaultDatabase();
    uint8_t isolationLevel = c->IsolationLevel();
    bool keepConnection = c->KeepConnection();
    uint8_t mode = c->Mode();
    std::string provider = c->Provider();
    // Each field read goes to the connection at once, so a record cut short
    // keeps the defaults of the fields after it.
    if (ReadValue(cursor, attributes))
        return true;
    c->SetAttributes(attributes);
    if (ReadValue(cursor, commandTimeout))
        return true;
    c->SetCommandTimeout(commandTimeout);
    if (ReadWideString(cursor, connectionText))
        return true;
    // The connection gets the decoded string, as it has to log in with the real password.
    c->SetConnectionText(ReadConnectionString(connectionText));
    if (ReadValue(cursor, connectionTimeout))
        return true;
    c->SetConnectionTimeout(connectionTimeout);
    if (ReadValue(cursor, connectOptions))
        return true;
    c->SetConnectOptions(connectOptions);
    if (ReadValue(cursor, cursorLocation))
        return true;
    c->SetCursorLocation(cursorLocation);
    if (ReadWideString(cursor, defaultDatabase))
        return true;
    c->SetDefaultDatabase(defaultDatabase);
    if (ReadValue(cursor, isolationLevel))
        return true;
    c->SetIsolationLevel(isolationLevel);
    if (ReadBool(cursor, keepConnection))
        return true;
    c->SetKeepConnection(keepConnection);
    if (ReadValue(cursor, mode))
        return true;
    c->SetMode(mode);
    if (ReadWideString(cursor, provider))
        return true;
    c->SetProvider(provider);
    return false;
}

// Same order as ReadFields, and the widths follow the getters' types: one byte for uint8_t, four
// for int32_t. A getter of another type would shift all that follows.
void TmADOBase::WriteFields(TMBlockCursor& cursor)
{
    TMDatabase::WriteFields(cursor);
    WriteValue(cursor, GetAttributes());
    WriteValue(cursor, GetCommandTimeout());
    // The encoded form is written here, not the text of GetConnectionString, which holds the
    // passwords plain.
    WriteWideString(cursor, StoredConnectionString());
    WriteValue(cursor, GetConnectionTimeout());
    WriteValue(cursor, GetConnectOptions());
    WriteValue(cursor, GetCursorLocation());
    WriteWideString(cursor, GetDefaultDatabase());
    WriteValue(cursor, GetIsolationLevel());
    WriteBool(cursor, GetKeepConnection());
    WriteValue(cursor, GetMode());
    WriteWideString(cursor, GetProvider());
}

// --- TmBDEBase -----------------------------------------------------------

std::string TmBDEBase::MetaClass::ClassCaption(int kind) const
{
    return KindCaption(*this, kind, "BDE");
}

const TMObjectClass& TmBDEBase::StaticClass()
{
    static const TMClassImpl<TmBDEBase, MetaClass> cls("TmBDEBase", &TMDatabase::StaticClass());
    return cls;
}

TmBDEBase::TmBDEBase(TMObject* owner, const TMObjectClass& cls) : TMDatabase(owner, cls)
{
    Construct();
}

std::unique_ptr<DatabaseConnection> TmBDEBase::CreateConnection() const
{
    return std::make_unique<BdeDatabase>();
}

const TMObjectClass& TmBDEBase::GetTableClass() const
{
    return TMBDETable::StaticClass();
}

const TMObjectClass& TmBDEBase::GetQueryClass() const
{
    return TMBDEQuery::StaticClass();
}

void TmBDEBase::GetFieldTypes(TStringList& strings, bool clear) const
{
    TMDatabase::GetFieldTypes(strings, clear);
    AddAll(strings, {"String", "Integer", "Boolean", "Float", "Date", "Time", "DateTime", "Bytes", "AutoInc", "Blob",
                     "Memo", "Graphic", "Guid"});
}

// Lists the tables from the folder behind the database name, so unlike the ADO kind it needs no
// open connection.
void TmBDEBase::GetTableNames(TStringList& strings)
{
    TMDatabase::GetTableNames(strings);
    std::unique_ptr<SnapshotDataSet> list = DatabaseTableList(BdeDatabase::FolderOfDatabaseName(GetDatabaseName()));
    // The column is looked up once and read again for each record as the list moves. Without it
    // there are no names to give.
    const DataField* name = list->FindField("NAME");
    if (!name)
        return;
    for (list->First(); !list->Eof(); list->Next())
        strings.Add(name->AsText());
}

std::string TmBDEBase::QuoteName(const std::string& name) const
{
    return QuoteBDEName(name);
}

// Null when there is no connection or it is of another kind; the getters below then answer with an
// empty text or false.
BdeDatabase* TmBDEBase::GetConnection() const
{
    return dynamic_cast<BdeDatabase*>(FConnection.get());
}

std::string TmBDEBase::GetAliasName() const
{
    const BdeDatabase* c = GetConnection();
    return c ? c->AliasName() : std::string();
}

std::string TmBDEBase::GetDatabaseName() const
{
    const BdeDatabase* c = GetConnection();
    return c ? c->DatabaseName() : std::string();
}

// Applies to the whole database: TMBDETable opens its file exclusively when this is set, whatever
// its own flag says.
bool TmBDEBase::GetExclusive() const
{
    const BdeDatabase* c = GetConnection();
    return c && c->Exclusive();
}

namespace {

// A BDE setting changes only on a closed database.
template <class V, class Get, class Set>
void ChangeBdeSetting(TMDatabase& database, BdeDatabase* connection, const V& value, Get get, Set set)
{
    if (!connection || (connection->*get)() == value)
        return;
    // Comes after the comparison, so setting the same value does not close an open database. A
    // database closed here is not opened again; the next use that needs it does that.
    if (database.GetActive())
        database.Close();
    (connection->*set)(value);
    database.MarkModified();
}

} // namespace

void TmBDEBase::SetAliasName(const std::string& value)
{
    ChangeBdeSetting(*this, GetConnection(), value, &BdeDatabase::AliasName, &BdeDatabase::SetAliasName);
}

void TmBDEBase::SetDatabaseName(const std::string& value)
{
    ChangeBdeSetting(*this, GetConnection(), value, &BdeDatabase::DatabaseName, &BdeDatabase::SetDatabaseName);
}

void TmBDEBase::SetExclusive(bool value)
{
    ChangeBdeSetting(*this, GetConnection(), value, &BdeDatabase::Exclusive, &BdeDatabase::SetExclusive);
}

// Alias, database name and one byte for the exclusive flag, as WriteFields puts them after the
// base fields.
int32_t TmBDEBase::GetFieldsSize() const
{
    return TMDatabase::GetFieldsSize() + StringFieldSize(GetAliasName()) + StringFieldSize(GetDatabaseName()) + 1;
}

bool TmBDEBase::ReadFields(TMBlockCursor& cursor)
{
    if (TMDatabase::ReadFields(cursor))
        return true;
    BdeDatabase* c = GetConnection();
    if (!c)
        return true;
    // The present values are the defaults, and each value read is handed over before the next is
    // tried, so a record that ends early changes only what it contains.
    std::string alias = c->AliasName();
    std::string name = c->DatabaseName();
    bool exclusive = c->Exclusive();
    if (ReadString(cursor, alias))
        return true;
    // Set on the connection directly, since SetAliasName of this class would close an open
    // database and mark it modified.
    c->SetAliasName(alias);
    if (ReadString(cursor, name))
        return true;
    c->SetDatabaseName(name);
    if (ReadBool(cursor, exclusive))
        return true;
    c->SetExclusive(exclusive);
    return false;
}

// The order must match ReadFields, which has no names or tags to tell the fields apart.
void TmBDEBase::WriteFields(TMBlockCursor& cursor)
{
    TMDatabase::WriteFields(cursor);
    WriteString(cursor, GetAliasName());
    WriteString(cursor, GetDatabaseName());
    WriteBool(cursor, GetExclusive());
}

// --- quoting -------------------------------------------------------------

std::string QuoteBDEName(const std::string& name)
{
    // An empty name stays empty instead of becoming a pair of quotes; otherwise Roads gives
    // "Roads".
    return name.empty() ? name : QuoteSqlName(name, '"', '"');
}

std::string QuoteADOName(const std::string& name)
{
    // The ADO form uses brackets, so Roads gives [Roads]; an empty name again stays empty.
    return name.empty() ? name : QuoteSqlName(name, '[', ']');
}

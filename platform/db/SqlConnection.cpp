/*
 * Turns an ADO-style connection string into an open Qt SQL connection to SQLite, PostgreSQL or an
 * ODBC source. Resolve parses the text afresh into a Target without connecting; Open completes it
 * with the log-in prompt, registers a uniquely named QSqlDatabase, opens it and lets
 * ApplyAfterOpen set up a PostgreSQL session. FConnectionName is the link to Qt's registry of
 * connections, so Connected, Database and Close go through it, and Close must run to take the
 * entry out. Driver error text passes through CleanDriverText before it is put into an ESqlError.
 */
#include "platform/db/SqlConnection.h"

#include "platform/core/CodePage.h"
#include "platform/core/UiHooks.h"
#include "platform/db/ConnectionString.h"
#include "platform/files/FileSystem.h"
#include "platform/files/IniFile.h"
#include "platform/files/Path.h"

#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

enum class DriverKind { SQLite, PostgreSQL, ODBC };

// The Qt SQL driver of each kind.
const char* QtDriverOf(DriverKind kind)
{
    switch (kind) {
    case DriverKind::SQLite: return "QSQLITE";
    case DriverKind::PostgreSQL: return "QPSQL";
    case DriverKind::ODBC: return "QODBC";
    }
    return "";
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const std::string upper = AnsiUpperCase(text);
    // Searching backwards from position 0 tests only the start, so a versioned provider name such
    // as SQLOLEDB.1 matches SQLOLEDB.
    return upper.rfind(AnsiUpperCase(prefix), 0) == 0;
}

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const std::string upper = AnsiUpperCase(text);
    const std::string s = AnsiUpperCase(suffix);
    return upper.size() >= s.size() && upper.compare(upper.size() - s.size(), s.size(), s) == 0;
}

bool IsSQLiteFile(const std::string& dataSource)
{
    return EndsWithNoCase(dataSource, ".sqlite") || EndsWithNoCase(dataSource, ".sqlite3") ||
           EndsWithNoCase(dataSource, ".db3");
}

// An ODBC attribute value: braces when it holds what would end or split it.
std::string OdbcValue(const std::string& value)
{
    // Already braced by whoever wrote the string; bracing it again would make the braces part of
    // the value.
    if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
        return value;
    const bool plain = value.find_first_of(";{}=") == std::string::npos &&
                       (value.empty() || (value.front() != ' ' && value.back() != ' '));
    if (plain)
        return value;
    // A closing brace is doubled so that it does not end the value early: a;b}c becomes {a;b}}c}.
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

// The ODBC drivers unixODBC knows, by the sections of its odbcinst.ini.
std::vector<std::string> InstalledOdbcDrivers()
{
    const char* dir = std::getenv("ODBCSYSINI");
    const std::string file = std::string(dir && *dir ? dir : "/etc") + "/odbcinst.ini";
    if (!FileExists(file))
        return {};
    IniFile ini(file);
    std::vector<std::string> drivers;
    // The [ODBC] section holds the manager's own settings and names no driver.
    for (const std::string& section : ini.ReadSections())
        if (!AnsiSameText(section, "ODBC"))
            drivers.push_back(section);
    return drivers;
}

// The first installed driver whose name begins with one of the candidates.
std::string FindOdbcDriver(std::initializer_list<const char*> candidates)
{
    const std::vector<std::string> installed = InstalledOdbcDrivers();
    // Candidates form the outer loop, so their order decides, not that of the ini file: with
    // FreeTDS listed before ODBC Driver 17 there, a search naming 17 first still returns 17.
    for (const char* candidate : candidates)
        for (const std::string& name : installed)
            if (StartsWithNoCase(name, candidate))
                return name;
    return {};
}

// The ADO keys that mean something to the ODBC driver under another name.
const char* OdbcKeyFor(const std::string& key)
{
    if (AnsiSameText(key, "Data Source"))
        return "DSN";
    if (AnsiSameText(key, "User ID"))
        return "UID";
    if (AnsiSameText(key, "Password"))
        return "PWD";
    if (AnsiSameText(key, "Initial Catalog"))
        return "DATABASE";
    return nullptr;
}

// ADO's own keys, meaningless to an ODBC driver.
bool IsAdoOnlyKey(const std::string& key)
{
    for (const char* k : {"Provider", "Persist Security Info", "Extended Properties", "Mode", "Connect Timeout",
                          "Prompt", "OLE DB Services"})
        if (AnsiSameText(key, k))
            return true;
    return false;
}

const char* PgIsolation(std::uint8_t level)
{
    switch (level) {
    case 2: // read uncommitted
    case 3: // browse
        return "READ UNCOMMITTED";
    case 4: // cursor stability
    case 5: return "READ COMMITTED";
    case 6: return "REPEATABLE READ";
    case 7:
    case 8: // isolated
        return "SERIALIZABLE";
    default: return nullptr; // unspecified, chaos: the server's default
    }
}

} // namespace

// What Open needs, worked out from the connection string. Kind decides which fields count: SQLite
// and PostgreSQL use the separate ones, while ODBC connects with OdbcItems and OdbcExtra, the
// log-in included.
struct SqlConnection::Target {
    DriverKind Kind = DriverKind::SQLite;
    std::string ProviderName; // as given, for messages
    std::string Server;       // host, file or data source, for messages
    // QSQLITE, QPSQL
    std::string Host;
    int Port = -1;
    std::string DatabaseName;
    std::string User;
    std::string Password;
    // QODBC: the attribute pairs in order (UID and PWD among them), and any
    // ODBC text of Extended Properties appended as written.
    std::vector<ConnectionString::Item> OdbcItems;
    std::string OdbcExtra;

    std::string Describe() const
    {
        std::string provider = ProviderName.empty() ? std::string("не задан") : ProviderName;
        std::string out = "поставщик " + provider;
        if (!Server.empty())
            out += (Kind == DriverKind::SQLite ? ", файл " : ", сервер ") + Server;
        return out;
    }

    std::string OdbcText() const
    {
        std::string out;
        for (const auto& item : OdbcItems) {
            if (!out.empty())
                out += ';';
            out += item.Key + "=" + OdbcValue(item.Value);
        }
        // Appended without OdbcValue, since it is taken as a run of key=value pairs whose
        // semicolons must keep separating them.
        if (!OdbcExtra.empty())
            out += (out.empty() ? "" : ";") + OdbcExtra;
        return out;
    }

    void SetOdbc(const char* key, const std::string& value)
    {
        // Keeps one entry per key, ignoring case, and a replaced value stays at its old place.
        // Keys that map to the same ODBC name therefore merge: with both DSN and Data Source in
        // the string, the later one wins.
        for (auto& item : OdbcItems)
            if (AnsiSameText(item.Key, key)) {
                item.Value = value;
                return;
            }
        OdbcItems.push_back({key, value});
    }
};

SqlConnection::SqlConnection() = default;

SqlConnection::~SqlConnection()
{
    Close();
}

// Works in two stages: the provider name picks the kind and, for ODBC, the attributes; then the
// kind decides how the remaining settings are read. Raises ESqlError when the provider or a
// required setting is unusable, but opens nothing, so a good result does not mean that the server
// answers.
SqlConnection::Target SqlConnection::Resolve() const
{
    ConnectionString cs;
    try {
        cs = ConnectionString::Parse(FConnectionText);
    } catch (const EConnectionStringError& e) {
        // Retyped because Describe catches only ESqlError and must still answer for a text that
        // does not parse.
        throw ESqlError(e.Message());
    }
    Target t;
    t.ProviderName = cs.Has("Provider") ? cs.Value("Provider") : FProvider;
    const std::string& provider = t.ProviderName;
    const std::string dataSource = cs.FirstValue({"Data Source", "Server", "Host"});

    auto odbcFromString = [&] {
        t.Kind = DriverKind::ODBC;
        for (const auto& item : cs.Items()) {
            // Must be tested before IsAdoOnlyKey, which lists this key too and would drop the
            // text.
            if (AnsiSameText(item.Key, "Extended Properties")) {
                t.OdbcExtra = item.Value;
                continue;
            }
            if (IsAdoOnlyKey(item.Key))
                continue;
            const char* mapped = OdbcKeyFor(item.Key);
            t.SetOdbc(mapped ? mapped : item.Key.c_str(), item.Value);
        }
        if (t.OdbcItems.empty() && t.OdbcExtra.empty())
            throw ESqlError("Не заданы параметры подключения ODBC (" + t.Describe() + ")");
        t.Server = cs.FirstValue({"DSN", "Data Source", "Driver"});
    };
    auto odbcThroughDriver = [&](const std::string& driver, const char* fileKey) {
        if (driver.empty())
            throw ESqlError("Поставщик данных \"" + provider +
                            "\" не поддерживается: не установлен подходящий драйвер ODBC");
        t.Kind = DriverKind::ODBC;
        t.SetOdbc("DRIVER", driver);
        t.SetOdbc(fileKey, dataSource);
        if (const std::string db = cs.Value("Initial Catalog"); !db.empty())
            t.SetOdbc("DATABASE", db);
        if (cs.Has("User ID"))
            t.SetOdbc("UID", cs.Value("User ID"));
        if (cs.Has("Password"))
            t.SetOdbc("PWD", cs.Value("Password"));
        t.Server = dataSource;
    };

    // Without a provider the kind is worked out from the text: DSN or Driver means ODBC, and a
    // data source such as map.db3 means SQLite.
    if (provider.empty()) {
        if (cs.Has("DSN") || cs.Has("Driver"))
            odbcFromString();
        else if (IsSQLiteFile(dataSource))
            t.Kind = DriverKind::SQLite;
        else
            throw ESqlError("Поставщик данных не задан");
    } else if (StartsWithNoCase(provider, "SQLite")) {
        t.Kind = DriverKind::SQLite;
    } else if (StartsWithNoCase(provider, "PostgreSQL")) {
        t.Kind = DriverKind::PostgreSQL;
    } else if (StartsWithNoCase(provider, "MSDASQL")) {
        odbcFromString();
    } else if (StartsWithNoCase(provider, "Microsoft.Jet.OLEDB") || StartsWithNoCase(provider, "Microsoft.ACE.OLEDB")) {
        odbcThroughDriver(FindOdbcDriver({"Microsoft Access Driver", "MDBTools"}), "DBQ");
    } else if (StartsWithNoCase(provider, "SQLOLEDB") || StartsWithNoCase(provider, "SQLNCLI") ||
               StartsWithNoCase(provider, "MSOLEDBSQL")) {
        odbcThroughDriver(FindOdbcDriver({"ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server", "FreeTDS"}),
                          "SERVER");
    } else {
        throw ESqlError("Поставщик данных \"" + provider + "\" не поддерживается");
    }

    if (t.Kind == DriverKind::SQLite) {
        if (dataSource.empty())
            throw ESqlError("Не задан файл базы данных (" + t.Describe() + ")");
        t.DatabaseName = ResolveStoredPath(dataSource, QDir::currentPath().toStdString());
        t.Server = dataSource;
        // SQLite asks for no log-in; the names are only shown in the prompt.
        t.User = cs.FirstValue({"User ID", "UID"});
        t.Password = cs.FirstValue({"Password", "PWD"});
    } else if (t.Kind == DriverKind::PostgreSQL) {
        t.Host = dataSource;
        const std::string port = cs.Value("Port");
        if (!port.empty()) {
            char* end = nullptr;
            const long n = std::strtol(port.c_str(), &end, 10);
            // The whole text must be a number from 1 to 65535: "5432" passes, while "5432x" stops
            // at the x and "0" is below the range.
            if (end == port.c_str() || *end != '\0' || n <= 0 || n > 65535)
                throw ESqlError("Неверный номер порта (" + t.Describe() + ")");
            t.Port = static_cast<int>(n);
        }
        t.DatabaseName = cs.FirstValue({"Initial Catalog", "Database"});
        if (t.DatabaseName.empty())
            t.DatabaseName = FDefaultDatabase;
        t.User = cs.FirstValue({"User ID", "UID", "User"});
        t.Password = cs.FirstValue({"Password", "PWD"});
        // Only the shown name becomes localhost; Host stays empty, which leaves the choice to the
        // driver. With a port the name reads like db1:5432.
        t.Server = t.Host.empty() ? std::string("localhost") : t.Host;
        if (t.Port > 0)
            t.Server += ":" + std::to_string(t.Port);
    } else if (!FDefaultDatabase.empty()) {
        // The default database only fills a gap: a DATABASE attribute, which Initial Catalog has
        // also become by now, is kept.
        bool hasDatabase = false;
        for (const auto& item : t.OdbcItems)
            hasDatabase = hasDatabase || AnsiSameText(item.Key, "DATABASE");
        if (!hasDatabase)
            t.SetOdbc("DATABASE", FDefaultDatabase);
    }
    return t;
}

std::string SqlConnection::DriverName() const
{
    return QtDriverOf(Resolve().Kind);
}

std::string SqlConnection::Describe() const
{
    // While connected, the text made at Open is given, so it tells what is connected even if the
    // settings differ by now.
    if (Connected())
        return FDescription;
    try {
        return Resolve().Describe();
    } catch (const ESqlError&) {
        // Database puts this description into its own error message, so unusable settings fall
        // back to the provider name instead of raising a second error.
        return "поставщик " + (FProvider.empty() ? std::string("не задан") : FProvider);
    }
}

bool SqlConnection::Connected() const
{
    if (FConnectionName.isEmpty())
        return false;
    // The false keeps Qt from opening a closed connection merely because it was looked up.
    return QSqlDatabase::database(FConnectionName, false).isOpen();
}

void SqlConnection::Open()
{
    if (Connected())
        return;
    // A connection that is no longer open may still be registered under the old name; that entry
    // goes before the name is replaced.
    Close();
    Target t = Resolve();
    const std::string description = t.Describe();

    // SQLite creates a missing file when it opens one for writing, so a mistyped path would
    // otherwise give an empty database instead of an error.
    if (t.Kind == DriverKind::SQLite && !FileExists(t.DatabaseName))
        throw ESqlError("Файл базы данных не найден (" + description + ")");

    if (FLoginPrompt) {
        std::string user;
        std::string password;
        if (t.Kind == DriverKind::ODBC) {
            for (const auto& item : t.OdbcItems) {
                if (AnsiSameText(item.Key, "UID"))
                    user = item.Value;
                if (AnsiSameText(item.Key, "PWD"))
                    password = item.Value;
            }
        } else {
            user = t.User;
            password = t.Password;
        }
        if (!AskLogin(t.Server, user, password))
            throw ESqlError("Подключение отменено (" + description + ")");
        if (t.Kind == DriverKind::ODBC) {
            // An empty answer leaves the attributes as the string gave them, and adds no empty UID
            // or PWD.
            if (!user.empty())
                t.SetOdbc("UID", user);
            if (!password.empty())
                t.SetOdbc("PWD", password);
        } else {
            t.User = user;
            t.Password = password;
        }
    }

    static std::atomic<int> counter{0};
    // The counter is shared by all objects: addDatabase replaces a connection registered under the
    // same name, so two objects must not use one name.
    const QString name = QStringLiteral("vorlan-sql-%1").arg(++counter);
    const char* driver = QtDriverOf(t.Kind);
    std::string error;
    {
        // The handle lives only in this block, because Close below calls removeDatabase, and Qt
        // warns that a connection is still in use while a copy of it exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(driver), name);
        if (!db.isValid()) {
            error = std::string("Драйвер ") + driver + " не установлен (" + description + ")";
        } else {
            QStringList options;
            switch (t.Kind) {
            case DriverKind::SQLite:
                db.setDatabaseName(QString::fromStdString(t.DatabaseName));
                // Seconds here, milliseconds in the driver: a timeout of 5 gives 5000.
                if (FCommandTimeout > 0)
                    options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(FCommandTimeout * 1000);
                if (FMode == 1)
                    options << QStringLiteral("QSQLITE_OPEN_READONLY");
                break;
            case DriverKind::PostgreSQL:
                // QPSQL quotes host, names and password itself when it builds
                // the libpq text.
                db.setHostName(QString::fromStdString(t.Host));
                if (t.Port > 0)
                    db.setPort(t.Port);
                db.setDatabaseName(QString::fromStdString(t.DatabaseName));
                db.setUserName(QString::fromStdString(t.User));
                db.setPassword(QString::fromStdString(t.Password));
                if (FConnectionTimeout > 0)
                    options << QStringLiteral("connect_timeout=%1").arg(FConnectionTimeout);
                break;
            case DriverKind::ODBC: {
                // QODBC takes a text with DRIVER= or SERVER= as it stands and
                // puts "DSN=" before any other; a DSN therefore goes first,
                // without its key.
                std::string text = t.OdbcText();
                const std::string upper = AnsiUpperCase(text);
                // DSN=sales;UID=u is handed over as sales;UID=u, and QODBC puts the DSN= back.
                // With a SERVER= in the text it stays whole, as nothing is added then.
                if (upper.find("DRIVER=") == std::string::npos && upper.find("SERVER=") == std::string::npos &&
                    StartsWithNoCase(text, "DSN="))
                    text = text.substr(4);
                db.setDatabaseName(QString::fromStdString(text));
                if (FConnectionTimeout > 0)
                    options << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(FConnectionTimeout)
                            << QStringLiteral("SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(FConnectionTimeout);
                if (FMode == 1)
                    options << QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
                // Picks up the password from the final attributes, the prompt's answer included,
                // so that FPassword below is set for ODBC too.
                for (const auto& item : t.OdbcItems)
                    if (AnsiSameText(item.Key, "PWD"))
                        t.Password = item.Value;
                break;
            }
            }
            db.setConnectOptions(options.join(QLatin1Char(';')));
            // Set before the connection is opened, since CleanDriverText needs it to mask a failed
            // open's message.
            FPassword = t.Password;
            if (!db.open())
                error = "Не удалось подключиться к базе данных (" + description +
                        "): " + CleanDriverText(db.lastError().text());
        }
    }
    // Stored on failure too: Close returns at once for an empty name, and the registered entry
    // would stay behind.
    FConnectionName = name;
    if (!error.empty()) {
        Close();
        throw ESqlError(error);
    }
    FDescription = description;
    try {
        // The connection is open by now, so a failed setup has to close it; otherwise Connected
        // would report a session without its settings.
        ApplyAfterOpen(t);
    } catch (...) {
        Close();
        throw;
    }
}

// What the driver takes only as statements after connecting. Every text here
// is made of fixed words and our own integers.
void SqlConnection::ApplyAfterOpen(const Target& target)
{
    if (target.Kind != DriverKind::PostgreSQL)
        return;
    QSqlDatabase db = Database();
    // Our check of a query's statements reads literals as the standard
    // says; the server must read them the same way.
    QStringList statements{QStringLiteral("SET standard_conforming_strings = on")};
    // Milliseconds for the server, widened first so that a large number of seconds does not
    // overflow an int.
    if (FCommandTimeout > 0)
        statements << QStringLiteral("SET statement_timeout = %1").arg(static_cast<qint64>(FCommandTimeout) * 1000);
    QStringList characteristics;
    if (const char* level = PgIsolation(FIsolationLevel))
        characteristics << QStringLiteral("ISOLATION LEVEL ") + QLatin1String(level);
    if (FMode == 1)
        characteristics << QStringLiteral("READ ONLY");
    // Isolation level 4 with mode 1 gives SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION
    // LEVEL READ COMMITTED, READ ONLY; with neither set this statement is not sent.
    if (!characteristics.isEmpty())
        statements << QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ") +
                          characteristics.join(QStringLiteral(", "));
    for (const QString& sql : statements) {
        QSqlQuery query(db);
        if (!query.exec(sql))
            throw ESqlError("Не удалось настроить подключение (" + FDescription +
                            "): " + CleanDriverText(query.lastError().text()));
    }
}

void SqlConnection::Close()
{
    if (FConnectionName.isEmpty())
        return;
    {
        // Scoped so that this handle is gone before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
    FConnectionName.clear();
    FPassword.clear();
    FDescription.clear();
}

QSqlDatabase SqlConnection::Database() const
{
    // The returned object is a handle on the same connection, not a new one; callers must let go
    // of it and of their queries before Close.
    if (!Connected())
        throw ESqlError("Нет подключения к базе данных (" + Describe() + ")");
    return QSqlDatabase::database(FConnectionName, false);
}

bool SqlConnection::HasTransactions() const
{
    return Database().driver()->hasFeature(QSqlDriver::Transactions);
}

std::vector<std::string> SqlConnection::TableNames() const
{
    std::vector<std::string> names;
    for (const QString& name : Database().tables(QSql::Tables))
        names.push_back(name.toStdString());
    for (const QString& name : Database().tables(QSql::Views))
        names.push_back(name.toStdString());
    // Sorting brings equal names together, which std::unique needs to drop a name listed both as
    // table and as view.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string SqlConnection::CleanDriverText(const QString& text) const
{
    std::string out = text.trimmed().toStdString();
    for (const std::string* secret : {&FPassword, &FConnectionText}) {
        if (secret->empty())
            continue;
        // Goes on behind the three asterisks just written, so a password that is itself an
        // asterisk cannot make the loop endless.
        for (size_t at = out.find(*secret); at != std::string::npos; at = out.find(*secret, at + 3))
            out.replace(at, secret->size(), "***");
    }
    return out;
}

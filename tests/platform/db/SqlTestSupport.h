#pragma once
// Helpers of the SQL connection tests: SQLite files made and read back by
// Python's own sqlite3 module (an independent reader), and a recorder of
// everything Qt logs and the UI hooks are told, to show that no password
// reaches a log or a message.

#include "platform/core/UiHooks.h"
#include "tests/support/ExternalTools.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Runs SQL through /usr/bin/python3's sqlite3 on a file (made when missing)
// and answers the rows it printed, one line each, values joined by "|"
// (None for null). A failure fails the test.
inline std::string SqliteScript(const std::string& file, const std::string& sql, bool query = false)
{
    static const char* script =
        "import sqlite3, sys\n"
        "c = sqlite3.connect(sys.argv[1])\n"
        "if sys.argv[3] == 'q':\n"
        "    for r in c.execute(sys.argv[2]):\n"
        "        print('|'.join('None' if v is None else str(v) for v in r))\n"
        "else:\n"
        "    c.executescript(sys.argv[2])\n"
        "c.commit()\n";
    std::string out;
    std::string error;
    EXPECT_TRUE(RunProgramOutput("/usr/bin/python3", {"-c", script, file, sql, query ? "q" : "s"}, out, error))
        << error;
    return out;
}

// The throw-away PostgreSQL server of the tests, as its set-up fixture wrote
// it into the state file (pg_test_server.sh): binaries, socket folder, port,
// user and password. Empty fields when the file is missing.
struct PgServer {
    std::string Bin, Dir, Port, User, Password;
};

inline PgServer ReadPgServer(const std::string& stateFile)
{
    PgServer server;
    std::ifstream in(stateFile);
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    server.Bin = values["PG_BIN"];
    server.Dir = values["PG_DIR"];
    server.Port = values["PG_PORT"];
    server.User = values["PG_USER"];
    std::ifstream pw(values["PG_PASSWORD_FILE"]);
    std::getline(pw, server.Password);
    return server;
}

// Records Qt's log and the user messages while it lives.
class LogRecorder {
public:
    LogRecorder()
    {
        Lines().clear();
        FOldHandler = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            std::lock_guard<std::mutex> lock(Mutex());
            Lines().push_back(text.toStdString());
        });
        UiHooks hooks = CurrentUiHooks();
        hooks.Message = [](MessageKind, const std::string& text) {
            std::lock_guard<std::mutex> lock(Mutex());
            Lines().push_back(text);
        };
        FOldHooks = InstallUiHooks(hooks);
    }
    ~LogRecorder()
    {
        qInstallMessageHandler(FOldHandler);
        InstallUiHooks(FOldHooks);
    }
    // Adds a text that did not go through the log (an exception's message).
    void Add(const std::string& text) { Lines().push_back(text); }
    // Fails the test where a line holds the secret.
    void ExpectNoLineHolds(const std::string& secret) const
    {
        for (const std::string& line : Lines())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    QtMessageHandler FOldHandler;
    UiHooks FOldHooks;
};

// A log-in hook with a scripted answer, counting its calls.
class FakeLogin {
public:
    FakeLogin(bool accept, std::string user = {}, std::string password = {})
    {
        UiHooks hooks = CurrentUiHooks();
        hooks.Login = [this, accept, user, password](const std::string& database, std::string& u, std::string& p) {
            ++Calls;
            Database = database;
            UserShown = u;
            if (!user.empty())
                u = user;
            if (!password.empty())
                p = password;
            return accept;
        };
        FOld = InstallUiHooks(hooks);
    }
    ~FakeLogin() { InstallUiHooks(FOld); }
    int Calls = 0;
    std::string Database;
    std::string UserShown;

private:
    UiHooks FOld;
};

// An ADO database over the throw-away PostgreSQL server of the SQL
// connection tests: the password typed into its connection string reaches
// the server after the database went through its group file, while the file
// holds only the protected value.

#include "database/tree/TMDBGroup.h"
#include "database/tree/TMDatabase.h"

#include "foundation/drawing/SecretText.h"
#include "platform/db/ConnectionString.h"
#include "tests/database/tree/SecretBytes.h"
#include "tests/platform/db/SqlTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>


TEST(DatabasePostgres, StoredConnectionStringPasswordConnectsAndStaysProtected)
{
    const PgServer server = ReadPgServer(VORLAN_PG_STATE);
    ASSERT_FALSE(server.Port.empty()) << "the test server is not running (state file " << VORLAN_PG_STATE << ")";
    TempDir keys;
    SetSecretKeyFileName(keys.File("text.key"));

    ConnectionString cs;
    cs.SetValue("Provider", "PostgreSQL");
    cs.SetValue("Data Source", "127.0.0.1");
    cs.SetValue("Port", server.Port);
    cs.SetValue("Initial Catalog", "postgres");
    cs.SetValue("User ID", server.User);
    cs.SetValue("Password", server.Password);

    const std::string file = keys.File("Города.dbg");
    {
        TMDBGroup group(nullptr);
        auto* ado = dynamic_cast<TmADOBase*>(group.AddNewByCode(TmADOBase::StaticClass().ClassCode()));
        ASSERT_NE(ado, nullptr);
        ado->SetLoginPrompt(false);
        ado->SetConnectionString(cs.ToString());
        group.SaveToFile(file);
    }
    const std::string bytes = ReadFileBytes(file);
    EXPECT_FALSE(HoldsSecret(bytes, server.Password));
    EXPECT_NE(bytes.find(WideBytes("{VPT1}")), std::string::npos);

    {
        TMDBGroup group(nullptr);
        group.LoadFromFile(file);
        ASSERT_EQ(group.GetCount(), 1);
        TMDatabase& loaded = *group.GetDatabase(0);
        loaded.Open();
        EXPECT_TRUE(loaded.GetActive());
        loaded.Close();
    }

    // Read under another key, the password is gone: the server refuses, and
    // neither the message nor the log shows the stored text.
    TempDir otherKeys;
    SetSecretKeyFileName(otherKeys.File("text.key"));
    LogRecorder log;
    TMDBGroup otherGroup(nullptr);
    otherGroup.LoadFromFile(file);
    TMDatabase& other = *otherGroup.GetDatabase(0);
    try {
        other.Open();
        ADD_FAILURE() << "connected without the password";
    } catch (const Exception& e) {
        log.Add(e.what());
    }
    EXPECT_FALSE(other.GetActive());
    log.ExpectNoLineHolds(server.Password);
    log.ExpectNoLineHolds("{VPT1}");
    // Saved here, the group keeps the password it could not read.
    otherGroup.SaveToFile(otherKeys.File("again.dbg"));
    EXPECT_EQ(ReadFileBytes(otherKeys.File("again.dbg")), bytes);
    SetSecretKeyFileName("");
}

// Databases of the tree: their kinds, settings and stored records, the
// protected passwords (of the database and inside an ADO connection string),
// the lookups over their datasets, and connecting over an alias, a folder,
// SQLite and ODBC.

#include "database/tree/DatabaseConnection.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TMapLinkInfo.h"

#include "foundation/drawing/SecretText.h"
#include "platform/core/TStringList.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Table.h"
#include "platform/files/MemoryStream.h"
#include "tests/database/tree/SecretBytes.h"
#include "tests/platform/db/SqlTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Byte images from here serve two purposes: searching them for secrets, and comparing one save
// with a later one to prove that nothing was rewritten. The key file in force at the time of the
// call matters, since a password may be protected on the way out.
std::string Save(TMObject& object)
{
    MemoryStream stream;
    object.SaveToStream(stream);
    return stream.Bytes();
}

// The result is decoded under the key file that is current at the call, so tests switch keys
// before calling it, not after. T has to accept a null owner; the caller owns the returned object,
// which belongs to no group.
template <class T>
std::unique_ptr<T> Load(const std::string& bytes)
{
    auto object = std::make_unique<T>(nullptr);
    MemoryStream stream(bytes);
    object->LoadFromStream(stream, true);
    return object;
}

// A plain vector lets EXPECT_EQ compare a whole list at once, order and duplicates included, and
// print both sides when they differ.
std::vector<std::string> Strings(const TStringList& list)
{
    return list.Strings();
}

// The key file name and the alias file name are set through calls tied to no object, so they
// outlive a test. SetUp points them at fresh directories, and TearDown replaces them before the
// TempDir members are destroyed. A test that needs protected passwords or aliases must therefore
// use this fixture rather than a bare TEST.
class Databases : public testing::Test {
protected:
    void SetUp() override
    {
        SetSecretKeyFileName(Keys.File("text.key"));
        BdeDatabase::SetAliasFileName(Dir.File("DBAliases.ini"));
    }
    void TearDown() override
    {
        SetSecretKeyFileName("");
        BdeDatabase::SetAliasFileName("");
    }
    // Another user's key: what the first one protected cannot be read.
    void SwitchKey() { SetSecretKeyFileName(OtherKeys.File("text.key")); }

    TempDir Dir;
    // Both key files are called text.key, so each needs a directory of its own; sharing one would
    // make SwitchKey select the same file again.
    TempDir Keys;
    TempDir OtherKeys;
};

} // namespace

TEST(DatabaseQuoting, EachSideOnlyWhereMissing)
{
    struct Case {
        const char* Name;
        const char* Ado;
        const char* Bde;
    };
    // Each end is examined separately. For ADO "[a" gains only the closing bracket and "a]" only
    // the opening one, while BDE sees no double quote at either end and wraps the whole: "[a"
    // becomes "\"[a\"". The other kind's quotes count as ordinary characters, and an empty name
    // stays empty instead of turning into a bare pair of quotes.
    for (const Case& c : std::vector<Case>{{"Улицы", "[Улицы]", "\"Улицы\""},
                                           {"[a b]", "[a b]", "\"[a b]\""},
                                           {"\"a b\"", "[\"a b\"]", "\"a b\""},
                                           {"", "", ""},
                                           {"[a", "[a]", "\"[a\""},
                                           {"a]", "[a]", "\"a]\""},
                                           {"\"a", "[\"a]", "\"a\""}}) {
        EXPECT_EQ(QuoteADOName(c.Name), c.Ado) << c.Name;
        EXPECT_EQ(QuoteBDEName(c.Name), c.Bde) << c.Name;
        // The virtual-style call on a database has to agree with the free function of its kind, so
        // callers may use either one.
        EXPECT_EQ(TmADOBase(nullptr).QuoteName(c.Name), c.Ado);
        EXPECT_EQ(TmBDEBase(nullptr).QuoteName(c.Name), c.Bde);
    }
}

TEST(DatabaseKinds, ClassesListsAndFieldTypes)
{
    TmADOBase ado(nullptr);
    TmBDEBase bde(nullptr);
    // These codes open the stored records, low byte first: 4099 is 0x1003 and is written 03 10 00
    // 00, 4100 is 0x1004 and is written 04 10 00 00. Changing one would stop existing records from
    // being recognised.
    EXPECT_EQ(ado.ClassCode(), 4099);
    EXPECT_EQ(bde.ClassCode(), 4100);
    EXPECT_EQ(ado.ClassCaption(0), "ADO база данных");
    EXPECT_EQ(ado.ClassCaption(1), "ADO базу данных");
    EXPECT_EQ(bde.ClassCaption(0), "BDE база данных");
    EXPECT_EQ(bde.ClassCaption(1), "BDE базу данных");
    EXPECT_EQ(ado.GetName(), "База данных");
    // A database ends the search for the owning database at itself, although it has no owner here.
    EXPECT_EQ(ado.GetOwnerDatabase(), &ado);
    // Index 3 belongs to the closed state; the connecting tests expect 2 once a database is open.
    EXPECT_EQ(ado.GetImageIndex(), 3);
    EXPECT_FALSE(ado.GetActive());

    // The lists are the sub-items, in order, with the kind's item classes.
    ASSERT_EQ(ado.SubItems()->Count(), 2);
    // The order is part of the stored format as well, because the sub-items follow the settings in
    // the record.
    EXPECT_EQ(ado.SubItems()->GetItem(0), ado.Tables());
    EXPECT_EQ(ado.SubItems()->GetItem(1), ado.Queries());
    EXPECT_EQ(ado.Tables()->AddNew()->ClassCode(), 4112);
    EXPECT_EQ(ado.Queries()->AddNew()->ClassCode(), 4124);
    EXPECT_EQ(bde.Tables()->AddNew()->ClassCode(), 4117);
    EXPECT_EQ(bde.Queries()->AddNew()->ClassCode(), 4118);
    EXPECT_EQ(ado.Tables()->GetItem(0)->GetOwner(), &ado);

    TStringList types;
    types.Add("старое");
    // With false the types are appended, so the one old entry plus 14 ADO types gives 15. With
    // true the list is emptied first, which is why "старое" is missing from the next comparison
    // and why the BDE call can reuse the same list.
    ado.GetFieldTypes(types, false);
    EXPECT_EQ(types.Count(), 15);
    EXPECT_EQ(types[0], "старое");
    ado.GetFieldTypes(types, true);
    EXPECT_EQ(Strings(types), (std::vector<std::string>{"String", "WideString", "Integer", "Boolean", "Float", "Date",
                                                        "Time", "DateTime", "Bytes", "AutoInc", "Blob", "Memo",
                                                        "Graphic", "Guid"}));
    // BDE offers 13 types: the ADO list without WideString, in the same order.
    bde.GetFieldTypes(types, true);
    EXPECT_EQ(Strings(types), (std::vector<std::string>{"String", "Integer", "Boolean", "Float", "Date", "Time",
                                                        "DateTime", "Bytes", "AutoInc", "Blob", "Memo", "Graphic",
                                                        "Guid"}));
}

TEST(DatabaseKinds, JetProvider)
{
    TmADOBase ado(nullptr);
    // The test looks for either the Jet provider name or an "FIL=MS Access" part, which may stand
    // in the middle of other text. Case counts: the lower-case spelling of the Jet name is not
    // accepted.
    for (const auto& [provider, jet] : std::vector<std::pair<std::string, bool>>{
             {"Microsoft.Jet.OLEDB.4.0", true},
             {"x;FIL=MS Access;y", true},
             {"SQLOLEDB.1", false},
             {"microsoft.jet.oledb.4.0", false},
             {"", false}}) {
        ado.SetProvider(provider);
        EXPECT_EQ(ado.IsJetProvider(), jet) << provider;
    }
}

TEST(DatabaseKinds, BlankConnectionStringRefusesOpening)
{
    for (const char* text : {"", "  \t "}) {
        TmADOBase ado(nullptr);
        ado.SetConnectionString(text);
        // The recorder has to exist before the first CheckOpen so that the error text lands in
        // Messages. It is made anew for each string, which keeps the count of one below exact.
        RecordingUi ui;
        // The argument decides only whether the user is told; the answer is false both ways. A
        // string of blanks and tabs is treated like an empty one.
        EXPECT_FALSE(ado.CheckOpen(false));
        EXPECT_TRUE(ui.Messages.empty());
        EXPECT_FALSE(ado.CheckOpen(true));
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
        EXPECT_EQ(ui.Messages[0].Text, "Параметры подключения не заданы!");
        // Opening with blank parameters does not throw; it leaves the database closed. Callers
        // have to look at GetActive rather than wait for an exception.
        ado.Open();
        EXPECT_FALSE(ado.GetActive());
    }
    // A BDE database has no such check.
    EXPECT_TRUE(TmBDEBase(nullptr).CheckOpen(true));
}

TEST(DatabaseKinds, SettersMarkModifiedOnlyOnChange)
{
    TmADOBase ado(nullptr);
    using Step = std::function<void(TmADOBase&)>;
    // Each setter applied with the current value changes nothing; with a
    // new value it marks the database.
    const std::vector<std::pair<Step, Step>> steps = {
        {[](TmADOBase& d) { d.SetAttributes(d.GetAttributes()); }, [](TmADOBase& d) { d.SetAttributes(3); }},
        {[](TmADOBase& d) { d.SetCommandTimeout(d.GetCommandTimeout()); }, [](TmADOBase& d) { d.SetCommandTimeout(99); }},
        {[](TmADOBase& d) { d.SetConnectionString(d.GetConnectionString()); },
         [](TmADOBase& d) { d.SetConnectionString("Provider=SQLite"); }},
        {[](TmADOBase& d) { d.SetConnectionTimeout(d.GetConnectionTimeout()); },
         [](TmADOBase& d) { d.SetConnectionTimeout(77); }},
        {[](TmADOBase& d) { d.SetConnectOptions(d.GetConnectOptions()); }, [](TmADOBase& d) { d.SetConnectOptions(1); }},
        {[](TmADOBase& d) { d.SetCursorLocation(d.GetCursorLocation()); }, [](TmADOBase& d) { d.SetCursorLocation(0); }},
        {[](TmADOBase& d) { d.SetDefaultDatabase(d.GetDefaultDatabase()); },
         [](TmADOBase& d) { d.SetDefaultDatabase("main"); }},
        {[](TmADOBase& d) { d.SetIsolationLevel(d.GetIsolationLevel()); }, [](TmADOBase& d) { d.SetIsolationLevel(7); }},
        {[](TmADOBase& d) { d.SetKeepConnection(d.GetKeepConnection()); },
         [](TmADOBase& d) { d.SetKeepConnection(!d.GetKeepConnection()); }},
        {[](TmADOBase& d) { d.SetMode(d.GetMode()); }, [](TmADOBase& d) { d.SetMode(1); }},
        {[](TmADOBase& d) { d.SetProvider(d.GetProvider()); }, [](TmADOBase& d) { d.SetProvider("SQLOLEDB"); }},
        {[](TmADOBase& d) { d.SetLoginPrompt(d.GetLoginPrompt()); },
         [](TmADOBase& d) { d.SetLoginPrompt(!d.GetLoginPrompt()); }},
        {[](TmADOBase& d) { d.SetLogin(d.GetLogin()); }, [](TmADOBase& d) { d.SetLogin("Иванов"); }},
        {[](TmADOBase& d) { d.SetPassword(d.GetPassword()); }, [](TmADOBase& d) { d.SetPassword("x"); }},
    };
    // The flag is cleared once per pair, so the order inside the pair matters: the unchanged value
    // must leave it clear before the new value raises it. The object is shared by all steps, and a
    // fixed new value such as 99 must differ from the current one or the second check fails. The
    // boolean steps negate the current value and so work with either default.
    for (size_t i = 0; i < steps.size(); ++i) {
        ado.SetModified(false);
        steps[i].first(ado);
        EXPECT_FALSE(ado.GetModified()) << "step " << i;
        steps[i].second(ado);
        EXPECT_TRUE(ado.GetModified()) << "step " << i;
    }
}

TEST_F(Databases, BdeSettingsCloseAnOpenDatabaseOnlyWhenTheyChange)
{
    TmBDEBase bde(nullptr);
    // A folder path can stand in for an alias, so no alias file is needed here.
    bde.SetAliasName(Dir.Path());
    bde.SetDatabaseName("MAPDB");
    bde.Open();
    ASSERT_TRUE(bde.GetActive());
    EXPECT_EQ(bde.GetImageIndex(), 2);

    // Repeating the current settings must not drop the connection. SetExclusive(false) belongs
    // here because false is the initial value.
    bde.SetModified(false);
    bde.SetAliasName(Dir.Path());
    bde.SetDatabaseName("MAPDB");
    bde.SetExclusive(false);
    EXPECT_TRUE(bde.GetActive());
    EXPECT_FALSE(bde.GetModified());

    bde.SetExclusive(true);
    EXPECT_FALSE(bde.GetActive());
    EXPECT_TRUE(bde.GetModified());
    EXPECT_TRUE(bde.GetExclusive());
    // Every real change closes the database, so it has to be opened again before the next setter
    // can be seen to close it.
    bde.Open();
    bde.SetDatabaseName("OTHER");
    EXPECT_FALSE(bde.GetActive());
    bde.Open();
    // The setter accepts a folder that does not exist and merely closes the connection; the error
    // appears at Open, which throws and leaves the database inactive.
    bde.SetAliasName(Dir.File("missing"));
    EXPECT_FALSE(bde.GetActive());
    EXPECT_THROW(bde.Open(), ETableError);
    EXPECT_FALSE(bde.GetActive());
}

// --- stored records ---------------------------------------------------------

TEST_F(Databases, AdoRecordRoundTripsEverySetting)
{
    // A setting dropped by the writer or reader shows up only if its value differs from the
    // default. The setter test proves that for attributes 3, connect options 1, cursor location 0,
    // isolation level 7 and mode 1; keep to non-default values when adding a field.
    TmADOBase ado(nullptr);
    ado.SetName("Улицы");
    ado.SetNote("примечание");
    ado.SetLoginPrompt(false);
    ado.SetLogin("Пётр");
    ado.SetPassword("пароль 1");
    ado.SetAttributes(3);
    ado.SetCommandTimeout(45);
    ado.SetConnectionString("Provider=SQLite;Data Source=город.sqlite");
    ado.SetConnectionTimeout(9);
    ado.SetConnectOptions(1);
    ado.SetCursorLocation(0);
    ado.SetDefaultDatabase("главная");
    ado.SetIsolationLevel(7);
    ado.SetKeepConnection(false);
    ado.SetMode(1);
    ado.SetProvider("SQLite");
    ado.Tables()->AddNew()->SetName("T");
    ado.Queries()->AddNew()->SetName("Q");

    const std::string bytes = Save(ado);
    // The password must be unreadable in the bytes and yet come back below, since the same key
    // file is in force for saving and loading.
    EXPECT_FALSE(HoldsSecret(bytes, "пароль 1"));
    auto copy = Load<TmADOBase>(bytes);
    EXPECT_EQ(copy->GetName(), "Улицы");
    EXPECT_EQ(copy->GetNote(), "примечание");
    EXPECT_FALSE(copy->GetLoginPrompt());
    EXPECT_EQ(copy->GetLogin(), "Пётр");
    EXPECT_EQ(copy->GetPassword(), "пароль 1");
    EXPECT_EQ(copy->GetAttributes(), 3);
    EXPECT_EQ(copy->GetCommandTimeout(), 45);
    EXPECT_EQ(copy->GetConnectionString(), "Provider=SQLite;Data Source=город.sqlite");
    EXPECT_EQ(copy->GetConnectionTimeout(), 9);
    EXPECT_EQ(copy->GetConnectOptions(), 1);
    EXPECT_EQ(copy->GetCursorLocation(), 0);
    EXPECT_EQ(copy->GetDefaultDatabase(), "главная");
    EXPECT_EQ(copy->GetIsolationLevel(), 7);
    EXPECT_FALSE(copy->GetKeepConnection());
    EXPECT_EQ(copy->GetMode(), 1);
    EXPECT_EQ(copy->GetProvider(), "SQLite");
    ASSERT_EQ(copy->Tables()->GetCount(), 1);
    EXPECT_EQ(copy->Tables()->GetItem(0)->GetName(), "T");
    ASSERT_EQ(copy->Queries()->GetCount(), 1);
    EXPECT_EQ(copy->Queries()->GetItem(0)->GetName(), "Q");
    // Reading a record runs through without marking the copy as changed, so a freshly opened group
    // does not ask to be saved for this.
    EXPECT_FALSE(copy->GetModified());
    // Written again untouched, the record is the same bytes (the protected
    // password is not made anew).
    EXPECT_EQ(Save(*copy), bytes);
}

// Texts are stored as a 4-byte length that counts the closing zero, then the characters, then that
// zero: "MAPDB" has length 6 and takes 10 bytes. An empty text is the length 1 alone, with no zero
// after it. Cyrillic is written in Windows-1251, one byte per letter, so "Улицы" also has length 6
// although it is longer in the UTF-8 source.
TEST_F(Databases, BdeRecordRoundTripsAndHoldsItsLayout)
{
    TmBDEBase bde(nullptr);
    bde.SetName("B");
    bde.SetNote("");
    bde.SetLoginPrompt(true);
    bde.SetAliasName("Улицы");
    bde.SetDatabaseName("MAPDB");
    bde.SetExclusive(true);
    const std::string bytes = Save(bde);

    // code, size, flags, name "B", empty note, prompt, login, password,
    // alias, internal name, exclusive, then two sub-items.
    const std::string record = HexBytes("04 10 00 00") + std::string(4, '\0') + HexBytes("00 00 00 00") +
                               HexBytes("02 00 00 00 42 00") + HexBytes("01 00 00 00") + HexBytes("01") +
                               HexBytes("01 00 00 00") + HexBytes("01 00 00 00") + HexBytes("06 00 00 00") +
                               std::string("\xD3\xEB\xE8\xF6\xFB", 5) + std::string(1, '\0') +
                               HexBytes("06 00 00 00") + "MAPDB" + std::string(1, '\0') + HexBytes("01");
    // The comparison below cuts a piece of the expected length out of the saved bytes, so too
    // short a record should stop the test here.
    ASSERT_GE(bytes.size(), record.size());
    // The declared size counts an empty text as 5 bytes (three of them).
    const int32_t declared = 4 + 6 + 5 + 1 + 5 + 5 + 10 + 10 + 1;
    std::string expected = record;
    // The size sits at offset 4, right after the class code, where the literal above holds four
    // zero bytes as a placeholder.
    std::memcpy(expected.data() + 4, &declared, 4);
    EXPECT_EQ(ToHex(bytes.substr(0, expected.size())), ToHex(expected));
    // The number of sub-items comes straight after the settings and lies outside the declared
    // size.
    EXPECT_EQ(ToHex(bytes.substr(expected.size(), 4)), "02 00 00 00");

    auto copy = Load<TmBDEBase>(bytes);
    EXPECT_EQ(copy->GetAliasName(), "Улицы");
    EXPECT_EQ(copy->GetDatabaseName(), "MAPDB");
    EXPECT_TRUE(copy->GetExclusive());
    EXPECT_TRUE(copy->GetLoginPrompt());
    EXPECT_EQ(Save(*copy), bytes);
}

TEST_F(Databases, OlderShorterRecordKeepsDefaults)
{
    // A BDE record that ends after the login: the password, alias, internal
    // name and exclusive flag keep their defaults.
    std::string record = HexBytes("00 00 00 00") + HexBytes("02 00 00 00 42 00") + HexBytes("01 00 00 00") +
                         HexBytes("00") + HexBytes("02 00 00 00 75 00");
    // The writers count an empty text 5 bytes though they write 4.
    const int32_t size = int32_t(record.size()) + 1;
    // The record part holds 21 bytes and declares 22 because of its one empty text, the note. The
    // four zero bytes at the end are the sub-item count, so a reader that ran on past the declared
    // size would take them for the password length.
    std::string bytes = HexBytes("04 10 00 00") + std::string(reinterpret_cast<const char*>(&size), 4) + record +
                        HexBytes("00 00 00 00");
    auto bde = Load<TmBDEBase>(bytes);
    EXPECT_EQ(bde->GetName(), "B");
    EXPECT_FALSE(bde->GetLoginPrompt());
    EXPECT_EQ(bde->GetLogin(), "u");
    EXPECT_EQ(bde->GetPassword(), "");
    EXPECT_EQ(bde->GetAliasName(), "");
    EXPECT_FALSE(bde->GetExclusive());
    // No sub-items were stored, yet the Tables list still exists and is empty; callers need no
    // null check for old records.
    EXPECT_EQ(bde->Tables()->GetCount(), 0);

    // An ADO record that ends after the command time-out keeps the
    // connection's defaults for the rest.
    TmADOBase fresh(nullptr);
    // Attributes take one byte (02), whereas the command time-out is a 4-byte number: 10 00 00 00
    // is 16.
    record = HexBytes("00 00 00 00") + HexBytes("02 00 00 00 41 00") + HexBytes("01 00 00 00") + HexBytes("01") +
             HexBytes("01 00 00 00") + HexBytes("01 00 00 00") + HexBytes("02") + HexBytes("10 00 00 00");
    // Three empty texts here, the note, login and password, so 28 written bytes are declared as
    // 31.
    const int32_t adoSize = int32_t(record.size()) + 3;
    bytes = HexBytes("03 10 00 00") + std::string(reinterpret_cast<const char*>(&adoSize), 4) + record +
            HexBytes("00 00 00 00");
    auto ado = Load<TmADOBase>(bytes);
    EXPECT_EQ(ado->GetAttributes(), 2);
    EXPECT_EQ(ado->GetCommandTimeout(), 16);
    EXPECT_EQ(ado->GetConnectionString(), "");
    // The expected values come from a new object instead of literals, so a changed default does
    // not break this test.
    EXPECT_EQ(ado->GetConnectionTimeout(), fresh.GetConnectionTimeout());
    EXPECT_EQ(ado->GetCursorLocation(), fresh.GetCursorLocation());
    EXPECT_EQ(ado->GetIsolationLevel(), fresh.GetIsolationLevel());
    EXPECT_EQ(ado->GetKeepConnection(), fresh.GetKeepConnection());
}

// --- passwords --------------------------------------------------------------

TEST_F(Databases, PlainStoredPasswordIsProtectedAtTheNextSave)
{
    // An earlier version's record with the password in plain text.
    const std::string record = HexBytes("00 00 00 00") + HexBytes("02 00 00 00 42 00") + HexBytes("01 00 00 00") +
                               HexBytes("01") + HexBytes("01 00 00 00") + HexBytes("07 00 00 00") + "secret" +
                               std::string(1, '\0') + HexBytes("01 00 00 00 01 00 00 00 00");
    // The four empty texts are the note, login, alias and internal name: 39 bytes are written and
    // 43 declared. The password length 7 is "secret" plus its closing zero.
    const int32_t size = int32_t(record.size()) + 4;
    const std::string bytes = HexBytes("04 10 00 00") + std::string(reinterpret_cast<const char*>(&size), 4) + record +
                              HexBytes("00 00 00 00");
    // A stored password without the {VPT1} mark is taken as it stands, which keeps old records
    // usable. Protection is added on the way out, so the plain text stays in the old bytes until
    // they are saved over.
    auto bde = Load<TmBDEBase>(bytes);
    EXPECT_EQ(bde->GetPassword(), "secret");
    const std::string saved = Save(*bde);
    EXPECT_FALSE(HoldsSecret(saved, "secret"));
    EXPECT_NE(saved.find("{VPT1}"), std::string::npos);
    EXPECT_EQ(Load<TmBDEBase>(saved)->GetPassword(), "secret");
}

TEST_F(Databases, PasswordOfAnotherKeyIsKeptUntilANewOneIsSet)
{
    TmADOBase ado(nullptr);
    ado.SetPassword("first");
    // Both spellings, Password and PWD, are recognised as secrets inside the string, and each is
    // protected separately from the database's own password.
    ado.SetConnectionString("Provider=PostgreSQL;Data Source=h;Password=cs-secret;PWD=odbc-secret");
    const std::string bytes = Save(ado);
    for (const char* secret : {"first", "cs-secret", "odbc-secret"})
        EXPECT_FALSE(HoldsSecret(bytes, secret)) << secret;

    // The switch has to come before the load: the point is an object that has never seen the
    // readable values.
    SwitchKey();
    auto other = Load<TmADOBase>(bytes);
    // Read as empty here, and the connection gets the empty ones...
    EXPECT_EQ(other->GetPassword(), "");
    const ConnectionString cs = ConnectionString::Parse(other->GetConnectionString());
    EXPECT_EQ(cs.Value("Password"), "");
    EXPECT_EQ(cs.Value("PWD"), "");
    EXPECT_EQ(cs.Value("Data Source"), "h");
    // ...yet a save here writes the stored values back unchanged.
    other->SetName("renamed");
    // The name goes away and comes back to its initial value, so the object has been edited while
    // its expected bytes stay the same. An unreadable password must survive such an edit, not just
    // an untouched round trip.
    other->SetName("База данных");
    EXPECT_EQ(Save(*other), bytes);
    // Setting the same empty password changes nothing either.
    other->SetPassword("");
    EXPECT_EQ(Save(*other), bytes);

    // Back under the first key the values are all there.
    SetSecretKeyFileName(Keys.File("text.key"));
    // The values saved by the object that could not read them are still protected under the first
    // key, so loading them under that key recovers the originals.
    auto back = Load<TmADOBase>(Save(*other));
    EXPECT_EQ(back->GetPassword(), "first");
    EXPECT_EQ(ConnectionString::Parse(back->GetConnectionString()).Value("PWD"), "odbc-secret");

    // A new password set under the other key replaces the stored one; the
    // connection-string password not set again stays as stored.
    SwitchKey();
    other->SetPassword("second");
    ConnectionString changed = ConnectionString::Parse(other->GetConnectionString());
    changed.SetValue("Password", "new-cs");
    // The parsed string carries PWD as empty, because it could not be read. Setting the string
    // back must match each password key by itself: Password has a new value and is replaced, while
    // the unchanged empty PWD keeps its stored text.
    other->SetConnectionString(changed.ToString());
    auto again = Load<TmADOBase>(Save(*other));
    EXPECT_EQ(again->GetPassword(), "second");
    EXPECT_EQ(ConnectionString::Parse(again->GetConnectionString()).Value("Password"), "new-cs");
    SetSecretKeyFileName(Keys.File("text.key"));
    // Now the roles are reversed: "second" and "new-cs" were protected under the other key and
    // read as empty, while PWD is readable again. Were Save to protect the passwords anew under
    // the current key, the first two would be readable here.
    auto first = Load<TmADOBase>(Save(*other));
    EXPECT_EQ(first->GetPassword(), "");
    const ConnectionString mixed = ConnectionString::Parse(first->GetConnectionString());
    EXPECT_EQ(mixed.Value("Password"), "");
    EXPECT_EQ(mixed.Value("PWD"), "odbc-secret");
}

TEST_F(Databases, ConnectionStringWithoutPasswordIsStoredAsTyped)
{
    TmADOBase ado(nullptr);
    // The odd blanks and the closing separator would be lost if the string were parsed and put
    // together again, so equality shows that a string without a password skips that step.
    const std::string text = " Provider = SQLite ;Data Source=a.sqlite; ";
    ado.SetConnectionString(text);
    EXPECT_EQ(ado.StoredConnectionString(), text);
    EXPECT_EQ(Load<TmADOBase>(Save(ado))->GetConnectionString(), text);
    // A malformed string cannot be parsed; it stays as typed.
    ado.SetConnectionString("Provider=\"open");
    EXPECT_EQ(ado.StoredConnectionString(), "Provider=\"open");
    // An empty password value has nothing to protect.
    ado.SetConnectionString("Provider=SQLite;Password=");
    EXPECT_EQ(ConnectionString::Parse(ado.StoredConnectionString()).Value("Password"), "");
}

// --- lookups ----------------------------------------------------------------

TEST(DatabaseLookups, FindAndListDataSets)
{
    // "Same" names both a table and a query, so the lookups have to settle a tie: tables are
    // searched before queries. Two datasets get different link types, which the filtered listing
    // must treat alike.
    TmADOBase ado(nullptr);
    ado.SetName("B");
    auto* table = dynamic_cast<TMDataSet*>(ado.Tables()->AddNew());
    table->SetName("Same");
    auto* linked = dynamic_cast<TMDataSet*>(ado.Tables()->AddNew());
    linked->SetName("Linked");
    linked->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_OBJECT_CODE);
    auto* query = dynamic_cast<TMDataSet*>(ado.Queries()->AddNew());
    query->SetName("Same");
    auto* onlyQuery = dynamic_cast<TMDataSet*>(ado.Queries()->AddNew());
    onlyQuery->SetName("Q");
    onlyQuery->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_POINT);

    EXPECT_EQ(ado.FindDataSet("Same"), table);
    EXPECT_EQ(ado.FindDataSet("Q"), onlyQuery);
    EXPECT_EQ(ado.FindDataSet("same"), nullptr);
    // The full name is the database name, a dot and the dataset name. Without the prefix nothing
    // is found, even where the short name exists.
    EXPECT_EQ(ado.FindDataSetByFullName("B.Same"), table);
    EXPECT_EQ(ado.FindDataSetByFullName("B.Q"), onlyQuery);
    EXPECT_EQ(ado.FindDataSetByFullName("Q"), nullptr);

    TStringList list;
    list.Add("before");
    // Filter 0 with short names lists everything, tables first, and keeps the duplicate "Same".
    // The entries are appended, so a caller who wants a clean list clears it first, as is done
    // before the next call.
    ado.ListDataSets(list, 0, false);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"before", "Same", "Linked", "Same", "Q"}));
    list.Clear();
    // Filter 1 leaves the datasets whose link type has been set, whichever type it is, and true
    // puts the database name in front.
    ado.ListDataSets(list, 1, true);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"B.Linked", "B.Q"}));
}

// --- connecting -------------------------------------------------------------

TEST_F(Databases, BdeConnectsOverAnAliasAndAPlainFolder)
{
    const std::string folder = Dir.File("tables");
    std::filesystem::create_directory(folder);
    // Empty files are enough because tables are listed by file extension without being opened:
    // .dbf and .db count, .txt does not.
    WriteFileBytes(folder + "/streets.dbf", "");
    WriteFileBytes(folder + "/Houses.db", "");
    WriteFileBytes(folder + "/notes.txt", "");
    // The unnamed stream is closed at the end of this statement, so the alias file is complete
    // before the first Open reads it. The section is written Town and looked up as TOWN, so alias
    // names ignore case.
    std::ofstream(Dir.File("DBAliases.ini")) << "[Town]\r\nType=STANDARD\r\nPath=" << folder << "\r\n";

    for (const std::string& alias : {std::string("TOWN"), folder}) {
        TmBDEBase bde(nullptr);
        bde.SetAliasName(alias);
        bde.SetDatabaseName("CITY");
        bde.Open();
        ASSERT_TRUE(bde.GetActive()) << alias;
        EXPECT_EQ(bde.GetConnection()->Folder(), folder + "/");
        // The internal name reaches the folder, open or not.
        EXPECT_EQ(BdeDatabase::FolderOfDatabaseName("city"), folder + "/");
        TStringList names;
        names.Add("old");
        // Unlike ListDataSets, this call replaces the contents: "old" is gone afterwards.
        bde.GetTableNames(names);
        EXPECT_EQ(Strings(names), (std::vector<std::string>{"Houses.db", "streets.dbf"}));
        bde.Close();
        EXPECT_FALSE(bde.GetActive());
        // Listing works on a closed BDE database too, since the folder can be found without a
        // connection.
        bde.GetTableNames(names);
        EXPECT_EQ(names.Count(), 2);
    }
    // Each database of the loop has been destroyed by now, and its internal name must have gone
    // with it; a leftover entry would point to a dead object.
    EXPECT_EQ(BdeDatabase::FindByDatabaseName("CITY"), nullptr);

    TmBDEBase unknown(nullptr);
    unknown.SetAliasName("нет такого");
    try {
        unknown.Open();
        FAIL();
    } catch (const ETableError& e) {
        EXPECT_NE(std::string(e.what()).find("Неизвестная база данных"), std::string::npos);
    }
}

TEST_F(Databases, AdoConnectsToSqliteAndOdbc)
{
    const std::string file = Dir.File("town.sqlite");
    SqliteScript(file, "CREATE TABLE streets (id INTEGER PRIMARY KEY, name TEXT); CREATE TABLE houses (n INTEGER);");
    for (const std::string& text : {"Provider=SQLite;Data Source=" + file, "Driver=SQLite3;Database=" + file}) {
        TmADOBase ado(nullptr);
        // Without this, opening could wait for a login dialog that nobody answers in a test run.
        ado.SetLoginPrompt(false);
        ado.SetConnectionString(text);
        // Listing the tables connects.
        TStringList names;
        ado.GetTableNames(names);
        EXPECT_TRUE(ado.GetActive()) << text;
        // The tables come back sorted by name, not in the order in which the script created them.
        EXPECT_EQ(Strings(names), (std::vector<std::string>{"houses", "streets"})) << text;
        ado.Close();
        EXPECT_FALSE(ado.GetActive());
        ado.Open();
        EXPECT_TRUE(ado.GetActive());
        EXPECT_EQ(ado.GetImageIndex(), 2);
    }
}

TEST_F(Databases, FailedConnectionNamesNeitherStringNorPassword)
{
    const std::string secret = "Zx9-secret-Q";
    // The recorder is created before the first attempt so that it also catches lines logged while
    // connecting. Exception texts are added to it by hand, and the single check at the end covers
    // both.
    LogRecorder log;
    // The two strings cover both password spellings and both ways of connecting. The SQLite one
    // relies on a missing file being an error: if the file were created instead, the connection
    // would succeed.
    for (const std::string& text : {"Provider=SQLite;Data Source=" + Dir.File("missing.sqlite") + ";Password=" + secret,
                                    "Driver={No Such Driver};UID=u;PWD=" + secret}) {
        TmADOBase ado(nullptr);
        ado.SetLoginPrompt(false);
        ado.SetConnectionString(text);
        ado.SetPassword(secret);
        try {
            ado.Open();
            ADD_FAILURE() << "connected";
        } catch (const Exception& e) {
            log.Add(e.what());
            // The path alone may appear in the message. Followed by a semicolon it would mean that
            // the connection string itself had been copied into the text.
            EXPECT_EQ(std::string(e.what()).find(Dir.File("missing.sqlite") + ";"), std::string::npos);
        }
        EXPECT_FALSE(ado.GetActive());
    }
    log.ExpectNoLineHolds(secret);
}

/*
 * Checks the reading, lookup, change and writing of connection strings made of key=value pairs.
 * Parsing cases run from a table and compare the whole ordered list of pairs, so a lost, added or
 * moved pair fails as well as a wrong value. Later tests look keys up without regard to case,
 * change a parsed string, and parse written text again to prove that quoting loses nothing.
 * Refused texts must raise an error that does not repeat their content.
 */
#include "platform/db/ConnectionString.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies keys and values in stored order into plain pairs, which have an equality that googletest
// can use.
Pairs PairsOf(const ConnectionString& cs)
{
    Pairs out;
    for (const auto& item : cs.Items())
        out.emplace_back(item.Key, item.Value);
    return out;
}

struct ParseCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits only.
    const char* Name;
    const char* Text;
    Pairs Expected;
};

class ConnectionStringParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ConnectionStringParse, GivesThePairs)
{
    EXPECT_EQ(PairsOf(ConnectionString::Parse(GetParam().Text)), GetParam().Expected);
}

// In a==b=c the doubled sign stands for one "=" inside the key, and the next single one ends the
// key. When a key comes twice, its first spelling and place stay and only the value changes, so
// User ID remains ahead of Port.
const ParseCase kParseCases[] = {
    {"Plain", "Provider=SQLite;Data Source=town.sqlite",
     {{"Provider", "SQLite"}, {"Data Source", "town.sqlite"}}},
    {"BlanksAroundKeysAndValuesDropped", "  Provider = PostgreSQL ;  Port= 5432  ",
     {{"Provider", "PostgreSQL"}, {"Port", "5432"}}},
    {"EmptyPairsSkipped", ";;Provider=MSDASQL;;;DSN=map;", {{"Provider", "MSDASQL"}, {"DSN", "map"}}},
    {"DoubleQuotedValueKeepsSemicolonAndBlanks", "Password=\" a;b=c \";User ID=ivan",
     {{"Password", " a;b=c "}, {"User ID", "ivan"}}},
    {"DoubledQuoteInsideQuotes", "Password=\"say \"\"hi\"\"\"", {{"Password", "say \"hi\""}}},
    {"SingleQuotes", "Password='it''s;ok'", {{"Password", "it's;ok"}}},
    {"OtherQuoteInsideIsPlain", "Password='a\"b'", {{"Password", "a\"b"}}},
    {"QuoteInsideUnquotedValueIsPlain", "Password=ab\"c", {{"Password", "ab\"c"}}},
    {"DoubledEqualsInKey", "a==b=c", {{"a=b", "c"}}},
    {"EmptyValue", "Password=;User ID=x", {{"Password", ""}, {"User ID", "x"}}},
    {"KeyTwiceKeepsFirstPlaceLastValue", "User ID=a;Port=1;user id=b", {{"User ID", "b"}, {"Port", "1"}}},
    {"CyrillicKeysCompareWithoutCase", "Ключ=1;КЛЮЧ=2", {{"Ключ", "2"}}},
    {"Empty", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionStringParse, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.Name); });

TEST(ConnectionString, KeysAreFoundWithoutCase)
{
    const ConnectionString cs = ConnectionString::Parse("Data Source=x;PASSWORD=secret");
    EXPECT_TRUE(cs.Has("data source"));
    EXPECT_EQ(cs.Value("Password"), "secret");
    // A missing key reads as an empty string, just as a present but empty one does; Has tells the
    // two apart.
    EXPECT_EQ(cs.Value("Port"), "");
    // Keys are tried in the order given, and Server is absent here, so the second one answers.
    EXPECT_EQ(cs.FirstValue({"Server", "Data Source"}), "x");
}

TEST(ConnectionString, MalformedTextIsRefusedWithoutShowingIt)
{
    // The faults are an unclosed quote, text after a closing quote, a part without "=", an empty
    // key, and a bad part after a good one. The word "secret" sits in each text so that any echo
    // of it can be found.
    for (const char* text : {"Password=\"secret;User ID=x", "Password='secret' junk", "justsecret",
                             "=secret", "Provider=a;secretword"}) {
        try {
            ConnectionString::Parse(text);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const EConnectionStringError& e) {
            EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
        }
    }
}

TEST(ConnectionString, WritesBackWhatItReads)
{
    // The values call for different quoting: both quote characters at once, semicolons, outer
    // blanks, a leading "=" and a key that contains one. Comparing the parsed pairs leaves the
    // choice of quotes open.
    ConnectionString cs;
    cs.SetValue("Provider", "PostgreSQL");
    cs.SetValue("Password", "a;b\"c'd");
    cs.SetValue("Extended Properties", "DSN=x;UID=y");
    cs.SetValue("Name", " padded ");
    cs.SetValue("k=ey", "plain");
    cs.SetValue("Quote", "it's");
    cs.SetValue("Equals", "==x");
    const std::string text = cs.ToString();
    EXPECT_EQ(PairsOf(ConnectionString::Parse(text)), PairsOf(cs)) << text;
    // Plain values must come back without quotes, so here the exact text is compared.
    EXPECT_EQ(ConnectionString::Parse("Provider=SQLite;Data Source=a.db3").ToString(),
              "Provider=SQLite;Data Source=a.db3");
}

TEST(ConnectionString, SetValueReplacesInPlaceAndRemoveDrops)
{
    ConnectionString cs = ConnectionString::Parse("Provider=A;Port=1;User ID=u");
    // The stored spelling "Port" survives a change made through "port".
    cs.SetValue("port", "2");
    cs.Remove("PROVIDER");
    EXPECT_EQ(cs.ToString(), "Port=2;User ID=u");
}

} // namespace

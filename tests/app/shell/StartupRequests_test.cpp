/*
 * Checks how command-line arguments become start-up requests, and how requests are written to and
 * read from a text file. The parser cases are rows of one table; for each row the fixture creates
 * the map files, makes its folder the current one and records messages, and a single parameterised
 * test fills in the folder's name and compares the result. The file tests do without the fixture
 * and look at raw bytes, a round trip, and short, missing or unwritable files.
 */
#include "app/shell/StartupRequests.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <filesystem>
#include <ostream>
#include <gtest/gtest.h>

namespace {

// "{dir}" in a case stands for the test's folder, which is also the current
// folder while the arguments are parsed, so relative names resolve there.
std::string Expand(std::string text, const std::string& dir)
{
    // The search starts from the beginning after each replacement, so `dir` must not contain the
    // marker itself, or the loop would not end.
    for (size_t pos; (pos = text.find("{dir}")) != std::string::npos;)
        text.replace(pos, 5, dir);
    return text;
}

// Name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. Errors lists the expected messages in order; an empty list means that none may
// appear.
struct ParseCase {
    const char* Name;
    std::vector<std::string> Arguments;
    StartupRequests Expected;
    std::vector<std::string> Errors;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Like the builders after it, sets a flag together with its value and leaves the rest at the
// defaults, so a parser that touches an unrelated field fails the comparison.
StartupRequests MapRequest(const char* name)
{
    StartupRequests r;
    r.MapRequest = true;
    r.MapFileName = name;
    return r;
}

StartupRequests DataView(const char* name)
{
    StartupRequests r;
    r.DataViewRequest = true;
    r.DataViewName = name;
    return r;
}

StartupRequests Record(const char* field, const char* value)
{
    StartupRequests r;
    r.RecordRequest = true;
    r.FieldName = field;
    r.FieldValue = value;
    return r;
}

StartupRequests ShowObject()
{
    StartupRequests r;
    r.ShowObjectRequest = true;
    return r;
}

// Map, data view and record requested; the show-object flag as given.
StartupRequests AllOf(const char* map, const char* view, const char* field, const char* value, bool show)
{
    StartupRequests r = MapRequest(map);
    r.DataViewRequest = true;
    r.DataViewName = view;
    r.RecordRequest = true;
    r.FieldName = field;
    r.FieldValue = value;
    r.ShowObjectRequest = show;
    return r;
}

StartupRequests Everything()
{
    return AllOf("{dir}/town.map", "Улицы", "KOD", "12", true);
}

// The rows expect a plain argument to count as a map when ".map" in small letters occurs in it,
// even in the middle as in town.map.bak. A record is split at its first equals sign, so A=B=C
// gives the name A and the value B=C; without the sign everything is the value and the name stays
// empty. Later arguments replace earlier ones, but a map that does not exist leaves the earlier
// one in place.
const ParseCase PARSE_CASES[] = {
    {"MapOption", {"-mo:town.map"}, MapRequest("{dir}/town.map"), {}},
    {"BlanksAroundArgument", {"  -mo:town.map  "}, MapRequest("{dir}/town.map"), {}},
    {"AbsoluteMapName", {"-mo:{dir}/town.map"}, MapRequest("{dir}/town.map"), {}},
    {"PlainMapArgument", {"town.map"}, MapRequest("{dir}/town.map"), {}},
    {"MapInsideLongerName", {"town.map.bak"}, MapRequest("{dir}/town.map.bak"), {}},
    {"CapitalExtensionIsNoMap", {"TOWN.MAP"}, {}, {}},
    {"MissingMapOption", {"-mo:lost.map"}, {}, {"Карта lost.map отсутствует!"}},
    {"MissingPlainMap", {"lost.map"}, {}, {"Карта lost.map отсутствует!"}},
    {"FolderAsMapIsRefused", {"-mo:old.map"}, {}, {"Карта old.map отсутствует!"}},
    {"EmptyMapOption", {"-mo:"}, {}, {"Карта  отсутствует!"}},
    {"DataViewQuoted", {"-dv:\"Улицы\""}, DataView("Улицы"), {}},
    {"DataViewOneQuoteOnly", {"-dv:\"Улицы"}, DataView("Улицы"), {}},
    {"DataViewEmpty", {"-dv:"}, {}, {}},
    {"RecordQuotedParts", {"-dg:\"KOD\"=\"12\""}, Record("KOD", "12"), {}},
    {"RecordWithoutEquals", {"-dg:12"}, Record("", "12"), {}},
    {"RecordSplitAtFirstEquals", {"-dg:A=B=C"}, Record("A", "B=C"), {}},
    {"RecordQuotesAroundWhole", {"-dg:\"A=B\""}, Record("A", "B"), {}},
    {"RecordEmpty", {"-dg:"}, {}, {}},
    {"ShowObject", {"-do"}, ShowObject(), {}},
    {"ShowObjectIgnoresTail", {"-doAnything"}, ShowObject(), {}},
    {"PrefixesKeepLetterCase", {"-MO:town.map", "-DV:A", "-DG:A=1", "-DO"}, {}, {}},
    {"OtherOptionsIgnored", {"-x", "-", "--help"}, {}, {}},
    {"LaterWins", {"-dv:A", "-dv:B", "-dg:F=1", "-dg:G=2", "-mo:town.map", "other.map"},
     AllOf("{dir}/other.map", "B", "G", "2", false), {}},
    {"MissingMapKeepsEarlierOne", {"-mo:town.map", "-mo:lost.map"}, MapRequest("{dir}/town.map"),
     {"Карта lost.map отсутствует!"}},
    {"AllTogether", {"-dv:Улицы", "-dg:KOD=12", "-do", "-mo:town.map"}, Everything(), {}},
};

class ParseCommandLineCases : public ::testing::TestWithParam<ParseCase> {
protected:
    void SetUp() override
    {
        WriteFileBytes(Dir.File("town.map"), "map");
        WriteFileBytes(Dir.File("other.map"), "map");
        WriteFileBytes(Dir.File("town.map.bak"), "map");
        // This file exists so that its case tests the spelling of the extension and not a missing
        // file. The folder old.map below shows the opposite: the name is there, but it is no file
        // and must be refused.
        WriteFileBytes(Dir.File("TOWN.MAP"), "map");
        std::filesystem::create_directory(Dir.File("old.map"));
        Saved = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(Dir.Path()));
        // The folder as the process sees it (the temporary folder may be
        // reached through a link).
        Folder = std::filesystem::current_path().string();
    }
    // The current folder belongs to the whole process, so it is put back before Dir is destroyed
    // and the next test starts.
    void TearDown() override { QDir::setCurrent(Saved); }

    TempDir Dir;
    QString Saved;
    std::string Folder;
    RecordingUi Ui;
};

TEST_P(ParseCommandLineCases, FillsTheRequests)
{
    const ParseCase& c = GetParam();
    StartupRequests requests;
    std::vector<std::string> arguments;
    for (const std::string& a : c.Arguments)
        arguments.push_back(Expand(a, Folder));

    ParseCommandLine(arguments, requests);

    StartupRequests expected = c.Expected;
    expected.MapFileName = Expand(expected.MapFileName, Folder);
    EXPECT_EQ(requests.MapRequest, expected.MapRequest);
    EXPECT_EQ(requests.MapFileName, expected.MapFileName);
    EXPECT_EQ(requests.DataViewRequest, expected.DataViewRequest);
    EXPECT_EQ(requests.DataViewName, expected.DataViewName);
    EXPECT_EQ(requests.RecordRequest, expected.RecordRequest);
    EXPECT_EQ(requests.FieldName, expected.FieldName);
    EXPECT_EQ(requests.FieldValue, expected.FieldValue);
    EXPECT_EQ(requests.ShowObjectRequest, expected.ShowObjectRequest);
    // Asserted, since the loop below uses one index for both lists.
    ASSERT_EQ(Ui.Messages.size(), c.Errors.size());
    for (size_t i = 0; i < c.Errors.size(); ++i) {
        EXPECT_EQ(Ui.Messages[i].Kind, MessageKind::Error);
        EXPECT_EQ(Ui.Messages[i].Text, Expand(c.Errors[i], Folder));
    }
}

INSTANTIATE_TEST_SUITE_P(StartupRequests, ParseCommandLineCases, ::testing::ValuesIn(PARSE_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(StartupRequests, ParseClearsOnlyTheShowObjectRequestBeforehand)
{
    // Starts with a data view and the show-object flag set. Arguments without -do must drop the
    // flag, while the earlier view stays beside the new record.
    StartupRequests requests = DataView("Улицы");
    requests.ShowObjectRequest = true;

    ParseCommandLine({"-dg:KOD=1"}, requests);

    EXPECT_FALSE(requests.ShowObjectRequest);
    EXPECT_TRUE(requests.DataViewRequest);
    EXPECT_EQ(requests.DataViewName, "Улицы");
    EXPECT_TRUE(requests.RecordRequest);
}

// The order is fixed: map flag and name, data view flag and name, record flag with field name and
// field value, and the show-object flag last. Lines are told apart by position alone, so a value
// that was not requested still takes up its line.
TEST(StartupRequests, HandOverFileHasEightCrLfLinesInCp1251)
{
    TempDir dir;
    StartupRequests requests = MapRequest("C:\\карты\\город.map");
    requests.DataViewRequest = true;
    requests.DataViewName = "Улицы";
    requests.ShowObjectRequest = true;

    ASSERT_TRUE(WriteHandOverFile(dir.File("TmpParam.txt"), requests));

    // "карты" and "город" and "Улицы" in CP1251; empty values are empty lines.
    const std::string expected = "TRUE\r\n"
                                 "C:\\\xEA\xE0\xF0\xF2\xFB\\\xE3\xEE\xF0\xEE\xE4.map\r\n"
                                 "TRUE\r\n"
                                 "\xD3\xEB\xE8\xF6\xFB\r\n"
                                 "FALSE\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "TRUE\r\n";
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("TmpParam.txt"))), ToHex(expected));
}

TEST(StartupRequests, HandOverFileReadsBackWhatWasWritten)
{
    TempDir dir;
    StartupRequests written = Everything();
    written.MapFileName = "/карты/город.map";
    // Blanks at the ends have to survive the round trip, so values may not be trimmed on either
    // side.
    written.FieldValue = " с пробелами ";

    ASSERT_TRUE(WriteHandOverFile(dir.File("TmpParam.txt"), written));
    StartupRequests read;
    ASSERT_TRUE(ReadHandOverFile(dir.File("TmpParam.txt"), read));

    EXPECT_EQ(read, written);
}

TEST(StartupRequests, HandOverFileFlagsAreTrimmedAndExactNamesKept)
{
    TempDir dir;
    // A flag loses its blanks but must then read exactly TRUE: " TRUE " sets the map request,
    // while "true" leaves the data view unrequested. Names are read whatever their flag says, so
    // the data view is still called A.
    WriteFileBytes(dir.File("TmpParam.txt"), " TRUE \r\n town.map \r\ntrue\r\nA\r\nTRUE\r\n F \r\n\tV\r\nFALSE\r\n");
    StartupRequests requests;

    ASSERT_TRUE(ReadHandOverFile(dir.File("TmpParam.txt"), requests));

    EXPECT_TRUE(requests.MapRequest);
    EXPECT_EQ(requests.MapFileName, " town.map ");
    EXPECT_FALSE(requests.DataViewRequest);
    EXPECT_EQ(requests.DataViewName, "A");
    EXPECT_TRUE(requests.RecordRequest);
    EXPECT_EQ(requests.FieldName, " F ");
    EXPECT_EQ(requests.FieldValue, "\tV");
    EXPECT_FALSE(requests.ShowObjectRequest);
}

TEST(StartupRequests, ShortHandOverFileReadsMissingLinesAsEmpty)
{
    TempDir dir;
    WriteFileBytes(dir.File("TmpParam.txt"), "FALSE\r\n\r\nTRUE\r\nA");
    // Filled beforehand to show that lines the file lacks clear the old values. The file stops
    // after its fourth line, which counts even without a line end, so the record and show-object
    // requests become false.
    StartupRequests requests = Everything();

    ASSERT_TRUE(ReadHandOverFile(dir.File("TmpParam.txt"), requests));

    StartupRequests expected = DataView("A");
    EXPECT_EQ(requests, expected);
}

TEST(StartupRequests, MissingHandOverFileLeavesTheRequests)
{
    TempDir dir;
    StartupRequests requests = Everything();

    EXPECT_FALSE(ReadHandOverFile(dir.File("TmpParam.txt"), requests));
    // Unlike a short file, a missing one changes nothing, so the caller keeps what it had.
    EXPECT_EQ(requests, Everything());
}

TEST(StartupRequests, HandOverFileIntoMissingFolderFails)
{
    TempDir dir;
    EXPECT_FALSE(WriteHandOverFile(dir.File("gone/TmpParam.txt"), Everything()));
}

} // namespace

/*
 * Checks the ways vertices leave and enter an edit object as text: the catalogue as file and
 * clipboard text, the akt file, the spreadsheet copy, the paste and the print hand-over. Written
 * files are compared byte for byte with stored ones and also read back by an independent Python
 * script, so that writer and reader cannot share the same mistake unnoticed. PointLines brings
 * vertices into the form that the script prints, which lets both sides be compared as lists of
 * strings. The splitting of delimited text is tested here as well.
 */
#include "tools/coordinates/KoordLists.h"

#include "foundation/survey/TGeoObj.h"
#include "foundation/survey/TGeoPoint.h"
#include "mapmodel/store/TEditObj.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TStringList.h"
#include "platform/core/TextUtils.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The slash is joined to the macro as an adjacent literal, so the build has to define the macro as
// a quoted string.
const std::string EXPECTED_DIR = KOORD_LISTS_EXPECTED_DIR "/";
const std::string CHECK = VORLAN_CHECKS_DIR "/koord_lists_check.py";

std::unique_ptr<TEditObj> MakeObject(uint8_t kind, const std::vector<TDblPoint>& vertices)
{
    auto obj = std::make_unique<TEditObj>();
    obj->SetKind(kind);
    for (const TDblPoint& p : vertices)
        obj->AddPoint(p.X, p.Y);
    return obj;
}

// The side from the first vertex bears 45°59.70', which a carry at whole
// minutes would show as 46°.
const std::vector<TDblPoint> PARCEL = {{1000, 2000}, {2147.40, 3187.96}, {900.50, 3500.25}};

// Returns the script's output split at line feeds. Empty lines are kept, and the spreadsheet test
// relies on that, but a line feed at the very end adds no further entry. The file name stands in
// single quotes, so it must not contain one itself.
std::vector<std::string> CheckLines(const std::string& mode, const std::string& file)
{
    std::istringstream out(RunPythonTool(CHECK, mode + " '" + file + "'"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    return lines;
}

// Two decimals match what the files hold, so differences smaller than that do not show in these
// comparisons.
std::vector<std::string> PointLines(const TEditObj& obj)
{
    std::vector<std::string> lines;
    for (int i = 0; i < obj.Count(); ++i)
        lines.push_back(Format("P %.2f %.2f", obj.GetX(i), obj.GetY(i)));
    return lines;
}

TEST(KoordLists, TextCatalogueOfContourMatchesGoldenAndPython)
{
    auto obj = MakeObject(EDIT_CONTOUR, PARCEL);
    TempDir dir;
    SaveKrdCatalogueText(*obj, dir.File("parcel.txt"));
    // Comparing bytes also catches changes in line ends and encoding, which the script's list of
    // points would not show.
    EXPECT_EQ(ReadFileBytes(dir.File("parcel.txt")), ReadFileBytes(EXPECTED_DIR + "parcel_catalogue.txt"));
    std::vector<std::string> expected = PointLines(*obj);
    expected.push_back("S 3");
    EXPECT_EQ(CheckLines("catalogue", dir.File("parcel.txt")), expected);
}

TEST(KoordLists, TextCatalogueRowsAndHeadByKind)
{
    struct Case {
        uint8_t Kind;
        bool Title;
        const char* Measure; // the line after the area, or none
        size_t Rows;
    };
    // For the same three vertices the line has 5 rows where the contour and the text object have
    // 6. The text object has neither a title nor a line for the length.
    for (const Case& c : {Case{EDIT_CONTOUR, true, "  Периметр :", 6}, Case{EDIT_LINE, true, "  Длина    :", 5},
                          Case{EDIT_TEXT, false, nullptr, 6}}) {
        auto obj = MakeObject(c.Kind, PARCEL);
        std::vector<std::string> lines = KrdCatalogueLines(*obj);
        const size_t head = c.Title ? 1 : 0;
        // Guards the indexes below: the highest one read is head + 5, when a measure line is
        // present.
        ASSERT_GE(lines.size(), head + 6) << int(c.Kind);
        EXPECT_EQ(lines[head], "");
        EXPECT_EQ(lines[head + 1], "  Слой: ");
        EXPECT_EQ(lines[head + 2], "  Всего точек: 3");
        // rfind with position 0 can match at the start alone, so a result of 0 means that the line
        // begins with this text.
        EXPECT_EQ(lines[head + 3].rfind("  Площадь  :", 0), 0u);
        // Index of the empty line that closes the head: 1 + 4 + 1 = 6 for a contour, 0 + 4 = 4 for
        // a text object.
        const size_t info = head + 4 + (c.Measure ? 1 : 0);
        if (c.Measure)
            EXPECT_EQ(lines[head + 4].rfind(c.Measure, 0), 0u) << int(c.Kind);
        EXPECT_EQ(lines[info], "") << int(c.Kind);
        // Rule, header, rule, the rows, rule.
        EXPECT_EQ(lines.size(), info + 1 + 3 + c.Rows + 1) << int(c.Kind);
        EXPECT_EQ(lines.back(), std::string(58, '-'));
    }
    // Without vertices there are no lines, not even the head.
    EXPECT_TRUE(KrdCatalogueLines(*MakeObject(EDIT_CONTOUR, {})).empty());
}

TEST(KoordLists, ClipboardCatalogueHasLinesLedByCarriageReturns)
{
    auto obj = MakeObject(EDIT_CONTOUR, PARCEL);
    std::vector<std::string> lines = KrdCatalogueLines(*obj);
    // The file's empty line after the title is not in the clipboard text.
    std::string expected = lines[0];
    // Starts at 2 because lines[1] is the empty line left out. The carriage return leads each
    // further line, and one more closes the text.
    for (size_t i = 2; i < lines.size(); ++i)
        expected += "\r" + lines[i];
    EXPECT_EQ(KrdCatalogueClipText(*obj), expected + "\r");
    auto text = MakeObject(EDIT_TEXT, PARCEL);
    // Without a title the first line is itself the empty one. It stays, so the text starts with a
    // bare carriage return.
    EXPECT_EQ(KrdCatalogueClipText(*text).rfind("\r  Слой: \r", 0), 0u);
    EXPECT_EQ(KrdCatalogueClipText(*MakeObject(EDIT_LINE, {})), "");
}

TEST(KoordLists, AktFileMatchesGoldenAndBothReaders)
{
    // With two decimals the second vertex has values 13 characters wide, side by side, which a
    // reader must still be able to tell apart.
    auto obj = MakeObject(EDIT_CONTOUR, {{6012345.67, 7654321.01}, {-100000000.00, -100000000.00}, {0.5, -12.25}});
    TempDir dir;
    SaveAktFile(*obj, dir.File("a.akt"));
    EXPECT_EQ(ReadFileBytes(dir.File("a.akt")), ReadFileBytes(EXPECTED_DIR + "wide_values.akt"));
    TGeoObj read;
    read.LoadFromTextFile(dir.File("a.akt"));
    std::vector<std::string> ours;
    // Runs to the count that was read, not the one written, so a lost or extra vertex makes the
    // lists differ.
    for (int i = 0; i < read.Count(); ++i)
        ours.push_back(Format("P %.2f %.2f", read.GetX(i), read.GetY(i)));
    EXPECT_EQ(ours, PointLines(*obj));
    EXPECT_EQ(CheckLines("akt", dir.File("a.akt")), ours);
}

TEST(KoordLists, AktLoadReplacesVertices)
{
    TempDir dir;
    auto source = MakeObject(EDIT_CONTOUR, PARCEL);
    SaveAktFile(*source, dir.File("p.akt"));
    auto obj = MakeObject(EDIT_LINE, {{1, 1}});
    LoadAktFile(*obj, dir.File("p.akt"));
    EXPECT_EQ(PointLines(*obj), PointLines(*source));
    // The file came from a contour, yet the object is still a line: loading replaces the vertices
    // and leaves the kind.
    EXPECT_EQ(obj->Kind(), EDIT_LINE);
    // Number and name only: one vertex at (0, 0).
    WriteFileBytes(dir.File("empty.akt"), "12\r\nname\r\n");
    LoadAktFile(*obj, dir.File("empty.akt"));
    EXPECT_EQ(PointLines(*obj), std::vector<std::string>{"P 0.00 0.00"});
    EXPECT_THROW(LoadAktFile(*obj, dir.File("missing.akt")), EInOutError);
    // A failed load must not cost the user the old vertices: the one from the load before is still
    // there.
    EXPECT_EQ(obj->Count(), 1);
}

TEST(KoordLists, FailedWritesRaiseInputOutputError)
{
    TempDir dir;
    auto obj = MakeObject(EDIT_CONTOUR, PARCEL);
    // The parent folder does not exist, so the file cannot be created, and the failure has to
    // reach the caller as an exception.
    EXPECT_THROW(SaveAktFile(*obj, dir.File("no/such/folder/a.akt")), EInOutError);
    EXPECT_THROW(SaveKrdCatalogueText(*obj, dir.File("no/such/folder/a.txt")), EInOutError);
}

TEST(KoordLists, SpreadsheetCopyReadsWithCsv)
{
    auto obj = MakeObject(EDIT_LINE, PARCEL);
    const std::string text = KrdSpreadsheetText(*obj);
    EXPECT_EQ(text.front(), '\r');
    EXPECT_EQ(text.back(), '\r');
    TempDir dir;
    WriteFileBytes(dir.File("sheet.txt"), text);
    // The first side runs 1147.40 in X and 1187.96 in Y, which gives the length 1651.60 and the
    // angle 45 59.70'. Vertex 3 has neither value because no side leaves the end of a line. The
    // carriage returns at both ends of the text read as empty rows.
    EXPECT_EQ(CheckLines("sheet", dir.File("sheet.txt")),
              (std::vector<std::string>{"", "No|X, m|Y, m|Length, m|Angle, °", "1|1000.00|2000.00|1651.60|45 59.70'",
                                        "2|2147.40|3187.96|1285.41|165 56.36'", "3|900.50|3500.25", ""}));
    // Tabs part the cells and carriage returns the rows; none follows the last row here.
    EXPECT_EQ(KrdCellsText({{"1", "2"}, {"3", "4"}}), "1\t2\r3\t4");
}

struct PasteCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Points;
    std::vector<std::string> Messages;
};

class PasteKoordTable : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteKoordTable, InsertsPairs)
{
    const PasteCase& c = GetParam();
    RecordingUi ui;
    // The pasted vertices go in after the current vertex, here the first.
    auto obj = MakeObject(EDIT_CONTOUR, {{1, 1}, {9, 9}});
    obj->SetCurrent(0);
    PasteKoordText(*obj, c.Text);
    std::vector<std::string> points = PointLines(*obj);
    // Cuts off the two vertices the object had before. That they are still first and last shows
    // that the pasted ones went in between, in the order of the text.
    EXPECT_EQ(std::vector<std::string>(points.begin() + 1, points.end() - 1), c.Points);
    std::vector<std::string> messages;
    for (const auto& m : ui.Messages)
        messages.push_back(m.Text);
    EXPECT_EQ(messages, c.Messages);
}

const std::string TWO_NUMBERS = " Не могу вставить координаты из буфера!\r Ошибка в строке 1.\r В строке должно быть два числа!";
const std::string BAD_NUMBER = " Не могу вставить координаты из буфера!\r Ошибка в строке 2.\r Неправильный формат числа.";

const PasteCase PASTE_CASES[] = {
    {"TabAndBlank", "10\t20\r\n30 40 name\n50.5   60", {"P 10.00 20.00", "P 30.00 40.00", "P 50.50 60.00"}, {}},
    {"FirstCommaIsDecimal", "1,5\t2,25\r3,5 4", {"P 1.50 2.25", "P 3.50 4.00"}, {}},
    {"QuotesGroup", "\"7\" \"8\"", {"P 7.00 8.00"}, {}},
    {"Empty", "", {}, {}},
    {"LineWithOneFieldIsSkipped", "5\r\n1 2", {"P 1.00 2.00"}, {TWO_NUMBERS}},
    {"BadNumberEndsPaste", "1 2\r\n1,2,3 4\r\n5 6", {"P 1.00 2.00"}, {BAD_NUMBER}},
    // The spreadsheet copy: its empty first line, then its header.
    {"SpreadsheetCopyBack", "\rNo\tX, m\tY, m\tLength, m\tAngle, °\r 1\t    1000.00\t    2000.00\r", {},
     {TWO_NUMBERS, BAD_NUMBER}},
};

INSTANTIATE_TEST_SUITE_P(KoordLists, PasteKoordTable, testing::ValuesIn(PASTE_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TStringList, DelimitedTextSplitsAtBlanksControlsAndDelimiter)
{
    struct Case {
        const char* Text;
        char Delimiter;
        std::vector<std::string> Fields;
    };
    // Runs of blanks and control characters part fields once, even where the tab is the delimiter.
    // Commas count singly, so two in a row, or one at the end, produce an empty field. Inside
    // quotes a doubled quote stands for one, and a missing closing quote takes the rest of the
    // text.
    const Case cases[] = {
        {"  a\t\tb  c\r", '\t', {"a", "b", "c"}},
        {"\"x y\" \"say \"\"hi\"\"\" z", '\t', {"x y", "say \"hi\"", "z"}},
        {"a,b,,c,", ',', {"a", "b", "", "c", ""}},
        {"\"open to the end", ',', {"open to the end"}},
        {"", ',', {}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetDelimitedText(c.Text, c.Delimiter);
        EXPECT_EQ(list.Strings(), c.Fields) << c.Text;
    }
}

TEST(KoordLists, PrintGetsGeoObjectOfVertices)
{
    auto obj = MakeObject(EDIT_LINE, PARCEL);
    int calls = 0;
    // A marker that is not null, so that the later check for null proves the handler was given
    // null. It is not dereferenced.
    TMapObj* mapSeen = reinterpret_cast<TMapObj*>(1);
    SetKrdPrintHandler([&](std::vector<std::unique_ptr<TGeoObj>>& list, TMapObj* map) {
        ++calls;
        mapSeen = map;
        // A fatal check leaves just the handler, not the test, so the checks after the print call
        // still run.
        ASSERT_EQ(list.size(), 1u);
        TGeoObj& geo = *list[0];
        EXPECT_EQ(geo.LineOnly, 1);
        EXPECT_EQ(geo.Title, "");
        EXPECT_EQ(geo.Name, "Новый объект");
        ASSERT_EQ(geo.Count(), 3);
        EXPECT_DOUBLE_EQ(geo.GetX(1), 2147.40);
        EXPECT_DOUBLE_EQ(geo.GetY(2), 3500.25);
        EXPECT_NEAR(geo.Point(0).SideLength, 1651.598, 0.001);
    });
    // Another marker, not a real data set: the print call has to replace it with null for the
    // check below to pass.
    KrdPrintDataSet = reinterpret_cast<LinkedTableSet*>(&calls);
    PrintKoordCatalogue(*obj, nullptr, "NUMBER", "NAME");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mapSeen, nullptr);
    // Without a locator there is no record to name the object from.
    EXPECT_EQ(KrdPrintDataSet, nullptr);
    // An object without vertices prints as an empty object.
    auto empty = MakeObject(EDIT_CONTOUR, {});
    SetKrdPrintHandler([&](std::vector<std::unique_ptr<TGeoObj>>& list, TMapObj*) {
        ++calls;
        EXPECT_EQ(list.at(0)->Count(), 0);
        EXPECT_EQ(list.at(0)->LineOnly, 0);
    });
    PrintKoordCatalogue(*empty, nullptr, "", "");
    EXPECT_EQ(calls, 2);
    // The handler refers to local variables of this test, so it must be removed before they go out
    // of scope.
    SetKrdPrintHandler(nullptr);
}

} // namespace

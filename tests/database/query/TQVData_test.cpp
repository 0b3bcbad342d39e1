// Running a query over a linked table: the selection against an independent
// filter over the same dBASE file (dbfread), the edge cases of the run, the
// system fields and the contour test over real contour, line, text and sign
// layers, the table left as found, the grid and the saved file.

#include "database/query/TQStruct.h"
#include "database/query/TQVData.h"
#include "database/query/TQueryView.h"
#include "foundation/geometry/TDblPoints.h"
#include "foundation/survey/TGeoObj.h"
#include "foundation/ui/StatusProgressSink.h"
#include "foundation/ui/TStatusForm.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/db/TableEngines.h"
#include "tests/mapmodel/layers/LayerEditTestSupport.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestProgress.h"
#include "tests/support/TestSupport.h"

#include <QAbstractTableModel>
#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// Runs queries over small tables built on disk and compares the rows, messages, files and window
// state they give. QueryTable installs a registry as the program's, creates the table and acquires
// its set; a test then calls Fill, builds a query with MakeQuery and passes it to Execute, whose
// rows RecNos reduces to record numbers. QueryOnLayers extends that fixture with map layers linked
// to the same set, so that a record can have an object. The window tests put a TQueryView on top,
// with FakeQueryHost recording what it asks of its host.
struct PlotRow {
    std::string Name;
    std::string Area;
    std::string Date;
};

// Six named rows, then numbered ones, so that the selection runs over some
// hundred records.
std::vector<PlotRow> PlotRows()
{
    // "Лес сосновый" and "лес" separate the kinds of text match: "лес" as a substring in any case
    // fits records 1 and 6, as a whole string record 6, and "Лес" with case distinguished record
    // 1. Record 3 is empty in all three fields, for the rule on empty rows.
    std::vector<PlotRow> rows = {
        {"Лес сосновый", "12.50", "01.02.2020"}, {"луг", "50.00", "15.06.2019"}, {"", "", ""},
        {"Сад", "100.00", "31.12.2021"},         {"ёлки", "7.25", "01.01.2000"}, {"лес", "0.00", "02.02.2020"},
    };
    // Day and month stay one digit from 1 to 9, since i % 9 gives 0 to 8, so the leading zero is
    // right each time; i % 15 gives the years 2010 to 2024. For i = 7 the row is "участок 7",
    // 7.00, 08.08.2017.
    for (int i = 7; i <= 300; ++i)
        rows.push_back({"участок " + std::to_string(i), std::to_string(i) + ".00",
                        "0" + std::to_string(1 + i % 9) + ".0" + std::to_string(1 + i % 9) + ".20" +
                            std::to_string(10 + i % 15)});
    return rows;
}

// A dBASE table "plots.dbf" (NAME C20, AREA N10.2, DAT D) in a registry
// installed as the program's, with the rows; optional system fields.
class QueryTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        Switches().TableSets = &Registry;
        FileName = Dir.File("plots.dbf");
        CreateTable(FileName, {{"NAME", FieldKind::String, 20, 0},
                               {"AREA", FieldKind::Float, 10, 2},
                               {"DAT", FieldKind::Date, 8, 0}});
        // The table file must exist before its set is acquired. The set has fields but no records
        // until a test calls Fill.
        Set = Registry.AcquireSet(FileName, nullptr);
        ASSERT_TRUE(Set);
    }
    void TearDown() override
    {
        // Registry is a member and dies with the fixture, so the program-wide pointer to it is
        // taken back first. Clearing the field cache keeps this table's entries out of the next
        // test.
        Switches().TableSets = nullptr;
        ClearTableFieldCache();
    }

    // Each row is one Append and Post pair with the fields set between them. The set is closed at
    // the end, so the run that follows meets an inactive table unless the test opens it.
    void Fill(const std::vector<PlotRow>& rows)
    {
        for (const PlotRow& row : rows) {
            Set->Append();
            Set->SetFieldTextByName("NAME", row.Name);
            Set->SetFieldTextByName("AREA", row.Area);
            Set->SetFieldTextByName("DAT", row.Date);
            Set->Post();
        }
        Set->SetActive(false);
    }

    // Adds a field whose value comes from the linked map object; the column name, such as
    // ObjSquare or ObjLen, selects the value. Conditions find it by name, as they find a table
    // column.
    TDBPole* AddSystemField(const std::string& name, const std::string& column, int16_t size, int16_t decimals,
                            int32_t flags = 0)
    {
        auto field = std::make_unique<TDBPole>();
        field->Name = name;
        field->ColumnName = column;
        field->Kind = POLE_SYSTEM;
        field->Size = size;
        field->Decimals = decimals;
        field->Flags = flags;
        // The raw pointer is taken before the move, since the set owns the field afterwards.
        TDBPole* raw = field.get();
        Set->Add(std::move(field));
        return raw;
    }

    // With the default options the condition filters. Options 0 makes it inactive: it still gives
    // the result a column, but its operator and value shut out no record, which is how tests list
    // a field without narrowing the rows.
    struct Cond {
        std::string Field;
        uint8_t Op = QOP_EQUAL;
        std::string Value;
        uint32_t Options = QPOLE_FILTER;
    };

    // Conditions are bound to fields of Set by name, so system fields have to be added before the
    // query is made. The order of the conditions becomes the order of the cells in a row.
    std::unique_ptr<TQStruct> MakeQuery(const std::vector<Cond>& conditions, bool ignoreEmpty = true)
    {
        auto query = std::make_unique<TQStruct>();
        query->SetName("Проба");
        query->SetDataBaseSet(Set);
        query->SetIgnoreEmpty(ignoreEmpty);
        for (const Cond& c : conditions) {
            auto pole = std::make_unique<TQPole>();
            pole->BindField(Set->FindField(c.Field));
            pole->Operator = c.Op;
            pole->SetValue(c.Value);
            pole->Options = c.Options;
            query->AddCondition(std::move(pole));
        }
        return query;
    }

    static std::vector<int32_t> RecNos(const TQVData& data)
    {
        std::vector<int32_t> out;
        for (const TQVRecord& row : data.Rows())
            out.push_back(row.RecNo);
        return out;
    }

    TempDir Dir;
    TDBSetList Registry;
    std::string FileName;
    TDataBaseSet* Set = nullptr;
};

// Spells the options as letters for the script's command line: "fw" is a filter on the whole
// string, and an inactive condition gives an empty text.
std::string Flags(uint32_t options)
{
    std::string flags;
    if (options & QPOLE_FILTER)
        flags += 'f';
    if (options & QPOLE_ALL_WORD)
        flags += 'w';
    if (options & QPOLE_CASE_SENSITIVE)
        flags += 'c';
    return flags;
}

// --- the selection against dbfread -------------------------------------------

TEST_F(QueryTable, SelectionEqualsIndependentFilterOverTheSameFile)
{
    Fill(PlotRows());
    constexpr uint32_t F = QPOLE_FILTER;
    // The expected rows come from the script, so a new case needs only a name and its conditions.
    // The ordinal case tells two orders apart: in Windows-1251 ё (B8) stands before а (E0), in
    // Unicode ё (0451) stands after а (0430).
    struct Case {
        const char* Name;
        std::vector<Cond> Conditions;
        bool IgnoreEmpty = true;
    } cases[] = {
        {"substring, any case", {{"NAME", QOP_EQUAL, "лес"}}},
        {"whole string", {{"NAME", QOP_EQUAL, "лес", F | QPOLE_ALL_WORD}}},
        {"case distinguished", {{"NAME", QOP_EQUAL, "Лес", F | QPOLE_CASE_SENSITIVE}}},
        {"not containing", {{"NAME", QOP_NOT_EQUAL, "участок"}}},
        {"ordinal less, ё before а", {{"NAME", QOP_LESS, "а"}}},
        {"greater or equal text", {{"NAME", QOP_GREATER_EQUAL, "Сад"}}},
        {"empty value occurs nowhere", {{"NAME", QOP_EQUAL, ""}}},
        {"empty value, whole string", {{"NAME", QOP_EQUAL, "", F | QPOLE_ALL_WORD}}},
        {"number greater or equal", {{"AREA", QOP_GREATER_EQUAL, "250"}}},
        {"number less or equal, decimals", {{"AREA", QOP_LESS_EQUAL, " 12.5 "}}},
        {"number equal", {{"AREA", QOP_EQUAL, "7.25"}}},
        {"date greater", {{"DAT", QOP_GREATER, "01.01.2021"}}},
        {"date not equal", {{"DAT", QOP_NOT_EQUAL, "02.02.2020"}}},
        {"three conditions",
         {{"NAME", QOP_EQUAL, "участок"}, {"AREA", QOP_LESS, "200"}, {"DAT", QOP_GREATER_EQUAL, "05.05.2015"}}},
        {"inactive conditions, empty rows dropped", {{"NAME", QOP_EQUAL, "x", 0}, {"AREA", QOP_EQUAL, "1", 0}}},
        {"inactive conditions, empty rows kept", {{"NAME", QOP_EQUAL, "x", 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto query = MakeQuery(c.Conditions, c.IgnoreEmpty);
        TQVData data;
        data.Execute(*query);

        // The file name and each condition stand in single quotes, so that the spaces in " 12.5 "
        // and the | separators reach the script inside one argument. std::to_string writes the
        // uint8_t operator as digits, where appending it directly would add a character.
        std::string arguments = "'" + FileName + "'";
        if (c.IgnoreEmpty)
            arguments += " --ignore-empty";
        for (const Cond& cond : c.Conditions)
            arguments += " '" + cond.Field + "|" + std::to_string(cond.Op) + "|" + cond.Value + "|" +
                         Flags(cond.Options) + "'";
        std::istringstream expected(RunPythonTool(std::string(VORLAN_CHECKS_DIR) + "/query_filter.py", arguments));
        std::vector<int32_t> expectedRecNos;
        for (int32_t n; expected >> n;)
            expectedRecNos.push_back(n);
        EXPECT_EQ(RecNos(data), expectedRecNos);
    }
}

// --- the run's edge cases -----------------------------------------------------

TEST_F(QueryTable, NoConditionsGiveNoRowsOrOneRowPerRecord)
{
    Fill({{"a", "1", ""}, {"b", "2", ""}, {"c", "3", ""}});
    // A row without conditions has no cells and so counts as empty: with empty rows ignored all
    // three records drop out, otherwise each gives a row with an empty cell list.
    TQVData dropped;
    dropped.Execute(*MakeQuery({}, true));
    EXPECT_EQ(dropped.RowCount(), 0);

    TQVData kept;
    kept.Execute(*MakeQuery({}, false));
    EXPECT_EQ(RecNos(kept), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(kept.Rows()[0].Cells.empty());
}

TEST_F(QueryTable, EmptyAndOneRecordTables)
{
    // Fill has not run yet, so the run meets a table without records.
    TQVData empty;
    empty.Execute(*MakeQuery({{"NAME", QOP_EQUAL, "", 0}}, false));
    EXPECT_EQ(empty.RowCount(), 0);

    Fill({{"один", "1", "01.01.2001"}});
    TQVData one;
    // Both conditions are inactive, so the value 01.01.2000 does not shut out the record dated
    // 01.01.2001. The cells follow the conditions and skip AREA, which none of them names.
    one.Execute(*MakeQuery({{"NAME", QOP_EQUAL, "", 0}, {"DAT", QOP_EQUAL, "01.01.2000", 0}}, false));
    ASSERT_EQ(one.RowCount(), 1);
    EXPECT_EQ(one.Rows()[0].Cells, (std::vector<std::string>{"один", "01.01.2001"}));
}

TEST_F(QueryTable, BadNumberTextRaisesAndTheTableIsClosedAgain)
{
    Fill({{"a", "1", ""}});
    TestProgress progress;
    TestProgressScope scope(progress);
    // AREA is numeric, so the value has to be read as a number, and the comma in "12,5" makes that
    // fail.
    auto query = MakeQuery({{"AREA", QOP_EQUAL, "12,5"}});
    TQVData data;
    EXPECT_THROW(data.Execute(*query), EConvertError);
    // The exception leaves Execute, yet the set is closed as it was before and each progress Begin
    // has its End.
    EXPECT_FALSE(Set->GetActive());
    EXPECT_EQ(progress.Begins, progress.Ends);
}

TEST_F(QueryTable, TableLeftOpenOrClosedAsFoundOnTheSameRecord)
{
    Fill({{"a", "1", ""}, {"b", "2", ""}, {"c", "3", ""}, {"d", "4", ""}});
    auto query = MakeQuery({{"NAME", QOP_EQUAL, "", 0}}, false);

    TQVData closed;
    closed.Execute(*query);
    EXPECT_EQ(closed.RowCount(), 4);
    EXPECT_FALSE(Set->GetActive());

    // The run has to pass over all four records of a set that is already open and then come back
    // to record 3. Reading NAME shows that the record's contents are back too, not just its
    // number.
    Set->SetActive(true);
    Set->GotoRecord(3);
    TQVData open;
    open.Execute(*query);
    EXPECT_EQ(open.RowCount(), 4);
    EXPECT_TRUE(Set->GetActive());
    EXPECT_EQ(Set->GetRecNo(), 3);
    EXPECT_EQ(Set->GetFieldTextByName("NAME"), "c");
}

TEST_F(QueryTable, ProgressAndAbortBeforeTheNextRecord)
{
    Fill({{"a", "1", ""}, {"b", "2", ""}, {"c", "3", ""}, {"d", "4", ""}});
    TestProgress progress;
    // The second poll asks to stop. Records 1 and 2 are in the result by then and stay there, 3
    // and 4 do not get in, and the progress still has its one End.
    progress.StopAtPoll = 2;
    TestProgressScope scope(progress);
    TQVData data;
    data.Execute(*MakeQuery({{"NAME", QOP_EQUAL, "", 0}}, false));
    EXPECT_EQ(RecNos(data), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(progress.Text, "Выполнение запроса \"Проба\"");
    EXPECT_EQ(progress.Min, 1);
    EXPECT_EQ(progress.Max, 4);
    EXPECT_TRUE(progress.AbortVisible);
    EXPECT_EQ(progress.Ends, 1);
}

TEST_F(QueryTable, MissingSetOrContourIsReportedAndTheResultStaysEmpty)
{
    Fill({{"a", "1", ""}});
    RecordingUi ui;
    auto query = MakeQuery({{"NAME", QOP_EQUAL, "", 0}}, false);
    query->SetInContour(true);
    TQVData noContour;
    noContour.Execute(*query);
    EXPECT_EQ(noContour.RowCount(), 0);

    // The contour option is switched off again, so that the second run reports the table and not
    // the contour. No set in the registry has the new file name.
    query->SetInContour(false);
    query->SetDataFileName(Dir.File("gone.dbf"));
    TQVData noSet;
    noSet.Execute(*query);
    EXPECT_EQ(noSet.RowCount(), 0);

    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[0].Text, "Не задан контур выбора!!!");
    EXPECT_EQ(ui.Messages[1].Text, "Не могу установить связь с базой\n" + Dir.File("gone.dbf"));
    EXPECT_EQ(ui.Messages[1].Kind, MessageKind::Error);
}

// Every record of each table kind, the last one too (the own format stands
// at its end on its last record), and the table closed again.
TEST(QueryTableKinds, EveryRecordOfEachKindAndSize)
{
    for (uint8_t kind : {TABLE_KIND_OWN, TABLE_KIND_DBASE, TABLE_KIND_PARADOX}) {
        for (int count : {0, 1, 3, 200}) {
            SCOPED_TRACE(TableKindName(kind) + " " + std::to_string(count));
            // Declared before the registry and therefore destroyed after it, so the directory
            // outlives the objects that use the table file in it.
            TempDir dir;
            std::vector<ParcelRow> rows;
            std::vector<int32_t> expected;
            for (int i = 1; i <= count; ++i) {
                rows.push_back({"к" + std::to_string(i), std::to_string(i)});
                expected.push_back(i);
            }
            TDBSetList registry;
            Switches().TableSets = &registry;
            ParcelTable table = MakeParcelTable(dir.Path(), kind, rows);
            TDataBaseSet* set = registry.AcquireSet(table.FileName, nullptr);
            TQStruct query;
            query.SetDataBaseSet(set);
            query.SetIgnoreEmpty(true);
            auto pole = std::make_unique<TQPole>();
            pole->BindField(set->FindField("KIND"));
            // Each KIND text begins with "к", so the substring filter passes all records and the
            // expected numbers are 1 to count. A gap or a missing last number then points to the
            // walk over the table, not to the comparison.
            pole->SetValue("к");
            pole->Options = QPOLE_FILTER;
            query.AddCondition(std::move(pole));
            TQVData data;
            data.Execute(query);
            std::vector<int32_t> got;
            for (const TQVRecord& row : data.Rows())
                got.push_back(row.RecNo);
            EXPECT_EQ(got, expected);
            if (count > 0)
                EXPECT_EQ(data.Rows().back().Cells[0], "к" + std::to_string(count));
            EXPECT_FALSE(set->GetActive());
            // The registry is local to this pass of the loop, so the pointer is cleared before it
            // goes out of scope; the next pass installs its own.
            Switches().TableSets = nullptr;
            ClearTableFieldCache();
        }
    }
}

// The run lets the message loop work, so the progress window keeps the user
// from changing the map or the table under it.
TEST(QueryProgress, ProgressWindowIsApplicationModal)
{
    StatusProgressSink sink;
    sink.Begin("", 1);
    ASSERT_NE(sink.Form(), nullptr);
    EXPECT_EQ(sink.Form()->windowModality(), Qt::ApplicationModal);
    sink.End();
}

// A condition whose column the table lost stays in the query, out of the run
// and the grid.
TEST_F(QueryTable, ConditionWithoutColumnIsLeftOut)
{
    Fill({{"a", "1", ""}, {"b", "2", ""}});
    auto query = MakeQuery({{"NAME", QOP_EQUAL, "", 0}, {"AREA", QOP_EQUAL, "2"}}, false);
    // The name and the bound field are both taken away, as for a table without AREA. Were the
    // filter AREA = 2 still applied, record 2 alone would remain; both records do.
    query->GetCondition(1)->ColumnName = "GONE";
    query->GetCondition(1)->SetField(nullptr);
    TQVData data;
    data.Execute(*query);
    EXPECT_EQ(query->ConditionCount(), 2);
    ASSERT_EQ(data.Columns().size(), 1u);
    EXPECT_EQ(data.Columns()[0].Name, "NAME");
    EXPECT_EQ(RecNos(data), (std::vector<int32_t>{1, 2}));
}

// The list outlives its query and the set: it keeps texts and names only.
TEST_F(QueryTable, ListKeepsTheQueryNameNotTheQuery)
{
    Fill({{"a", "1", ""}});
    auto query = MakeQuery({{"NAME", QOP_EQUAL, "", 0}}, false);
    TQVData data;
    data.Execute(*query);
    query.reset();
    EXPECT_EQ(data.QueryName(), "Проба");
    EXPECT_EQ(data.FindSet(), Set);
    // After the release the test no longer uses Set, except through FindSet, which now gives
    // nullptr. BuildGeoObjects then adds nothing, while the cell texts stay. Grid indexes 0 lie
    // before the data, so (1, 1) is the first field of the first record.
    Registry.ReleaseSet(Set, nullptr);
    EXPECT_EQ(data.FindSet(), nullptr);
    std::vector<std::unique_ptr<TGeoObj>> list;
    data.BuildGeoObjects(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(data.GridText(1, 1), "a");
}

// --- system fields and the contour ----------------------------------------------

// Records 1..5 linked to: 1 a contour inside the selection, 2 a line with
// one vertex inside, 3 a text whose direction point is inside, 4 a sign
// outside, 5 nothing; 6 a contour outside.
class QueryOnLayers : public QueryTable {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since it makes the table and the set that Fill and AddLayer
        // need. The last argument of NewObj is the object code, which equals the number of the
        // linked record.
        QueryTable::SetUp();
        Fill({{"r1", "1", ""}, {"r2", "2", ""}, {"r3", "3", ""}, {"r4", "4", ""}, {"r5", "5", ""}, {"r6", "6", ""}});
        AddLayer(Contours);
        AddLayer(Lines);
        AddLayer(Texts);
        AddLayer(Signs);
        // 100 x 123.456 = 12 345.6 m².
        ASSERT_TRUE(Contours.layer->AddObject(*NewObj(EDIT_CONTOUR, {{0, 0}, {100, 0}, {100, 123.456}, {0, 123.456}}, 1)));
        ASSERT_TRUE(Contours.layer->AddObject(*NewObj(EDIT_CONTOUR, {{500, 500}, {510, 500}, {510, 510}}, 6)));
        // Of the three vertices only (50, 50) lies in the selection, a square from -10 to 150 in
        // both directions.
        ASSERT_TRUE(Lines.layer->AddObject(*NewObj(EDIT_LINE, {{-50, 50}, {50, 50}, {50, 300}}, 2)));
        auto text = NewObj(EDIT_TEXT, {}, 3);
        text->SetText("надпись");
        // The base point at x = -30 is outside and the direction point at x = 10 inside, so record
        // 3 is found only if the direction point is tested as well.
        text->Points().Base = {-30, 10};
        text->Points().Direction = {10, 10};
        ASSERT_TRUE(Texts.layer->AddObject(*text));
        auto sign = NewObj(EDIT_CONV_SIGN, {}, 4);
        sign->Points().Base = {400, 400};
        sign->Points().Direction = {410, 400};
        ASSERT_TRUE(Signs.layer->AddObject(*sign));
        Selection.AddDblXY(-10, -10);
        Selection.AddDblXY(150, -10);
        Selection.AddDblXY(150, 150);
        Selection.AddDblXY(-10, 150);
    }

    // The set gets a plain pointer; the LayerOnStore member remains the owner of the layer.
    template <typename L> void AddLayer(LayerOnStore<L>& on)
    {
        on.layer->SetVisible(true);
        Set->AddLayer(on.layer.get());
    }

    LayerOnStore<TCADPolyLayer> Contours{"contours"};
    LayerOnStore<TCADLineLayer> Lines{"lines"};
    LayerOnStore<TTextLayer> Texts{"texts"};
    LayerOnStore<TSymLayer> Signs{"signs"};
    TDblPoints Selection;
};

TEST_F(QueryOnLayers, ContourKeepsObjectsWithAPointInside)
{
    // Empty rows are kept here, so record 5 drops out for having no object to test, not for its
    // cells. Records 4 and 6 have objects, but outside the square.
    auto query = MakeQuery({{"NAME", QOP_EQUAL, "", 0}}, false);
    query->SetInContour(true);
    TQVData data;
    data.SetContour(&Selection);
    data.Execute(*query);
    EXPECT_EQ(RecNos(data), (std::vector<int32_t>{1, 2, 3}));

    // Without clearing, the new points would extend the first contour. The square from 390 to 420
    // holds both points of the sign and no point of another object.
    Selection.ClearPoints();
    Selection.AddDblXY(390, 390);
    Selection.AddDblXY(420, 390);
    Selection.AddDblXY(420, 420);
    Selection.AddDblXY(390, 420);
    TQVData signs;
    signs.SetContour(&Selection);
    signs.Execute(*query);
    EXPECT_EQ(RecNos(signs), (std::vector<int32_t>{4}));
}

TEST_F(QueryOnLayers, SystemFieldsWithoutUnits)
{
    AddSystemField("Площадь", "ObjSquare", 10, 2, POLE_FLAG_HECTARES);
    AddSystemField("Вершин", "ObjPoints", 4, 0);
    AddSystemField("Длина", "ObjLen", 10, 1);
    AddSystemField("Слой", "ObjLayer", 20, 0);
    auto query = MakeQuery({{"Площадь", QOP_EQUAL, "", 0},
                            {"Вершин", QOP_EQUAL, "", 0},
                            {"Длина", QOP_EQUAL, "", 0},
                            {"Слой", QOP_EQUAL, "", 0}},
                           true);
    TQVData data;
    data.Execute(*query);
    // Record 5 has no object, so all four of its cells are empty and the row is ignored.
    ASSERT_EQ(RecNos(data), (std::vector<int32_t>{1, 2, 3, 4, 6}));
    // The area of about 12 346 m² is 1.23 hectares. The length is 100 + 123.46 + 100 = 323.46,
    // shown as 323.5: the side from the last vertex back to the first is not in it. The line of
    // record 2 gives 100 + 250 = 350.0.
    EXPECT_EQ(data.Rows()[0].Cells, (std::vector<std::string>{"    1.23", "   4", "   323.5", "Участки"}));
    EXPECT_EQ(data.Rows()[1].Cells[2], "   350.0");
    EXPECT_EQ(data.Rows()[1].Cells[1], "   3");
}

TEST_F(QueryOnLayers, GeoObjectsOfTheRowsWithObjects)
{
    auto query = MakeQuery({{"NAME", QOP_EQUAL, "", 0}, {"AREA", QOP_EQUAL, "0", 0}}, false);
    TQVData data;
    data.Execute(*query);
    std::vector<std::unique_ptr<TGeoObj>> list;
    // An object put in beforehand shows that BuildGeoObjects replaces the contents of the list:
    // afterwards it has five entries, not six, and the first is r1.
    list.push_back(std::make_unique<TGeoObj>());
    data.BuildGeoObjects(list);
    // Record 5 has no object; the text and the sign have no vertices.
    ASSERT_EQ(list.size(), 5u);
    // The name comes from the first column and the title from the second, as formatted text: AREA
    // 1 with two decimals is "1.00".
    EXPECT_EQ(list[0]->Name, "r1");
    EXPECT_EQ(list[0]->Title, "1.00");
    ASSERT_EQ(list[0]->Count(), 4);
    // Vertices count from 0, so index 2 is the third one, (100, 123.456).
    EXPECT_DOUBLE_EQ(list[0]->GetX(2), 100);
    EXPECT_DOUBLE_EQ(list[0]->GetY(2), 123.46); // stored in hundredths
    EXPECT_EQ(list[1]->Count(), 3);
}

// --- grid and saved file ------------------------------------------------------------

TEST_F(QueryTable, SavedFileOfAnEmptyResult)
{
    Fill({{"a", "1", ""}});
    // No name contains "нет", so the first condition empties the result; the two inactive ones
    // just add columns.
    auto query = MakeQuery({{"NAME", QOP_EQUAL, "нет"}, {"AREA", QOP_EQUAL, "0", 0}, {"DAT", QOP_EQUAL, "01.01.2000", 0}});
    TQVData data;
    data.Execute(*query);
    const std::string file = Dir.File("query.txt");
    data.SaveToFile(file);
    // The file is in the ANSI code page and is converted for the comparison. Without rows it still
    // has one line of empty cells: the number and the three fields.
    EXPECT_EQ(BytesToUtf8(ReadFileBytes(file), CodePage::Ansi),
              "Результаты запроса \"Проба\"\r\nВсего записей 0\r\n  No; NAME; AREA; DAT; \r\n; ; ; ; \r\n");
}

TEST_F(QueryTable, SavedFileRowsFollowTheColumnOrderAndReplaceTheOldFile)
{
    Fill({{"a", "1", "01.01.2001"}, {"b", "2", ""}});
    auto query = MakeQuery({{"NAME", QOP_EQUAL, "", 0}, {"AREA", QOP_EQUAL, "0", 0}, {"DAT", QOP_EQUAL, "01.01.2000", 0}});
    TQVData data;
    data.Execute(*query);
    const std::string file = Dir.File("query.txt");
    // The old file is longer than the new text, so anything left of it would show as a tail of x.
    WriteFileBytes(file, std::string(5000, 'x'));
    // The numbers are grid columns: 0 the row number, 1 NAME, 2 AREA, 3 DAT. Record 2 has no date
    // but is not ignored, since its other cells have text; its date is written as nothing between
    // two separators.
    data.SaveToFile(file, {0, 3, 1, 2});
    EXPECT_EQ(BytesToUtf8(ReadFileBytes(file), CodePage::Ansi),
              "Результаты запроса \"Проба\"\r\nВсего записей 2\r\n  No; DAT; NAME; AREA; \r\n"
              "    1; 01.01.2001; a; 1.00; \r\n    2; ; b; 2.00; \r\n");
}

TEST_F(QueryTable, FailedSaveRaisesTheInputOutputError)
{
    Fill({{"a", "1", ""}});
    TQVData data;
    data.Execute(*MakeQuery({{"NAME", QOP_EQUAL, "", 0}}));
    // SaveToFile does not create the folder, and the failure comes out as an exception, not as a
    // message.
    EXPECT_THROW(data.SaveToFile(Dir.File("no such folder/query.txt")), EInOutError);
}

// --- the result window -------------------------------------------------------------

class FakeQueryHost : public QueryViewHost {
public:
    // Keeps the object handed over, so that a test can read its code after FindOnMap; an empty
    // Found means that no object came.
    void SetEditObj(TEditObjPtr obj) override { Found = std::move(obj); }
    void ShowEditObj() override { ++Shown; }
    void FocusMap() override { ++Focused; }
    void ShowEditPanel(bool show) override { Panel = show; }
    TMapObj* CurrentMap() const override { return nullptr; }
    TEditObjPtr Found;
    int Shown = 0;
    int Focused = 0;
    bool Panel = true;
};

TEST_F(QueryOnLayers, WindowGridIsAViewOverTheList)
{
    FakeQueryHost host;
    TQueryView view(&host);
    // "r" occurs in all six names, and AREA below 3 leaves records 1 and 2.
    auto query = MakeQuery({{"NAME", QOP_EQUAL, "r"}, {"AREA", QOP_LESS, "3"}});
    view.RunQuery(*query);
    EXPECT_EQ(view.windowTitle(), QString("Резултаты запроса Проба"));
    // isHidden is asked and not isVisible, because the window has not been shown and its children
    // would count as invisible in either case.
    EXPECT_TRUE(view.InContourLabel()->isHidden());
    QAbstractTableModel* model = view.Model();
    // The number column and one for each condition. The headings come from headerData, so model
    // row 0 is the first record, where GridText has it at 1.
    ASSERT_EQ(model->columnCount(), 3);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("  No"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("NAME"));
    EXPECT_EQ(model->data(model->index(1, 0), Qt::DisplayRole).toString(), QString("    2"));
    EXPECT_EQ(model->data(model->index(1, 2), Qt::DisplayRole).toString(), QString("2.00"));
    EXPECT_EQ(view.RecCountLabel()->text(), QString("2"));

    // The second row's object becomes the object under edit.
    view.Grid()->setCurrentIndex(model->index(1, 1));
    view.FindOnMap();
    ASSERT_TRUE(host.Found);
    EXPECT_EQ(host.Found->GetObjectCode(), 2);
    EXPECT_EQ(host.Shown, 1);
    EXPECT_EQ(host.Focused, 1);

    // Closing frees the list and empties the grid.
    view.show();
    view.close();
    EXPECT_EQ(view.Data(), nullptr);
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->rowCount(), 1);
}

TEST_F(QueryOnLayers, WindowWithoutRowsAndAnObjectGoneSinceTheRun)
{
    FakeQueryHost host;
    TQueryView view(&host);
    RecordingUi ui;
    auto none = MakeQuery({{"NAME", QOP_EQUAL, "нет"}});
    view.RunQuery(*none);
    EXPECT_EQ(view.Model()->rowCount(), 1);
    EXPECT_EQ(view.RecCountLabel()->text(), QString("0"));
    view.FindOnMap(); // the placeholder row: nothing
    EXPECT_FALSE(host.Found);

    auto fifth = MakeQuery({{"NAME", QOP_EQUAL, "r5"}});
    // The same window takes a second run. Record 5 gives a real row but has no object, so the
    // search ends in a message; that it is the only one recorded shows that the placeholder row
    // gave none.
    view.RunQuery(*fifth);
    view.Grid()->setCurrentIndex(view.Model()->index(0, 1));
    view.FindOnMap();
    EXPECT_FALSE(host.Found);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Объект на карте не найден!");
}

TEST_F(QueryOnLayers, WindowRunUnderTheContourOption)
{
    FakeQueryHost host;
    TQueryView view(&host);
    // The window has a contour of its own, so the points are copied into it and the test never
    // calls SetContour. Records 1, 2 and 3 pass, as in the run without a window.
    for (int i = 0; i < Selection.Count(); ++i)
        view.SelContour().AddDblXY(Selection.GetX(i), Selection.GetY(i));
    auto query = MakeQuery({{"NAME", QOP_EQUAL, "", 0}}, false);
    query->SetInContour(true);
    view.RunQuery(*query);
    EXPECT_FALSE(view.InContourLabel()->isHidden());
    EXPECT_EQ(view.Model()->rowCount(), 3);
}

} // namespace

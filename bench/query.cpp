// Running queries over dBASE and own-format tables of 10^5 and 10^6 records,
// each record linked to one contour of a contour layer:
//  (a) three filtering conditions (substring, number, whole string);
//  (b) "ObjSquare" with the contour option (the object-code index and the
//      contour test of every record);
//  (c) the grid's texts of every row and column and the saved result file
//      of (a) without its filters (every record).
// Each prints records per second and the peak memory, beside a floor: the
// same selection run by SQLite over the same rows as one SELECT with bound
// parameters, in-process through the Qt SQLite driver, as a ratio measured
// in the same run. Usage: bench_query [largest record count, default 10^6].

#include "bench/LinkedGrid.h"
#include "database/query/TQStruct.h"
#include "database/query/TQVData.h"
#include "foundation/geometry/TDblPoints.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "platform/db/TableEngines.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using linked_grid::HALF;
using linked_grid::KINDS;
using linked_grid::Seconds;
using linked_grid::STEP;
// Columns of 1000 squares from (10 m, 10 m).
constexpr int GRID = 1000;

// On Linux ru_maxrss is the process's high-water mark in kilobytes, so the result cannot fall
// between two calls. A peak printed late in the run still contains the earlier stages, the
// in-memory SQLite rows among them.
long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Texts as they are handed to the table. Area stays text for SetFieldTextByName, and SqliteFloor
// converts it with std::stod for its REAL column.
struct Row {
    std::string Name;
    std::string Area;
    std::string Kind;
};

// Depends on i alone, so BuildTable and SqliteFloor get identical rows without sharing data. For i
// = 1500 the row is "участок 1500", "500.50" and KINDS[0]; areas run from 0.50 to 999.50 and
// repeat after 1000 records.
Row RowOf(int i)
{
    return {"участок " + std::to_string(i), std::to_string(i % 1000) + ".50", KINDS[i % 6]};
}

// Name and ColumnName get the same text. A caller that needs them to differ changes ColumnName
// afterwards, as part (b) does for the system field.
void AddField(TDataBaseSet& set, const std::string& name, uint8_t kind, int16_t size, int16_t decimals = 0)
{
    auto field = std::make_unique<TDBPole>();
    field->Name = name;
    field->ColumnName = name;
    field->Kind = kind;
    field->Size = size;
    field->Decimals = decimals;
    set.Add(std::move(field));
}

// Creates and fills the table through a set of its own, which is gone on return; main then opens
// the file anew through the registry. The two formats differ in order: the own format takes its
// fields from the set before CreateTable, while the dBASE file is created with its columns first
// and then attached.
std::string BuildTable(const std::string& folder, uint8_t kind, int count)
{
    TDataBaseSet set;
    std::string fileName;
    if (kind == TABLE_KIND_OWN) {
        fileName = folder + "/plots.qz&";
        set.ChangeDataFile(fileName);
        set.SetDisplayName("Участки");
        AddField(set, "NAME", POLE_STRING, 20);
        AddField(set, "AREA", POLE_NUMBER, 10, 2);
        AddField(set, "KIND", POLE_STRING, 10);
        set.CreateTable();
    } else {
        fileName = folder + "/plots.dbf";
        CreateTable(fileName, {{"NAME", FieldKind::String, 20, 0},
                               {"AREA", FieldKind::Float, 10, 2},
                               {"KIND", FieldKind::String, 10, 0}});
        set.AttachDataFile(fileName);
    }
    // Counts from 1, as SqliteFloor does, so record i and the SQLite row with rowid i hold the
    // same values.
    for (int i = 1; i <= count; ++i) {
        const Row row = RowOf(i);
        set.Append();
        set.SetFieldTextByName("NAME", row.Name);
        set.SetFieldTextByName("AREA", row.Area);
        set.SetFieldTextByName("KIND", row.Kind);
        set.Post();
    }
    if (kind == TABLE_KIND_OWN)
        set.SaveSetFile();
    set.SetActive(false);
    ClearTableFieldCache();
    return fileName;
}

// The query takes ownership of the condition, and the returned pointer is just a handle to it. The
// condition is bound to a field found in the set, so that field has to exist beforehand. Options
// of 0 leave out QPOLE_FILTER: the condition then supplies a column without restricting the
// records.
TQPole* AddCondition(TQStruct& query, TDataBaseSet& set, const std::string& field, uint8_t op,
                     const std::string& value, uint32_t options)
{
    auto pole = std::make_unique<TQPole>();
    pole->BindField(set.FindField(field));
    pole->Operator = op;
    pole->SetValue(value);
    pole->Options = options;
    return query.AddCondition(std::move(pole));
}

// The floor: the rows in an in-memory SQLite table, selected by one SELECT.
class SqliteFloor {
public:
    // Besides the three table columns, each row carries the bounds of its square, which stand in
    // for the contour layer in part (b). Squares fill a column of GRID before the next one starts:
    // i = 1000 is the last of column 0, i = 1001 the first of column 1, with its centre at x = 2 *
    // STEP / 100 and y = STEP / 100.
    explicit SqliteFloor(int count)
    {
        FDb = QSqlDatabase::addDatabase("QSQLITE", "query-bench");
        FDb.setDatabaseName(":memory:");
        FDb.open();
        QSqlQuery q(FDb);
        q.exec("CREATE TABLE plots (name TEXT, area REAL, kind TEXT, x1 REAL, y1 REAL, x2 REAL, y2 REAL)");
        // One transaction spans all the inserts; without it SQLite would commit row by row.
        FDb.transaction();
        q.prepare("INSERT INTO plots VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= count; ++i) {
            const Row row = RowOf(i);
            const double x = (STEP * ((i - 1) / GRID) + STEP) / 100;
            const double y = (STEP * ((i - 1) % GRID) + STEP) / 100;
            // Values are bound by position, so this order must follow the column order of CREATE
            // TABLE. After exec the next addBindValue starts again at the first placeholder.
            q.addBindValue(QString::fromStdString(row.Name));
            q.addBindValue(std::stod(row.Area));
            q.addBindValue(QString::fromStdString(row.Kind));
            q.addBindValue(x - HALF / 100);
            q.addBindValue(y - HALF / 100);
            q.addBindValue(x + HALF / 100);
            q.addBindValue(y + HALF / 100);
            q.exec();
        }
        FDb.commit();
    }
    ~SqliteFloor()
    {
        FDb.close();
        // Qt wants no QSqlDatabase object to refer to a connection when it is removed, so the
        // member is emptied first. The name is then free for the floor of the next record count.
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase("query-bench");
    }

    // Seconds for the SELECT and the reading of every row; rows counted.
    double Run(const QString& sql, const std::vector<QVariant>& values, long& rows, const std::string& file = {})
    {
        // The clock covers preparing, binding, executing and reading.
        auto start = std::chrono::steady_clock::now();
        QSqlQuery q(FDb);
        // Results are read once from front to back, so Qt need not keep the rows already passed.
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        q.exec();
        rows = 0;
        std::ofstream out;
        if (!file.empty())
            out.open(file, std::ios::binary);
        const int columns = q.record().count();
        while (q.next()) {
            ++rows;
            // The text is put together even when no file is written, so that the floor also pays
            // for fetching and converting the values of each row.
            std::string line;
            for (int c = 0; c < columns; ++c)
                line += q.value(c).toString().toStdString() + "; ";
            if (out.is_open())
                out << line << "\r\n";
        }
        return Seconds(start);
    }

private:
    QSqlDatabase FDb;
};

// Rates are taken over the records in the table, not over the rows found. The ratio is one time
// divided by the other: 2 s against a floor of 0.5 s prints 4.00, so above 1 means slower than
// SQLite.
void Report(const char* what, int records, double ours, long ourRows, double floor, long floorRows)
{
    std::printf("  %-34s %9.0f rec/s (%7.3f s, %7ld rows)  floor %9.0f rec/s (%7.3f s, %7ld rows)  ratio %5.2f  peak %ld MB\n",
                what, records / ours, ours, ourRows, records / floor, floor, floorRows, ours / floor, PeakMegabytes());
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs an application object to load its SQL driver plugins.
    QCoreApplication app(argc, argv);
    const int largest = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::string folder = (std::filesystem::temp_directory_path() / "vorlan-bench-query").string();
    // Sizes grow tenfold from 10^5, so an argument of 500000 runs just the first size and one
    // below 100000 runs none.
    for (int count = 100000; count <= largest; count *= 10) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        auto start = std::chrono::steady_clock::now();
        const std::string store = folder + "/plots.&qz";
        // Same grid and spacing as the bounds computed in SqliteFloor, so both sides of part (b)
        // select among the same squares. Store and floor serve both table formats of this size.
        linked_grid::BuildSquareStore(store, count, GRID, STEP, STEP);
        SqliteFloor floor(count);
        std::printf("%d records: store and floor built in %.1f s\n", count, Seconds(start));

        struct Kind {
            const char* Name;
            uint8_t Code;
        } kinds[] = {{"own .qz&", TABLE_KIND_OWN}, {"dBASE .dbf", TABLE_KIND_DBASE}};
        for (const Kind& kind : kinds) {
            const std::string tableFolder = folder + "/" + std::to_string(kind.Code);
            std::filesystem::create_directories(tableFolder);
            start = std::chrono::steady_clock::now();
            const std::string table = BuildTable(tableFolder, kind.Code, count);
            std::printf(" %s: table built in %.1f s\n", kind.Name, Seconds(start));

            // The registry is local to this pass, and the global switch points to it until the end
            // of the loop body, where it must be reset before the registry is destroyed.
            TDBSetList registry;
            Switches().TableSets = &registry;
            TDataBaseSet* set = registry.AcquireSet(table, nullptr);
            TCADPolyLayer layer(nullptr);
            layer.SetName("Участки");
            layer.SetFileName(store);
            layer.SetVisible(true);
            set->AddLayer(&layer);
            long floorRows = 0;

            // (a)
            {
                TQStruct query;
                query.SetName("a");
                query.SetDataBaseSet(set);
                // Without QPOLE_ALL_WORD the comparison looks for a substring, hence instr in the
                // floor's SELECT; the KIND condition has the flag and is matched there by plain
                // equality. The area condition lets half of the values through, 500.50 to 999.50.
                AddCondition(query, *set, "NAME", QOP_EQUAL, "5", QPOLE_FILTER);
                AddCondition(query, *set, "AREA", QOP_GREATER_EQUAL, "500", QPOLE_FILTER);
                AddCondition(query, *set, "KIND", QOP_EQUAL, "сад", QPOLE_FILTER | QPOLE_ALL_WORD);
                TQVData data;
                start = std::chrono::steady_clock::now();
                data.Execute(query);
                const double ours = Seconds(start);
                const double base = floor.Run(
                    "SELECT rowid, name, area, kind FROM plots WHERE instr(name, ?) > 0 AND area >= ? AND kind = ?",
                    {QString("5"), 500.0, QString("сад")}, floorRows);
                Report("(a) three conditions", count, ours, data.RowCount(), base, floorRows);
                // What reading the table alone costs: the set walked record
                // by record with the three texts read, no query.
                start = std::chrono::steady_clock::now();
                set->SetActive(true);
                set->First();
                long walked = 0;
                TDBPole* fields[] = {set->FindField("NAME"), set->FindField("AREA"), set->FindField("KIND")};
                // The loop ends at end of file or when Next leaves the record number unchanged, so
                // a set that stays on its last record cannot make it run forever.
                for (;;) {
                    for (TDBPole* f : fields)
                        walked += long(set->GetFieldText(f).size());
                    const int32_t before = set->GetRecNo();
                    if (set->GetEof())
                        break;
                    set->Next();
                    if (set->GetRecNo() == before)
                        break;
                }
                set->SetActive(false);
                const double walk = Seconds(start);
                std::printf("  %-34s %9.0f rec/s (%7.3f s; %ld characters)\n", "    table walk alone", count / walk, walk,
                            walked);
            }
            // (b)
            {
                AddField(*set, "Площадь", POLE_SYSTEM, 12, 2);
                // The field just added is the last one. Its display name remains "Площадь", which
                // the condition below looks up, while the column name selects the system value.
                set->GetField(set->GetFieldCount() - 1)->ColumnName = "ObjSquare";
                TQStruct query;
                query.SetName("b");
                query.SetDataBaseSet(set);
                query.SetInContour(true);
                AddCondition(query, *set, "Площадь", QOP_EQUAL, "0", 0);
                // Half of the grid's columns.
                const double half = STEP / 100 * (count / GRID) / 2;
                // The rectangle covers the full height of the grid, with 20 m beyond the centres
                // of the last row, and half its width. With 10^5 records there are 100 columns, so
                // its right edge runs through the centres of the 50th.
                TDblPoints contour;
                contour.AddDblXY(0, 0);
                contour.AddDblXY(half, 0);
                contour.AddDblXY(half, GRID * STEP / 100 + 20);
                contour.AddDblXY(0, GRID * STEP / 100 + 20);
                TQVData data;
                data.SetContour(&contour);
                start = std::chrono::steady_clock::now();
                data.Execute(query);
                const double ours = Seconds(start);
                // A square counts when its bounds overlap the rectangle, so those cut by the right
                // edge are included. The lower limits are 0 and stand in the text; the two upper
                // ones are bound.
                const double base = floor.Run("SELECT rowid, (x2 - x1) * (y2 - y1) FROM plots WHERE x1 < ? AND "
                                              "x2 > 0 AND y1 < ? AND y2 > 0",
                                              {half, GRID * STEP / 100 + 20}, floorRows);
                Report("(b) ObjSquare in contour", count, ours, data.RowCount(), base, floorRows);
            }
            // (c)
            {
                TQStruct query;
                query.SetName("c");
                query.SetDataBaseSet(set);
                AddCondition(query, *set, "NAME", QOP_EQUAL, "", 0);
                AddCondition(query, *set, "AREA", QOP_EQUAL, "0", 0);
                AddCondition(query, *set, "KIND", QOP_EQUAL, "", 0);
                TQVData data;
                // Runs before the clock starts: the time of part (c) is that of the grid texts and
                // the saved file.
                data.Execute(query);
                start = std::chrono::steady_clock::now();
                size_t characters = 0;
                for (int r = 0; r < data.GridRowCount(); ++r)
                    for (int c = 0; c < data.GridColumnCount(); ++c)
                        characters += data.GridText(r, c).size();
                data.SaveToFile(tableFolder + "/query.txt");
                const double ours = Seconds(start);
                const double base = floor.Run("SELECT rowid, name, area, kind FROM plots", {}, floorRows,
                                              tableFolder + "/floor.txt");
                Report("(c) grid texts and saved file", count, ours, data.RowCount(), base, floorRows);
                if (characters == 0)
                    std::printf("  (no grid text)\n");
            }
            // The set holds the address of a layer local to this pass and destroyed before the
            // registry, so the layer is detached first.
            set->RemoveLayer(&layer);
            Switches().TableSets = nullptr;
            ClearTableFieldCache();
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}

// Drawing the data cards of 5 * 10^4 contours linked by record code to a
// dataset of the database tree, with a map form of three fields, into a
// 1920 x 1080 picture at the full extent: a dBASE table (a BDE database over
// a folder) and the same rows in SQLite (an ADO database). Milliseconds per
// frame, card record moves (GotoRecordCode) per frame and read calls of the
// process per frame, beside the plain frame of the same contours and the
// frame of the linked-table set that colours them by five rules (what
// bench_tables measures), as ratios measured in the same run.

#include "bench/LinkedGrid.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TMField.h"
#include "database/tree/TMViewForm.h"
#include "database/tree/TMapLinkInfo.h"
#include "foundation/drawing/TMFontInfo.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBOformLayer.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/tables/ThematicTables.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace linked_grid;

// RowOf picks from these by i % 7, so the list must keep at least seven names.
const char* const OWNERS[] = {"Иванов", "Петрова", "Сидоров", "Кузнецова", "Смирнов", "Попов", "Волкова"};

// Read calls of this process so far (-1 where the system does not tell).
long ReadCalls()
{
    // The file holds "key: value" pairs, so reading word by word yields "syscr:" with its colon.
    // If it cannot be opened, the first extraction fails and the loop is skipped. Reading it costs
    // read calls too, so the difference of two results lies slightly above what the measured code
    // did.
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "syscr:")
            return value;
    return -1;
}

// The record of contour i: its code (i + 1 in reverse table order, so that
// position and code differ), owner, kind and area.
struct Row {
    int Code;
    std::string Owner;
    std::string Kind;
    int Area;
};
// Owner and kind cycle with periods 7 and 6, so a pair of them comes back after 42 rows. With
// 50,000 contours, row 0 has code 50000 and area 40, row 899 has code 49101 and area 939, and row
// 900 starts again at area 40. Both data sources and the bare text floor take their values from
// here, which keeps them comparable.
Row RowOf(int i)
{
    return {CONTOURS - i, OWNERS[i % 7], KINDS[i % 6], 40 + i % 900};
}

// Returns the bare file name, not the path: the BDE database is given the folder as its alias and
// the table is then named relative to it.
std::string WriteDbase(const std::string& folder)
{
    const std::string file = folder + "/cards.dbf";
    CreateTable(file, {{"CODE", FieldKind::Integer, 8, 0},
                       {"OWNER", FieldKind::String, 20, 0},
                       {"KIND", FieldKind::String, 10, 0},
                       {"AREA", FieldKind::Integer, 8, 0}});
    TableDataSet data(file);
    data.Open();
    for (int i = 0; i < CONTOURS; ++i) {
        const Row row = RowOf(i);
        data.Append();
        // Fields are addressed by position, in the order of the column list above; a column added
        // or moved there has to be followed here.
        data.Fields(0).SetAsText(std::to_string(row.Code));
        data.Fields(1).SetAsText(row.Owner);
        data.Fields(2).SetAsText(row.Kind);
        data.Fields(3).SetAsText(std::to_string(row.Area));
        data.Post();
    }
    data.Close();
    return "cards.dbf";
}

void WriteSqlite(const std::string& file)
{
    {
        // A named connection, kept in an inner scope: Qt wants the database handle and its queries
        // destroyed before removeDatabase is called for that name.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "datacards-bench");
        db.setDatabaseName(QString::fromStdString(file));
        if (!db.open())
            throw std::runtime_error("SQLite database not made");
        QSqlQuery q(db);
        q.exec("CREATE TABLE cards (ID INTEGER PRIMARY KEY, CODE INTEGER, OWNER VARCHAR(20), KIND VARCHAR(10), "
               "AREA INTEGER)");
        // One transaction around the inserts. Without it SQLite would commit row by row, and
        // writing the table would take far longer.
        db.transaction();
        q.prepare("INSERT INTO cards VALUES (?, ?, ?, ?, ?)");
        for (int i = 0; i < CONTOURS; ++i) {
            const Row row = RowOf(i);
            // ID rises with the row while CODE falls: ID 1 holds code 50000. A lookup that mistook
            // position for code would therefore show the wrong record.
            q.addBindValue(i + 1);
            q.addBindValue(row.Code);
            q.addBindValue(QString::fromStdString(row.Owner));
            q.addBindValue(QString::fromStdString(row.Kind));
            q.addBindValue(row.Area);
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("datacards-bench");
}

// The fields, the link by record code and the three-field map form.
void FillDataSet(TMDataSet& table)
{
    table.SetName("Участки");
    for (auto [caption, column] : {std::pair{"Код", "CODE"}, {"Владелец", "OWNER"}, {"Вид", "KIND"}, {"Площадь", "AREA"}}) {
        // The class code is asked from the dataset itself, so the same function serves the BDE and
        // the ADO table; the cast relies on that class being a TMField.
        auto* field = static_cast<TMField*>(table.Fields().AddNewByCode(table.GetFieldClass().ClassCode()));
        field->SetName(caption);
        field->SetDataName(column);
    }
    table.MapLink().SetLinkType(TMapLinkInfo::LINK_BY_RECORD_CODE);
    // The link names the field by the caption set above, not by its column CODE, so the two
    // strings have to agree.
    table.MapLink().SetField1("Код");
    auto* form = static_cast<TMapForm*>(table.ViewForms().AddNewByCode(table.GetViewFormClass().ClassCode()));
    form->SetName("Карточка");
    // Three lines of height 4 at y = 0, 4 and 8, with the caption in 0..14 and the value in
    // 14..34. BareTexts repeats these sizes and the font height 2.5 as its own numbers, so a
    // change of the form must be made there as well.
    double y = 0;
    for (const char* name : {"Владелец", "Вид", "Площадь"}) {
        auto* field = static_cast<TMViewField*>(form->Fields().AddNew());
        field->SetName(name);
        field->SetFieldName(name);
        field->SetNameX(0);
        field->SetNameY(y);
        field->SetNameW(14);
        field->SetNameH(4);
        field->SetDataX(14);
        field->SetDataY(y);
        field->SetDataW(20);
        field->SetDataH(4);
        for (TMFontInfo* font : {&field->NameFont(), &field->DataFont()}) {
            font->SetName("DejaVu Sans");
            font->SetHeight(2.5);
        }
        y += 4;
    }
}

// The dataset as the map finds it, counting the card record moves of a
// frame.
class CountingDataSet : public MapDataSet, public DataSetDrawing, public DBCardDataSet {
public:
    // Holds a reference, so the table has to outlive this object.
    explicit CountingDataSet(TMDataSet& table) : FTable(table) {}
    std::string FullName() const override { return FTable.FullName(); }
    bool FieldText(const std::string& name, std::string& text) override { return FTable.FieldText(name, text); }
    void AddLayer(TMapLayer* layer) override { FTable.AddLayer(layer); }
    void RemoveLayer(TMapLayer* layer) override { FTable.RemoveLayer(layer); }
    int ViewFormCount() const override { return FTable.ViewFormCount(); }
    DBCardDataSet& CardData() override { return *this; }
    DBCardForm* FirstViewForm(const TMapDrawParams& request) override { return Drawing().FirstViewForm(request); }
    void DisableControls() override { Drawing().DisableControls(); }
    void EnableControls() override { Drawing().EnableControls(); }
    void GotoRecordCode(int32_t code) override
    {
        // CardData hands out this object instead of the table's own card data, so record moves
        // made through that interface pass here and are counted before they reach the table.
        ++Moves;
        Drawing().CardData().GotoRecordCode(code);
    }
    int32_t GetRecordCode() override { return Drawing().CardData().GetRecordCode(); }
    long Moves = 0;

private:
    // Converting the table to its DataSetDrawing base makes the forwarded calls go through the
    // interface the map itself uses.
    DataSetDrawing& Drawing() { return FTable; }
    TMDataSet& FTable;
};

// Answers the map's lookup by full name with the counting wrapper in place of the real table;
// another name gives null. It is put into Switches().DataSets, so it must live until that pointer
// is cleared.
class OneDataSetTree : public MapDataSetTree {
public:
    explicit OneDataSetTree(CountingDataSet& set) : FSet(set) {}
    MapDataSet* FindDataSet(const std::string& name) override { return name == FSet.FullName() ? &FSet : nullptr; }

private:
    CountingDataSet& FSet;
};

// Both numbers come from one and the same round. Reads is -1 where read calls cannot be told.
struct Frame {
    double Ms = 0;
    long Reads = 0;
};

// Draws into one picture with one frame and scale, so the timings differ by what is drawn and not
// by its size. MakeMap sets the current layer and has to come before Measure; the returned map
// owns that layer, so the caller must keep the map alive while measuring.
class Bench {
public:
    explicit Bench(std::string folder) : FFolder(std::move(folder)) {}

    // A map with the contour layer; `link` ties it to its data.
    std::unique_ptr<TMap> MakeMap(const std::function<void(TCADPolyLayer&)>& link)
    {
        auto map = std::make_unique<TMap>();
        map->SetStyleFile(Styles());
        auto owned = std::make_unique<TCADPolyLayer>(map.get());
        // Taken before the move into the map below, after which `owned` is empty.
        FLayer = owned.get();
        FLayer->SetFileName(FFolder + "/parcels.&qz");
        FLayer->SetLayerStyleCode(AREA_STYLE);
        FLayer->SetLayerColor(0xFFFFFFFF);
        map->Add(std::move(owned));
        // Runs last, when the layer is in the map and has its file, style and colour.
        link(*FLayer);
        return map;
    }

    // The best of the rounds, with the reads of that round.
    Frame Measure(const std::function<void()>& beforeRound = {})
    {
        // A starting time no real round reaches, so the first round always replaces it.
        Frame best{1e9, 0};
        for (int round = 0; round < ROUNDS; ++round) {
            if (beforeRound)
                beforeRound();
            // Clearing the picture and the caller's preparation happen before the clock starts and
            // do not count as drawing time.
            FImage.fill(Qt::white);
            const long readsBefore = ReadCalls();
            const auto start = std::chrono::steady_clock::now();
            {
                // The inner scope ends the painter before the time is taken, so work it finishes
                // on destruction belongs to the frame.
                QPainter painter(&FImage);
                QtCanvas canvas(painter);
                TMapDrawParams params = FrameParams(&canvas);
                FLayer->Draw(params);
            }
            const double ms = Seconds(start) * 1000;
            // A failed frame is still timed; the count makes main return 1 at the end.
            if (FLayer->LastDrawError())
                ++Failures;
            if (ms < best.Ms)
                best = {ms, readsBefore < 0 ? -1 : ReadCalls() - readsBefore};
        }
        return best;
    }

    // The floor of the cards: the same six texts per contour (three
    // captions, three values) at the same places and pixel size, drawn by
    // bare QPainter calls with no data behind them.
    double BareTexts()
    {
        // Pixels per paper millimetre, shrunk by the ratio of the scales: at 1:4000 a length gets
        // half the pixels it has at 1:2000.
        const double pixelsPerMm = DPI / 25.4 * 2000 / FScale; // scaled from 1:2000
        QFont font("DejaVu Sans");
        // At the full extent the height may round to 0, which Qt does not accept as a pixel size.
        font.setPixelSize(std::max(1, int(std::lround(2.5 * pixelsPerMm))));
        // In the frame Y runs across the picture and X runs up it, so the width divides the Y
        // range and the height the X range.
        const double kx = WIDTH / (FFrame.RightY - FFrame.LeftY);
        const double ky = HEIGHT / (FFrame.TopX - FFrame.BottomX);
        double best = 1e9;
        for (int round = 0; round < ROUNDS; ++round) {
            FImage.fill(Qt::white);
            const auto start = std::chrono::steady_clock::now();
            {
                QPainter painter(&FImage);
                painter.setFont(font);
                for (int i = 0; i < CONTOURS; ++i) {
                    const Row row = RowOf(i);
                    // Contours fill the grid along Y first: number GRID + 2 lies one step up in X
                    // and two steps along Y. Dividing by 100 turns store coordinates into the
                    // frame's units.
                    const double x = (X0 + STEP * (i / GRID)) / 100;
                    const double y = (Y0 + STEP * (i % GRID)) / 100;
                    const int col = int((y - FFrame.LeftY) * kx);
                    // Measured down from TopX, because picture rows grow downwards while X grows
                    // upwards.
                    const int top = int((FFrame.TopX - x) * ky);
                    const QString values[] = {QString::fromStdString(row.Owner), QString::fromStdString(row.Kind),
                                              QString::number(row.Area)};
                    const char* const captions[] = {"Владелец", "Вид", "Площадь"};
                    for (int k = 0; k < 3; ++k) {
                        // The offset is rounded from the full distance, 0, 4 or 8 units, so
                        // rounding errors do not add up from line to line.
                        const int line = top + int(std::lround(4 * k * pixelsPerMm));
                        painter.drawText(QRect(col, line, int(14 * pixelsPerMm), int(4 * pixelsPerMm)), 0,
                                         QString::fromUtf8(captions[k]));
                        painter.drawText(QRect(col + int(14 * pixelsPerMm), line, int(20 * pixelsPerMm),
                                               int(4 * pixelsPerMm)),
                                         0, values[k]);
                    }
                }
            }
            best = std::min(best, Seconds(start) * 1000);
        }
        return best;
    }

    TCADPolyLayer& Layer() { return *FLayer; }
    int Failures = 0;

private:
    std::string FFolder;
    double FScale = FullExtentScale();
    TRectDouble FFrame = FullExtentFrame();
    QImage FImage{WIDTH, HEIGHT, QImage::Format_RGB32};
    TCADPolyLayer* FLayer = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts and text drawing can be used, even when
    // painting into an image.
    QGuiApplication app(argc, argv);
    const std::string folder = (std::filesystem::temp_directory_path() / "vorlan-bench-datacards").string();
    // The folder name is fixed, so files of a run that broke off are cleared before the store is
    // built.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto start = std::chrono::steady_clock::now();
    BuildStore(folder);
    std::printf("store: %d linked contours built in %.1f s\n", CONTOURS, Seconds(start));
    Bench bench(folder);

    // The floors: the plain frame, and the linked-table set's thematic frame.
    Frame plain;
    Frame tables;
    {
        std::vector<ParcelRow> rows;
        for (int i = 0; i < CONTOURS; ++i)
            rows.push_back({KINDS[i % 6], std::to_string(i % 1000)});
        const std::string tableFolder = folder + "/set";
        std::filesystem::create_directories(tableFolder);
        ParcelTable table = MakeParcelTable(tableFolder, TABLE_KIND_DBASE, rows);
        OneSetRegistry<TDataBaseSet> registry;
        // The switch points at a local object and is set back to null before this scope ends.
        Switches().TableSets = &registry;
        TDBOformLayer::InstallStyleAnswer();
        TDBOformLayer* thematicLayer = nullptr;
        auto map = bench.MakeMap([&](TCADPolyLayer& layer) {
            auto link = std::make_unique<TDBLink>(&layer);
            link->SetFileName(table.FileName);
            // The link is written to a stream and read back from its start, so it is set up by the
            // same loading code that reads a stored link.
            MemoryStream bytes;
            link->SaveToStream(bytes);
            bytes.SetPosition(0);
            link->LoadFromStream(bytes);
            layer.Links().Add(std::move(link));
            auto thematic = std::make_unique<TDBOformLayer>(&layer);
            thematic->Mode = DBOFORM_RULES;
            AddRules(*thematic, table.Name);
            thematicLayer = thematic.get();
            layer.Add(std::move(thematic));
        });
        tables = bench.Measure();
        // Hiding the thematic layer leaves the same map, contours and link in place, so the second
        // measurement gives the plain frame.
        thematicLayer->SetVisible(false);
        plain = bench.Measure();
        // The map goes first, while the table set its layers may use still exists; then the set is
        // closed, the switch cleared and the field cache emptied before the next sources are
        // measured.
        map.reset();
        registry.Set.SetActive(false);
        Switches().TableSets = nullptr;
        ClearTableFieldCache();
    }
    const double bare = bench.BareTexts();
    std::printf("plain frame %7.1f ms; the cards' texts by bare QPainter %7.1f ms; linked-table set with five rules (dBASE) %7.1f ms, %ld read calls\n", plain.Ms,
                bare, tables.Ms, tables.Reads);

    struct Source {
        const char* Name;
        // Called inside the loop, so that writing the data falls into the reported build time. It
        // also sets dbfName, which must therefore be read after the call.
        std::function<std::unique_ptr<TMDatabase>()> Make;
    };
    const std::string sqlite = folder + "/cards.sqlite";
    std::string dbfName;
    const Source sources[] = {
        {"dBASE .dbf",
         [&] {
             dbfName = WriteDbase(folder);
             auto bde = std::make_unique<TmBDEBase>(nullptr);
             bde->SetAliasName(folder);
             return std::unique_ptr<TMDatabase>(std::move(bde));
         }},
        {"SQLite",
         [&] {
             WriteSqlite(sqlite);
             // In SQLite the table is named inside the database file, so there is no file name
             // here as with dBASE.
             dbfName = "cards";
             auto ado = std::make_unique<TmADOBase>(nullptr);
             ado->SetLoginPrompt(false);
             ado->SetConnectionString("Provider=SQLite;Data Source=" + sqlite);
             return std::unique_ptr<TMDatabase>(std::move(ado));
         }},
    };
    for (const Source& source : sources) {
        start = std::chrono::steady_clock::now();
        std::unique_ptr<TMDatabase> database = source.Make();
        database->SetName("База");
        auto* table = static_cast<TMTable*>(database->Tables()->AddNew());
        table->SetTableName(dbfName);
        FillDataSet(*table);
        const double built = Seconds(start);
        CountingDataSet counted(*table);
        OneDataSetTree tree(counted);
        // From here the map finds the wrapper by name; the layer is given the table's full name
        // below, which FindDataSet compares with the wrapper's FullName.
        Switches().DataSets = &tree;
        {
            auto map = bench.MakeMap([&](TCADPolyLayer& layer) {
                layer.Links().SetDataSetLink(true);
                layer.Links().SetDataSetName(table->GetFullName());
                layer.SetDataView(true);
            });
            // The first frame opens the dataset and builds the code maps.
            start = std::chrono::steady_clock::now();
            bench.Measure();
            // The mean over the whole warm-up, opening included: a first round of 900 ms and two
            // of 300 ms would give 500 ms.
            const double first = Seconds(start) * 1000 / ROUNDS;
            long moves = 0;
            // Resetting before each round keeps Moves to a single frame; what remains afterwards
            // is the count of the last round, not necessarily the fastest.
            const Frame cards = bench.Measure([&] { counted.Moves = 0; });
            moves = counted.Moves;
            std::printf("%-11s data built in %4.1f s; cards frame %7.1f ms (first frames %7.1f ms on average), "
                        "%ld card record moves and %ld read calls per frame; cards / (plain + bare texts) %.2fx, "
                        "cards / linked-table set %.2fx\n",
                        source.Name, built, cards.Ms, first, moves, cards.Reads, cards.Ms / (plain.Ms + bare),
                        cards.Ms / tables.Ms);
            // A full frame needs at least one record move per contour. Fewer means cards were left
            // out, and the time would look better than it is.
            if (moves < CONTOURS)
                ++bench.Failures;
            // The layers are freed while the table, the wrapper and the tree they are linked to
            // are still alive.
            map->FreeItems();
        }
        table->Close();
        // The tree is local to this pass of the loop, so the pointer is cleared before it is
        // destroyed.
        Switches().DataSets = nullptr;
        ClearTableFieldCache();
    }
    // Done before the failure check, so both ways out of main remove the folder.
    std::filesystem::remove_all(folder);
    if (bench.Failures) {
        std::printf("%d frames had draw errors or too few cards\n", bench.Failures);
        return 1;
    }
    return 0;
}

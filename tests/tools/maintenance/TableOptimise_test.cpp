// The compaction of a linked table and the renumbering of its layers' codes,
// on tables of the three formats (with an empty record and, where the
// format has them, memo fields) and on sign and contour layers linked to
// them; the results are read back by the independent readers (dbfread,
// pxlib for Paradox through our own engine's cross-checked reader, and the
// store and record-map checks in Python). A stop in either phase and a
// failed last rename must leave every file as it was.

#include "tools/maintenance/TableOptimise.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TDataFile.h"
#include "platform/db/Table.h"
#include "platform/db/TableEngines.h"
#include "platform/files/FileSwap.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Path.h"
#include "tests/mapmodel/map/MapTreeSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#ifdef VORLAN_HAVE_PXLIB
#include "tests/platform/db/PxDoc.h"
#include "tests/mapmodel/tables/LinkTestSupport.h"
#endif

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Row {
    std::string Kind;
    std::string Area;
    std::string Note; // memo (dBASE, Paradox)
};

// Record 2 and 6 are empty; record 4 has only its memo.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {{"лес", "10", "первая"},
                                          {"", "", ""},
                                          {"луг", "50", std::string(700, 'm')},
                                          {"", "", "только заметка"},
                                          {"сад", "100", ""},
                                          {"", "", ""}};
    return rows;
}

std::string TableName(const std::string& folder, uint8_t kind)
{
    return folder + (kind == TABLE_KIND_OWN ? "/parcels.qz&" : kind == TABLE_KIND_DBASE ? "/parcels.dbf" : "/parcels.db");
}

std::string MakeTable(const std::string& folder, uint8_t kind)
{
    const std::string name = TableName(folder, kind);
    if (kind == TABLE_KIND_OWN) {
        TDataFile file(name);
        file.AddDesk("KIND", "KIND", 10);
        file.AddDesk("AREA", "AREA", 8);
        file.SetTableName("Участки");
        file.CreateFile();
        for (const Row& row : Rows()) {
            file.Append();
            file.SetValue(0, row.Kind);
            file.SetValue(1, row.Area);
            file.Post();
        }
        file.Close();
        return name;
    }
    CreateTable(name, {{"KIND", FieldKind::String, 10, 0},
                       {"AREA", FieldKind::Integer, kind == TABLE_KIND_DBASE ? 8 : 4, 0},
                       {"NOTE", FieldKind::Memo, kind == TABLE_KIND_DBASE ? 10 : 15, 0}});
    std::unique_ptr<Table> table = ::MakeTable(name);
    table->Open();
    for (const Row& row : Rows()) {
        table->Append();
        table->SetFieldText(0, row.Kind);
        table->SetFieldText(1, row.Area);
        table->SetFieldText(2, row.Note);
        table->Post();
    }
    table->Close();
    return name;
}

// What the table holds, read through a fresh engine object: one line per
// record.
std::vector<std::string> TableLines(const std::string& name, uint8_t kind)
{
    std::vector<std::string> lines;
    if (kind == TABLE_KIND_OWN) {
        TDataFile file(name);
        file.Open(false);
        for (int r = 1; r <= file.GetRecordCount(); ++r) {
            file.ReadRecord(r);
            lines.push_back(file.GetValue(0) + "|" + file.GetValue(1));
        }
        return lines;
    }
    std::unique_ptr<Table> table = ::MakeTable(name);
    table->Open();
    for (int r = 1; r <= table->RecordCount(); ++r) {
        table->GotoRecord(r);
        lines.push_back(table->FieldText(0) + "|" + table->FieldText(1) + "|" + table->FieldText(2));
    }
    return lines;
}

std::map<std::string, std::string> FolderBytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return files;
}

class Optimise : public ::testing::TestWithParam<uint8_t> {
protected:
    void SetUp() override
    {
        Switches().TableSets = &Registry;
        Kind = GetParam();
        TableFile = MakeTable(Dir.Path(), Kind);
        // Signs linked to records 0 (none), 1..6 and 9 (past the table).
        Signs = StoreLayer(IT_SIGN, "Знаки", "signs", STORE_SIGN, [](TTalvLayer& store) {
            for (int32_t code : {0, 1, 2, 3, 4, 5, 6, 9}) {
                TAMObject sign = MakeSign(1000 + code * 10, 2000, 0, 7, code);
                store.AddObject(sign, false);
            }
        });
        Plots = StoreLayer(IT_CONTOUR, "Участки", "plots", STORE_OUTLINE, [](TTalvLayer& store) {
            for (int32_t code : {5, 2, 3}) {
                TAMObject outline = MakeOutline({{0, 0}, {100.0 * code, 0}, {0, 100}}, code);
                store.AddObject(outline, false);
            }
        });
        Raster = AddElement(Map, IT_RASTER, "Снимок");
        for (TMapObj* layer : {static_cast<TMapObj*>(Signs), static_cast<TMapObj*>(Plots), static_cast<TMapObj*>(Raster)})
            Link(*dynamic_cast<TMapLayer*>(layer));
        Set = dynamic_cast<TDataBaseSet*>(Registry.FindByFileName(TableFile));
        ASSERT_NE(Set, nullptr);
        ASSERT_EQ(Set->LayerCount(), 3);
    }

    void TearDown() override
    {
        SetFileSwapRenameHook({});
        Map.FreeItems();
        Switches().TableSets = nullptr;
    }

    template <typename Fill>
    TMapLayer* StoreLayer(uint8_t itemType, const std::string& name, const std::string& file, uint16_t storeKind,
                          Fill fill)
    {
        {
            TTalvLayer store;
            store.CreateFiles(Dir.File(file + ".q&z"), storeKind);
            fill(store);
            store.Close();
        }
        auto* layer = dynamic_cast<TMapLayer*>(AddElement(Map, itemType, name));
        layer->SetFileName(Dir.File(file + ".q&z"));
        return layer;
    }

    void Link(TMapLayer& layer)
    {
        AddLoadedLink(layer, "Участки", TableFile);
    }

    std::string Check(const std::vector<std::string>& stores)
    {
        std::string arguments = "'" + RecordMapName(TableFile) + "'";
        for (const std::string& store : stores)
            arguments += " '" + Dir.File(store) + "'";
        return RunPythonTool(std::string(VORLAN_SOURCE_DIR) + "/tests/checks/record_map_check.py", arguments);
    }

    TableOptimiseResult Run(const TableOptimiseProgress& progress = {}) { return OptimiseTable(*Set, 1, progress); }

    TempDir Dir;
    RecordingUi Ui;
    TDBSetList Registry;
    TMap Map;
    uint8_t Kind = 0;
    std::string TableFile;
    TDataBaseSet* Set = nullptr;
    TMapLayer* Signs = nullptr;
    TMapLayer* Plots = nullptr;
    TMapItem* Raster = nullptr;
};

TEST_P(Optimise, CompactsTheTableAndRenumbersEveryLinkedStore)
{
    const std::map<std::string, std::string> before = FolderBytes(Dir.Path());
    TableOptimiseResult result = Run();
    ASSERT_EQ(result.Outcome, TableOptimiseOutcome::Done);
    EXPECT_EQ(result.Records, 6);
    // The memo alone keeps record 4 where the format has memos.
    const bool memos = Kind != TABLE_KIND_OWN;
    EXPECT_EQ(result.Removed, memos ? 2 : 3);
    // The raster layer is listed with the table but has no store to rewrite.
    EXPECT_EQ(result.Rewritten, (std::vector<TMapLayer*>{Signs, Plots}));

    if (memos) {
        EXPECT_EQ(TableLines(TableFile, Kind),
                  (std::vector<std::string>{"лес|10|первая", "луг|50|" + std::string(700, 'm'), "||только заметка",
                                            "сад|100|"}));
        // Old 1 3 4 5 → new 1 2 3 4; 2 and 6 removed, 9 was never a record.
        EXPECT_EQ(Check({"signs.q&z", "plots.q&z"}), "map 1 3 4 5\ncodes 0 0 0 0 1 2 3 4\ncodes 0 2 4\n");
    } else {
        EXPECT_EQ(TableLines(TableFile, Kind), (std::vector<std::string>{"лес|10", "луг|50", "сад|100"}));
        EXPECT_EQ(Check({"signs.q&z", "plots.q&z"}), "map 1 3 5\ncodes 0 0 0 0 0 1 2 3\ncodes 0 2 3\n");
    }

    // The old files are kept under the backup names, byte for byte.
    const std::string table = std::filesystem::path(TableFile).filename().string();
    EXPECT_EQ(ReadFileBytes(TableBackupName(TableFile)), before.at(table));
    for (const std::string file : {"signs.q&z", "signs.&qz", "plots.q&z", "plots.&qz"})
        EXPECT_EQ(ReadFileBytes(Dir.File("~" + file)), before.at(file)) << file;
    if (Kind == TABLE_KIND_DBASE) {
        EXPECT_EQ(ReadFileBytes(Dir.File("parcels.~dbt")), before.at("parcels.dbt"));
    }
    if (Kind == TABLE_KIND_PARADOX) {
        EXPECT_EQ(ReadFileBytes(Dir.File("parcels.~mb")), before.at("parcels.mb"));
    }
    // No temporary stays behind.
    for (const auto& [name, bytes] : FolderBytes(Dir.Path()))
        EXPECT_EQ(name.find("_tmp"), std::string::npos) << name;

    // The layers read the new stores at once.
    auto code = Signs->FindFirstObject();
    ASSERT_TRUE(code);
}

// dbfread for the own format and dBASE, pxlib for Paradox (pxlib's memo
// reader crashes, so its check stops at the record's own fields).
TEST_P(Optimise, ReadByIndependentReadersAsCompacted)
{
    ASSERT_EQ(Run().Outcome, TableOptimiseOutcome::Done);
    if (Kind == TABLE_KIND_PARADOX) {
#ifdef VORLAN_HAVE_PXLIB
        PxDoc px;
        ASSERT_EQ(PX_open_file(px.Doc, TableFile.c_str()), 0);
        ASSERT_EQ(PX_get_num_records(px.Doc), 4);
        std::vector<char> rec(size_t(PX_get_recordsize(px.Doc)));
        // "лес", "луг", none, "сад" in CP1251.
        const std::vector<std::string> kinds = {"\xEB\xE5\xF1", "\xEB\xF3\xE3", "", "\xF1\xE0\xE4"};
        // An empty number is stored as zero bytes, which pxlib reads as the
        // smallest long rather than as a null.
        const std::vector<long> areas = {10, 50, -2147483648L, 100};
        for (int r = 0; r < 4; ++r) {
            ASSERT_NE(PX_get_record(px.Doc, r, rec.data()), nullptr);
            char* text = nullptr;
            if (PX_get_data_alpha(px.Doc, rec.data(), 10, &text) == 1) {
                EXPECT_EQ(std::string(text), kinds[size_t(r)]) << r;
                px.Doc->free(px.Doc, text);
            } else {
                EXPECT_EQ(kinds[size_t(r)], "") << r;
            }
            long area = 0;
            if (PX_get_data_long(px.Doc, rec.data() + 10, 4, &area) != 1)
                area = 0;
            EXPECT_EQ(area, areas[size_t(r)]) << r;
        }
#else
        ADD_FAILURE() << "pxlib is missing: the Paradox table cannot be cross-checked";
#endif
        return;
    }
    std::string out = RunPythonTool(std::string(VORLAN_SOURCE_DIR) + "/tests/checks/dbf_dump.py", "'" + TableFile + "'");
    if (Kind == TABLE_KIND_OWN) {
        EXPECT_NE(out.find("records 3\n1: лес|10\n2: луг|50\n3: сад|100\n"), std::string::npos) << out;
    } else {
        EXPECT_NE(out.find("records 4\n1: лес|10|первая\n"), std::string::npos) << out;
        EXPECT_NE(out.find("3: ||только заметка\n4: сад|100|\n"), std::string::npos) << out;
    }
}

// A stop before the n-th record of phase 1, or before the n-th object of
// phase 2, and a failure of the last rename of the swap.
TEST_P(Optimise, StopsAndFailedSwapsLeaveEveryFileAsItWas)
{
    const std::map<std::string, std::string> before = FolderBytes(Dir.Path());
    for (int stopAt : {1, 4, 7, 13, 16}) {
        int polls = 0;
        TableOptimiseProgress progress;
        progress.StopRequested = [&] { return ++polls >= stopAt; };
        EXPECT_EQ(Run(progress).Outcome, TableOptimiseOutcome::Stopped) << stopAt;
        EXPECT_EQ(FolderBytes(Dir.Path()), before) << "stop at poll " << stopAt;
    }

    int renames = 0;
    SetFileSwapRenameHook([&](const std::string&, const std::string&) { return ++renames, 0; });
    ASSERT_EQ(Run().Outcome, TableOptimiseOutcome::Done);
    const int all = renames;
    // Back to the start: the backups and map of that run go.
    for (const auto& [name, bytes] : before)
        WriteFileBytes(Dir.File(name), bytes);
    for (const auto& [name, bytes] : FolderBytes(Dir.Path()))
        if (!before.count(name))
            std::filesystem::remove(Dir.File(name));
    for (TMapObj* layer : {static_cast<TMapObj*>(Signs), static_cast<TMapObj*>(Plots)})
        dynamic_cast<TMapLayer*>(layer)->Close();

    renames = 0;
    SetFileSwapRenameHook([&](const std::string&, const std::string&) { return ++renames == all ? EACCES : 0; });
    EXPECT_THROW(Run(), EFileSwapError);
    EXPECT_EQ(FolderBytes(Dir.Path()), before);
}

// A primary index of the old table describes records the compacted table no
// longer has: it goes aside with the table instead of staying beside it.
// Cases of the Paradox format alone: a primary index and binary field kinds.
class OptimiseParadox : public Optimise {};

TEST_P(OptimiseParadox, AnOldIndexTheNewTableLacksGoesToTheBackups)
{
    const std::string index = ChangeExtension(TableFile, ".px");
    WriteFileBytes(index, "old primary index");
    ASSERT_EQ(Run().Outcome, TableOptimiseOutcome::Done);
    EXPECT_FALSE(std::filesystem::exists(index));
    EXPECT_EQ(ReadFileBytes(TableBackupName(index)), "old primary index");
}

// Binary, OLE and byte fields have no faithful text form: a kept record
// must carry their bytes over as they are.
TEST_P(OptimiseParadox, BinaryValuesKeepTheirBytes)
{
    Set->SetActive(false);
    CreateTable(TableFile, {{"KIND", FieldKind::String, 10, 0},
                            {"BIN", FieldKind::Blob, 10, 0},
                            {"OLE", FieldKind::ParadoxOle, 10, 0},
                            {"RAW", FieldKind::Bytes, 4, 0}});
    const std::string bin("\x01\x00\x02", 3), ole("\xff\x00\xfe", 3), raw("\x01\x00\x03\x04", 4);
    {
        std::unique_ptr<Table> table = ::MakeTable(TableFile);
        table->Open();
        table->Append();
        table->Post();
        table->Append();
        table->SetFieldText(0, "пашня");
        table->SetBlob(1, bin);
        table->SetBlob(2, ole);
        table->SetBlob(3, raw);
        table->Post();
        table->Close();
    }
    TableOptimiseResult result = Run();
    ASSERT_EQ(result.Outcome, TableOptimiseOutcome::Done);
    EXPECT_EQ(result.Removed, 1);
    std::unique_ptr<Table> table = ::MakeTable(TableFile);
    table->Open();
    ASSERT_EQ(table->RecordCount(), 1);
    table->GotoRecord(1);
    EXPECT_EQ(table->FieldText(0), "пашня");
    EXPECT_EQ(table->Blob(1), bin);
    EXPECT_EQ(table->Blob(2), ole);
    EXPECT_EQ(table->Blob(3), raw);
}

TEST_P(Optimise, ASecondRunReplacesTheBackupOfTheFirst)
{
    ASSERT_EQ(Run().Outcome, TableOptimiseOutcome::Done);
    const std::string compacted = ReadFileBytes(TableFile);
    TableOptimiseResult second = Run();
    ASSERT_EQ(second.Outcome, TableOptimiseOutcome::Done);
    EXPECT_EQ(second.Removed, 0);
    EXPECT_EQ(ReadFileBytes(TableBackupName(TableFile)), compacted);
    EXPECT_FALSE(std::filesystem::exists(NumberedFileName(TableBackupName(TableFile), 1)));
    // Nothing removed: the identity map, every code kept.
    const std::string identity = Kind == TABLE_KIND_OWN ? "map 1 2 3\ncodes 0 0 0 0 0 1 2 3\n" : "map 1 2 3 4\ncodes 0 0 0 0 1 2 3 4\n";
    EXPECT_EQ(Check({"signs.q&z"}), identity);
}

TEST_P(Optimise, RefusedForAUserWhoMayNotEdit)
{
    const std::map<std::string, std::string> before = FolderBytes(Dir.Path());
    for (int level : {0, -1}) {
        EXPECT_EQ(OptimiseTable(*Set, level).Outcome, TableOptimiseOutcome::Refused);
        EXPECT_EQ(FolderBytes(Dir.Path()), before);
    }
    ASSERT_EQ(Ui.Messages.size(), 2u);
    EXPECT_EQ(Ui.Messages[0].Text, "Операция не допустима!");
}

INSTANTIATE_TEST_SUITE_P(Formats, Optimise, ::testing::Values(TABLE_KIND_OWN, TABLE_KIND_DBASE, TABLE_KIND_PARADOX),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             return std::string(info.param == TABLE_KIND_OWN     ? "Own"
                                                : info.param == TABLE_KIND_DBASE ? "Dbase"
                                                                                 : "Paradox");
                         });

INSTANTIATE_TEST_SUITE_P(Paradox, OptimiseParadox, ::testing::Values(TABLE_KIND_PARADOX));

TEST(RecordRenumbering, RemovingRecordTwoOfFive)
{
    RecordRenumbering map(5);
    for (int32_t old : {1, 3, 4, 5})
        map.Keep(old);
    std::vector<int32_t> mapped;
    for (int32_t code : {0, 1, 2, 3, 4, 5, 6, -3})
        mapped.push_back(map.Map(code));
    EXPECT_EQ(mapped, (std::vector<int32_t>{0, 1, 0, 2, 3, 4, 0, -3}));
    EXPECT_EQ(map.Kept(), (std::vector<int32_t>{1, 3, 4, 5}));
}

TEST(TableOptimiseNames, TemporariesAndBackups)
{
    EXPECT_EQ(TemporaryNameOf("/m/parcels.db"), "/m/parcels_tmp.db");
    EXPECT_EQ(TableBackupName("/m/parcels.db"), "/m/parcels.~qz");
    EXPECT_EQ(TableBackupName("/m/parcels.mb"), "/m/parcels.~mb");
    EXPECT_EQ(TableBackupName("/m/parcels.DBT"), "/m/parcels.~DBT");
    EXPECT_EQ(LayerBackupName("/m/signs.q&z"), "/m/~signs.q&z");
    EXPECT_EQ(RecordMapName("/m/parcels.qz&"), "/m/parcels.ils");
}

} // namespace

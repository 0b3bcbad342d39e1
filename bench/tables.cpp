// Drawing 5 * 10^4 contours linked to the records of a table, coloured by a
// thematic layer of five rules, into a 1920 x 1080 picture at the full
// extent, for an own-format, a dBASE and a Paradox table: milliseconds per
// frame and record seeks (the linked set's GotoRecord) per frame, beside the
// same frame without the thematic layer as a ratio measured in the same run.
// Also the reads of the table file per frame (runs of records or blocks
// while the draw holds its reads).

#include "bench/LinkedGrid.h"
#include "foundation/styleitems/TCINorm.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBOformItem.h"
#include "mapmodel/tables/TDBOformLayer.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TDataFile.h"
#include "mapmodel/tables/TableFieldValue.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/db/Table.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/tables/ThematicTables.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace linked_grid;

// The set of one table that counts its record seeks.
class CountingSet : public TDataBaseSet {
public:
    void GotoRecord(int32_t recordNumber) override
    {
        ++Seeks;
        TDataBaseSet::GotoRecord(recordNumber);
    }
    long Seeks = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::string folder = (std::filesystem::temp_directory_path() / "vorlan-bench-tables").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto start = std::chrono::steady_clock::now();
    BuildStore(folder);
    std::vector<ParcelRow> rows;
    for (int i = 0; i < CONTOURS; ++i)
        rows.push_back({KINDS[i % 6], std::to_string(i % 1000)});
    std::printf("store: %d linked contours built in %.1f s\n", CONTOURS, Seconds(start));

    TDBOformLayer::InstallStyleAnswer();
    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    int failures = 0;
    struct Kind {
        const char* Name;
        uint8_t Code;
    } kinds[] = {{"own .qz&", TABLE_KIND_OWN}, {"dBASE .dbf", TABLE_KIND_DBASE}, {"Paradox .db", TABLE_KIND_PARADOX}};
    for (const Kind& kind : kinds) {
        std::string tableFolder = folder + "/" + std::to_string(kind.Code);
        std::filesystem::create_directories(tableFolder);
        start = std::chrono::steady_clock::now();
        ParcelTable table = MakeParcelTable(tableFolder, kind.Code, rows);
        double built = Seconds(start);

        OneSetRegistry<CountingSet> registry;
        Switches().TableSets = &registry;
        {
            TMap map;
            map.SetStyleFile(Styles());
            auto owned = std::make_unique<TCADPolyLayer>(&map);
            TCADPolyLayer* layer = owned.get();
            layer->SetFileName(folder + "/parcels.&qz");
            layer->SetLayerStyleCode(AREA_STYLE);
            layer->SetLayerColor(0xFFFFFFFF);
            map.Add(std::move(owned));
            auto link = std::make_unique<TDBLink>(layer);
            link->SetFileName(table.FileName);
            MemoryStream bytes;
            link->SaveToStream(bytes);
            bytes.SetPosition(0);
            link->LoadFromStream(bytes);
            layer->Links().Add(std::move(link));
            auto thematic = std::make_unique<TDBOformLayer>(layer);
            thematic->Mode = DBOFORM_RULES;
            AddRules(*thematic, table.Name);
            TDBOformLayer* thematicLayer = thematic.get();
            layer->Add(std::move(thematic));

            // Best of the rounds: milliseconds and the seeks of that frame.
            // Reads of the table file in the frame.
            auto fileReads = [&]() -> long {
                if (TDataFile* file = registry.Set.DataFile())
                    return file->RecordFileReads();
                if (Table* engine = registry.Set.GetTable())
                    return engine->RecordFileReads();
                return -1;
            };
            long reads = 0;
            auto measure = [&](long& seeks) {
                double best = 1e9;
                for (int round = 0; round < ROUNDS; ++round) {
                    image.fill(Qt::white);
                    registry.Set.Seeks = 0;
                    long readsBefore = fileReads();
                    auto frameStart = std::chrono::steady_clock::now();
                    {
                        QPainter painter(&image);
                        QtCanvas canvas(painter);
                        TMapDrawParams params = FrameParams(&canvas);
                        layer->Draw(params);
                    }
                    best = std::min(best, Seconds(frameStart));
                    seeks = registry.Set.Seeks;
                    reads = readsBefore < 0 ? -1 : fileReads() - readsBefore;
                    if (layer->LastDrawError())
                        ++failures;
                }
                return best * 1000;
            };
            long seeks = 0;
            double themed = measure(seeks);
            long themedReads = reads;
            // The first rule's colour must be on the picture, or the rules
            // were never asked.
            QRgb ruleColor = qRgb(0x00, 0xA0, 0x00);
            bool coloured = false;
            for (int y = 0; y < HEIGHT && !coloured; ++y)
                for (int x = 0; x < WIDTH && !coloured; ++x)
                    coloured = (image.pixel(x, y) & 0xFFFFFF) == (ruleColor & 0xFFFFFF);
            if (!coloured)
                ++failures;
            thematicLayer->SetVisible(false);
            long plainSeeks = 0;
            double plain = measure(plainSeeks);
            std::printf("%-12s table built in %4.1f s; frame %7.1f ms, %ld record seeks per frame, %ld file reads "
                        "(without the thematic layer %6.1f ms, %ld seeks); thematic / plain %.2fx (goal <= 1.5x)\n",
                        kind.Name, built, themed, seeks, themedReads, plain, plainSeeks, themed / plain);
            map.FreeItems();
        }
        registry.Set.SetActive(false);
        Switches().TableSets = nullptr;
        ClearTableFieldCache();
    }
    std::filesystem::remove_all(folder);
    if (failures) {
        std::printf("%d frames had draw errors or no thematic colour\n", failures);
        return 1;
    }
    return 0;
}

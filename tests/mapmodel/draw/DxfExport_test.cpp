// DXF output of the element tree and of the contour and line layers: the
// exact text of a small export, the entity counter of the map and group
// walks, the access and rectangle tests, and a cross-check of a whole map's
// file with ezdxf (tests/checks/dxf_check.py).

#include "tests/mapmodel/store/StoreTestSupport.h"

#include "mapmodel/draw/DxfWriter.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/Exception.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/draw/DxfCheck.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The whole export rectangle used unless a test narrows it.
const TRectDouble WORLD{1e9, -1e9, 1e9, -1e9};

// Store files named `name` in the folder with the objects (store kind 0
// outlines or kind 1 segments).
std::string MakeStore(const std::string& folder, const std::string& name, uint16_t kind,
                      std::vector<TAMObject> objects)
{
    std::string fileName = folder + "/" + name + ".&qz";
    TTalvLayer store;
    store.CreateFiles(fileName, kind);
    for (TAMObject& object : objects)
        EXPECT_TRUE(store.AddObject(object, true));
    store.Close();
    return fileName;
}

// A layer of kind T on the store, opened, its extent kept as the map walk
// needs it.
template <class T>
std::unique_ptr<T> LayerOn(const std::string& fileName)
{
    auto layer = std::make_unique<T>(nullptr);
    layer->SetStorageMode(STORAGE_STORE);
    layer->SetFileName(fileName);
    layer->GetExtent();
    return layer;
}

std::unique_ptr<TCADPolyLayer> ContourLayer(const std::string& folder, const std::string& name,
                                            std::vector<TAMObject> objects)
{
    return LayerOn<TCADPolyLayer>(MakeStore(folder, name, STORE_OUTLINE, std::move(objects)));
}

// A square of side 10 map units with its lower left corner at (x, y), map units.
TAMObject Square(double x, double y, int32_t code = 0)
{
    return MakeOutline({{x * 100, y * 100}, {(x + 10) * 100, y * 100}, {(x + 10) * 100, (y + 10) * 100},
                        {x * 100, (y + 10) * 100}},
                       code);
}

std::string ReadText(const std::string& fileName)
{
    return ReadFileBytes(fileName);
}

// The DXF layer names of the file, one per POLYLINE, in order.
std::vector<std::string> PolylineLayers(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    std::vector<std::string> layers;
    for (size_t i = 0; i + 3 < lines.size(); i += 2)
        if (lines[i] == "0" && lines[i + 1] == "POLYLINE" && lines[i + 2] == "8")
            layers.push_back(lines[i + 3]);
    return layers;
}

const std::string FRAME_ONLY = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";

class AccessMaskScope {
public:
    explicit AccessMaskScope(int userLevel) : FOld(Switches().AccessMask) { SetAccessMask(userLevel); }
    ~AccessMaskScope() { Switches().AccessMask = FOld; }

private:
    decltype(Switches().AccessMask) FOld;
};

} // namespace

TEST(TCADPolyLayer, ExportsClosedPolylinesEastFirst)
{
    TempDir dir;
    TAMObject triangle = MakeOutline({{600000025, 40000050}, {600001000, 40000050}, {600001000, 40001000}});
    auto layer = ContourLayer(dir.Path(), "parcels", {triangle});
    std::string fileName = dir.Path() + "/out.dxf";
    layer->ExportDXF(fileName, WORLD, 500);

    std::string vertexTail = "\r\n30\r\n0.0\r\n";
    EXPECT_EQ(ReadText(fileName), "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
                                  "0\r\nPOLYLINE\r\n8\r\n0-parcels\r\n66\r\n1\r\n70\r\n1\r\n"
                                  "0\r\nVERTEX\r\n8\r\n0-parcels\r\n10\r\n400000.5\r\n20\r\n6000000.25" +
                                      vertexTail +
                                      "0\r\nVERTEX\r\n8\r\n0-parcels\r\n10\r\n400000.5\r\n20\r\n6000010" +
                                      vertexTail +
                                      "0\r\nVERTEX\r\n8\r\n0-parcels\r\n10\r\n400010\r\n20\r\n6000010" +
                                      vertexTail + "0\r\nSEQEND\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
}

TEST(TCADPolyLayer, ExportSkipsObjectsOutsideTheRectangleAndLayersOutsideScale)
{
    TempDir dir;
    auto layer = ContourLayer(dir.Path(), "parcels", {Square(0, 0), Square(100, 100), Square(0, 200)});
    std::string fileName = dir.Path() + "/out.dxf";
    // Only the first square meets X 0..50, Y 0..50 (borders touching count).
    layer->ExportDXF(fileName, TRectDouble{50, 10, 50, 0}, 500);
    EXPECT_EQ(PolylineLayers(ReadText(fileName)).size(), 1u);

    layer->SetMinScale(1000);
    layer->SetMaxScale(2000);
    layer->ExportDXF(fileName, WORLD, 500);
    EXPECT_EQ(ReadText(fileName), FRAME_ONLY);
}

TEST(TCADPolyLayer, ReadErrorEndsTheBlock)
{
    TempDir dir;
    std::string store = MakeStore(dir.Path(), "parcels", STORE_OUTLINE, {Square(0, 0), Square(0, 20), Square(0, 40)});
    // Block 0: the record count, then records of 8 header words and 4
    // points each; the second record's point count becomes 0.
    std::string dataName = dir.File("parcels.q&z");
    std::string data = ReadFileBytes(dataName);
    ASSERT_EQ(data.substr(0, 4), WordBytes({3}));
    data.replace(4 * (1 + 16 + OUT_COUNT), 4, WordBytes({0}));
    WriteFileBytes(dataName, data);

    auto layer = LayerOn<TCADPolyLayer>(store);
    std::string fileName = dir.File("out.dxf");
    layer->ExportDXF(fileName, WORLD, 500);
    EXPECT_EQ(PolylineLayers(ReadText(fileName)).size(), 1u);
}

TEST(TCADLineLayer, SegmentsOutsideTheRectangleAreSkipped)
{
    TempDir dir;
    // Rectangle X 0..100, Y 0..100 (hundredths 0..10000).
    std::string store = MakeStore(dir.Path(), "fences", STORE_SEGMENT,
                                  {MakeSegment(20000, 100, 30000, 200),   // both above top
                                   MakeSegment(-100, 100, -200, 200),     // both below bottom
                                   MakeSegment(100, 20000, 200, 30000),   // both right
                                   MakeSegment(100, -100, 200, -200),     // both left
                                   MakeSegment(-100, 500, 20000, 600),    // crosses the rectangle
                                   MakeSegment(500, -100, 600, 500)});    // one end inside
    auto layer = LayerOn<TCADLineLayer>(store);
    ASSERT_TRUE(layer->SegmentStore);
    std::string fileName = dir.Path() + "/out.dxf";
    layer->ExportDXF(fileName, TRectDouble{100, 0, 100, 0}, 500);
    std::string text = ReadText(fileName);
    EXPECT_EQ(PolylineLayers(text).size(), 2u);
    EXPECT_NE(text.find("10\r\n5\r\n20\r\n-1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("10\r\n6\r\n20\r\n200\r\n"), std::string::npos) << text;
}

TEST(TMap, ExportCounterSkipsHiddenAndCountsGroupsAfterTheirChildren)
{
    TempDir dir;
    TMap map;
    map.SetFileName(dir.Path() + "/city.map");
    auto group = std::make_unique<TMapGroup>(nullptr);
    group->Add(ContourLayer(dir.Path(), "a", {Square(0, 0)}));
    group->Add(ContourLayer(dir.Path(), "b", {Square(0, 0)}));
    map.Add(std::move(group));
    auto hidden = ContourLayer(dir.Path(), "hidden", {Square(0, 0)});
    hidden->SetVisible(false);
    map.Add(std::move(hidden));
    auto far = ContourLayer(dir.Path(), "far", {Square(5000, 5000)});
    map.Add(std::move(far));
    auto small = ContourLayer(dir.Path(), "small", {Square(0, 0)});
    small->SetMaxScale(100);
    map.Add(std::move(small));
    map.Add(ContourLayer(dir.Path(), "c", {Square(0, 0)}));
    map.GetExtent();

    std::string fileName = dir.Path() + "/out.dxf";
    map.ExportDXF(fileName, TRectDouble{100, -100, 100, -100}, 500);
    EXPECT_EQ(PolylineLayers(ReadText(fileName)), (std::vector<std::string>{"0-a", "1-b", "3-c"}));
}

TEST(TMapObj, ExportStartedOnAnElementTheUserMayNotSeeWritesOnlyTheFrame)
{
    AccessMaskScope access(0);
    TempDir dir;
    std::string fileName = dir.Path() + "/out.dxf";

    auto layer = ContourLayer(dir.Path(), "secret", {Square(0, 0)});
    layer->SetAccessLevel(2);
    layer->ExportDXF(fileName, WORLD, 500);
    EXPECT_EQ(ReadText(fileName), FRAME_ONLY);

    TMapGroup group(nullptr);
    group.Add(ContourLayer(dir.Path(), "open", {Square(0, 0)}));
    group.GetExtent();
    group.ExportDXF(fileName, WORLD, 500);
    EXPECT_EQ(PolylineLayers(ReadText(fileName)).size(), 1u);
    group.SetAccessLevel(3);
    group.ExportDXF(fileName, WORLD, 500);
    EXPECT_EQ(ReadText(fileName), FRAME_ONLY);
}

TEST(TMapObj, ExportIntoAMissingFolderRaisesTheInputOutputError)
{
    TempDir dir;
    TMapGroup group(nullptr);
    EXPECT_THROW(group.ExportDXF(dir.Path() + "/missing/out.dxf", WORLD, 500), EInOutError);
}

TEST(DxfWriter, LineBreaksInsideAValueBecomeBlanks)
{
    MemoryStream stream;
    DxfWriter out(stream, "x");
    out.WritePair(8, "a\r\n0\nEOF\rb");
    out.WritePair(1, "Дом");
    EXPECT_EQ(stream.Bytes(), "8\r\na  0 EOF b\r\n1\r\n\xC4\xEE\xEC\r\n");
}

// A small map of every entity kind these layers write, read back by ezdxf.
TEST(TMap, ExportedFileReadsBackInEzdxf)
{
    TempDir dir;
    TMap map;
    map.SetFileName(dir.Path() + "/city.map");
    // A plain square, and a square whose corner (10, 10) is rounded with a
    // radius of 3 map units.
    TAMObject rounded = MakeOutline({{0, 0}, {1000, 0}, {1000, 1000, 3}, {0, 1000}}, 5);
    map.Add(ContourLayer(dir.Path(), "участки", {Square(100, 200, 4), rounded}));
    std::string roads = MakeStore(dir.Path(), "roads", STORE_OUTLINE,
                                  {MakeOutline({{0, 0}, {500, 250}, {1000, 0}}, 7)});
    map.Add(LayerOn<TCADLineLayer>(roads));
    std::string fences = MakeStore(dir.Path(), "fences", STORE_SEGMENT, {MakeSegment(100, 200, 300, 400, 9)});
    map.Add(LayerOn<TCADLineLayer>(fences));
    map.GetExtent();

    std::string fileName = dir.Path() + "/out.dxf";
    map.ExportDXF(fileName, WORLD, 500);
    QJsonObject result = RunDxfCheck(fileName);
    EXPECT_EQ(result["audit_errors"].toArray().size(), 0) << ReadText(fileName);
    QJsonArray entities = result["entities"].toArray();
    ASSERT_EQ(entities.size(), 4);

    auto vertices = [](const QJsonValue& e) {
        std::vector<std::vector<double>> out;
        for (const QJsonValue& v : e.toObject()["vertices"].toArray())
            out.push_back({v.toArray()[0].toDouble(), v.toArray()[1].toDouble(), v.toArray()[2].toDouble()});
        return out;
    };
    struct Expected {
        const char* Layer;
        bool Closed;
    };
    const Expected expected[] = {{"0-участки", true}, {"0-участки", true}, {"1-roads", false}, {"2-fences", false}};
    for (int i = 0; i < 4; ++i) {
        QJsonObject e = entities[i].toObject();
        EXPECT_EQ(e["type"].toString().toStdString(), "POLYLINE");
        EXPECT_EQ(e["layer"].toString().toStdString(), expected[i].Layer) << i;
        EXPECT_EQ(e["closed"].toBool(), expected[i].Closed) << i;
    }
    EXPECT_EQ(vertices(entities[0]), (std::vector<std::vector<double>>{
                                         {200, 100, 0}, {200, 110, 0}, {210, 110, 0}, {210, 100, 0}}));
    EXPECT_EQ(vertices(entities[2]), (std::vector<std::vector<double>>{{0, 0, 0}, {2.5, 5, 0}, {0, 10, 0}}));
    EXPECT_EQ(vertices(entities[3]), (std::vector<std::vector<double>>{{2, 1, 0}, {4, 3, 0}}));

    // The rounded corner is written as its fillet: more points, none at the
    // corner itself, all within the square.
    auto filleted = vertices(entities[1]);
    EXPECT_GT(filleted.size(), 6u);
    for (const auto& v : filleted) {
        EXPECT_FALSE(v[0] == 10 && v[1] == 10);
        EXPECT_LE(v[0], 10);
        EXPECT_LE(v[1], 10);
    }
}

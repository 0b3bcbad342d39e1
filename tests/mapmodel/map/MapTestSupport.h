#pragma once
// Stand-ins shared by the map model tests: a layer kind with the contour
// layer's settings record (mode, file name for modes 2 and 3, style code),
// registered for the time of a test; a linked-table registry and dataset
// tree that record what the links ask of them.

#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapLayer.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class Canvas;

// The draw request of the layer render tests: map units 0..100 in X and Y
// on a 200 × 200 device.
inline TMapDrawParams SquareViewParams(Canvas* dc, double viewScale, int pass)
{
    TMapDrawParams p;
    p.DC = dc;
    p.Frame = TRectDouble{100, 0, 100, 0};
    p.x2 = 200;
    p.y2 = 200;
    p.ViewScale = viewScale;
    p.Pass = pass;
    return p;
}

class TTestContourLayer : public TMapLayer {
public:
    explicit TTestContourLayer(TMapObj* owner);
    std::unique_ptr<TObjList> Create() const override { return std::make_unique<TTestContourLayer>(nullptr); }
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    std::string GetKindName() override { return "Контура"; }
    int32_t GetLayerStyleCode() override { return StyleCode; }

    uint16_t Mode = 2;
    int32_t StyleCode = 199999;
    // Makes SaveHeader fail once the element header is written.
    static bool FailSave;
};

// Registers the stand-in for item type 3 / list code 0xF005 and puts back
// what was registered before when it goes.
class ScopedTestKind {
public:
    ScopedTestKind();
    ~ScopedTestKind();
    ScopedTestKind(const ScopedTestKind&) = delete;
    ScopedTestKind& operator=(const ScopedTestKind&) = delete;

private:
    std::optional<MapItemClass> FPrevious;
};

class FakeTableSet : public LinkedTableSet {
public:
    std::string DisplayName() const override { return Display; }
    void SetDisplayName(const std::string& name) override { Display = name; }
    void SetModified(bool modified) override { Modified = modified; }
    bool IsActive() const override { return Active; }
    void SetActive(bool active) override { Active = active; }
    void AttachDataFile(const std::string& fileName) override { FileName = fileName; }
    void GotoRecord(int32_t recordNumber) override { Record = recordNumber; }
    bool HasField(const std::string& fieldName) const override;
    std::string GetFieldTextByName(const std::string& fieldName) override;

    std::string FileName;
    std::string Display;
    bool Modified = false;
    bool Active = false;
    int32_t Record = 0;
    int RefCount = 0;
    // Rows by record number: field name → text.
    std::map<int32_t, std::map<std::string, std::string>> Rows;
    std::vector<std::string> Fields;
};

class FakeTableRegistry : public LinkedTableRegistry {
public:
    // Installs itself as the program's registry and removes itself again.
    FakeTableRegistry();
    ~FakeTableRegistry() override;
    LinkedTableSet* AcquireSet(const std::string& fileName, TMapLayer* layer) override;
    void ReleaseSet(LinkedTableSet* set, TMapLayer* layer) override;

    std::map<std::string, std::unique_ptr<FakeTableSet>> Sets;
    int Acquired = 0;
    int Released = 0;
};

class FakeDataSet : public MapDataSet {
public:
    void AddLayer(TMapLayer* layer) override;
    void RemoveLayer(TMapLayer* layer) override;
    int ViewFormCount() const override { return Forms; }
    std::vector<TMapLayer*> Layers;
    int Forms = 0;
};

class FakeDataSetTree : public MapDataSetTree {
public:
    FakeDataSetTree();
    ~FakeDataSetTree() override;
    MapDataSet* FindDataSet(const std::string& fullName) override;
    std::map<std::string, FakeDataSet> DataSets;
};

// The whole map file of a map, and a map loaded from such bytes.
std::string MapFileBytes(TMap& map);
std::unique_ptr<TMap> LoadMapBytes(const std::string& bytes);

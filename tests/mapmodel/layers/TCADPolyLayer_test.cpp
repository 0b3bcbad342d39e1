#include "mapmodel/layers/TCADPolyLayer.h"

#include "foundation/geometry/TMatrix3D.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TImpFile.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/store/TSelectGroupList.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileSystem.h"
#include "tests/mapmodel/layers/LayerEditTestSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestProgress.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

using ContourStore = LayerOnStore<TCADPolyLayer>;

Points Square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// Random outline of `n` vertices around (x, y), hundredths exact.
Points RandomOutline(std::mt19937& rng, int n)
{
    std::uniform_int_distribution<int> centre(-2000000, 2000000);
    std::uniform_int_distribution<int> offset(-5000, 5000);
    std::uniform_int_distribution<int> arc(0, 9);
    int cx = centre(rng), cy = centre(rng);
    Points points;
    for (int i = 0; i < n; ++i)
        points.push_back({(cx + offset(rng)) / 100.0, (cy + offset(rng)) / 100.0, arc(rng) == 0 ? 1.5 : 0.0});
    return points;
}

// Editing through the layer keeps its store equal to a plain model: every
// step (add, delete, replace, update, reopen) is followed by a full read of
// the layer, and objects to change are found afresh by their code, as the
// editing tools do. Now and then a locator kept from an earlier step is used:
// it must delete its own object or be refused, never delete another one.
TEST(TCADPolyLayer, EditingKeepsStoreEqualToModel)
{
    ContourStore s;
    TCADPolyLayer& layer = *s.layer;
    std::map<int32_t, Points> model;
    std::mt19937 rng(20261217);
    int32_t nextCode = 1;
    TEditObjPtr stale;
    int32_t staleCode = 0;
    int refusedStale = 0;

    auto pick = [&]() -> int32_t {
        auto it = model.begin();
        std::advance(it, std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng));
        return it->first;
    };
    for (int step = 0; step < 300; ++step) {
        int op = std::uniform_int_distribution<int>(0, 9)(rng);
        // Large outlines now and then fill blocks quickly and force splits.
        int n = std::uniform_int_distribution<int>(0, 7)(rng) == 0 ? std::uniform_int_distribution<int>(300, 900)(rng)
                                                                  : std::uniform_int_distribution<int>(3, 30)(rng);
        if (model.empty() || op < 4) {
            Points points = RandomOutline(rng, n);
            auto obj = NewObj(EDIT_CONTOUR, points, nextCode);
            layer.AddObject(*obj);
            model[nextCode++] = points;
        } else if (op < 6) {
            int32_t code = pick();
            TEditObjPtr obj = layer.FindByCode(code);
            ASSERT_TRUE(obj) << code;
            layer.DeleteObject(*obj);
            model.erase(code);
        } else if (op < 8) {
            int32_t code = pick();
            TEditObjPtr obj = layer.FindByCode(code);
            ASSERT_TRUE(obj) << code;
            if (!stale) {
                stale = layer.FindByCode(code);
                staleCode = code;
            }
            Points points = RandomOutline(rng, n);
            obj->ClearPoints();
            for (const Pt& p : points)
                obj->AddArcPoint(p.X, p.Y, p.Arc);
            if (op == 6)
                layer.ReplaceObject(*obj);
            else
                layer.UpdateObject(*obj);
            model[code] = points;
        } else if (op == 8 && stale) {
            try {
                layer.DeleteObject(*stale);
                model.erase(staleCode);
            } catch (const ESaveLayer& e) {
                EXPECT_STREQ(e.what(), MSG_STALE_LOCATOR);
                ++refusedStale;
            }
            stale.reset();
        } else {
            layer.Close();
            layer.Open();
            ASSERT_TRUE(layer.HasOpenStore());
        }
        ASSERT_EQ(ContentOf(layer), model) << "step " << step;
        ASSERT_EQ(layer.GetObjectCount(), int32_t(model.size()));
    }
    EXPECT_GT(layer.GetBlockCount(), 2) << "the sequence should split blocks";
    EXPECT_GT(refusedStale, 0) << "the sequence should meet stale locators";

    // A fresh layer on the same files reads the same objects.
    TCADPolyLayer again(nullptr);
    again.SetFileName(layer.GetFileName());
    EXPECT_EQ(ContentOf(again), model);
}

TEST(TCADPolyLayer, FoundObjectCarriesLocatorPointsAndCard)
{
    ContourStore s;
    auto obj = NewObj(EDIT_CONTOUR, {{1, 2}, {3, 4.25, 0.5}, {5, 1}}, 77);
    obj->SetCardKept(true);
    obj->GetDBViewData().CardDX = 120;
    obj->GetDBViewData().CardAngle = 450000;
    s.layer->AddObject(*obj);

    TEditObjPtr found = s.layer->FindByCode(77);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Kind(), EDIT_CONTOUR);
    EXPECT_EQ(PointsOf(*found), (Points{{1, 2}, {3, 4.25, 0.5}, {5, 1}}));
    ASSERT_TRUE(found->Locator());
    EXPECT_EQ(found->Locator()->Layer, s.layer.get());
    EXPECT_EQ(found->GetObjectCode(), 77);
    EXPECT_TRUE(found->GetCardKept());
    EXPECT_EQ(found->GetDBViewData().CardDX, 120);
    EXPECT_EQ(found->GetDBViewData().CardAngle, 450000);
    EXPECT_EQ(found->Current(), 0);

    // The locator of the added object names the record just written.
    ASSERT_TRUE(obj->Locator());
    EXPECT_EQ(obj->Locator()->Block, found->Locator()->Block);
    EXPECT_EQ(obj->Locator()->Index, found->Locator()->Index);
    EXPECT_EQ(obj->Locator()->Layer, s.layer.get());
}

// Inside mode for FindFirstAt, outline with the closing segment for the Ex
// finds; FindNextAtEx with another point or tolerance starts anew.
TEST(TCADPolyLayer, FindModes)
{
    ContourStore s;
    TCADPolyLayer& layer = *s.layer;
    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0, 10), 1));
    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(2, 2, 10), 2));

    struct Case {
        const char* Name;
        double X, Y, T;
        std::vector<int32_t> Codes;
    };
    auto codesOf = [](TEditObjPtr obj, auto next) {
        std::vector<int32_t> codes;
        for (; obj; obj = next())
            codes.push_back(obj->GetObjectCode());
        return codes;
    };
    const Case insideCases[] = {
        {"inside both", 5, 5, 0.5, {1, 2}},
        {"inside near the closing segment", 0.2, 1, 0.1, {1}},
        {"outside near the closing segment", -0.2, 1, 0.1, {}},
    };
    for (const Case& c : insideCases)
        EXPECT_EQ(codesOf(layer.FindFirstAt(c.X, c.Y, c.T, 500), [&] { return layer.FindNextAt(); }), c.Codes)
            << c.Name;
    const Case outlineCases[] = {
        {"inside, away from the outlines", 5, 5, 0.5, {}},
        {"near the closing segment", 0.2, 1, 0.5, {1}},
        {"outside within tolerance of the closing segment", -0.2, 1, 0.5, {1}},
    };
    for (const Case& c : outlineCases)
        EXPECT_EQ(codesOf(layer.FindFirstAtEx(c.X, c.Y, c.T), [&] { return layer.FindNextAtEx(c.X, c.Y, c.T); }),
                  c.Codes)
            << c.Name;

    // The remembered query; a changed tolerance restarts at the first hit.
    TEditObjPtr first = layer.FindFirstAtEx(2, 5, 0.5);
    ASSERT_TRUE(first);
    EXPECT_EQ(layer.QueryX, 2);
    EXPECT_EQ(layer.QueryTolerance, 0.5);
    TEditObjPtr restarted = layer.FindNextAtEx(2, 5, 0.6);
    ASSERT_TRUE(restarted);
    EXPECT_EQ(restarted->GetObjectCode(), first->GetObjectCode());
}

TEST(TCADPolyLayer, SnappingFillsFoundObject)
{
    ContourStore s;
    s.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0, 10), 5));
    TEditObjPtr found;
    std::optional<TDblPoint> p = s.layer->FindNearestVertex(found, 10.3, 9.8, 1, 500);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->X, 10);
    EXPECT_DOUBLE_EQ(p->Y, 10);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetObjectCode(), 5);
    EXPECT_EQ(found->Current(), 2);
    EXPECT_FALSE(s.layer->FindNearestVertex(found, 20, 20, 1, 500));

    TEditObjPtr walk;
    std::optional<TDblPoint> q = s.layer->FindNearestOnOutline(walk, 5, 10.2, 0.5, 500);
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->X, 5, 1e-9);
    EXPECT_NEAR(q->Y, 10, 1e-9);
    EXPECT_FALSE(walk);
}

// An iteration over a store whose first block is empty still returns the
// objects of the later blocks.
TEST(TCADPolyLayer, IterationPassesEmptyBlocks)
{
    ContourStore s;
    s.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(100, 0, 1), 9));
    // The split key lies above the only record: it moves to the new lower
    // block and block 0 stays empty.
    s.layer->Store()->SplitBlock(0, 1000000);
    ASSERT_EQ(s.layer->Store()->Count(), 2);
    auto objects = ObjectsOf(*s.layer);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].first, 9);
}

TEST(TCADPolyLayer, SelectInRectModes)
{
    ContourStore s;
    TCADPolyLayer& layer = *s.layer;
    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(1, 1, 2), 1));   // wholly inside
    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(8, 8, 4), 2));   // one corner inside
    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(20, 20, 2), 3)); // outside
    TRectDouble rect{10, 0, 10, 0};

    EXPECT_EQ(layer.SelectInRect(rect, 0), 1);
    EXPECT_EQ(layer.SelectedCount(), 1);
    layer.ClearSelection();
    EXPECT_EQ(layer.SelectInRect(rect, 1), 2);
    EXPECT_EQ(layer.SelectedCount(), 2);

    layer.DeleteSelected();
    EXPECT_EQ(layer.SelectedCount(), 0);
    auto content = ContentOf(layer);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content.begin()->first, 3);
}

// A read error inside a block leaves that block as it was: committing the
// partial copy would lose every record after the damaged one.
TEST(TCADPolyLayer, DeleteSelectedLeavesDamagedBlockUnchanged)
{
    ContourStore s;
    TCADPolyLayer& layer = *s.layer;
    for (int i = 0; i < 3; ++i)
        layer.AddObject(*NewObj(EDIT_CONTOUR, Square(i * 3, 0, 1), i + 1));
    std::string data = s.layer->Store()->DataFileName();
    layer.Close();
    // The size word of the third record (after two of 8 + 8 words) runs
    // past the block.
    std::string bytes = ReadFileBytes(data);
    std::string before = bytes;
    int32_t word = 1 + 16 + 16;
    int32_t huge = 9000;
    std::memcpy(bytes.data() + word * 4, &huge, 4);
    WriteFileBytes(data, bytes);
    layer.Open();

    EXPECT_EQ(layer.SelectInRect(TRectDouble{100, -100, 100, -100}, 0), 2);
    layer.DeleteSelected();
    EXPECT_EQ(ReadFileBytes(data).substr(0, 4), bytes.substr(0, 4)) << "record count kept";
    EXPECT_EQ(ReadFileBytes(data), bytes);
}

// The selection names records by position; once the store changes or
// reopens, a delete of the old selection must not remove other objects.
TEST(TCADPolyLayer, SelectionForgottenWhenStoreChangesOrReopens)
{
    ContourStore s;
    TCADPolyLayer& layer = *s.layer;
    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0, 1), 1));
    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(5, 5, 1), 2));
    TRectDouble first{2, -1, 2, -1};

    ASSERT_EQ(layer.SelectInRect(first, 0), 1);
    TEditObjPtr one = layer.FindByCode(1);
    layer.DeleteObject(*one);
    EXPECT_EQ(layer.SelectedCount(), 0);
    layer.DeleteSelected();
    EXPECT_EQ(ContentOf(layer).count(2), 1u);

    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0, 1), 3));
    ASSERT_EQ(layer.SelectInRect(first, 0), 1);
    // Another program rewrote the store: the next operation reopens it.
    ASSERT_TRUE(SetFileModTime(layer.LocalFileName(), 1000000000));
    layer.DeleteSelected();
    EXPECT_EQ(ContentOf(layer).size(), 2u);
    EXPECT_EQ(layer.SelectionGroup().EntryCount(), 0);
}

TEST(TCADPolyLayer, EditingRefusals)
{
    ContourStore s;
    TCADPolyLayer& layer = *s.layer;
    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0, 1), 1));
    auto content = ContentOf(layer);

    // Never stored: refused, nothing dereferenced or deleted.
    auto fresh = NewObj(EDIT_CONTOUR, Square(0, 0, 1));
    EXPECT_THROW(layer.DeleteObject(*fresh), ESaveLayer);
    EXPECT_THROW(layer.ReplaceObject(*fresh), ESaveLayer);
    EXPECT_THROW(layer.UpdateObject(*fresh), ESaveLayer);

    // Found in another layer.
    ContourStore other("other");
    other.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0, 1), 1));
    TEditObjPtr foreign = other.layer->FindByCode(1);
    EXPECT_EQ(MessageOf([&] { layer.ReplaceObject(*foreign); }), "Несовпадение слоя объекта");
    EXPECT_EQ(ContentOf(layer), content);

    // A layer without a file.
    TCADPolyLayer closed(nullptr);
    closed.SetName("Пусто");
    EXPECT_EQ(MessageOf([&] { closed.AddObject(*fresh); }), "Слой Пусто не открыт!");
}

// Replace checks what the add could refuse before it deletes, and puts the
// original back when the add still fails: never lost, never doubled.
TEST(TCADPolyLayer, ReplaceNeverLosesTheObject)
{
    ContourStore s;
    TCADPolyLayer& layer = *s.layer;
    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0, 1), 1));
    layer.AddObject(*NewObj(EDIT_CONTOUR, Square(3, 3, 1), 2));
    auto content = ContentOf(layer);

    auto replaceWith = [&](const Points& points) {
        TEditObjPtr obj = layer.FindByCode(1);
        obj->ClearPoints();
        for (const Pt& p : points)
            obj->AddArcPoint(p.X, p.Y, p.Arc);
        layer.ReplaceObject(*obj);
        return obj;
    };

    Points tooLarge;
    for (int i = 0; i < 2000; ++i)
        tooLarge.push_back({i / 100.0, 1, 0.5});
    struct Case {
        const char* Name;
        Points NewPoints;
        const char* Message;
    } cases[] = {
        {"too large for a block", tooLarge, MSG_OBJECT_TOO_LARGE},
        {"coordinate out of range", {{0, 0}, {3e7, 0}, {0, 1}}, MSG_COORDINATE_RANGE},
        {"no points", {}, MSG_OBJECT_NO_POINTS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageOf([&] { replaceWith(c.NewPoints); }), c.Message) << c.Name;
        EXPECT_EQ(ContentOf(layer), content) << c.Name;
    }

    // Over the point limit the user is told and nothing changes; the object
    // is still where its locator says.
    RecordingUi ui;
    Points tooMany;
    for (int i = 0; i < 4000; ++i)
        tooMany.push_back({i / 100.0, 0});
    TEditObjPtr kept = replaceWith(tooMany);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Слишком много точек!\n4000");
    EXPECT_EQ(ContentOf(layer), content);
    EXPECT_EQ(layer.FindByCode(1)->Locator()->Index, kept->Locator()->Index);

    // A read-only store refuses before anything is deleted.
    layer.Close();
    {
        UnwritableFile lockDirectory(layer.LocalFileName());
        if (!lockDirectory.Ok())
            GTEST_SKIP() << "file system refuses to make the file unwritable";
        layer.Open();
        ASSERT_TRUE(layer.IsReadOnly());
        TEditObjPtr obj = layer.FindByCode(2);
        EXPECT_THROW(layer.ReplaceObject(*obj), ESaveLayer);
        EXPECT_THROW(layer.DeleteSelected(), ESaveLayer);
        layer.Close();
    }
    layer.Open();
    EXPECT_EQ(ContentOf(layer), content);
}

TEST(TCADPolyLayer, TransformsIntoAnotherLayer)
{
    ContourStore source;
    source.layer->AddObject(*NewObj(EDIT_CONTOUR, {{1, 2}, {3, 4, 0.25}, {5, 0}}, 1));
    source.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(-10, 20, 2), 2));
    ContourStore target("target");
    target.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(50, 50, 1), 99));

    // X' = 2X + 1·Y + 10, Y' = 0·X + 3Y - 5.
    source.layer->TransformAffine(*target.layer, 2, 0, 1, 3, 10, -5);
    auto result = ContentOf(*target.layer);
    ASSERT_EQ(result.size(), 2u) << "the target's old objects are gone";
    EXPECT_EQ(result[1], (Points{{14, 1}, {20, 7, 0.25}, {20, -5}}));

    // A rotation by 90 degrees maps (1, 0) to (0, 1).
    TMatrix3D rotation;
    rotation.SetRotation(std::acos(-1.0) / 2);
    source.layer->TransformByMatrix(*target.layer, rotation);
    result = ContentOf(*target.layer);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1], (Points{{-2, 1}, {-4, 3, 0.25}, {0, 5}}));
    EXPECT_EQ(source.layer->GetObjectCount(), 2);
}

// The target's new store would empty the source first.
TEST(TCADPolyLayer, TransformOntoItselfRefused)
{
    ContourStore s;
    s.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0, 1), 1));
    TCADPolyLayer sameFile(nullptr);
    sameFile.SetFileName(s.dir.Path() + "/./plots.&qz");
    for (TCADPolyLayer* target : {s.layer.get(), &sameFile}) {
        EXPECT_EQ(MessageOf([&] { s.layer->TransformAffine(*target, 1, 0, 0, 1, 5, 5); }), MSG_TRANSFORM_ONTO_ITSELF);
        EXPECT_EQ(s.layer->GetObjectCount(), 1);
    }
}

TEST(TCADPolyLayer, AppendImportExportRoundTrips)
{
    RecordingUi ui;
    ContourStore a("a");
    for (int i = 0; i < 5; ++i)
        a.layer->AddObject(*NewObj(EDIT_CONTOUR, {{i * 1.5, 2}, {i + 0.25, 3.75, 1.25}, {i - 2.0, 1}}, i + 1));
    auto content = ContentOf(*a.layer);

    ContourStore b("b");
    b.layer->AppendFile(a.layer->LocalFileName());
    EXPECT_EQ(ContentOf(*b.layer), content);

    std::string exchange = a.dir.File("a.txt");
    a.layer->ExportFile(exchange);
    ContourStore c("c");
    c.layer->ImportFile(exchange);
    // The exchange file carries no fillet radii.
    auto withoutArcs = content;
    for (auto& [code, points] : withoutArcs)
        for (Pt& p : points)
            p.Arc = 0;
    EXPECT_EQ(ContentOf(*c.layer), withoutArcs);

    // Onto itself, however the name is written.
    for (const std::string& name : {a.layer->LocalFileName(), a.dir.Path() + "/./a.q&z"}) {
        ui.Messages.clear();
        a.layer->AppendFile(name);
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text, MSG_APPEND_ONTO_ITSELF);
        EXPECT_EQ(ContentOf(*a.layer), content);
    }

    TCADPolyLayer closed(nullptr);
    closed.SetName("Пусто");
    ui.Messages.clear();
    closed.ImportFile(exchange);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Нельзя открыть слой Пусто!");
}

// A dataset of the tree whose records carry the given record codes; it
// counts what the export asks of it.
class CodeDataSet : public MapDataSet {
public:
    void AddLayer(TMapLayer*) override {}
    void RemoveLayer(TMapLayer*) override {}
    int ViewFormCount() const override { return 0; }
    bool GetActive() const override { return Active; }
    void SetActive(bool active) override
    {
        ++Opens;
        Active = active && CanOpen;
    }
    int32_t GetRecordCount() override { return Active ? int32_t(Codes.size()) : -1; }
    void First() override
    {
        Position = 0;
        WalkedWithControlsOn |= Disabled == Enabled;
    }
    void Next() override
    {
        if (Position < Codes.size())
            ++Position;
    }
    bool GetEof() override { return !Active || Position >= Codes.size(); }
    int32_t GetRecordCode() override { return GetEof() ? -1 : Codes[Position]; }
    void DisableControls() override { ++Disabled; }
    void EnableControls() override { ++Enabled; }

    std::vector<int32_t> Codes;
    size_t Position = 0;
    bool Active = false;
    bool CanOpen = true;
    int Opens = 0;
    int Disabled = 0;
    int Enabled = 0;
    bool WalkedWithControlsOn = false;
};

class CodeDataSetTree : public MapDataSetTree {
public:
    CodeDataSetTree() { Switches().DataSets = this; }
    ~CodeDataSetTree() override { Switches().DataSets = nullptr; }
    MapDataSet* FindDataSet(const std::string& fullName) override
    {
        return fullName == "База.Участки" ? &Set : nullptr;
    }
    CodeDataSet Set;
};

// Code and points (hundredths) of every object of an exchange file, read
// back by the exchange file's own reader.
std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>> ExchangeObjects(const std::string& name)
{
    std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>> result;
    TImpFile file;
    file.Open(name, IMP_READ);
    while (std::unique_ptr<TAMObject> object = file.ReadObject()) {
        EXPECT_EQ(object->Kind(), STORE_OUTLINE);
        std::vector<std::pair<int32_t, int32_t>> points;
        for (int i = 0; i < object->GetStoredPointCount(); ++i)
            points.emplace_back(int32_t(std::lround(object->GetX(i))), int32_t(std::lround(object->GetY(i))));
        result.emplace_back(object->GetCode(), points);
    }
    return result;
}

struct LinkedContours {
    LinkedContours()
    {
        for (int32_t code : {1, 2, 3, 4, 5})
            s.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(code * 10, 0.25, 1), code));
        s.layer->Links().SetDataSetLink(true);
        s.layer->Links().SetDataSetName("База.Участки");
    }
    CodeDataSetTree tree;
    ContourStore s;
    std::string name = s.dir.File("linked.txt");
};

std::vector<std::pair<int32_t, int32_t>> SquareHundredths(int32_t code)
{
    return {{code * 1000, 25}, {code * 1000 + 100, 25}, {code * 1000 + 100, 125}, {code * 1000, 125}};
}

// One object per record whose object is found, in the order of the records;
// records without an object, with an unset code (0) or no code (-1) write
// nothing but still count in the progress. A closed dataset is opened, its
// controls kept still for the walk.
TEST(TCADPolyLayer, ExportLinkedObjectsWritesTheRecordsObjects)
{
    RecordingUi ui;
    TestProgress progress;
    TestProgressScope scope(progress);
    LinkedContours c;
    c.s.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0, 2))); // no code
    c.tree.Set.Codes = {4, 77, 2, 0, -1, 4};
    c.s.layer->ExportLinkedObjects(c.name);

    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(c.tree.Set.Opens, 1);
    EXPECT_EQ(c.tree.Set.Disabled, 1);
    EXPECT_EQ(c.tree.Set.Enabled, 1);
    EXPECT_FALSE(c.tree.Set.WalkedWithControlsOn);
    EXPECT_EQ(ExchangeObjects(c.name), (std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>>{
                                           {4, SquareHundredths(4)}, {2, SquareHundredths(2)}, {4, SquareHundredths(4)}}));
    EXPECT_EQ(progress.Caption, "Экспорт данных из слоя Участки");
    EXPECT_EQ(progress.Text, "Создание файла " + c.name);
    EXPECT_TRUE(progress.AbortVisible);
    EXPECT_EQ(progress.Min, 0);
    EXPECT_EQ(progress.Max, 6);
    EXPECT_EQ(progress.Positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(progress.MessagesProcessed, 6);
    EXPECT_EQ(progress.Ends, 1);
    // The store's data file is left as the export found it.
    EXPECT_FALSE(c.s.layer->Store()->DataOpen());

    // Codes that no stored object carries: an exchange file without objects.
    c.tree.Set.Codes = {40, 41};
    c.s.layer->ExportLinkedObjects(c.name);
    EXPECT_TRUE(FileExists(c.name));
    EXPECT_TRUE(ExchangeObjects(c.name).empty());
    EXPECT_EQ(c.tree.Set.Opens, 1); // already open
}

// "Прервать" ends the walk; what was written stays.
TEST(TCADPolyLayer, ExportLinkedObjectsStopsOnAbort)
{
    RecordingUi ui;
    TestProgress progress;
    progress.StopAtPoll = 2;
    TestProgressScope scope(progress);
    LinkedContours c;
    c.tree.Set.Codes = {5, 3, 1, 2};
    c.s.layer->ExportLinkedObjects(c.name);
    auto objects = ExchangeObjects(c.name);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].first, 5);
    EXPECT_EQ(objects[1].first, 3);
    EXPECT_EQ(progress.Ends, 1);
    EXPECT_EQ(c.tree.Set.Disabled, c.tree.Set.Enabled);
}

// Without a store or a dataset link: the error box; a dataset missing from
// the tree, without records or one that does not open: the warning. No file
// is written in either case.
TEST(TCADPolyLayer, ExportLinkedObjectsRefusals)
{
    RecordingUi ui;
    {
        ContourStore s;
        s.layer->ExportLinkedObjects(s.dir.File("linked.txt"));
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
        EXPECT_EQ(ui.Messages[0].Text, "Нельзя открыть слой Участки!");
        EXPECT_FALSE(FileExists(s.dir.File("linked.txt")));
    }
    struct Case {
        const char* DataSetName;
        std::vector<int32_t> Codes;
        bool CanOpen;
        MessageKind Kind;
        std::string Text;
    };
    for (const Case& k : {Case{"База.Другой", {1}, true, MessageKind::Warning, "Нет записей в БД!"},
                          Case{"База.Участки", {}, true, MessageKind::Warning, "Нет записей в БД!"},
                          Case{"База.Участки", {1}, false, MessageKind::Warning, "Нет записей в БД!"}}) {
        ui.Messages.clear();
        LinkedContours c;
        c.s.layer->Links().SetDataSetName(k.DataSetName);
        c.tree.Set.Codes = k.Codes;
        c.tree.Set.CanOpen = k.CanOpen;
        c.s.layer->ExportLinkedObjects(c.name);
        ASSERT_EQ(ui.Messages.size(), 1u) << k.DataSetName;
        EXPECT_EQ(ui.Messages[0].Kind, k.Kind);
        EXPECT_EQ(ui.Messages[0].Text, k.Text);
        EXPECT_FALSE(FileExists(c.name));
    }
}

TEST(TCADPolyLayer, ClearAndOpenFileQuestions)
{
    RecordingUi ui;
    ContourStore s;
    s.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(0, 0, 1), 1));
    ui.Answers = {DialogResult::Cancel};
    EXPECT_FALSE(s.layer->ClearObjects(true));
    EXPECT_EQ(s.layer->GetObjectCount(), 1);
    EXPECT_EQ(ui.Questions.back(), "Удалить данные из слоя Участки?");
    EXPECT_TRUE(s.layer->ClearObjects(true));
    EXPECT_EQ(s.layer->GetObjectCount(), 0);

    TCADPolyLayer layer(nullptr);
    std::string name = s.dir.File("new.&qz");
    ui.Answers = {DialogResult::Cancel};
    layer.OpenFile(name);
    EXPECT_EQ(ui.Questions.back(), "Создать новый слой?\r" + name);
    EXPECT_FALSE(layer.StoreOpen());
    EXPECT_FALSE(FileExists(name));
    layer.OpenFile(name);
    EXPECT_TRUE(layer.StoreOpen());
    EXPECT_TRUE(FileExists(name));
    EXPECT_FALSE(layer.IsReadOnly());
}

TEST(TCADPolyLayer, ExtentAndCountsFollowTheStore)
{
    TCADPolyLayer missing(nullptr);
    missing.SetFileName("/nonexistent/folder/x.&qz");
    TRectDouble unbounded = missing.GetExtent();
    EXPECT_EQ(unbounded.TopX, 1.7e307);
    EXPECT_EQ(unbounded.BottomX, -1.7e307);
    EXPECT_EQ(missing.GetBlockCount(), 0);
    EXPECT_EQ(missing.GetObjectCount(), 0);
    EXPECT_TRUE(missing.IsReadOnly());

    ContourStore s;
    s.layer->AddObject(*NewObj(EDIT_CONTOUR, Square(-3, 4, 10), 1));
    TRectDouble extent = s.layer->GetExtent();
    EXPECT_EQ(extent.TopX, 7);
    EXPECT_EQ(extent.BottomX, -3);
    EXPECT_EQ(extent.RightY, 1.7e307);
    EXPECT_EQ(extent.LeftY, -1.7e307);
    EXPECT_EQ(s.layer->GetBlockCount(), 1);
}

} // namespace

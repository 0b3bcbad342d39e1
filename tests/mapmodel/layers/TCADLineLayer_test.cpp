/*
 * Checks how a line layer edits, transforms, searches and selects, chiefly over a store of
 * segments, where a polyline is split into records of two points. Most tests add lines through the
 * layer and read the records back as whole numbers, so that splitting, order and codes can be
 * compared exactly. The locator ties them together: adding or finding an object sets it, and
 * deleting or replacing depends on it. The last tests cover the refusal texts and the extent of a
 * hidden store.
 */
#include "mapmodel/layers/TCADLineLayer.h"

#include "foundation/geometry/TMatrix3D.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/TTalvLayer.h"
#include "tests/mapmodel/layers/LayerEditTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using LineStore = LayerOnStore<TCADLineLayer>;

// Segments as (X1, Y1, X2, Y2, code) read straight from the store.
struct Seg {
    // Coordinates are in hundredths of the layer's units, so a vertex at (1, 2) reads as 100, 200.
    int32_t X1, Y1, X2, Y2, Code;
    friend bool operator==(const Seg&, const Seg&) = default;
};

std::vector<Seg> SegmentsOf(TCADLineLayer& layer)
{
    std::vector<Seg> segments;
    // FindNextObject takes no argument: the walk goes on from a position kept by the layer, in
    // store order.
    for (TEditObjPtr obj = layer.FindFirstObject(); obj; obj = layer.FindNextObject()) {
        EXPECT_EQ(obj->Count(), 2);
        // Adding 0.5 before the cast rounds to the nearest whole number for coordinates of zero or
        // more, so 2.9999999 gives 300 and not 299.
        segments.push_back({int32_t(obj->GetX(0) * 100 + 0.5), int32_t(obj->GetY(0) * 100 + 0.5),
                            int32_t(obj->GetX(1) * 100 + 0.5), int32_t(obj->GetY(1) * 100 + 0.5),
                            obj->GetObjectCode()});
    }
    return segments;
}

TEST(TCADLineLayer, SegmentFlagAndStoreKind)
{
    LineStore s("roads", true);
    EXPECT_EQ(s.layer->Store()->StoreKind(), STORE_SEGMENT);
    TCADLineLayer reopened(nullptr);
    reopened.SetFileName(s.layer->GetFileName());
    // Setting the file name reads nothing yet; the flag comes from the store itself and turns true
    // on Open.
    EXPECT_FALSE(reopened.SegmentStore);
    reopened.Open();
    EXPECT_TRUE(reopened.SegmentStore);

    LineStore plain("lines");
    EXPECT_EQ(plain.layer->Store()->StoreKind(), STORE_OUTLINE);
    EXPECT_FALSE(plain.layer->SegmentStore);
}

// n vertices give n - 1 segment records; only a single record gives the
// object a locator to delete or replace by, and nothing acts on block -1.
TEST(TCADLineLayer, SegmentStoreAddAndLocator)
{
    LineStore s("roads", true);
    TCADLineLayer& layer = *s.layer;
    // Three vertices give two records, (1, 1)-(2, 1) and (2, 1)-(3, 2), both with code 7. One
    // locator cannot name two records, so it is set to -1.
    auto line = NewObj(EDIT_LINE, {{1, 1}, {2, 1}, {3, 2}}, 7);
    layer.AddObject(*line);
    EXPECT_EQ(SegmentsOf(layer), (std::vector<Seg>{{100, 100, 200, 100, 7}, {200, 100, 300, 200, 7}}));
    ASSERT_TRUE(line->Locator());
    EXPECT_EQ(line->Locator()->Block, -1);
    EXPECT_EQ(line->Locator()->Index, -1);
    EXPECT_THROW(layer.DeleteObject(*line), ESaveLayer);
    EXPECT_THROW(layer.ReplaceObject(*line), ESaveLayer);
    // Both refusals must come before anything is removed, so the two records are still there.
    EXPECT_EQ(layer.GetObjectCount(), 2);

    auto single = NewObj(EDIT_LINE, {{5, 5}, {6, 6}}, 8);
    layer.AddObject(*single);
    ASSERT_GE(single->Locator()->Block, 0);
    layer.DeleteObject(*single);
    // The count goes from 3 back to 2: the valid locator removed its own record and left the two
    // of the longer line.
    EXPECT_EQ(layer.GetObjectCount(), 2);
}

// A replace that writes no segment (one vertex left) puts the original back.
TEST(TCADLineLayer, SegmentReplaceKeepsOriginalWhenNothingWritten)
{
    LineStore s("roads", true);
    TCADLineLayer& layer = *s.layer;
    layer.AddObject(*NewObj(EDIT_LINE, {{1, 1}, {2, 2}}, 3));
    TEditObjPtr found = layer.FindByCode(3);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Kind(), EDIT_LINE);
    // This leaves one of the two vertices, too few for a segment.
    found->DeleteCurrentPoint();
    ASSERT_EQ(found->Count(), 1);
    layer.ReplaceObject(*found);
    EXPECT_EQ(SegmentsOf(layer), (std::vector<Seg>{{100, 100, 200, 200, 3}}));
    // The locator follows the restored record.
    ASSERT_GE(found->Locator()->Block, 0);
    // Deleting through the same object proves that its locator names the restored record and not
    // the one removed during the replace.
    layer.DeleteObject(*found);
    EXPECT_EQ(layer.GetObjectCount(), 0);
}

// Transforms move both ends of every segment, by matrix as by the six
// coefficients, into a target store of segments.
TEST(TCADLineLayer, SegmentStoreTransforms)
{
    LineStore source("roads", true);
    source.layer->AddObject(*NewObj(EDIT_LINE, {{1, 2}, {3, 4}}, 1));
    // Created as a plain outline store; the transform must turn it into a store of segments like
    // its source.
    LineStore target("moved");
    // The last two coefficients are the shift: (1, 2) becomes (11, 22) and (3, 4) becomes (13,
    // 24).
    source.layer->TransformAffine(*target.layer, 1, 0, 0, 1, 10, 20);
    EXPECT_EQ(target.layer->Store()->StoreKind(), STORE_SEGMENT);
    EXPECT_EQ(SegmentsOf(*target.layer), (std::vector<Seg>{{1100, 2200, 1300, 2400, 1}}));

    TMatrix3D scale;
    scale.SetScale(2, 3);
    source.layer->TransformByMatrix(*target.layer, scale);
    // Scaling by 2 and 3 takes (1, 2) to (2, 6) and (3, 4) to (6, 12). The shifted segment from
    // the first transform is gone, so a transform replaces the target's content and does not
    // append to it.
    EXPECT_EQ(SegmentsOf(*target.layer), (std::vector<Seg>{{200, 600, 600, 1200, 1}}));
}

TEST(TCADLineLayer, FindsTouchTheLineOnly)
{
    LineStore s;
    TCADLineLayer& layer = *s.layer;
    // An open U: the gap along X = 0 is no segment of the line.
    layer.AddObject(*NewObj(EDIT_LINE, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4));
    EXPECT_FALSE(layer.FindFirstAt(5, 5, 0.5, 500));
    // The point is 0.2 from X = 0, within the tolerance of 0.5, so it would be a hit if the
    // outline were closed. The next search is just as near to X = 10, where there is a real
    // segment.
    EXPECT_FALSE(layer.FindFirstAtEx(0.2, 5, 0.5));
    TEditObjPtr hit = layer.FindFirstAtEx(9.8, 5, 0.5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Kind(), EDIT_LINE);
    EXPECT_EQ(hit->Count(), 4) << "no closing point added to a line";

    // Snapping of a polyline store reads the object without a locator.
    TEditObjPtr snapped;
    ASSERT_TRUE(layer.FindNearestVertex(snapped, 10.1, 10.1, 1, 500));
    ASSERT_TRUE(snapped);
    // The nearest vertex is (10, 10), the third one added, so its index is 2.
    EXPECT_EQ(snapped->Current(), 2);
    EXPECT_FALSE(snapped->Locator());
}

TEST(TCADLineLayer, SegmentSelectionAndSnapping)
{
    LineStore s("roads", true);
    TCADLineLayer& layer = *s.layer;
    layer.AddObject(*NewObj(EDIT_LINE, {{1, 1}, {2, 2}}, 1));
    layer.AddObject(*NewObj(EDIT_LINE, {{2, 2}, {8, 8}}, 2));
    layer.AddObject(*NewObj(EDIT_LINE, {{20, 20}, {21, 21}}, 3));

    // The rectangle spans 0 to 5 on both axes. Mode 0 takes the segment lying wholly inside, (1,
    // 1)-(2, 2); mode 1 also takes (2, 2)-(8, 8), which merely reaches in.
    EXPECT_EQ(layer.SelectInRect(TRectDouble{5, 0, 5, 0}, 0), 1);
    layer.ClearSelection();
    EXPECT_EQ(layer.SelectInRect(TRectDouble{5, 0, 5, 0}, 1), 2);
    layer.DeleteSelected();
    EXPECT_EQ(SegmentsOf(layer), (std::vector<Seg>{{2000, 2000, 2100, 2100, 3}}));

    TEditObjPtr snapped;
    // The search point is 0.1 from the vertex (21, 21), so the returned X must be the vertex's own
    // 21 and not the 21.1 asked for.
    auto p = layer.FindNearestVertex(snapped, 21.1, 21, 1, 500);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->X, 21);
    EXPECT_FALSE(snapped) << "a segment store snaps to the point alone";
}

TEST(TCADLineLayer, RefusalTexts)
{
    // Two separate refusals: a layer without a file name says the file is not set, while one whose
    // named file cannot be opened says it is not open.
    TCADLineLayer noName(nullptr);
    noName.SetName("Дороги");
    auto line = NewObj(EDIT_LINE, {{0, 0}, {1, 1}});
    EXPECT_EQ(MessageOf([&] { noName.AddObject(*line); }), "Файл для слоя Дороги не задан!");
    TCADLineLayer missing(nullptr);
    missing.SetName("Дороги");
    missing.SetFileName("/nonexistent/roads.&qz");
    EXPECT_EQ(MessageOf([&] { missing.DeleteObject(*line); }), "Файл для слоя Дороги не открыт!");
}

TEST(TCADLineLayer, ExtentOfHiddenStoreIsEmpty)
{
    LineStore s;
    s.layer->AddObject(*NewObj(EDIT_LINE, {{1, 1}, {5, 2}}));
    EXPECT_EQ(s.layer->GetExtent().TopX, 5);
    s.layer->SetStorageMode(STORAGE_STORE_HIDDEN);
    TRectDouble extent = s.layer->GetExtent();
    // The empty extent is inverted, with its top far below its bottom, so it cannot be mistaken
    // for a real area. Before hiding, TopX was 5, the largest X of the line.
    EXPECT_EQ(extent.TopX, -1.7e307);
    EXPECT_EQ(extent.BottomX, 1.7e307);
}

} // namespace

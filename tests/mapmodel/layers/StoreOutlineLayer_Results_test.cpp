/*
 * Checks that the bool answered by AddObject and ReplaceObject agrees with what the store then
 * holds, for line layers over outline and segment stores and for a note layer. Each line layer
 * case seeds a store, runs one edit, and compares the content before and after along with the
 * messages shown to the user. Refusals are provoked by too many points, by a storage mode without
 * a store, and by a replacement that yields no segment. A further test follows the locator through
 * a refused replace into a second one that succeeds.
 */
#include "mapmodel/layers/StoreOutlineLayer.h"

#include "mapmodel/layers/StoreLayerSettings.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/notes/TNoteLayer.h"
#include "mapmodel/store/StoreRecords.h"
#include "tests/mapmodel/layers/LayerEditTestSupport.h"
#include "tests/mapmodel/notes/NoteLayerTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

Points Square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

Points ManyPoints(int n)
{
    // The points zigzag so that no two are equal: n = 3 gives (0, 0), (0.01, 0.01), (0.02, 0).
    Points points;
    for (int i = 0; i < n; ++i)
        points.push_back({i / 100.0, (i % 2) / 100.0});
    return points;
}

// The object of the code found afresh, its points replaced.
TEditObjPtr FoundWith(StoreOutlineLayer& layer, int32_t code, const Points& points)
{
    // The code must already be in the layer, since the result is used without a null check.
    // Clearing the points leaves the object's code and locator in place, and ReplaceObject needs
    // the locator to know which record to replace.
    TEditObjPtr obj = layer.FindByCode(code);
    obj->ClearPoints();
    for (const Pt& p : points)
        obj->AddArcPoint(p.X, p.Y, p.Arc);
    return obj;
}

} // namespace

// A caller keeps the object under edit exactly when the layer answers that
// nothing was stored, so the answer must match the store in every case,
// including the refusals that raise nothing.
TEST(StoreOutlineLayer, AddAndReplaceAnswerWhetherTheyStored)
{
    struct Case {
        const char* Name;
        bool Segments;
        std::function<bool(StoreOutlineLayer&)> Act;
        bool Stored;
        // The user is told this (empty: nothing).
        std::string Message;
    };
    // The replace cases work on code 1, which the loop below seeds. The add cases bring code 2, so
    // a stored add shows up as a second object beside the seeded one.
    const Case cases[] = {
        {"add", false, [](StoreOutlineLayer& l) { return l.AddObject(*NewObj(EDIT_CONTOUR, Square(5, 5, 1), 2)); },
         true, ""},
        {"add over the point limit", false,
         [](StoreOutlineLayer& l) { return l.AddObject(*NewObj(EDIT_CONTOUR, ManyPoints(MAX_OUTLINE_POINTS + 1), 2)); },
         false, "Слишком много точек!\n3969"},
        {"add in a storage mode without store", false,
         [](StoreOutlineLayer& l) {
             l.SetStorageMode(STORAGE_INTERNAL);
             return l.AddObject(*NewObj(EDIT_CONTOUR, Square(5, 5, 1), 2));
         },
         false, ""},
        {"replace", false, [](StoreOutlineLayer& l) { return l.ReplaceObject(*FoundWith(l, 1, Square(7, 7, 2))); },
         true, ""},
        {"replace over the point limit", false,
         [](StoreOutlineLayer& l) { return l.ReplaceObject(*FoundWith(l, 1, ManyPoints(MAX_OUTLINE_POINTS + 1))); },
         false, "Слишком много точек!\n3969"},
        {"replace in a storage mode without store", false,
         [](StoreOutlineLayer& l) {
             // The object is fetched while the layer still works on its store, so only the replace
             // itself meets the mode without one.
             TEditObjPtr obj = FoundWith(l, 1, Square(7, 7, 2));
             l.SetStorageMode(STORAGE_INTERNAL);
             return l.ReplaceObject(*obj);
         },
         false, ""},
        {"replace writing no segment", true, [](StoreOutlineLayer& l) { return l.ReplaceObject(*FoundWith(l, 1, {{1, 1}})); },
         false, ""},
    };
    for (const Case& c : cases) {
        // A new store for each case keeps the edits and the storage mode of one case from reaching
        // the next.
        LayerOnStore<TCADLineLayer> s("plots", c.Segments);
        s.layer->AddObject(*NewObj(EDIT_LINE, {{1, 1}, {2, 2}}, 1));
        const auto before = ContentOf(*s.layer);
        // Created after the seeding, so the messages counted below come from the edit under test.
        RecordingUi ui;
        EXPECT_EQ(c.Act(*s.layer), c.Stored) << c.Name;
        // Two cases leave the layer in internal mode; the content can be compared with the earlier
        // snapshot only once the store mode is back.
        s.layer->SetStorageMode(STORAGE_STORE);
        // The content must be unchanged exactly when nothing was stored: a successful replace
        // expects false here, a refused one true.
        EXPECT_EQ(ContentOf(*s.layer) == before, !c.Stored) << c.Name;
        ASSERT_EQ(ui.Messages.size(), c.Message.empty() ? 0u : 1u) << c.Name;
        if (!c.Message.empty()) {
            EXPECT_EQ(ui.Messages[0].Text, c.Message) << c.Name;
        }
    }
}

// After a replace refused once the old record is deleted, the locator names
// the record put back: a second, sound replace changes that one object
// instead of leaving two.
TEST(StoreOutlineLayer, RefusedReplaceLeavesTheLocatorOnTheRestoredOriginal)
{
    LayerOnStore<TCADLineLayer> s("roads", true);
    TCADLineLayer& layer = *s.layer;
    layer.AddObject(*NewObj(EDIT_LINE, {{1, 1}, {2, 2}}, 3));
    layer.AddObject(*NewObj(EDIT_LINE, {{4, 4}, {5, 5}}, 4));
    // A single vertex on a segment store writes nothing, which forces the refusal after the old
    // record is gone.
    TEditObjPtr obj = FoundWith(layer, 3, {{1, 1}});
    ASSERT_FALSE(layer.ReplaceObject(*obj));
    ASSERT_TRUE(obj->Locator());
    ASSERT_GE(obj->Locator()->Block, 0);

    // The second vertex turns the same object into one writable segment, (1, 1) to (3, 1), without
    // finding it again. Code 4 is compared as well, to show that the neighbouring record was not
    // touched.
    obj->AddPoint(3, 1);
    EXPECT_TRUE(layer.ReplaceObject(*obj));
    EXPECT_EQ(ContentOf(layer), (std::map<int32_t, Points>{{3, {{1, 1}, {3, 1}}}, {4, {{4, 4}, {5, 5}}}}));
}

TEST(TNoteLayer, AddAndReplaceAnswerWhetherTheyStored)
{
    // Declared before the layer, so it is destroyed after it.
    NoteStyleScope style;
    NoteLayerOn on;
    TEditObj note;
    note.ResetForKind(EDIT_NOTE);
    note.SetText("Сноска");
    note.Note().Anchor = TDblPoint{60, 20};
    note.Note().Target = TDblPoint{40, 10};
    note.Note().TextHeight = 3;
    EXPECT_TRUE(on.layer->AddObject(note));
    // The search point is the note's anchor, (60, 20).
    TEditObjPtr found = on.layer->FindFirstAt(60, 20, 1, 500);
    ASSERT_TRUE(found);
    EXPECT_TRUE(on.layer->ReplaceObject(*found));
    on.layer->SetStorageMode(STORAGE_INTERNAL);
    EXPECT_FALSE(on.layer->AddObject(note));
    EXPECT_FALSE(on.layer->ReplaceObject(*found));
    // Back on the store, a count of 1 shows that the replace added no second note and that the
    // refused add left nothing behind.
    on.layer->SetStorageMode(STORAGE_STORE);
    EXPECT_EQ(on.layer->GetObjectCount(), 1);
}

/*
 * Checks how TTalvLayer finds objects in a store: by point with FindFirstAt and FindNextAt, by
 * nearest vertex, and by code. Search arguments are map units while the stored coordinates are
 * hundredths, so a sign at 1000 is met at 10. A hit is returned as an object and also leaves its
 * place in Found(), from which FindNextAt goes on; the tests check both. Each test fills its own
 * small store through SmallStore.
 */
#include "mapmodel/store/TTalvLayer.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A fresh store of the kind in a temporary folder.
struct SmallStore {
    TempDir Dir;
    TTalvLayer Store;
    explicit SmallStore(uint16_t kind) { Store.CreateFiles(Dir.File("s.q&z"), kind); }
    // Takes a copy, so temporaries can be added. A failed assertion leaves only Add, not the
    // calling test.
    void Add(TAMObject object) { ASSERT_TRUE(Store.AddObject(object, false)); }
};

} // namespace

TEST(TTalvLayerSearch, SignOnTheEdgeOfTheSquareIsNoHit)
{
    SmallStore s(STORE_SIGN);
    s.Add(MakeSign(1000, 2000, 0, 1, 11));
    // Tolerance 0.5 map units = 50 hundredths: X 1050 lies on the edge.
    EXPECT_EQ(s.Store.FindFirstAt(10.5, 20, 0.5, false, false), nullptr);
    EXPECT_EQ(s.Store.Found().Block, -1);
    // 10.49 is 1049 hundredths, 49 away from the sign and so inside the tolerance of 50. The
    // comparison is strict: a distance of exactly 50, as above, misses.
    std::unique_ptr<TAMObject> hit = s.Store.FindFirstAt(10.49, 20, 0.5, false, false);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Kind(), STORE_SIGN);
    EXPECT_EQ(hit->GetCode(), 11);
    EXPECT_EQ(s.Store.Found().Block, 0);
    EXPECT_EQ(s.Store.Found().Record, 0);
}

TEST(TTalvLayerSearch, ClosingSegmentCountsOnlyInItsMode)
{
    SmallStore s(STORE_OUTLINE);
    // An open U: the closing segment runs from (0, 1000) back to (0, 0).
    s.Add(MakeOutline({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 4));
    struct Case {
        bool Inside, Closing, Hit;
    };
    // The point lies 0.5 from the closing segment, within the tolerance of 1, but 5 or more from
    // the three drawn segments. With both modes off nothing is hit; either mode alone is enough.
    const Case cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    for (const Case& c : cases) {
        // (0.5, 5) map units: near the closing segment and inside the ring.
        std::unique_ptr<TAMObject> hit = s.Store.FindFirstAt(0.5, 5, 1, c.Inside, c.Closing);
        EXPECT_EQ(hit != nullptr, c.Hit) << c.Inside << c.Closing;
        if (hit && c.Closing && !c.Inside) {
            EXPECT_EQ(hit->Count(), 5); // the object keeps the closing point
        }
    }
}

TEST(TTalvLayerSearch, FindNextAtWalksTheObjectsAtThePoint)
{
    SmallStore s(STORE_SEGMENT);
    s.Add(MakeSegment(0, 0, 100, 100, 1));
    s.Add(MakeSegment(5000, 5000, 6000, 6000, 2));
    s.Add(MakeSegment(-100, 0, 100, 0, 3));
    s.Add(MakeSegment(0, -100, 0, 100, 4));
    EXPECT_EQ(s.Store.FindNextAt(), nullptr); // no found position yet
    std::vector<int32_t> codes;
    // FindNextAt takes no arguments: it repeats the search of the last FindFirstAt behind the
    // found position. Segments 1, 3 and 4 touch the origin; segment 2 lies far off and is passed
    // over.
    for (auto hit = s.Store.FindFirstAt(0, 0, 0.1, false, false); hit; hit = s.Store.FindNextAt())
        codes.push_back(hit->GetCode());
    EXPECT_EQ(codes, (std::vector<int32_t>{1, 3, 4}));
    // Without a further hit the found position stays on the last one.
    EXPECT_EQ(s.Store.Found().Record, 3);
}

TEST(TTalvLayerSearch, NearestVertexIsTheNearerWhateverTheOrder)
{
    // Both orders are tried, so taking the first or the last vertex within the radius would fail
    // in one of them. The signs lie 3 and 2 units from the origin, both within 5.
    for (bool nearFirst : {true, false}) {
        SmallStore s(STORE_SIGN);
        TAMObject at3 = MakeSign(300, 0, 0, 1, 3);
        TAMObject at2 = MakeSign(0, 200, 0, 1, 2);
        s.Add(nearFirst ? at2 : at3);
        s.Add(nearFirst ? at3 : at2);
        std::unique_ptr<TDblPoint> p = s.Store.FindNearestVertex(0, 0, 5);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, (TDblPoint{0, 2}));
        EXPECT_EQ(s.Store.Found().Record, nearFirst ? 0 : 1);
        EXPECT_EQ(s.Store.Found().Vertex, 0);
        EXPECT_EQ(s.Store.FindNearestVertex(0, 0, 2), nullptr); // not nearer than the radius
    }
}

TEST(TTalvLayerSearch, NearestVertexOfSegmentsAndOutlines)
{
    SmallStore segments(STORE_SEGMENT);
    segments.Add(MakeSegment(0, 0, 1000, 1000));
    std::unique_ptr<TDblPoint> p = segments.Store.FindNearestVertex(9.9, 10.1, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, (TDblPoint{10, 10}));
    // The segment's second end is vertex 1, about 0.14 from the point asked for.
    EXPECT_EQ(segments.Store.Found().Vertex, 1);

    SmallStore outlines(STORE_OUTLINE);
    TAMObject card = MakeOutline({{0, 0}, {500, 0}, {500, 500}});
    card.SetCardKept(true);
    card.SaveArea() = {700, 700, 0, 0, 0, 0}; // a card point never snaps
    outlines.Add(card);
    // The card point (7, 7) is only 0.1 away, yet (5, 5) at about 2.76 must win, still within the
    // radius of 3.
    p = outlines.Store.FindNearestVertex(6.9, 7, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, (TDblPoint{5, 5}));
    EXPECT_EQ(outlines.Store.Found().Vertex, 2);

    SmallStore texts(STORE_TEXT);
    texts.Add(MakeText(0, 0, 0, 100, "a"));
    // Texts offer no vertex at all, even with one placed exactly at the point.
    EXPECT_EQ(texts.Store.FindNearestVertex(0, 0, 10), nullptr);
}

TEST(TTalvLayerSearch, FindByCodeAndObjectCount)
{
    SmallStore s(STORE_OUTLINE);
    EXPECT_EQ(s.Store.GetObjectCount(), 0);
    for (int32_t code : {5, 6, 6})
        s.Add(MakeOutline({{code * 100.0, 0}, {code * 100.0, 100}}, code));
    std::unique_ptr<TAMObject> found = s.Store.FindByCode(6);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Count(), 2);
    // Two objects have code 6, and the first in store order is taken, record 1.
    EXPECT_EQ(s.Store.Found().Record, 1);
    EXPECT_EQ(s.Store.FindByCode(7), nullptr);
    EXPECT_EQ(s.Store.GetObjectCount(), 3);
    EXPECT_FALSE(s.Store.DataOpen()); // every search restores the data file's state

    // With the data file gone the count is 0 and not an error.
    std::remove(s.Store.DataFileName().c_str());
    EXPECT_EQ(s.Store.GetObjectCount(), 0);
}

// Golden records of each store kind, made by hand from the record tables:
// the writer must produce exactly these bytes, and the reader must give back
// the object they describe.

#include "mapmodel/store/TTalvLayer.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives two tests per store kind from one table, pairing an object with the exact bytes of its
// record. The writer test builds the object, adds it to a new store and compares the data file
// with the hex. The reader test goes the other way: it lays the same hex down as a block, opens it
// as a store and hands the object it reads to the case's check. The two share only the table, so a
// mistake made alike in writing and reading still shows against the hex.
struct GoldenCase {
    const char* Name;
    uint16_t Kind;
    // A function, so the object is built inside the running test and not while the static table is
    // initialised.
    std::function<TAMObject()> Build;
    // Word 0 (count 1) and the record, as hex.
    const char* Hex;
    // Returns void because a fatal ASSERT_ inside it needs that; such a failure leaves only the
    // check, not the calling test.
    std::function<void(const TAMObject&)> Check;
};

// Words are little-endian, so f4010000 is 500.
const GoldenCase GOLDEN[] = {
    {"Outline", STORE_OUTLINE,
     [] {
         // Two points, the second with a fillet radius of 2.5, and a data
         // card: P = 2 + 3, R = 1, size 8 + 10 + 3 = 21.
         TAMObject o = MakeOutline({{100, 200, 0}, {300, 400, 2.5}}, 7);
         o.SetCardKept(true);
         // Three (X, Y) pairs here; the record puts Y first, so 11, 12 is stored as 0c, 0b.
         o.SaveArea() = {11, 12, 13, 14, 15, 16};
         return o;
     },
     "01000000"
     "15000000 07000000 05000000 c8000000 64000000 90010000 2c010000 00040000"
     "c8000000 64000000 90010000 2c010000"  // (Y, X) of the two points
     "0c000000 0b000000 0e000000 0d000000 10000000 0f000000"  // card points
     "01000000 00000000 00000440",  // triple: point 1, 2.5
     [](const TAMObject& o) {
         // Fatal, because the lines below index points 0 and 1.
         ASSERT_EQ(o.Count(), 2);
         EXPECT_EQ(o.GetX(0), 100);
         EXPECT_EQ(o.GetY(1), 400);
         EXPECT_EQ(o.GetReal(1), 2.5);
         EXPECT_TRUE(o.KeptAside());
         EXPECT_EQ(o.SaveArea(), (std::array<int32_t, 6>{11, 12, 13, 14, 15, 16}));
         EXPECT_EQ(o.GetCode(), 7);
         EXPECT_EQ(o.GetXMax(), 300);
     }},
    {"Segment", STORE_SEGMENT,
     [] {
         // The first end has the larger X. The record keeps the ends as given, 500 before 200, and
         // has no bounds of its own, so the check's smallest and largest X must come from
         // comparing the ends.
         TAMObject o = MakeSegment(500, 10, 200, 20, 9);
         o.SetCardHidden(true);
         return o;
     },
     "01000000 0a000000 f4010000 14000000 c8000000 09000000 00100000",
     [](const TAMObject& o) {
         EXPECT_EQ(o.GetXMin(), 200);
         EXPECT_EQ(o.GetXMax(), 500);
         EXPECT_EQ(o.GetCode(), 9);
         EXPECT_TRUE(o.GetCardHidden());
     }},
    {"TextOfFiveCharacters", STORE_TEXT,
     // Five CP866 bytes: size 8 + 2 = 10 words.
     [] { return MakeText(50, 100, 60, 300, "Абвгд", 3); },
     "01000000 0a000000 03000000 05000000 64000000 32000000 2c010000 3c000000 00000000"
     "80a1a2a3 a4000000",
     [](const TAMObject& o) {
         // The stored length of 5 keeps the three zero bytes that fill the last word out of the
         // text.
         EXPECT_EQ(o.Text(), "Абвгд");
         EXPECT_EQ(o.GetYMax(), 300);
         EXPECT_EQ(o.GetCode(), 3);
     }},
    {"TextOfFourCharacters", STORE_TEXT, [] { return MakeText(1, 2, 3, 4, "abcd"); },
     "01000000 09000000 00000000 04000000 02000000 01000000 04000000 03000000 00000000 61626364",
     [](const TAMObject& o) { EXPECT_EQ(o.Text(), "abcd"); }},
    {"Sign", STORE_SIGN, [] { return MakeSign(-2000, 1000, 1.0, 42, 5); },
     "01000000 e8030000 30f8ffff 00000000 0000f03f 2a000000 05000000 00000000",
     [](const TAMObject& o) {
         EXPECT_EQ(o.GetXMin(), -2000);
         // SIGN_ANGLE counts words while DoubleAt takes bytes, hence the 4; the note offsets below
         // are byte offsets already.
         EXPECT_EQ(o.Image().DoubleAt(SIGN_ANGLE * 4), 1.0);
         EXPECT_EQ(o.Image().Word(SIGN_NUMBER), 42);
         EXPECT_EQ(o.GetCode(), 5);
     }},
    {"Note", STORE_NOTE,
     [] {
         TAMObject o;
         o.SetKind(STORE_NOTE);
         // Must be a reference: the fields are set in the object's own image.
         RecordImage& h = o.Image();
         h.SetI32At(NOTE_CODE, 4);
         h.SetI32At(NOTE_ANCHOR_Y, 100);
         h.SetI32At(NOTE_ANCHOR_X, 200);
         // The target is stored X first, unlike the anchor, which is Y first.
         h.SetI32At(NOTE_TARGET_X, 300);
         h.SetI32At(NOTE_TARGET_Y, 400);
         h.SetI32At(NOTE_ATTACH, 5);
         h.SetI32At(NOTE_HEIGHT, 250);
         h.SetDoubleAt(NOTE_ANGLE, 0.5);
         // The two alignments take one byte each, so the bounds after them start at byte 46 of the
         // record, off a word boundary. The two extra bytes at the end bring the text back to one,
         // at byte 68.
         h.Header[NOTE_HALIGN] = 6;
         h.Header[NOTE_VALIGN] = 24;
         h.SetI32At(NOTE_YMIN, 10);
         h.SetI32At(NOTE_XMIN, 20);
         h.SetI32At(NOTE_YMAX, 30);
         h.SetI32At(NOTE_XMAX, 40);
         h.SetI32At(NOTE_KEPT, 77);
         h.Header[NOTE_EXTRA] = 0xAB;
         h.Header[NOTE_EXTRA + 1] = 0xCD;
         // The size of 18 words and the text length of 2 in the hex are not set by hand here: 68
         // bytes of fields and 4 of padded text make 72.
         o.SetText("Hi");
         return o;
     },
     "01000000"
     "12000000 04000000 02000000 64000000 c8000000 2c010000 90010000 05000000 fa000000"
     "000000000000e03f 06 18"
     "0a000000 14000000 1e000000 28000000 4d000000 abcd"
     "48690000",
     [](const TAMObject& o) {
         EXPECT_EQ(o.Text(), "Hi");
         EXPECT_EQ(o.Image().I32At(NOTE_TARGET_X), 300);
         EXPECT_EQ(o.Image().I32At(NOTE_TARGET_Y), 400);
         EXPECT_EQ(o.Image().I32At(NOTE_ANCHOR_Y), 100);
         EXPECT_EQ(o.Image().I32At(NOTE_ANCHOR_X), 200);
         EXPECT_EQ(o.GetXMin(), 20);
         EXPECT_EQ(o.GetYMax(), 30);
         EXPECT_EQ(o.Image().I32At(NOTE_KEPT), 77);
         EXPECT_EQ(o.Image().Header[NOTE_EXTRA + 1], 0xCD);
         // 30 is midway between the X bounds 20 and 40, not the anchor's 200 or the target's 300.
         EXPECT_EQ(o.GetKeyPoint().X, 30);
     }},
};

class StoreRecordGolden : public testing::TestWithParam<GoldenCase> {};

} // namespace

TEST_P(StoreRecordGolden, WriterProducesTheRecordBytes)
{
    const GoldenCase& c = GetParam();
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("s.q&z"), c.Kind);
    TAMObject object = c.Build();
    ASSERT_TRUE(store.AddObject(object, false));
    store.Close();
    std::string expected = HexBytes(c.Hex);
    std::string data = ReadFileBytes(dir.File("s.q&z"));
    // A single short record still takes a whole block on disk.
    ASSERT_EQ(data.size(), size_t(BLOCK_SIZE));
    EXPECT_EQ(ToHex(data.substr(0, expected.size())), ToHex(expected));
    // Starts just past the record, so npos means the rest of the block is zeros.
    EXPECT_EQ(data.find_first_not_of('\0', expected.size()), std::string::npos);
}

TEST_P(StoreRecordGolden, ReaderGivesBackTheObject)
{
    const GoldenCase& c = GetParam();
    TempDir dir;
    // One directory entry for the one block in the data file.
    WriteFileBytes(dir.File("s.&qz"), DirectoryBytes(c.Kind, {DirectoryEntry{}}));
    WriteFileBytes(dir.File("s.q&z"), BlockBytes(HexBytes(c.Hex)));
    TTalvLayer store;
    // Opened by the directory file's name, where the writer test creates the store by the data
    // file's name.
    store.Open(dir.File("s.&qz"));
    std::unique_ptr<TAMObject> object = store.ReadObject(0, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Kind(), c.Kind);
    c.Check(*object);
}

// A case added to the table joins both tests; its name must be unique and hold only letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Kinds, StoreRecordGolden, testing::ValuesIn(GOLDEN),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.Name; });

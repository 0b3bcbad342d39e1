/*
 * Checks the exchange text format in both directions: what TImpFile writes for an object, what it
 * reads back, and which error with which count it raises on broken input. Objects built here are
 * written between Open and Close, then compared as bytes or read again through ReadAll. Broken
 * inputs skip the disk: OpenBytes feeds them from memory, and one parameterised test compares the
 * fields of the EImpFile. Record coordinates are whole hundredths of a map unit, so 12345 in a
 * record stands as 123.45 in the file.
 */
#include "mapmodel/store/EImpFile.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TImpFile.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

namespace {

// Ends each line with CR LF, the last one too, because the result is compared byte for byte with
// what the writer puts out.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

// No file is touched; the name only labels the stream, and the broken cases expect to find it
// again in the error.
void OpenBytes(TImpFile& file, const std::string& bytes)
{
    file.OpenStream(std::make_unique<MemoryStream>(bytes), "test.txt");
}

// Reads until ReadObject returns null at the end of the input. An EImpFile passes through, and the
// objects read before it are then lost to the caller.
std::vector<std::unique_ptr<TAMObject>> ReadAll(TImpFile& file)
{
    std::vector<std::unique_ptr<TAMObject>> objects;
    while (auto object = file.ReadObject())
        objects.push_back(std::move(object));
    return objects;
}

TAMObject MakeNote()
{
    TAMObject note;
    note.SetKind(STORE_NOTE);
    note.SetCode(21);
    note.SetText("Сноска к дому");
    RecordImage& image = note.Image();
    image.SetI32At(NOTE_ANCHOR_X, 150000);
    image.SetI32At(NOTE_ANCHOR_Y, -250);
    image.SetI32At(NOTE_TARGET_X, 151000);
    image.SetI32At(NOTE_TARGET_Y, -1250);
    image.SetI32At(NOTE_HEIGHT, 250);
    // Has more than two decimals on purpose, so that the rounding in the file shows up when the
    // note is read back.
    image.SetDoubleAt(NOTE_ANGLE, 0.785398);
    image.SetI32At(NOTE_ATTACH, 5);
    return note;
}

// Every kind the writer knows, with codes, flags, Cyrillic text, negative
// coordinates of 8 whole digits and a fillet value that is not written.
std::vector<TAMObject> SampleObjects()
{
    std::vector<TAMObject> objects;
    // -2147483647 hundredths become -21474836.47 in the file, close to the lower end of the int32
    // range, so a loss of precision on the way through text would change the point.
    TAMObject outline = MakeOutline({{12345, 67890}, {-2147483647, 5}, {100, -2147483647}}, 77);
    outline.Image().SetWord(OUT_FLAGS, FLAG_CARD_KEPT | FLAG_AUX2);
    objects.push_back(outline);
    TAMObject segment = MakeSegment(-100, 200, 300, -400, 5);
    segment.Image().SetWord(SEG_FLAGS, FLAG_CARD_HIDDEN);
    objects.push_back(segment);
    objects.push_back(MakeText(1000, 2000, 1000, 4000, "Улица Мира, д. 5", 3));
    objects.push_back(MakeSign(-550, 625, std::numbers::pi / 3, 41, 8));
    objects.push_back(MakeNote());
    return objects;
}

} // namespace

TEST(TImpFile, WriterLinesFollowTheFormat)
{
    TempDir dir;
    TImpFile file;
    file.Open(dir.File("out.txt"), IMP_WRITE);
    file.WriteObject(MakeOutline({{12345, 67890}, {-100, 5}}, 77), 1);
    file.WriteObject(MakeSign(-550, 625, 1.5, 41, 8), 1);
    file.WriteObject(MakeSign(0, 0, 0, 0, 0), 0); // variant 0 writes nothing
    // Close must come before the comparison, since it completes the file under its real name;
    // Discard, tested at the end, drops the written lines instead.
    file.Close();
    // An object starts with 255 and ends with 0. Group 240 holds the kind (0 for the outline, 4
    // for the sign), 230 the code, 260 the flags, 200 the sign number and 110 the angle with 14
    // decimals. A 100 group is a point in map units: the sign's -550 and 625 come out as -5.50 and
    // 6.25.
    EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), Lines({"255", "240 0", "230 77", "260 0",
                                                         "100       123.45      678.90",
                                                         "100        -1.00        0.05", "0", "255", "240 4",
                                                         "230 8", "260 0", "200 41",
                                                         "100        -5.50        6.25",
                                                         "110 1.50000000000000", "0"}));
}

TEST(TImpFile, OurFileRoundTripsByteForByte)
{
    TempDir dir;
    {
        TImpFile file;
        file.Open(dir.File("first.txt"), IMP_WRITE);
        for (const TAMObject& object : SampleObjects())
            file.WriteObject(object, 1);
        // The first file has to be complete before the reader below opens it.
        file.Close();
    }
    TImpFile reader;
    reader.Open(dir.File("first.txt"), IMP_READ);
    std::vector<std::unique_ptr<TAMObject>> objects = ReadAll(reader);
    // An assertion that ends the test here, because the checks below index objects 0 to 4 without
    // looking at the size.
    ASSERT_EQ(objects.size(), 5u);

    const TAMObject& outline = *objects[0];
    EXPECT_EQ(outline.Kind(), STORE_OUTLINE);
    EXPECT_EQ(outline.GetCode(), 77);
    EXPECT_EQ(outline.Image().Word(OUT_FLAGS), FLAG_CARD_KEPT | FLAG_AUX2);
    EXPECT_TRUE(SamePoints(PointsOf(outline), {{12345, 67890}, {-2147483647, 5}, {100, -2147483647}}));
    // Compares the whole record, so a change in any word of the segment, not just its points,
    // fails here.
    EXPECT_EQ(objects[1]->Image(), SampleObjects()[1].Image());
    EXPECT_EQ(objects[2]->Text(), "Улица Мира, д. 5");
    EXPECT_EQ(objects[2]->Image().Word(TXT_X2), 1000);
    EXPECT_EQ(objects[2]->Image().Word(TXT_Y2), 4000);
    // SIGN_ANGLE is a word index, while DoubleAt takes a byte offset, hence the factor 4;
    // NOTE_ANGLE below is passed as it is. The tolerance matches the 14 decimals that the file
    // keeps.
    EXPECT_NEAR(objects[3]->Image().DoubleAt(SIGN_ANGLE * 4), std::numbers::pi / 3, 1e-14);
    EXPECT_EQ(objects[3]->Image().Word(SIGN_NUMBER), 41);
    const RecordImage& note = objects[4]->Image();
    EXPECT_EQ(note.I32At(NOTE_TARGET_Y), -1250);
    EXPECT_EQ(note.I32At(NOTE_HEIGHT), 250);
    EXPECT_EQ(note.I32At(NOTE_ATTACH), 5);
    // The note angle is written with two decimals.
    EXPECT_DOUBLE_EQ(note.DoubleAt(NOTE_ANGLE), 0.79);

    {
        TImpFile file;
        file.Open(dir.File("second.txt"), IMP_WRITE);
        for (const auto& object : objects)
            file.WriteObject(*object, 1);
        file.Close();
    }
    // Writing what was read must change nothing more. The note angle has already gone from
    // 0.785398 to 0.79, and 0.79 is written as the same text again, so the loss happens once and
    // the two files agree.
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("second.txt"))), ToHex(ReadFileBytes(dir.File("first.txt"))));
}

TEST(TImpFile, HandMadeFileLoads)
{
    TImpFile file;
    // This input comes from the test data folder and not from the writer, so it can hold forms
    // that WriteObject is not seen to produce here: a missing 260 line, blanks before a text, the
    // older variant.
    file.Open(std::string(VORLAN_TEST_DATA_DIR) + "/exchange_hand_made.txt", IMP_READ);
    EXPECT_GE(file.GetSize(), 3);
    std::vector<std::unique_ptr<TAMObject>> objects = ReadAll(file);
    ASSERT_EQ(objects.size(), 6u);

    EXPECT_EQ(objects[0]->Kind(), STORE_OUTLINE);
    EXPECT_EQ(objects[0]->GetCode(), 12);
    EXPECT_TRUE(objects[0]->GetCardKept());
    EXPECT_TRUE(SamePoints(PointsOf(*objects[0]), {{10000, 20000}, {11050, 20000}, {12025, -21075}}));
    // The extent follows from the points just read: 12025 is the largest X of 10000, 11050 and
    // 12025.
    EXPECT_EQ(objects[0]->GetXMax(), 12025);

    // A segment without its 260 line has flags 0.
    const RecordImage& segment = objects[1]->Image();
    EXPECT_EQ(objects[1]->Kind(), STORE_SEGMENT);
    EXPECT_EQ(segment.Word(SEG_FLAGS), 0);
    EXPECT_EQ(segment.Word(SEG_X2), 300);
    EXPECT_EQ(segment.Word(SEG_Y2), 400);
    EXPECT_EQ(objects[1]->GetCode(), 7);

    // The text loses its leading blanks.
    EXPECT_EQ(objects[2]->Text(), "Улица Ленина");
    EXPECT_EQ(objects[2]->Image().Word(TXT_FLAGS), 16);

    const RecordImage& sign = objects[3]->Image();
    EXPECT_EQ(sign.Word(SIGN_X), -550);
    EXPECT_EQ(sign.Word(SIGN_Y), 625);
    EXPECT_EQ(sign.Word(SIGN_FLAGS), 5);
    EXPECT_EQ(sign.Word(SIGN_NUMBER), 41);
    EXPECT_NEAR(sign.DoubleAt(SIGN_ANGLE * 4), std::numbers::pi / 2, 1e-14);

    const RecordImage& note = objects[4]->Image();
    EXPECT_EQ(objects[4]->Text(), "Сноска");
    EXPECT_EQ(note.I32At(NOTE_ANCHOR_X), 100);
    EXPECT_EQ(note.I32At(NOTE_ANCHOR_Y), 200);
    EXPECT_EQ(note.I32At(NOTE_HEIGHT), 250);
    EXPECT_EQ(note.I32At(NOTE_ATTACH), 5);

    // The older variant: code from its 240 group, points in hundredths.
    EXPECT_EQ(objects[5]->Kind(), STORE_OUTLINE);
    EXPECT_EQ(objects[5]->GetCode(), 17);
    EXPECT_TRUE(SamePoints(PointsOf(*objects[5]), {{12345, 67890}}));
}

// One broken input with the error it must raise. Line is the expected count of groups read when
// the fault is noticed, which is not where the object began; blank lines do not add to it.
struct BrokenCase {
    const char* Name;
    std::vector<std::string> Lines;
    ImpFileError Code;
    int Line;
};

class TImpFileBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(TImpFileBroken, RaisesItsErrorWithTheCount)
{
    const BrokenCase& c = GetParam();
    TImpFile file;
    OpenBytes(file, Lines(c.Lines));
    try {
        ReadAll(file);
        // Reached only if the input was read to its end without an error; without this line such a
        // case would pass unnoticed.
        FAIL() << "no error";
    } catch (const EImpFile& e) {
        EXPECT_EQ(e.Code(), c.Code);
        EXPECT_EQ(e.Line(), c.Line);
        EXPECT_EQ(e.FileName(), "test.txt");
        EXPECT_EQ(e.Message(), EImpFile::MessageOf(c.Code, "test.txt", c.Line));
    }
}

// An object must open with 255 or 254, and 254 needs a 250 group before its 240. Input that stops
// early is UnexpectedEnd, even in the middle of a point. The range cases sit one step outside
// int32: 21474836.48 map units are 2147483648 hundredths, one above the maximum, while the older
// variant takes hundredths directly, so -2147483649 is one below the minimum. A code of 4294967296
// is BadNumber, because the range error is kept for coordinates.
INSTANTIATE_TEST_SUITE_P(
    Cases, TImpFileBroken,
    testing::Values(
        // Comment lines count: the missing 230 is found at group 5.
        BrokenCase{"Missing230", {"999 x", "255", "999 y", "240 0", "260 0", "0"}, ImpFileError::Structure, 5},
        BrokenCase{"FirstGroupNotStart", {"240 0"}, ImpFileError::Structure, 1},
        BrokenCase{"OlderVariantWithout250", {"254", "240 3"}, ImpFileError::Structure, 2},
        BrokenCase{"EndsInsideOutline", {"255", "240 0", "230 1", "100 1 2"}, ImpFileError::UnexpectedEnd, 4},
        BrokenCase{"EndsInsideSign", {"255", "240 4", "230 1", "200 3"}, ImpFileError::UnexpectedEnd, 4},
        BrokenCase{"EndsBeforeSecondValue", {"255", "240 0", "230 1", "100 1"}, ImpFileError::UnexpectedEnd, 4},
        BrokenCase{"WordForCode", {"255", "240 zero"}, ImpFileError::BadNumber, 2},
        BrokenCase{"InfinityIsNoNumber", {"255", "240 0", "230 1", "100 inf 2", "0"}, ImpFileError::BadNumber, 4},
        BrokenCase{"CodeBeyondInt32", {"255", "240 0", "230 4294967296"}, ImpFileError::BadNumber, 3},
        BrokenCase{"CoordinateBeyondInt32", {"255", "240 0", "230 1", "100 21474836.48 0", "0"},
                   ImpFileError::CoordinateRange, 4},
        BrokenCase{"OlderVariantBeyondInt32", {"254", "250 3", "240 1", "100 0 -2147483649", "0"},
                   ImpFileError::CoordinateRange, 4}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.Name); });

TEST(TImpFile, UnknownCodesAreIgnoredWithTheRestOfTheirLine)
{
    TImpFile file;
    // The 100 inside "42 100 7 8" must not be taken for a point group: code 42 is unknown, so the
    // rest of its line is dropped. The object therefore has the single point 1 2, stored as (100,
    // 200).
    OpenBytes(file, Lines({"255", "240 0", "230 4", "42 100 7 8", "50 3", "100 1 2", "0", "", "  ", "999 end"}));
    std::vector<std::unique_ptr<TAMObject>> objects = ReadAll(file);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_TRUE(SamePoints(PointsOf(*objects[0]), {{100, 200}}));
    // Seven groups up to the closing 0 plus the 999 line make 8. The empty and the blank line are
    // skipped without counting. The 999 line is reached because ReadAll asks for one more object.
    EXPECT_EQ(file.Count(), 8); // the comment after the object counts too
}

TEST(TImpFile, TextValueKeepsAtMost250Characters)
{
    std::string longText(300, 'x');
    TImpFile file;
    // The text is cut, not refused, and the groups after it are still read: the 50 surplus
    // characters must not be taken for the next group.
    OpenBytes(file, Lines({"255", "240 2", "230 0", "150 " + longText, "100 1 1", "100 2 2", "0"}));
    std::unique_ptr<TAMObject> text = file.ReadObject();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), std::string(250, 'x'));
    EXPECT_EQ(text->Image().Word(TXT_LENGTH), 250);
}

TEST(TImpFile, OpenSizeAndRewind)
{
    TempDir dir;
    TImpFile file;
    // Before any Open there is no size or position, and -1 says so; 0 would be a possible value
    // for an open file.
    EXPECT_EQ(file.GetSize(), -1);
    EXPECT_EQ(file.GetPosition(), -1);
    try {
        file.Open(dir.File("none.txt"), IMP_READ);
        FAIL() << "opened a missing file";
    } catch (const EImpFile& e) {
        EXPECT_EQ(e.Message(), "Файл " + dir.File("none.txt") + " не найден!");
    }
    // Append needs an existing file just as reading does; it does not create one. The same
    // TImpFile stays usable after both failed opens, as the next Open shows.
    EXPECT_THROW(file.Open(dir.File("none.txt"), IMP_APPEND), EImpFile);

    std::string small = Lines({"255", "240 0", "230 1", "100 1 2", "0"});
    // The groups take 31 bytes, and 200 blanks bring the file to 231. The blanks have no line end
    // and must read as the end of the input, not as an error.
    WriteFileBytes(dir.File("small.txt"), small + std::string(200, ' '));
    file.Open(dir.File("small.txt"), IMP_READ);
    EXPECT_LE(file.GetSize(), 1);
    EXPECT_NE(file.ReadObject(), nullptr);
    EXPECT_EQ(file.ReadObject(), nullptr);
    // Rewind resets the count together with the position; otherwise the counts in later errors
    // would go on from the first pass.
    file.Rewind();
    EXPECT_EQ(file.Count(), 0);
    EXPECT_NE(file.ReadObject(), nullptr);

    // Appending adds behind what is there.
    file.Open(dir.File("small.txt"), IMP_APPEND);
    file.WriteObject(MakeSegment(1, 2, 3, 4), 1);
    // Also works in append mode, without a Close in between: the reading below finds the old
    // object and the one just added.
    file.Rewind();
    EXPECT_EQ(ReadAll(file).size(), 2u);
}

TEST(TImpFile, DiscardKeepsTheOldFile)
{
    TempDir dir;
    WriteFileBytes(dir.File("x.txt"), "old");
    TImpFile file;
    file.Open(dir.File("x.txt"), IMP_WRITE);
    file.WriteObject(MakeSegment(1, 2, 3, 4), 1);
    file.Discard();
    EXPECT_FALSE(file.IsOpen());
    // Opening for writing must not have damaged the old content, or an abandoned export would cost
    // the user the earlier file.
    EXPECT_EQ(ReadFileBytes(dir.File("x.txt")), "old");
}

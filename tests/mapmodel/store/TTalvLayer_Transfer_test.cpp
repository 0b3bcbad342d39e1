/*
 * Checks the ways objects get into and out of a TTalvLayer store in bulk: import and export of
 * exchange files, and appending another store. Input files come from raw lines or from TImpFile,
 * and results are read back with AllObjects or compared as files. A TestProgress records the
 * progress calls and can ask for an abort, and RecordingUi collects the messages shown. The tests
 * also fix what remains after an abort, an error or a refusal.
 */
#include "mapmodel/store/EImpFile.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/TImpFile.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileSystem.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestProgress.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

// Takes map units, unlike MakeSegment with its hundredths. There is no 260 line, so the flags are
// read as 0, and std::to_string gives six decimals, more than the writer uses.
std::vector<std::string> SegmentLines(double x1, double y1, double x2, double y2)
{
    return {"255", "240 1", "230 0", "100 " + std::to_string(x1) + " " + std::to_string(y1),
            "100 " + std::to_string(x2) + " " + std::to_string(y2), "0"};
}

// Walks block by block in store order. SelectBlock must come first, since CurrentCount speaks of
// the selected block.
std::vector<std::unique_ptr<TAMObject>> AllObjects(TTalvLayer& store)
{
    std::vector<std::unique_ptr<TAMObject>> objects;
    for (int e = 0; e < store.Count(); ++e) {
        store.SelectBlock(e);
        int32_t count = store.CurrentCount();
        for (int32_t r = 0; r < count; ++r)
            objects.push_back(store.ReadObject(e, r));
    }
    return objects;
}

// Closes the file before returning, so the caller can import it or take its size at once.
void WriteExchange(const std::string& name, const std::vector<TAMObject>& objects)
{
    TImpFile file;
    file.Open(name, IMP_WRITE);
    for (const TAMObject& object : objects)
        file.WriteObject(object, 1);
    file.Close();
}

} // namespace

TEST(TTalvLayerTransfer, ImportChainsSegmentsIntoLines)
{
    TempDir dir;
    std::vector<std::string> lines;
    // The second segment starts at 10.2 where the first ends at 10. The gap of 0.2 still joins,
    // and the line keeps the point it had, 1000 and not 1020. The fourth segment lies far away and
    // starts a line of its own.
    for (auto seg : {SegmentLines(0, 0, 10, 0), SegmentLines(10.2, 0, 20, 0), SegmentLines(30, 0, 20, 0),
                     SegmentLines(100, 100, 110, 100)})
        lines.insert(lines.end(), seg.begin(), seg.end());
    WriteFileBytes(dir.File("seg.txt"), Lines(lines));

    TTalvLayer store;
    store.CreateFiles(dir.File("l.q&z"), STORE_OUTLINE);
    store.ImportExchangeFile(dir.File("seg.txt"), "Линии");
    std::vector<std::unique_ptr<TAMObject>> objects = AllObjects(store);
    ASSERT_EQ(objects.size(), 2u);
    // The third segment is taken backwards.
    EXPECT_TRUE(SamePoints(PointsOf(*objects[0]), {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}}));
    EXPECT_EQ(objects[0]->GetCode(), 0);
    EXPECT_TRUE(SamePoints(PointsOf(*objects[1]), {{10000, 10000}, {11000, 10000}}));
    EXPECT_FALSE(store.DataOpen());
}

TEST(TTalvLayerTransfer, SmallFileImportsWithoutProgress)
{
    TempDir dir;
    WriteFileBytes(dir.File("one.txt"), Lines(SegmentLines(1, 2, 3, 4)));
    // Guards the premise of the test: progress runs in units of 128 bytes, and fewer than 256
    // bytes leave no range to show.
    ASSERT_LT(ReadFileBytes(dir.File("one.txt")).size(), 256u);
    TestProgress progress;
    TestProgressScope scope(progress);
    TTalvLayer store;
    store.CreateFiles(dir.File("s.q&z"), STORE_SEGMENT);
    store.ImportExchangeFile(dir.File("one.txt"), "Отрезки");
    EXPECT_EQ(progress.Begins, 0);
    // The one object still lets waiting messages be processed, though no progress was begun.
    EXPECT_EQ(progress.MessagesProcessed, 1);
    EXPECT_EQ(store.GetObjectCount(), 1);
}

TEST(TTalvLayerTransfer, ImportShowsProgressAndStopsOnAbort)
{
    TempDir dir;
    std::vector<TAMObject> signs;
    for (int i = 0; i < 20; ++i)
        signs.push_back(MakeSign(i * 100, 0, 0, 1, i));
    WriteExchange(dir.File("signs.txt"), signs);
    // The expected range is derived from the real file size in whole units of 128 bytes. A file of
    // 1700 bytes would have 13 units and a range from 0 to 12.
    int64_t units = int64_t(ReadFileBytes(dir.File("signs.txt")).size()) / 128;

    TestProgress progress;
    // Must be set before the import. The position moves once per object, so the abort is asked
    // during the third sign, and that sign is still stored.
    progress.StopAfterPositions = 3;
    TestProgressScope scope(progress);
    TTalvLayer store;
    store.CreateFiles(dir.File("z.q&z"), STORE_SIGN);
    store.ImportExchangeFile(dir.File("signs.txt"), "Знаки");
    EXPECT_EQ(progress.Caption, "Импорт данных в слой Знаки");
    EXPECT_EQ(progress.Text, "Обработка файла " + dir.File("signs.txt"));
    EXPECT_EQ(progress.Min, 0);
    EXPECT_EQ(progress.Max, units - 1);
    EXPECT_EQ(progress.Ends, 1);
    // Stopped after the object during which the abort was asked.
    EXPECT_EQ(store.GetObjectCount(), 3);
}

TEST(TTalvLayerTransfer, ImportErrorCleansUpAndPropagates)
{
    TempDir dir;
    std::vector<std::string> lines = SegmentLines(1, 2, 3, 4);
    // The second object lacks its other point and its closing 0. The 999 lines behind it are
    // comments, so the reader runs on to the end of the file and raises the error there, when the
    // first segment is already stored.
    lines.insert(lines.end(), {"255", "240 1", "230 0", "100 5 6"}); // ends inside the object
    lines.insert(lines.end(), 40, "999 padding that makes the file long enough for a window");
    WriteFileBytes(dir.File("bad.txt"), Lines(lines));
    TestProgress progress;
    TestProgressScope scope(progress);
    TTalvLayer store;
    store.CreateFiles(dir.File("s.q&z"), STORE_SEGMENT);
    EXPECT_THROW(store.ImportExchangeFile(dir.File("bad.txt"), "Отрезки"), EImpFile);
    EXPECT_EQ(progress.Begins, 1);
    // Begins and Ends must match even when the import throws, or the progress would stay open.
    EXPECT_EQ(progress.Ends, 1);
    EXPECT_FALSE(store.DataOpen());
    EXPECT_EQ(store.GetObjectCount(), 1); // what came before the fault stays
}

TEST(TTalvLayerTransfer, ImportTakesOnlyTheStoreKind)
{
    TempDir dir;
    WriteExchange(dir.File("mixed.txt"), {MakeText(0, 0, 0, 100, "дом"), MakeSign(5, 5, 0, 1),
                                          MakeOutline({{0, 0}, {100, 0}}), MakeText(10, 10, 10, 50, "сад")});
    TTalvLayer store;
    store.CreateFiles(dir.File("t.q&z"), STORE_TEXT);
    store.ImportExchangeFile(dir.File("mixed.txt"), "Тексты");
    std::vector<std::unique_ptr<TAMObject>> objects = AllObjects(store);
    // The sign and the outline between the texts are skipped without an error, and the order of
    // the file is kept.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->Text(), "дом");
    EXPECT_EQ(objects[1]->Text(), "сад");
}

TEST(TTalvLayerTransfer, OutlinePointsBecomeSignsWhenAsked)
{
    TempDir dir;
    WriteExchange(dir.File("o.txt"), {MakeOutline({{100, 200}, {300, 400}, {500, 600}}, 9)});
    TTalvLayer store;
    store.CreateFiles(dir.File("z.q&z"), STORE_SIGN);
    store.ImportExchangeFile(dir.File("o.txt"), "Знаки");
    EXPECT_EQ(store.GetObjectCount(), 0); // off by default: outlines are ignored

    store.SetImportPointsAsSigns(true);
    store.SetImportSignNumber(12);
    // The same file as before; only the two settings differ. Each of the three points becomes a
    // sign with the set number 12 and the outline's code 9.
    store.ImportExchangeFile(dir.File("o.txt"), "Знаки");
    std::vector<std::unique_ptr<TAMObject>> signs = AllObjects(store);
    ASSERT_EQ(signs.size(), 3u);
    const RecordImage& last = signs[2]->Image();
    EXPECT_EQ(last.Word(SIGN_X), 500);
    EXPECT_EQ(last.Word(SIGN_Y), 600);
    // The angle is not taken from the outline: signs made from points get pi and flags 0.
    EXPECT_DOUBLE_EQ(last.DoubleAt(SIGN_ANGLE * 4), std::numbers::pi);
    EXPECT_EQ(last.Word(SIGN_NUMBER), 12);
    EXPECT_EQ(last.Word(SIGN_CODE), 9);
    EXPECT_EQ(last.Word(SIGN_FLAGS), 0);
}

TEST(TTalvLayerTransfer, ExportOfAnEmptyStoreMakesNoFile)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("e.q&z"), STORE_OUTLINE);
    store.ExportExchangeFile(dir.File("e.txt"), "Пусто");
    // Not even an empty file may be left behind.
    EXPECT_FALSE(FileExists(dir.File("e.txt")));
}

TEST(TTalvLayerTransfer, ExportImportRoundTripZeroesTheCard)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("a.q&z"), STORE_OUTLINE);
    // The card's six numbers are set to nonzero values so that their loss in the exchange file can
    // be seen. The file carries the flag but not the numbers.
    TAMObject card = MakeOutline({{0, 0}, {1000, 0}, {1000, 1000}}, 31);
    card.SetCardKept(true);
    card.SaveArea() = {10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(store.AddObject(card, false));
    TAMObject plain = MakeOutline({{-500, -500}, {-700, -900}}, 32);
    ASSERT_TRUE(store.AddObject(plain, false));

    TestProgress progress;
    TestProgressScope scope(progress);
    store.ExportExchangeFile(dir.File("a.txt"), "Контуры");
    EXPECT_EQ(progress.Caption, "Экспорт данных из слоя Контуры");
    EXPECT_EQ(progress.Text, "Создание файла " + dir.File("a.txt"));
    EXPECT_EQ(progress.Max, 2);
    // Position 0 comes first, then one step per object, so two objects end at the maximum of 2.
    EXPECT_EQ(progress.Positions, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(progress.Ends, 1);

    TTalvLayer copy;
    copy.CreateFiles(dir.File("b.q&z"), STORE_OUTLINE);
    copy.ImportExchangeFile(dir.File("a.txt"), "Контуры");
    std::vector<std::unique_ptr<TAMObject>> objects = AllObjects(copy);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->GetCode(), 31);
    EXPECT_TRUE(objects[0]->GetCardKept());
    // Three points plus the room for the card: six int32 values take as much space as three more
    // points, which makes 6. The flag alone is enough for the import to reserve it, filled with
    // zeros.
    EXPECT_EQ(objects[0]->Image().Word(OUT_COUNT), 6);
    EXPECT_EQ(objects[0]->SaveArea(), (std::array<int32_t, 6>{}));
    EXPECT_TRUE(SamePoints(PointsOf(*objects[1]), {{-500, -500}, {-700, -900}}));

    copy.ExportExchangeFile(dir.File("b.txt"), "Контуры");
    // The copy differs from the first store only in the card numbers, which are not exported, so
    // the files are equal.
    EXPECT_EQ(ReadFileBytes(dir.File("b.txt")), ReadFileBytes(dir.File("a.txt")));
}

TEST(TTalvLayerTransfer, ExportStopsOnAbortAndKeepsWhatWasWritten)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("z.q&z"), STORE_SIGN);
    for (int i = 0; i < 5; ++i) {
        TAMObject sign = MakeSign(i, i, 0, 1, i);
        ASSERT_TRUE(store.AddObject(sign, false));
    }
    TestProgress progress;
    progress.StopAfterPositions = 2; // asked while the second object is written
    TestProgressScope scope(progress);
    store.ExportExchangeFile(dir.File("z.txt"), "Знаки");
    TImpFile file;
    file.Open(dir.File("z.txt"), IMP_READ);
    int n = 0;
    // Reading to null without an EImpFile also shows that the abort did not cut the second object
    // short.
    while (file.ReadObject())
        ++n;
    EXPECT_EQ(n, 2);
}

TEST(TTalvLayerTransfer, AppendAddsEveryObjectOfTheSameKind)
{
    TempDir dir;
    {
        TTalvLayer other;
        other.CreateFiles(dir.File("other.q&z"), STORE_SIGN);
        for (int i = 0; i < 3; ++i) {
            TAMObject sign = MakeSign(i * 10, 0, 0.5, 7, i);
            ASSERT_TRUE(other.AddObject(sign, false));
        }
        TTalvLayer lines;
        lines.CreateFiles(dir.File("lines.q&z"), STORE_OUTLINE);
    }
    RecordingUi ui;
    TTalvLayer store;
    store.CreateFiles(dir.File("z.q&z"), STORE_SIGN);
    store.AppendFile(dir.File("other.q&z"));
    EXPECT_EQ(store.GetObjectCount(), 3);
    // The value replaces the sign number in the appended records: 7 becomes 99, while the code of
    // each sign stays, as record 5 with code 2 shows.
    store.AppendFileWithValue(dir.File("other.q&z"), 99);
    std::vector<std::unique_ptr<TAMObject>> signs = AllObjects(store);
    ASSERT_EQ(signs.size(), 6u);
    EXPECT_EQ(signs[0]->Image().Word(SIGN_NUMBER), 7);
    EXPECT_EQ(signs[5]->Image().Word(SIGN_NUMBER), 99);
    EXPECT_EQ(signs[5]->GetCode(), 2);
    EXPECT_TRUE(ui.Messages.empty());

    // The lines store is empty, so the refusal rests on its kind and not on a record found in it.
    // It is a message, not an exception, and the six signs stay as they were.
    store.AppendFile(dir.File("lines.q&z"));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(ui.Messages[0].Text, "Несоответсвие типа данных в файле \n\r" + dir.File("lines.q&z"));
    EXPECT_EQ(store.GetObjectCount(), 6);
}

TEST(TTalvLayerTransfer, ReadOnlyStoreRefusesImportAndAppend)
{
    TempDir dir;
    {
        TTalvLayer store;
        store.CreateFiles(dir.File("ro.q&z"), STORE_SEGMENT);
    }
    WriteFileBytes(dir.File("one.txt"), Lines(SegmentLines(1, 2, 3, 4)));
    UnwritableFile lock(dir.File("ro.&qz"));
    ASSERT_TRUE(lock.Ok()) << "the test cannot make a file unwritable here";
    TTalvLayer store;
    store.Open(dir.File("ro.q&z"));
    ASSERT_TRUE(store.ReadOnly());
    EXPECT_THROW(store.ImportExchangeFile(dir.File("one.txt"), "x"), ESaveLayer);
    EXPECT_THROW(store.AppendFile(dir.File("ro.q&z")), ESaveLayer);
    // Export only reads.
    store.ExportExchangeFile(dir.File("out.txt"), "x");
    EXPECT_FALSE(FileExists(dir.File("out.txt")));
}

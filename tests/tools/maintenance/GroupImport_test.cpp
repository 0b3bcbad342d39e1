// The group import without windows: the kind read from an exchange file,
// the layer class and file name it leads to, and whole runs into a group
// of a map in a temporary folder (sub-groups, layer search and creation,
// clearing, stops and failed swaps that leave the layer's files alone).

#include "tools/maintenance/GroupImport.h"

#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TSymLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileSwap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "tests/mapmodel/map/MapTreeSupport.h"
#include "tests/support/TestProgress.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Both numbers are padded to 12 columns with two decimals, so 1000 comes out as five blanks and
// 1000.00. With the blank after 100, a point line therefore carries runs of blanks, which the
// import has to pass over.
std::string Point(double x, double y)
{
    return "100 " + Format("%12.2f", x) + Format("%12.2f", y) + "\r\n";
}

// The kind stands on the second line, so ExchangeFileKind must pass over the 255 line before it
// finds the 240 one.
std::string Head(int kind)
{
    return "255\r\n240 " + std::to_string(kind) + "\r\n230 0\r\n260 0\r\n";
}

// `count` objects of the kind in the exchange format.
std::string Exchange(int kind, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Objects step by 10 in both directions and are 5 wide at most, so no two coincide: object
        // 0 starts at (1000, 2000), object 2 at (1020, 2020).
        const double x = 1000 + 10 * i, y = 2000 + 10 * i;
        text += Head(kind);
        switch (kind) {
        case 0: text += Point(x, y) + Point(x + 5, y) + Point(x + 5, y + 5) + Point(x, y); break;
        case 1: text += Point(x, y) + Point(x + 5, y + 5); break;
        case 2: text += "150 подпись\r\n" + Point(x, y) + Point(x + 5, y); break;
        case 4: text += "200 7\r\n" + Point(x, y) + "110 0.00000000000000\r\n"; break;
        // Other kinds get a head and an end line but no points; the tests for kinds 3 and 6 write
        // their text out by hand.
        default: break;
        }
        text += "0\r\n";
    }
    return text;
}

// The first line that begins with 240 after any leading blanks settles the result: "240 2"
// followed by "240 0" gives 2, and "240 x" gives -1 although a good line follows. A 240 further
// along, as in "10 240 1", does not count. A negative kind comes back as -1, the same as no kind
// at all.
TEST(ExchangeFileKind, IsTheIntegerAfterTheFirstBlankOfTheFirstLineWith240)
{
    struct Case {
        const char* Text;
        int Kind;
    };
    const Case cases[] = {
        {"255\n240 0\n", 0},
        {"  240 3  \r\n", 3},
        {"240 2\n240 0\n", 2},
        {"240   4\n", 4},
        {"240 x\n240 1\n", -1},
        {"240 -1\n", -1},
        {"10 240 1\n", -1},
        {"255\n230 5\n0\n", -1},
        {"", -1},
        {"240 6\n", 6},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteFileBytes(dir.File("a.imp"), c.Text);
        EXPECT_EQ(ExchangeFileKind(dir.File("a.imp")), c.Kind);
    }
    // A file that cannot be opened throws instead of giving -1, so a caller can tell it from a
    // readable file without a kind.
    EXPECT_THROW(ExchangeFileKind(dir.File("missing.imp")), EInOutError);
}

// For kind 0 the cases agree on one rule: a lower-case l directly before the last underscore of
// the name makes it a line layer. "дорогиl_1" has it; in "al_b_c" the last underscore follows b,
// and "L_x" has the wrong case. Kinds 5, 6 and -1 give 0, which stands for no layer type.
TEST(LayerTypeForKind, FollowsTheKindAndTheLineMarkOfOutlineFiles)
{
    struct Case {
        int Kind;
        const char* File;
        int Type;
    };
    const Case cases[] = {
        {0, "/in/дороги.imp", IT_CONTOUR},   {0, "/in/дорогиl_1.imp", IT_LINE}, {0, "/in/l_x.imp", IT_LINE},
        {0, "/in/ab_l.imp", IT_CONTOUR},     {0, "/in/al_b_c.imp", IT_CONTOUR}, {0, "/in/L_x.imp", IT_CONTOUR},
        {0, "/in/_x.imp", IT_CONTOUR},       {0, "/in/ l_x .imp", IT_LINE},    {1, "/in/a.imp", IT_LINE},
        {2, "/in/a.imp", IT_TEXT},           {3, "/in/a.imp", IT_SIGN},        {4, "/in/a.imp", IT_SIGN},
        {5, "/in/a.imp", 0},                 {6, "/in/a.imp", 0},              {-1, "/in/a.imp", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Kind) + " " + c.File);
        EXPECT_EQ(LayerTypeForKind(c.Kind, c.File), c.Type);
    }
}

// A folder gives the same result with or without its closing backslash, and an empty folder adds
// none. Separators, colons and wildcards in the name turn into underscores while dots stay, so
// "..\..\etc" becomes one plain name inside the folder instead of climbing out of it.
TEST(NewLayerFileName, KeepsOneBackslashAndNoPathInTheName)
{
    EXPECT_EQ(NewLayerFileName("", "дороги"), "дороги.q&z");
    EXPECT_EQ(NewLayerFileName("C:\\maps", "дороги"), "C:\\maps\\дороги.q&z");
    EXPECT_EQ(NewLayerFileName("C:\\maps\\", "дороги"), "C:\\maps\\дороги.q&z");
    EXPECT_EQ(NewLayerFileName("C:\\maps", "..\\..\\etc"), "C:\\maps\\.._.._etc.q&z");
    EXPECT_EQ(NewLayerFileName("", "a/b:c*d?"), "a_b_c_d_.q&z");
}

// The map "План" with the group "Съёмка", in a temporary folder; exchange
// files are written into its "imp" subfolder.
class GroupImport : public ::testing::Test {
protected:
    // The map is saved and loaded again so that it has a file in Dir; bare layer names such as
    // "дома.q&z" are then found in that folder.
    void SetUp() override
    {
        {
            TMap built;
            built.SetName("План");
            AddElement(built, IT_GROUP, "Съёмка");
            built.SaveToFile(Dir.File("план.map"));
        }
        Map.LoadFromFile(Dir.File("план.map"));
        Base = dynamic_cast<TMapGroup*>(Map.FindByName("Съёмка"));
        // A fatal failure here keeps the test body from running with a null Base.
        ASSERT_NE(Base, nullptr);
        std::filesystem::create_directory(Dir.File("imp"));
    }
    // The hook is set through a free function and would outlast the test that set it, so an empty
    // one is put back.
    void TearDown() override { SetFileSwapRenameHook({}); }

    std::string Imp(const std::string& name, const std::string& text)
    {
        const std::string file = Dir.File("imp/" + name);
        WriteFileBytes(file, text);
        return file;
    }
    // Each call starts a fresh result, so the counts are those of one run. When the import throws,
    // the result is lost with it; tests that look at a broken run call ImportFileGroup themselves.
    GroupImportResult Run(const std::vector<std::string>& files, int level = 1)
    {
        GroupImportResult result;
        ImportFileGroup(*Base, files, Options, level, result);
        return result;
    }
    static TMapItem* Child(TMapObj& list, int index) { return dynamic_cast<TMapItem*>(list.Child(index)); }
    // The layer is closed after counting so that a later import or byte comparison does not find
    // it open.
    static int Objects(TMapItem* layer)
    {
        const int count = layer->GetObjectCount();
        layer->Close();
        return count;
    }
    // Directory and data file are joined, so one comparison notices a change in either.
    std::string StoreBytes(const std::string& name)
    {
        return ReadFileBytes(Dir.File(name + ".&qz")) + "|" + ReadFileBytes(Dir.File(name + ".q&z"));
    }

    // Declared first and so destroyed last: Map is gone before the folder its files lie in.
    TempDir Dir;
    RecordingUi Ui;
    TMap Map;
    TMapGroup* Base = nullptr;
    // A change made here stays for the later runs of the same test.
    GroupImportOptions Options;
};

TEST_F(GroupImport, FilesSharingThePartBeforeTheHyphenLandInOneSubGroupCreatedOnce)
{
    const std::vector<std::string> files = {Imp("улицы-главные.imp", Exchange(1, 3)),
                                            Imp("улицы-малые-2.imp", Exchange(1, 2)),
                                            Imp("дома.imp", Exchange(0, 1))};
    const GroupImportResult result = Run(files);
    EXPECT_EQ(result.Imported, 3);
    EXPECT_FALSE(result.Ended);
    // The group comes first because the first file creates it; the third file, дома, has no hyphen
    // and follows at index 1.
    ASSERT_EQ(Base->Count(), 2);
    TMapItem* streets = Child(*Base, 0);
    EXPECT_EQ(streets->Name(), "улицы");
    EXPECT_EQ(streets->ItemType(), IT_GROUP);
    ASSERT_EQ(streets->Count(), 2);
    TMapItem* main = Child(*streets, 0);
    TMapItem* minor = Child(*streets, 1);
    EXPECT_EQ(main->Name(), "главные");
    EXPECT_EQ(minor->Name(), "малые-2") << "only the first hyphen separates";
    EXPECT_NE(dynamic_cast<TCADLineLayer*>(main), nullptr);
    EXPECT_EQ(Objects(main), 3);
    EXPECT_EQ(Objects(minor), 2);
    // Without a hyphen the file goes into the group itself.
    TMapItem* houses = Child(*Base, 1);
    EXPECT_EQ(houses->Name(), "дома");
    EXPECT_NE(dynamic_cast<TCADPolyLayer*>(houses), nullptr);
    EXPECT_TRUE(houses->GetVisible() && houses->GetActive());
    EXPECT_EQ(dynamic_cast<StoreOutlineLayer*>(houses)->LayerStyleCode(), 0);
    // An empty folder gives bare names, found in the map's folder.
    EXPECT_EQ(houses->GetFileName(), "дома.q&z");
    EXPECT_TRUE(FileExists(Dir.File("дома.q&z")) && FileExists(Dir.File("дома.&qz")));
    EXPECT_EQ(result.Rewritten.size(), 3u);
    EXPECT_TRUE(Ui.Messages.empty());

    // A second run finds the sub-group and its layers again.
    Run({files[0]});
    EXPECT_EQ(Base->Count(), 2);
    EXPECT_EQ(streets->Count(), 2);
    EXPECT_EQ(Objects(main), 6) << "added to, not replaced";
}

TEST_F(GroupImport, WithoutSubGroupsTheWholeNameNamesTheLayer)
{
    Options.CreateGroups = false;
    Run({Imp("улицы-главные.imp", Exchange(1, 1))});
    ASSERT_EQ(Base->Count(), 1);
    EXPECT_EQ(Child(*Base, 0)->Name(), "улицы-главные");
}

TEST_F(GroupImport, AnOutlineFileMarkedLUnderscoreGoesIntoALineLayer)
{
    // Both files hold the same two outlines, so the difference in class comes from the name alone.
    Run({Imp("дорогиl_1.imp", Exchange(0, 2)), Imp("дороги_1.imp", Exchange(0, 2))});
    ASSERT_EQ(Base->Count(), 2);
    EXPECT_NE(dynamic_cast<TCADLineLayer*>(Child(*Base, 0)), nullptr);
    EXPECT_EQ(Objects(Child(*Base, 0)), 2);
    EXPECT_NE(dynamic_cast<TCADPolyLayer*>(Child(*Base, 1)), nullptr);
    EXPECT_EQ(Objects(Child(*Base, 1)), 2);
}

TEST_F(GroupImport, EachKindGetsItsLayerClassAndUnknownKindsAreSkipped)
{
    // Kinds 2, 4 and 3 are imported; kind 6 and the file without a 240 line are skipped without a
    // message. Skipped files leave no layer, so точки, fifth in the list, is at index 2.
    const GroupImportResult result =
        Run({Imp("тексты.imp", Exchange(2, 2)), Imp("знаки.imp", Exchange(4, 3)), Imp("сноски.imp", "240 6\n"),
             Imp("пусто.imp", "255\n0\n"), Imp("точки.imp", "255\n240 3\n230 0\n100 1.00 2.00\n0\n")});
    EXPECT_TRUE(Ui.Messages.empty());
    EXPECT_EQ(result.Imported, 3);
    EXPECT_EQ(result.Skipped, 2);
    ASSERT_EQ(Base->Count(), 3);
    EXPECT_NE(dynamic_cast<TTextLayer*>(Child(*Base, 0)), nullptr);
    EXPECT_EQ(Objects(Child(*Base, 0)), 2);
    EXPECT_NE(dynamic_cast<TSymLayer*>(Child(*Base, 1)), nullptr);
    EXPECT_EQ(Objects(Child(*Base, 1)), 3);
    EXPECT_EQ(Child(*Base, 2)->Name(), "точки");
    EXPECT_NE(dynamic_cast<TSymLayer*>(Child(*Base, 2)), nullptr);
}

TEST_F(GroupImport, ALayerOfAnotherClassIsIgnoredAndTheNewOneTakesNoFileInUse)
{
    // "участки" is a contour layer on the file a text layer of that name
    // would take; the texts get "участки_1" and its own file.
    TMapItem* plots = AddElement(*Base, IT_CONTOUR, "участки");
    plots->OpenFile("участки.q&z");
    plots->Close();
    const std::string before = StoreBytes("участки");
    Run({Imp("участки.imp", Exchange(2, 1))});
    ASSERT_EQ(Base->Count(), 2);
    TMapItem* texts = Child(*Base, 1);
    EXPECT_NE(dynamic_cast<TTextLayer*>(texts), nullptr);
    EXPECT_EQ(texts->Name(), "участки_1");
    EXPECT_EQ(texts->GetFileName(), "участки_1.q&z");
    EXPECT_EQ(Objects(texts), 1);
    EXPECT_EQ(StoreBytes("участки"), before);

    // A store of another kind on disk, in no layer, is not taken either.
    WriteFileBytes(Dir.File("знаки.&qz"), std::string("\x02\x00", 2));
    WriteFileBytes(Dir.File("знаки.q&z"), "");
    Run({Imp("знаки.imp", Exchange(4, 1))});
    EXPECT_EQ(Child(*Base, 2)->GetFileName(), "знаки_1.q&z");
    // The length is passed because a plain literal would end at its zero byte and leave only one
    // byte to compare.
    EXPECT_EQ(ReadFileBytes(Dir.File("знаки.&qz")), std::string("\x02\x00", 2));
}

TEST_F(GroupImport, ExistingLayersAreFoundByNameOrByFileName)
{
    TMapItem* lines = AddElement(*Base, IT_LINE, "Линии");
    lines->OpenFile("lines.q&z");
    lines->Close();
    Options.FindType = 1;
    Run({Imp("lines.imp", Exchange(1, 2))});
    EXPECT_EQ(Base->Count(), 1);
    EXPECT_EQ(Objects(lines), 2);
    Options.FindType = 0;
    // The lookup now goes by layer name, which differs from the file name lines; the object joins
    // the 2 already there.
    Run({Imp("Линии.imp", Exchange(1, 1))});
    EXPECT_EQ(Base->Count(), 1);
    EXPECT_EQ(Objects(lines), 3);
    // A layer found without a file gets the file a new layer would.
    TMapItem* fences = AddElement(*Base, IT_LINE, "Заборы");
    Run({Imp("Заборы.imp", Exchange(1, 1))});
    EXPECT_EQ(Base->Count(), 2);
    EXPECT_EQ(fences->GetFileName(), "Заборы.q&z");
    EXPECT_EQ(Objects(fences), 1);
    // Without the search a new layer is made beside it.
    Options.FindExistLayer = false;
    Run({Imp("Линии.imp", Exchange(1, 1))});
    ASSERT_EQ(Base->Count(), 3);
    EXPECT_EQ(Child(*Base, 2)->Name(), "Линии");
    EXPECT_EQ(Objects(lines), 3);
}

TEST_F(GroupImport, TwiceWithoutClearingDoublesAndWithClearingReplaces)
{
    const std::string file = Imp("дома.imp", Exchange(0, 2));
    Run({file});
    Run({file});
    EXPECT_EQ(Objects(Child(*Base, 0)), 4);
    Options.ClearLayer = true;
    const GroupImportResult result = Run({file});
    EXPECT_EQ(Objects(Child(*Base, 0)), 2);
    EXPECT_EQ(result.Rewritten, std::vector<TMapLayer*>{dynamic_cast<TMapLayer*>(Child(*Base, 0))});
}

TEST_F(GroupImport, NewFilesGoIntoTheFolderWithOneBackslash)
{
    std::filesystem::create_directory(Dir.File("слои"));
    Options.NewFilesFolder = ToStoredPath(Dir.File("слои")) + "\\";
    Run({Imp("дома.imp", Exchange(0, 1))});
    EXPECT_EQ(Child(*Base, 0)->GetFileName(), ToStoredPath(Dir.File("слои")) + "\\дома.q&z");
    EXPECT_TRUE(FileExists(Dir.File("слои/дома.q&z")));
}

TEST_F(GroupImport, ALevelZeroUserAndAnEmptyListAreRefused)
{
    const std::string file = Imp("дома.imp", Exchange(0, 1));
    for (int level : {0, -1}) {
        try {
            Run({file}, level);
            // Recorded inside the try, so that a run without an exception fails the test while a
            // refusal jumps past it.
            ADD_FAILURE() << "level " << level << " ran";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Операция не допустима!");
        }
    }
    try {
        Run({});
        ADD_FAILURE() << "an empty list ran";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Ни одного файла не выбрано");
    }
    EXPECT_EQ(Base->Count(), 0);
}

TEST_F(GroupImport, AnUnreadableFileEndsTheRunKeepingWhatWasDone)
{
    // Filled by reference, so the counts survive the exception.
    GroupImportResult result;
    // The list is built before the import starts, so сады.imp exists and could be read; the count
    // of 1 shows that the run ended at the missing file before it.
    EXPECT_THROW(ImportFileGroup(*Base, {Imp("дома.imp", Exchange(0, 1)), Dir.File("imp/нет.imp"),
                                         Imp("сады.imp", Exchange(0, 1))},
                                 Options, 1, result),
                 EInOutError);
    EXPECT_EQ(result.Imported, 1);
    EXPECT_EQ(result.Rewritten.size(), 1u);
    EXPECT_EQ(Base->Count(), 1);
}

// With "удалять существующие данные" a stopped or failed import leaves the
// layer's store as it was, and the run ends there.
class GroupImportInterrupted : public GroupImport, public ::testing::WithParamInterface<bool> {};

TEST_P(GroupImportInterrupted, LeavesTheClearedLayerAsItWas)
{
    const bool stop = GetParam();
    Run({Imp("дома.imp", Exchange(0, 3))});
    const std::string before = StoreBytes("дома");
    Options.ClearLayer = true;
    TestProgress progress;
    // A stop is asked for at poll 0; the other case passes -1 so that the failed rename ends the
    // run.
    progress.StopAtPoll = stop ? 0 : -1;
    GroupImportResult result;
    {
        TestProgressScope scope(progress);
        if (!stop)
            SetFileSwapRenameHook([](const std::string&, const std::string& to) {
                // Refuses the renames whose target contains дома.q&z and returns 0, no error, for
                // the rest.
                return to.find("дома.q&z") != std::string::npos ? EACCES : 0;
            });
        ImportFileGroup(*Base, {Imp("дома.imp", Exchange(0, 1)), Imp("сады.imp", Exchange(0, 1))}, Options, 1,
                        result, {});
        SetFileSwapRenameHook({});
    }
    EXPECT_TRUE(result.Ended);
    EXPECT_EQ(result.Imported, 0);
    EXPECT_TRUE(result.Rewritten.empty());
    EXPECT_EQ(StoreBytes("дома"), before);
    EXPECT_EQ(Base->Count(), 1) << "the files after it are not looked at";
    // Still the 3 objects of the first run, not the 1 of the new file.
    EXPECT_EQ(Objects(Child(*Base, 0)), 3);
    EXPECT_FALSE(Ui.Messages.empty());
    for (const auto& entry : std::filesystem::directory_iterator(Dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("~tmp"), std::string::npos) << entry.path();
}

// Bool() yields false and true; the lambda turns them into readable test name endings.
INSTANTIATE_TEST_SUITE_P(StopOrFailedSwap, GroupImportInterrupted, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Stop" : "FailedSwap"; });

} // namespace

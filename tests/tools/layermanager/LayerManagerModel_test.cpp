/*
 * Pins down the layer manager's logic that needs no window: which commands a user level opens,
 * what a tree node shows, and how file facts, file times and scale limits become text. The node
 * functions are given elements of a small map that each test builds, with flags and file names set
 * step by step on the same objects, so the order of the checks within a test matters. The tree
 * tests run under access mask 1, which hides elements of level 2. Expected texts are compared
 * whole, spaces included, so a change of format shows up here.
 */
#include "tools/layermanager/LayerManagerRights.h"
#include "tools/layermanager/ManagerTree.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/core/Exception.h"
#include "platform/files/Path.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(LayerManagerRights, StructuralCommandsNeedLevelTwoOpenOnesDoNot)
{
    // Commands that change the structure or what a layer points at: refused at NoUserLevel, 0 and
    // 1, allowed from 2 up. A new structural command belongs in this list.
    const LayerCommand closed[] = {
        LayerCommand::Create,          LayerCommand::Delete,          LayerCommand::ChooseFile,
        LayerCommand::EditName,        LayerCommand::EditCode,        LayerCommand::EditAccessLevel,
        LayerCommand::ResetLayerCodes, LayerCommand::EditStyle,       LayerCommand::DatabaseLink,
        LayerCommand::PrintStructure,  LayerCommand::EditParameters,
    };
    // These stay open even without a user level, so a viewer can still arrange, hide and freeze
    // layers.
    const LayerCommand open[] = {LayerCommand::Reorder, LayerCommand::Visibility, LayerCommand::Activity};
    // Both sides of the limit are listed: level 1 is the last refused and 2 the first allowed,
    // while 3 and 7 show that higher levels lose nothing.
    const struct {
        int Level;
        bool MayEdit;
    } levels[] = {{NoUserLevel, false}, {0, false}, {1, false}, {2, true}, {3, true}, {7, true}};
    for (const auto& l : levels) {
        for (LayerCommand c : closed)
            EXPECT_EQ(LayerCommandAllowed(c, l.Level), l.MayEdit) << "level " << l.Level << " command " << int(c);
        for (LayerCommand c : open)
            EXPECT_TRUE(LayerCommandAllowed(c, l.Level)) << "level " << l.Level << " command " << int(c);
        // Object rewrites open one level below the structural commands.
        EXPECT_EQ(LayerCommandAllowed(LayerCommand::EditObjects, l.Level), l.Level >= 1) << "level " << l.Level;
    }
}

// The access mask is set through a free function and outlives the map, so it is put back to 0
// after each test. Without that, later tests would run with level 1 rights.
class ManagerTree : public ::testing::Test {
protected:
    void SetUp() override { SetAccessMask(1); }
    void TearDown() override { SetAccessMask(0); }
    TMap Map;
};

TEST_F(ManagerTree, CountsInTextsCoverWhatIsListed)
{
    // In "(a/b)" a is the number of listed direct children and b the number of listed elements at
    // all depths. Roads has Оси, Полотно and Старые, which makes 3, and the two layers inside
    // Старые bring the total to 5.
    Map.SetName("План");
    TMapItem* roads = AddElement(Map, IT_GROUP, "Roads");
    AddElement(*roads, IT_LINE, "Оси");
    AddElement(*roads, IT_CONTOUR, "Полотно");
    TMapItem* inner = AddElement(*roads, IT_GROUP0, "Старые");
    AddElement(*inner, IT_LINE, "Тропы");
    AddElement(*inner, IT_LINE, "Просеки");
    // Closed to a level-1 user: neither listed nor counted.
    AddElement(*roads, IT_LINE, "Режимные")->SetAccessLevel(2);
    TMapItem* contour = AddElement(Map, IT_CONTOUR, "Участки");
    AddElement(*contour, IT_DBOFORM, "Тема");
    TMapItem* fromFile = AddElement(Map, IT_GROUP_FILE, "Соседи");
    AddElement(*fromFile, IT_LINE, "Чужие");

    // Map: 3 direct children; Roads 1 + 5, the contour 1 + 1 and the group from file 1 make 9.
    EXPECT_EQ(ManagerNodeText(*roads), "Roads (3/5)");
    EXPECT_EQ(ManagerNodeText(*inner), "Старые (2/2)");
    // Groups and the map count; layers and groups from file show the name.
    EXPECT_EQ(ManagerNodeText(*contour), "Участки");
    EXPECT_EQ(ManagerNodeText(*fromFile), "Соседи");
    // Roads with its 5, the contour with its thematic layer, the group from
    // file without what it holds.
    EXPECT_EQ(ManagerNodeText(Map), "План (3/9)");
    EXPECT_TRUE(ShowsChildren(*contour));
    // The tree does not open a group from file, which agrees with its content being left out of
    // the map's total.
    EXPECT_FALSE(ShowsChildren(*fromFile));
}

TEST_F(ManagerTree, ImagesAndStatesFollowKindAndFlags)
{
    // Both group kinds share image 2; the other kinds have an image of their own. The type is
    // printed as int because a uint8_t would be streamed as a character.
    const struct {
        uint8_t ItemType;
        int Image;
    } images[] = {{IT_GROUP0, 2}, {IT_GROUP, 2}, {IT_RASTER, 3},   {IT_CONTOUR, 4},    {IT_LINE, 5},
                  {IT_SIGN, 6},   {IT_TEXT, 7},  {IT_GEOPOINT, 8}, {IT_MEMO, 9},       {IT_GRID, 10},
                  {IT_NOTE, 11},  {IT_DBOFORM, 12}, {IT_GROUP_FILE, 13}, {IT_IMAGE, 14}};
    for (const auto& c : images)
        EXPECT_EQ(ManagerImageIndex(c.ItemType), c.Image) << int(c.ItemType);

    TMapItem* layer = AddElement(Map, IT_LINE, "Линии");
    // The state index combines both flags: 1 for both on, 2 for visible alone, 3 for active alone,
    // 4 for neither. Both setters run for each row, so nothing carries over from the row before.
    const struct {
        bool Visible, Active;
        int State;
    } states[] = {{true, true, 1}, {true, false, 2}, {false, true, 3}, {false, false, 4}};
    for (const auto& c : states) {
        layer->SetVisible(c.Visible);
        layer->SetActive(c.Active);
        EXPECT_EQ(ManagerStateIndex(*layer), c.State) << c.Visible << c.Active;
    }
}

TEST_F(ManagerTree, ColoursByFlagsFileAndPlace)
{
    TMapItem* group = AddElement(Map, IT_GROUP, "Группа");
    TMapItem* layer = AddElement(*group, IT_CONTOUR, "Контуры");
    layer->SetFileName("контуры.q&z");
    const NodeLook green{NodeGreen, false}, black{NodeBlack, false}, grey{NodeGrey, false}, red{NodeRed, false};

    // From here the flags change cumulatively on one group and one layer. The last argument false
    // turns a layer with a file name red, and the third argument true gives white, which wins over
    // red.
    group->SetVisible(true);
    group->SetActive(true);
    layer->SetVisible(true);
    layer->SetActive(true);
    EXPECT_EQ(ManagerNodeLook(*layer, false, false, true), green);
    EXPECT_EQ(ManagerNodeLook(*layer, false, false, false), red);
    EXPECT_EQ(ManagerNodeLook(*layer, false, true, false).Colour, NodeWhite);
    // A group has no file of its own to miss.
    EXPECT_EQ(ManagerNodeLook(*group, false, false, false), green);
    // Activity and visibility count through the groups above.
    group->SetActive(false);
    // The layer's own flags are still on: the inactive group alone makes it black, and hiding the
    // group as well makes it grey. Red for a missing file then wins over grey.
    EXPECT_EQ(ManagerNodeLook(*layer, false, false, true), black);
    group->SetVisible(false);
    EXPECT_EQ(ManagerNodeLook(*layer, false, false, true), grey);
    EXPECT_EQ(ManagerNodeLook(*layer, false, false, false), red);
    // An open store is bold and never red.
    layer->SetStoreOpen(true);
    EXPECT_EQ(ManagerNodeLook(*layer, false, false, false), (NodeLook{NodeGrey, true}));
    layer->SetStoreOpen(false);
    layer->SetFileName("");
    // An empty file name is red even though the last argument says the file is there.
    EXPECT_EQ(ManagerNodeLook(*layer, false, false, true), red);
    EXPECT_EQ(ManagerNodeLook(Map, true, false, false), (NodeLook{NodeMaroon, false}));
    EXPECT_EQ(ManagerNodeLook(Map, true, true, false), (NodeLook{NodeWhite, false}));
}

TEST_F(ManagerTree, FileExistenceIsLookedUpOncePerName)
{
    TempDir dir;
    const std::string name = dir.File("a.q&z");
    WriteFileBytes(name, "x");
    FileExistenceCache cache;
    EXPECT_TRUE(cache.Exists(name));
    // The file goes away behind the cache: the old answer has to hold until Clear, so one fill of
    // the tree asks the disk once for a name.
    std::remove(name.c_str());
    EXPECT_TRUE(cache.Exists(name)) << "the answer of this fill";
    cache.Clear();
    EXPECT_FALSE(cache.Exists(name));
    EXPECT_FALSE(cache.Exists(""));
}

TEST(ManagerFileTime, FixedRussianNamesWhateverTheLocale)
{
    // The leading space is part of the text, not padding, as " 23:59:00" has it too. Hour and day
    // are written without a zero in front, minutes, seconds and year with two digits, so 2009
    // gives "09".
    const struct {
        QDateTime Time;
        const char* Text;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), " 7:08:09 - 5 Вт мар 24"},
        {QDateTime(QDate(2009, 12, 27), QTime(23, 59, 0)), " 23:59:00 - 27 Вс дек 09"},
        {QDateTime(QDate(2023, 5, 1), QTime(0, 0, 5)), " 0:00:05 - 1 Пн май 23"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileTimeText(c.Time), c.Text);
}

TEST_F(ManagerTree, FileFactsBySizeTimeAndCount)
{
    TempDir dir;
    RecordingUi ui; // answers "Создать новый слой?" with OK
    const std::string rasterName = dir.File("plan.mrs");
    WriteFileBytes(rasterName, std::string(1234, 'r'));
    const QDateTime stamp(QDate(2024, 3, 5), QTime(7, 8, 9));
    // Writing the content sets the modification time, so the fixed time is set afterwards, on an
    // open file as Qt requires, and the file is closed before the facts are read.
    QFile raster(QString::fromStdString(rasterName));
    ASSERT_TRUE(raster.open(QIODevice::ReadWrite));
    ASSERT_TRUE(raster.setFileTime(stamp, QFileDevice::FileModificationTime));
    raster.close();

    TMapItem* rasterLayer = AddElement(Map, IT_RASTER, "Растр");
    rasterLayer->SetFileName(ToStoredPath(rasterName));
    EXPECT_EQ(ManagerFileFacts(*rasterLayer, false, true), (FileFacts{" 1234 байт", " 7:08:09 - 5 Вт мар 24", ""}));

    TMapItem* missing = AddElement(Map, IT_GEOPOINT, "Пункты");
    missing->SetFileName(ToStoredPath(dir.File("нет.txt")));
    EXPECT_EQ(ManagerFileFacts(*missing, false, true), (FileFacts{"???", "???", ""}));

    // A vector layer's block file: counted only while counts are on.
    TMapItem* contour = AddElement(Map, IT_CONTOUR, "Контуры");
    contour->SetFileName(ToStoredPath(dir.File("нет.q&z")));
    EXPECT_EQ(ManagerFileFacts(*contour, false, false), (FileFacts{"???", "???", "*** отключено ***"}));
    // Opening a name that does not exist asks and creates an empty store, so the count is 0 and
    // the size is known. The upper-case extension must still be taken for a block file.
    contour->OpenFile(ToStoredPath(dir.File("k.Q&Z")));
    const FileFacts counted = ManagerFileFacts(*contour, false, true);
    EXPECT_EQ(counted.Count, "0 объектов");
    EXPECT_NE(counted.Size, "???");
    EXPECT_EQ(ManagerFileFacts(*contour, false, false).Count, "*** отключено ***");

    TMapItem* fromFile = AddElement(Map, IT_GROUP_FILE, "Соседи");
    AddElement(*fromFile, IT_LINE, "1");
    AddElement(*fromFile, IT_LINE, "2");
    // A group from file reports the bare number of its children, here 2, and leaves size and time
    // empty.
    EXPECT_EQ(ManagerFileFacts(*fromFile, false, true), (FileFacts{"", "", "2"}));
}

TEST(ManagerScaleText, ReadInTheCLocale)
{
    // Blank text and a lone dash mean that no limit was given, which is not the same as -1: that
    // is read as a value. Spaces around a number are ignored.
    const struct {
        const char* Text;
        std::optional<double> Limit;
    } stored[] = {{"", std::nullopt},   {"  ", std::nullopt}, {"-", std::nullopt}, {" - ", std::nullopt},
                  {"500", 500.0},       {" 2000 ", 2000.0},   {"-1", -1.0},        {"2.5e3", 2500.0}};
    for (const auto& c : stored)
        EXPECT_EQ(ParseScaleLimit(c.Text), c.Limit) << c.Text;
    // The whole text must be a finite number with a decimal point. "1,5" fails on the comma,
    // "1:500" on the colon, and "1e999" is too large for a double.
    for (const char* bad : {"1,5", "nan", "inf", "-inf", "1:500", "abc", "1e999"})
        EXPECT_THROW(ParseScaleLimit(bad), EConvertError) << bad;

    EXPECT_EQ(ScaleLimitText(-1), "-1");
    EXPECT_EQ(ScaleLimitText(499.6), "500");
    // A half goes to the even neighbour, so 2.5 gives "2", while 499.6 gives "500". Large values
    // are written out without an exponent.
    EXPECT_EQ(ScaleLimitText(2.5), "2");
    EXPECT_EQ(ScaleLimitText(1000000), "1000000");
}

} // namespace

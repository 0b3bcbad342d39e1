// The attribute-search settings: the file's bytes, loading damaged files,
// resolving the set and loading its records.

#include "database/search/TDBFindList.h"
#include "foundation/persistence/EListStreamLoad.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>

namespace {

// Settings are built in memory, written to a temporary directory, and then compared byte for byte
// or read back into a second list. The damaged files are given as hex text and must make loading
// throw. The record tests open sample tables through the registry behind Switches().TableSets,
// because a setting stores just the name of its set and looks the set up there. That pointer is
// shared by the whole program, so a test that aims it at a local registry puts it back or clears
// it before it ends.
std::string SavedBytes(TDBFindList& list, const TempDir& dir)
{
    list.SaveToFile(dir.File("DBFindSet.bin"));
    return ReadFileBytes(dir.File("DBFindSet.bin"));
}

// The list takes the item over, so the returned pointer is good while the list lives: a test may
// go on changing the setting through it but must not free it.
TDBFindItem* AddSetting(TDBFindList& list, const std::string& name, const std::string& setName,
                        std::vector<std::string> visible, std::vector<std::string> search)
{
    auto item = std::make_unique<TDBFindItem>(&list);
    item->SetName(name);
    item->SetDataSetName(setName);
    item->VisibleFields() = std::move(visible);
    item->SearchFields() = std::move(search);
    return list.AddItem(std::move(item));
}

} // namespace

TEST(TDBFindList, EmptyListIsTenZeroBytes)
{
    TempDir dir;
    TDBFindList list;
    // A two-byte list code, a four-byte header size and a four-byte item count make the ten bytes.
    EXPECT_EQ(ToHex(SavedBytes(list, dir)), "00 00 00 00 00 00 00 00 00 00");
}

TEST(TDBFindList, BlankSettingHasHeaderOfFifteenBytes)
{
    TempDir dir;
    TDBFindList list;
    AddSetting(list, "", "", {}, {});
    // Each of the three blank texts still takes five bytes, a four-byte length of 1 and the
    // closing zero which that length counts, so 3 * 5 = 15 (0f).
    EXPECT_EQ(list.GetItem(0)->HeaderSize(), 15);
    // The file has 43 bytes: 10 for the list with its count at 1, 6 for the setting's code and
    // header size, 15 of header, and three zero counts of 4 bytes for visible fields, search
    // fields and items.
    EXPECT_EQ(ToHex(SavedBytes(list, dir)), ToHex(HexBytes("00 00 00 00 00 00 01 00 00 00"
                                                            " 00 00 0f 00 00 00"
                                                            " 01 00 00 00 00 01 00 00 00 00 01 00 00 00 00"
                                                            " 00 00 00 00 00 00 00 00 00 00 00 00")));
}

// Names count in single-byte code page characters; the visible fields come
// before the search fields, each name as a length byte and its characters.
TEST(TDBFindList, SettingBytesInOrder)
{
    TempDir dir;
    TDBFindList list;
    TDBFindItem* item = AddSetting(list, "Лес", "S", {"V1", "V2"}, {"K"});
    item->SetDefaultField("K");
    item->SetCurrentSearchField("K"); // not stored
    // Header size 14 hex is 20: the name takes 4 + 4 bytes, the set name and the default field 4 +
    // 2 each. "Лес" is cb e5 f1 with length 4, closing zero included; counted in UTF-8 it would be
    // 7. Field names carry no closing zero, so "V1" is 02 56 31.
    EXPECT_EQ(ToHex(SavedBytes(list, dir)),
              ToHex(HexBytes("00 00 00 00 00 00 01 00 00 00"
                             " 00 00 14 00 00 00"
                             " 04 00 00 00 cb e5 f1 00"
                             " 02 00 00 00 53 00"
                             " 02 00 00 00 4b 00"
                             " 02 00 00 00 02 56 31 02 56 32"
                             " 01 00 00 00 01 4b"
                             " 00 00 00 00")));
}

TEST(TDBFindList, SaveLeavesOnlyTheFile)
{
    TempDir dir;
    TDBFindList list;
    AddSetting(list, "a", "b", {"c"}, {"d"});
    list.SetFileName(dir.File("DBFindSet.bin"));
    // Save takes the path set just before. The directory is listed afterwards so that a temporary
    // or backup file left beside the result fails the test.
    list.Save();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"DBFindSet.bin"});
}

TEST(TDBFindList, LoadGivesBackWhatWasSaved)
{
    TempDir dir;
    TDBFindList list;
    TDBFindItem* first = AddSetting(list, "Участки по виду", "Участки", {"KIND", "AREA"}, {"KIND"});
    first->SetDefaultField("KIND");
    AddSetting(list, "Второй", "", {}, {"AREA", "KIND"});
    list.SaveToFile(dir.File("DBFindSet.bin"));

    // A second list does the reading, so that values still held by the first one cannot hide
    // something the file lost.
    TDBFindList loaded;
    loaded.LoadFromFile(dir.File("DBFindSet.bin"));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.FileName(), dir.File("DBFindSet.bin"));
    const TDBFindItem* a = loaded.GetItem(0);
    EXPECT_EQ(a->Name(), "Участки по виду");
    EXPECT_EQ(a->DataSetName(), "Участки");
    EXPECT_EQ(a->DefaultField(), "KIND");
    // KIND stands before AREA here and after it in the second setting, which shows that fields
    // keep their order and are not sorted.
    EXPECT_EQ(a->VisibleFields(), (std::vector<std::string>{"KIND", "AREA"}));
    EXPECT_EQ(a->SearchFields(), (std::vector<std::string>{"KIND"}));
    EXPECT_EQ(a->CurrentSearchField(), "");
    EXPECT_EQ(loaded.GetItem(1)->SearchFields(), (std::vector<std::string>{"AREA", "KIND"}));
    EXPECT_TRUE(loaded.GetItem(1)->VisibleFields().empty());
}

struct DamagedCase {
    // Becomes part of a generated test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* Name;
    const char* Hex;
};

// Each a well-formed file but for one fault.
const DamagedCase DAMAGED[] = {
    {"ListCode", "01 00 00 00 00 00 00 00 00 00"},
    {"SettingListCode", "00 00 00 00 00 00 01 00 00 00 02 00 0f 00 00 00"
                        " 01 00 00 00 00 01 00 00 00 00 01 00 00 00 00"
                        " 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"CutInCount", "00 00 00 00 00 00 01 00"},
    {"CutInHeader", "00 00 00 00 00 00 01 00 00 00 00 00 0f 00 00 00 01 00 00"},
    {"CutInFieldName", "00 00 00 00 00 00 01 00 00 00 00 00 0f 00 00 00"
                       " 01 00 00 00 00 01 00 00 00 00 01 00 00 00 00"
                       " 01 00 00 00 05 41 42"},
    {"NoClosingCount", "00 00 00 00 00 00 01 00 00 00 00 00 0f 00 00 00"
                       " 01 00 00 00 00 01 00 00 00 00 01 00 00 00 00"
                       " 00 00 00 00 00 00 00 00"},
    // A setting holds no items: a count of one finds nothing to make.
    {"ItemsInSetting", "00 00 00 00 00 00 01 00 00 00 00 00 0f 00 00 00"
                       " 01 00 00 00 00 01 00 00 00 00 01 00 00 00 00"
                       " 00 00 00 00 00 00 00 00 01 00 00 00"},
    {"HugeSettingCount", "00 00 00 00 00 00 ff ff ff 7f"},
};

class DamagedFindFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFindFile, FailsWithLoadError)
{
    TempDir dir;
    // The cut files stop inside something already announced: CutInHeader promises 15 bytes (0f)
    // and has 3, CutInFieldName promises 5 characters and has 2. HugeSettingCount claims
    // 2147483647 settings and has none; running out of memory with std::bad_alloc would not pass
    // as the expected Exception.
    WriteFileBytes(dir.File("DBFindSet.bin"), HexBytes(GetParam().Hex));
    TDBFindList list;
    EXPECT_THROW(list.LoadFromFile(dir.File("DBFindSet.bin")), Exception);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFindFile, testing::ValuesIn(DAMAGED),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.Name; });

TEST(TDBFindList, WrongListCodeIsCodeOne)
{
    TempDir dir;
    // Takes the first entry of the table, so the ListCode case has to stay first.
    WriteFileBytes(dir.File("f.bin"), HexBytes(DAMAGED[0].Hex));
    TDBFindList list;
    // EXPECT_THROW would not give access to the code. FAIL covers a load that succeeds, and an
    // exception of another type escapes the catch and fails the test as well.
    try {
        list.LoadFromFile(dir.File("f.bin"));
        FAIL() << "loaded";
    } catch (const EListStreamLoad& e) {
        EXPECT_EQ(e.Code(), 1);
    }
}

// The sample parcels ("лес" 10, "луг" 50, an empty one, "сад" 100) open in
// the program's registry.
class FindRecords : public testing::TestWithParam<uint8_t> {
protected:
    void SetUp() override { Parcels = std::make_unique<OpenParcels>(Dir.Path(), GetParam()); }

    // Declared before Parcels so that it is destroyed after it: the tables are let go before their
    // directory is.
    TempDir Dir;
    std::unique_ptr<OpenParcels> Parcels;
};

TEST_P(FindRecords, LoadsEveryRecordInOrder)
{
    TDBFindItem item;
    item.SetDataSetName(Parcels->Table.Name);
    // Values follows this order, so AREA is Values[0] and KIND is Values[1]; the current search
    // field fills Key.
    item.VisibleFields() = {"AREA", "KIND"};
    item.SearchFields() = {"KIND"};
    item.SetCurrentSearchField("KIND");
    item.LoadRecords();
    EXPECT_EQ(item.Set(), Parcels->Set);
    ASSERT_EQ(item.Records().size(), 4u);
    const char* kinds[] = {"лес", "луг", "", "сад"};
    const char* areas[] = {"10", "50", "", "100"};
    for (size_t i = 0; i < 4; ++i) {
        const TDBFindData& data = item.Records()[i];
        // Record numbers start at 1. The third record counts too, although its fields are blank.
        EXPECT_EQ(data.RecNo, int32_t(i + 1));
        // Trimmed so that one expectation serves the three table kinds, whether or not a text
        // comes padded to its field width.
        EXPECT_EQ(Trim(data.Key), kinds[i]);
        ASSERT_EQ(data.Values.size(), 2u);
        EXPECT_EQ(Trim(data.Values[0]), areas[i]);
        EXPECT_EQ(Trim(data.Values[1]), kinds[i]);
    }
    // Loading again replaces, not appends.
    item.LoadRecords();
    EXPECT_EQ(item.Records().size(), 4u);
    // The override cursor belongs to the GUI application, so it is looked at when one exists. A
    // cursor set for the load and not restored would show up here.
    if (qGuiApp)
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FindRecords, testing::Values(TABLE_KIND_OWN, TABLE_KIND_DBASE, TABLE_KIND_PARADOX),
                         [](const testing::TestParamInfo<uint8_t>& info) { return TableKindName(info.param); });

// A name that no open table has is no error: the set stays null, loading leaves the records empty
// and the name is not lost.
TEST(TDBFindItem, SetNotOpenKeepsItsNameAndLoadsNothing)
{
    TempDir dir;
    OpenParcels parcels(dir.Path(), TABLE_KIND_OWN);
    TDBFindItem item;
    item.SetDataSetName("Нет такой");
    item.SearchFields() = {"KIND"};
    item.SetCurrentSearchField("KIND");
    item.ResolveSet();
    EXPECT_EQ(item.Set(), nullptr);
    item.LoadRecords();
    EXPECT_TRUE(item.Records().empty());
    EXPECT_EQ(item.DataSetName(), "Нет такой");
}

// A name of blanks counts as no name, even while a table is open.
TEST(TDBFindItem, BlankSetNameResolvesNothing)
{
    TempDir dir;
    OpenParcels parcels(dir.Path(), TABLE_KIND_OWN);
    TDBFindItem item;
    item.SetDataSetName("   ");
    item.ResolveSet();
    EXPECT_EQ(item.Set(), nullptr);
}

TEST(TDBFindItem, LoadingResolvesTheSet)
{
    TempDir dir;
    OpenParcels parcels(dir.Path(), TABLE_KIND_OWN);
    TDBFindList list;
    AddSetting(list, "a", parcels.Table.Name, {"KIND"}, {"KIND"});
    list.SaveToFile(dir.File("DBFindSet.bin"));
    TDBFindList loaded;
    loaded.LoadFromFile(dir.File("DBFindSet.bin"));
    // No ResolveSet call comes before this: after LoadFromFile the setting must give its set by
    // itself, with the table already open in the registry.
    EXPECT_EQ(loaded.GetItem(0)->Set(), parcels.Set);
}

// A set is freed with the last map that used it: a setting resolved before
// must not reach it afterwards.
TEST(TDBFindItem, FreedSetIsNotUsed)
{
    TempDir dir;
    TDBFindItem item;
    {
        // The end of this block destroys parcels and the set with it, while item has already
        // resolved that set.
        OpenParcels parcels(dir.Path(), TABLE_KIND_OWN);
        item.SetDataSetName(parcels.Table.Name);
        item.ResolveSet();
        ASSERT_EQ(item.Set(), parcels.Set);
    }
    // The name is not found in this empty registry, so Set() must answer null and not hand back
    // the pointer it resolved earlier.
    TDBSetList other;
    Switches().TableSets = &other;
    EXPECT_EQ(item.Set(), nullptr);
    item.LoadRecords();
    EXPECT_TRUE(item.Records().empty());
    // The registry is about to go out of scope, and the shared pointer must not keep its address.
    Switches().TableSets = nullptr;
}

// This runs for the three table kinds too, although it stands after the instantiation, because
// googletest joins the two when the program starts.
TEST_P(FindRecords, EmptyTableLoadsNothing)
{
    TDBSetList registry;
    Switches().TableSets = &registry;
    TempDir dir;
    const ParcelTable table = MakeParcelTable(dir.Path(), GetParam(), {});
    TDataBaseSet* set = registry.AcquireSet(table.FileName, nullptr);
    TDBFindItem item;
    item.SetDataSetName(table.Name);
    item.SetCurrentSearchField("KIND");
    item.LoadRecords();
    // The set is found, so the empty result comes from a table without records and not from a
    // failed lookup.
    EXPECT_EQ(item.Set(), set);
    EXPECT_TRUE(item.Records().empty());
    // Puts the fixture's registry back before the local one is destroyed.
    Switches().TableSets = &Parcels->Registry;
}

// The address index: street bases of both kinds (own format with blank and
// duplicate names, dBASE with a code that is no integer), the street codes by
// name, and houses found and listed on the house-number layers of a map,
// layers missing from the map or closed to the user passed over.

#include "tests/mapmodel/store/StoreTestSupport.h"

#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/EMap.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TAdressItem.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TStreetList.h"
#include "mapmodel/tables/TDataFile.h"
#include "platform/db/TableEngines.h"
#include "platform/db/TableDataSet.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Street {
    std::string Name, Second, Third;
};

// Own format: the record number is the code, blank names included.
std::string WriteOwnBase(TempDir& dir, const std::vector<Street>& streets)
{
    // One fixed name per folder, so a second call with the same folder would write to the same
    // file.
    const std::string name = dir.File("streets.QZ&");
    TDataFile table(name);
    table.AddDesk("NAME", "NAME", 80);
    table.AddDesk("SECOND", "SECOND", 60);
    table.AddDesk("THIRD", "THIRD", 60);
    table.CreateFile();
    // Records follow the order of the vector, so the first street gets code 1, the second code 2
    // and so on.
    for (const Street& s : streets) {
        table.Append();
        table.SetValue(0, s.Name);
        table.SetValue(1, s.Second);
        table.SetValue(2, s.Third);
        table.Post();
    }
    // The table is closed before its name goes back, so the index opens a finished file.
    table.Close();
    return name;
}

struct DbfStreet {
    std::string Name, Code, Second, Third;
};

// Here the code is a column of its own and does not depend on the record's place. CODE is text,
// eight characters wide, so a test can store values such as "12a" or " 40 ".
std::string WriteDbfBase(TempDir& dir, const std::vector<DbfStreet>& streets)
{
    const std::string name = dir.File("streets.dbf");
    CreateTable(name, {{"NAME", FieldKind::String, 60, 0},
                       {"CODE", FieldKind::String, 8, 0},
                       {"SECOND", FieldKind::String, 60, 0},
                       {"THIRD", FieldKind::String, 60, 0}});
    TableDataSet data(name);
    data.Open();
    for (const DbfStreet& s : streets) {
        data.Append();
        data.FieldByName("NAME").SetAsText(s.Name);
        data.FieldByName("CODE").SetAsText(s.Code);
        data.FieldByName("SECOND").SetAsText(s.Second);
        data.FieldByName("THIRD").SetAsText(s.Third);
        data.Post();
    }
    data.Close();
    return name;
}

// A map with house-number text layers ("Дома", "Дома-2", "Закрытые") on
// stores in a temporary folder, and an address index naming them and a
// layer the map lacks.
class AddressMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Object codes 1, 4 and 7; in the own base below 1 is Ленина.
        houses = AddLayer("Дома", "houses.&qz",
                          {MakeText(500000, 100000, 500000, 100400, "1", 1), MakeText(500100, 100200, 500100, 100600, "2", 1),
                           MakeText(510000, 110000, 510000, 110400, "1", 4), MakeText(1234, 5678, 1234, 6000, "3", 7)});
        AddLayer("Дома-2", "houses2.&qz",
                 {MakeText(600000, 200000, 600000, 200400, "5", 1), MakeText(610000, 210000, 610000, 210400, "1", 4)});
        closed = AddLayer("Закрытые", "closed.&qz", {MakeText(700000, 300000, 700000, 300400, "9", 1)});
        // Level 3 is closed under the mask 1 set at the end of SetUp; the test of closed layers
        // opens it with mask 3.
        closed->SetAccessLevel(3);
        map.AssignMissingItemCodes();
        // The order of these entries decides which layer answers first and how listed houses are
        // ordered. It differs from the order in which the layers joined the map only by the extra
        // name in front.
        for (const char* name : {"Нет такого", "Дома", "Закрытые", "Дома-2"}) {
            auto item = std::make_unique<TAdressItem>();
            item->LayerName.SetText(name);
            map.AddressData().Add(std::move(item));
        }
        // Matching names to layers comes after both the layers and the entries exist.
        map.AddressData().ResolveLayers();
        SetAccessMask(1);
    }
    // The mask belongs to the whole program, so a changed value would otherwise leak into later
    // tests.
    void TearDown() override { Switches().AccessMask = oldMask; }

    // Adds a layer to the map, creates its file and fills its store. The map owns the layer; the
    // returned pointer is good as long as the map keeps it.
    TTextLayer* AddLayer(const char* name, const char* file, std::vector<TAMObject> texts)
    {
        auto layer = std::make_unique<TTextLayer>(&map);
        TTextLayer* raw = layer.get();
        raw->SetName(name);
        raw->SetVisible(true);
        map.Add(std::move(layer));
        raw->SetFileName(dir.File(file));
        raw->CreateFile();
        for (TAMObject& text : texts)
            EXPECT_TRUE(raw->Store()->AddObject(text, true));
        // Closes the data once the texts are in, so the searches start on a layer whose data is
        // not held open by the fixture.
        raw->Store()->SetDataOpen(false);
        raw->RememberFileDate();
        return raw;
    }

    TAdressData& Data() { return map.AddressData(); }

    // Eight records give the codes 1 to 8. The two blank names take up 2 and 3, the three Лесная
    // have 4, 5 and 6, and the two spellings of Мира have 7 and 8.
    void UseOwnBase()
    {
        Data().StreetBaseName.SetText(WriteOwnBase(dir, {{"Ленина", "", ""},
                                                         {"   ", "пустое имя", ""},
                                                         {"", "", ""},
                                                         {"Лесная", "пос. Северный", ""},
                                                         {"Лесная", "  ", "центр"},
                                                         {"Лесная", "пос. Южный", ""},
                                                         {"Мира", "пос. Северный", ""},
                                                         {"МИРА", "пос. Южный", ""}}));
    }

    // Declared before the map so that it is destroyed after it: the layers' files lie in this
    // folder.
    TempDir dir;
    TMap map;
    TTextLayer* houses = nullptr;
    TTextLayer* closed = nullptr;
    // Initialised when the fixture is built, before SetUp changes the mask.
    decltype(Switches().AccessMask) oldMask = Switches().AccessMask;
};

TEST_F(AddressMap, OwnBaseCodesByRecordOrderAndDropsBlankNames)
{
    UseOwnBase();
    Data().LoadStreets();
    const TStreetList& streets = Data().Streets();
    std::vector<std::pair<std::string, int32_t>> got;
    for (const TStreetItem& s : streets.Items())
        got.push_back({s.Name, s.Code});
    // Codes 2 and 3 are missing: dropping a blank name does not renumber the records after it.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"Ленина", 1}, {"Лесная", 4}, {"Лесная", 5}, {"Лесная", 6}, {"Мира", 7}, {"МИРА", 8}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(streets.Item(1).ListText(), "Лесная  (пос. Северный)");
    EXPECT_EQ(streets.Item(2).Third, "центр");
}

TEST_F(AddressMap, StreetCodeByNamePrefersABlankSecondTextElseTheLastMatch)
{
    UseOwnBase();
    // No LoadStreets call here: Streets() reads the base itself on first use.
    const TStreetList& streets = Data().Streets();
    struct Case {
        const char* Name;
        int32_t Code;
    };
    // Letter case is ignored, but the whole name has to match, so "Лес" gives -1. Of the three
    // Лесная, code 5 wins because its second text is just spaces. Both Мира records have a second
    // text, so the later one, 8, is taken.
    for (const Case& c : {Case{"ленина", 1}, Case{"ЛЕСНАЯ", 5}, Case{"Мира", 8}, Case{"Лес", -1}, Case{"", -1}})
        EXPECT_EQ(streets.FindCode(c.Name), c.Code) << c.Name;
}

TEST_F(AddressMap, DbfBaseTakesItsCodeColumnAndCutsLongTexts)
{
    // Counts letters, not bytes, so the expected cut is at 60 whole letters whatever a letter
    // takes in memory.
    auto repeat = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "Ж";
        return text;
    };
    const std::string longName = repeat(70);
    Data().StreetBaseName.SetText(WriteDbfBase(dir, {{"Садовая", "12", "пос. А", "x"},
                                                     {"Полевая", "12a", "", ""},
                                                     {"  ", "3", "", ""},
                                                     {repeat(60), " 40 ", "", ""}}));
    Data().LoadStreets();
    const TStreetList& streets = Data().Streets();
    // Four rows go in and three come out, as the row with a blank name is dropped. The assertion
    // stops the test here, because the lines below index the list.
    ASSERT_EQ(streets.Count(), 3);
    EXPECT_EQ(streets.Item(0).Code, 12);
    EXPECT_EQ(streets.Item(0).Second, "пос. А");
    EXPECT_EQ(streets.Item(0).Third, "x");
    // A code that is not an integer, "12a", becomes 0 and the street stays in the list.
    EXPECT_EQ(streets.Item(1).Code, 0);
    // Spaces around the number are allowed: " 40 " reads as 40.
    EXPECT_EQ(streets.Item(2).Code, 40);

    // Adds directly to a list, past the table's own column width, to show that the list itself
    // cuts 70 letters to 60 in both texts.
    TStreetList list;
    list.Add({longName, 1, longName, ""});
    EXPECT_EQ(list.Item(0).Name, repeat(60));
    EXPECT_EQ(list.Item(0).Second, repeat(60));
}

TEST_F(AddressMap, MissingBaseRaisesItsMessageAndLeavesTheListEmpty)
{
    const std::string missing = dir.File("нет.dbf");
    Data().StreetBaseName.SetText(missing);
    // Caught by hand because the message is compared too, with the full path inside it.
    try {
        Data().LoadStreets();
        ADD_FAILURE() << "no error";
    } catch (const EMap& e) {
        EXPECT_EQ(e.Message(), "База улиц " + missing + " не найдена!");
    }
    // After the failed load Streets() returns an empty list and does not raise, and the address
    // search just answers false.
    EXPECT_EQ(Data().Streets().Count(), 0);
    TDblPoint point;
    EXPECT_FALSE(Data().FindAddress("Ленина", "1", point));
}

TEST_F(AddressMap, FindsTheHouseOnTheFirstOpenLayerThatHasIt)
{
    UseOwnBase();
    // A value that no house has, so the check after the failed search shows that the point is left
    // untouched.
    TDblPoint point{-1, -1};
    // Лесная = code 5 (its blank second text): no house of that code.
    EXPECT_FALSE(Data().FindAddress("Лесная", "1", point));
    EXPECT_EQ(point, (TDblPoint{-1, -1}));
    // Stores keep hundredths; the point is in metres.
    ASSERT_TRUE(Data().FindAddress("ленина", "2", point));
    // The text placed at 500100, 100200 comes back as 5001, 1002.
    EXPECT_EQ(point, (TDblPoint{5001, 1002}));
    // Мира = code 8 (the last of its name): the house of code 7 is not it.
    EXPECT_FALSE(Data().FindAddress("МИРА", "3", point));
    ASSERT_TRUE(Data().FindHouse("3", 7, point));
    EXPECT_EQ(point, (TDblPoint{12.34, 56.78}));
    // "1" of code 4 is on both layers: "Дома" comes first in the index.
    ASSERT_TRUE(Data().FindHouse("1", 4, point));
    // The first layer holds this house at 510000, 110000; an answer from "Дома-2" would have been
    // 6100, 2100.
    EXPECT_EQ(point, (TDblPoint{5100, 1100}));
    // Only on the second layer.
    ASSERT_TRUE(Data().FindHouse("5", 1, point));
    EXPECT_EQ(point, (TDblPoint{6000, 2000}));
    EXPECT_FALSE(Data().FindHouse("4", 1, point));
    EXPECT_FALSE(Data().FindAddress("Нет улицы", "1", point));
}

TEST_F(AddressMap, ClosedLayersAreSkippedUntilTheUsersLevelOpensThem)
{
    TDblPoint point;
    std::vector<std::string> numbers;
    EXPECT_FALSE(Data().FindHouse("9", 1, point));
    Data().ListHouses(numbers, 1);
    // Houses of the street come layer by layer in index order: "1" and "2" from "Дома", then "5"
    // from "Дома-2".
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "5"}));

    SetAccessMask(3);
    ASSERT_TRUE(Data().FindHouse("9", 1, point));
    EXPECT_EQ(point, (TDblPoint{7000, 3000}));
    Data().ListHouses(numbers, 1);
    // "9" lands before "5" because "Закрытые" stands before "Дома-2" in the index.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "9", "5"}));
}

TEST_F(AddressMap, ListingClearsTheStringsAndResolvesLayersAgain)
{
    std::vector<std::string> numbers{"старое"};
    Data().ListHouses(numbers, 4);
    // Equal numbers on two layers are both listed; the old string is gone.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "1"}));
    Data().ListHouses(numbers, 99);
    EXPECT_TRUE(numbers.empty());

    // A layer renamed after the last resolve is found by its new name.
    houses->SetName("Нет такого");
    // The first index entry, which had no layer so far, now matches the renamed one, while the
    // entry "Дома" matches nothing, so "3" is listed once.
    Data().ListHouses(numbers, 7);
    EXPECT_EQ(numbers, (std::vector<std::string>{"3"}));
    // Without a map nothing is found.
    TAdressData loose;
    // The copy gets the layer names, but it belongs to no map in which they could be looked up.
    loose.Assign(Data());
    TDblPoint point;
    EXPECT_FALSE(loose.FindHouse("3", 7, point));
}

TEST_F(AddressMap, AssignCopiesLayersAndTheStreetBaseAndRereadsStreets)
{
    UseOwnBase();
    EXPECT_EQ(Data().Streets().Count(), 6);
    TAdressData copy;
    // Starts with another base name, so the check below proves that Assign replaces it.
    copy.StreetBaseName.SetText(dir.File("другая.dbf"));
    copy.Assign(Data());
    EXPECT_EQ(copy.StreetBaseName.Text(), Data().StreetBaseName.Text());
    ASSERT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.Item(3)->LayerName.Text(), "Дома-2");
    // Has to be checked before the next line, since Streets() loads the list.
    EXPECT_FALSE(copy.StreetsLoaded());
    EXPECT_EQ(copy.Streets().Count(), 6);

    // Assigning another base drops the streets read from the old one.
    TAdressData other;
    other.StreetBaseName.SetText(dir.File("нет.dbf"));
    Data().Assign(other);
    EXPECT_FALSE(Data().StreetsLoaded());
    // This base does not exist: reading through Streets() yields an empty list, where LoadStreets
    // would raise.
    EXPECT_EQ(Data().Streets().Count(), 0);
}

} // namespace

/*
 * Checks a list of recently used file names: AddFile puts a name on top, moves an exact repeat up
 * instead of storing it twice, and holds the length at ten. Other tests read one entry in four
 * display modes and carry the list through an INI section and back. Make fills its list with Add,
 * which appends, so the vector's order is the starting order.
 */
#include "foundation/persistence/TFileNameList.h"

#include "platform/files/IniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
using Names = std::vector<std::string>;

TFileNameList Make(const Names& names)
{
    TFileNameList list;
    for (const std::string& n : names)
        list.Add(n);
    return list;
}

// Ten names fill the default MaxCount, so one more AddFile has to push f9 off the bottom.
Names Ten()
{
    Names n;
    for (int i = 0; i < 10; ++i)
        n.push_back("f" + std::to_string(i));
    return n;
}
} // namespace

struct AddCase {
    const char* Name;
    Names Before;
    std::string Added;
    Names After;
};

class TFileNameListAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(TFileNameListAdd, PutsTheNameOnTop)
{
    const AddCase& c = GetParam();
    TFileNameList list = Make(c.Before);
    list.AddFile(c.Added);
    EXPECT_EQ(list.Strings(), c.After);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TFileNameListAdd,
    ::testing::Values(AddCase{"ThirdMovesUp", {"a", "b", "c", "d"}, "c", {"c", "a", "b", "d"}},
                      AddCase{"TopStays", {"a", "b"}, "a", {"a", "b"}},
                      AddCase{"NewOnEmpty", {}, "a", {"a"}},
                      AddCase{"OtherCaseIsAnotherName", {"C:\\Maps\\A.map"}, "c:\\maps\\a.map",
                              {"c:\\maps\\a.map", "C:\\Maps\\A.map"}},
                      AddCase{"FullListDropsOldest", Ten(), "new",
                              {"new", "f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TFileNameList, DefaultsAndDisplayModes)
{
    TFileNameList list;
    EXPECT_EQ(list.Section(), "FileList");
    EXPECT_EQ(list.DisplayMode(), 1);
    EXPECT_EQ(list.MaxCount(), 10);
    list.AddFile("C:\\maps\\town.map");
    // The index is the display mode: 0 gives the full path, 1 the name with extension, 2 the bare
    // name, 3 nothing.
    const char* expected[] = {"C:\\maps\\town.map", "town.map", "town", ""};
    for (uint8_t mode = 0; mode < 4; ++mode) {
        list.SetDisplayMode(mode);
        EXPECT_EQ(list.GetDisplayName(0), expected[mode]) << int(mode);
    }
    EXPECT_EQ(list.GetFileName(0), "C:\\maps\\town.map");
}

TEST(TFileNameList, IniRoundTripKeepsMissingKeysAsEmpty)
{
    TempDir dir;
    std::string name = dir.File("recent.ini");
    // FileName1 is left out although FileCount is 3; the gap must stay as an empty entry, or c.map
    // would slide to index 1.
    WriteFileBytes(name, "[FileList]\r\nFileCount=3\r\nFileName0=C:\\a.map\r\nFileName2=C:\\c.map\r\n");
    TFileNameList list;
    list.Add("stale");
    {
        IniFile ini(name);
        list.LoadFromIni(ini);
    }
    EXPECT_EQ(list.Strings(), (Names{"C:\\a.map", "", "C:\\c.map"}));

    list.SetSection("RecentMapFiles");
    // Leaves a.map and the empty entry, which AddFile then pushes down to indexes 1 and 2.
    list.Delete(2);
    list.AddFile("D:\\Карты\\новая.map");
    {
        IniFile ini(name);
        list.SaveToIni(ini);
        // Index 5 lies beyond the three saved entries, so loading must neither pick it up nor
        // remove it.
        ini.WriteString("RecentMapFiles", "FileName5", "left over");
        ini.UpdateFile();
    }
    TFileNameList back;
    back.SetSection("RecentMapFiles");
    {
        IniFile ini(name);
        back.LoadFromIni(ini);
        EXPECT_EQ(ini.ReadString("RecentMapFiles", "FileName5", ""), "left over");
    }
    EXPECT_EQ(back.Strings(), (Names{"D:\\Карты\\новая.map", "C:\\a.map", ""}));
}

// The folder list of the change of file paths: collecting folders and
// turning old file names into new ones.

#include "tools/maintenance/TCDList.h"

#include <gtest/gtest.h>

namespace {

// Checks a list that gathers the folders of file names and then rewrites names folder by folder.
// AddFile cuts a name after its last backslash and counts it under a folder already met, ignoring
// case, or appends an item in the spelling first seen; a bare name belongs to the empty folder.
// Once NewPath and Replace are set on an item, ReplacePath exchanges the folder of a name whose
// whole folder matches that item, and returns other names unchanged.
TEST(TCDList, FoldersAreCollectedOnceEachWithoutRegardToCaseInTheOrderFirstMet)
{
    TCDList list;
    for (const char* file : {"C:\\Maps\\plots.q&z", "D:\\base\\t.db", "c:\\maps\\roads.q&z", "C:\\MAPS\\x.&qz",
                             "bare.q&z", "C:\\Maps\\sub\\y.q&z"})
        list.AddFile(file);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetItem(0)->OldPath, "C:\\Maps\\");
    EXPECT_EQ(list.GetItem(0)->Count, 3);
    EXPECT_EQ(list.GetItem(1)->OldPath, "D:\\base\\");
    EXPECT_EQ(list.GetItem(2)->OldPath, "");
    EXPECT_EQ(list.GetItem(3)->OldPath, "C:\\Maps\\sub\\");
    EXPECT_EQ(list.GetItem(3)->Count, 1);
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_FALSE(list.GetItem(i)->Replace);
        EXPECT_TRUE(list.GetItem(i)->NewPath.empty());
    }
    EXPECT_EQ(list.IndexOfPath("c:\\MAPS\\"), 0);
    EXPECT_EQ(list.IndexOfPath("C:\\Maps"), -1) << "whole folders only";
    EXPECT_EQ(list.GetItem(4), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
}

struct ReplaceCase {
    const char* Name;
    const char* NewPath;
    bool Replace;
    const char* File;
    const char* Expected;
};

// A missing final backslash is supplied, but not for an empty new path, which would otherwise give
// "\plots.q&z" instead of the bare name.
const ReplaceCase REPLACE_CASES[] = {
    {"WithoutBackslash", "E:\\new", true, "C:\\Maps\\plots.q&z", "E:\\new\\plots.q&z"},
    {"WithBackslash", "E:\\new\\", true, "C:\\Maps\\plots.q&z", "E:\\new\\plots.q&z"},
    {"OtherCaseOfTheFolder", "E:\\new", true, "c:\\MAPS\\plots.q&z", "E:\\new\\plots.q&z"},
    {"ReplaceOffKeepsTheName", "E:\\new", false, "C:\\Maps\\plots.q&z", "C:\\Maps\\plots.q&z"},
    {"EmptyNewPathLeavesTheBareName", "", true, "C:\\Maps\\plots.q&z", "plots.q&z"},
    {"SubfolderWithoutItsOwnItemStays", "E:\\new", true, "C:\\Maps\\old\\plots.q&z", "C:\\Maps\\old\\plots.q&z"},
    {"FolderNeverCollected", "E:\\new", true, "F:\\other\\a.q&z", "F:\\other\\a.q&z"},
};

class TCDListReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(TCDListReplace, GivesTheNewName)
{
    const ReplaceCase& c = GetParam();
    TCDList list;
    // The folder is collected through a different file than those replaced, so a match depends on
    // the folder alone.
    list.AddFile("C:\\Maps\\a.q&z");
    list.GetItem(0)->NewPath = c.NewPath;
    list.GetItem(0)->Replace = c.Replace;
    EXPECT_EQ(list.ReplacePath(c.File), c.Expected);
}

// The case name becomes part of the test name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, TCDListReplace, ::testing::ValuesIn(REPLACE_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TCDList, ASubfolderWithItsOwnItemIsReplacedByThatItem)
{
    TCDList list;
    list.AddFile("C:\\Maps\\a.q&z");
    list.AddFile("C:\\Maps\\old\\b.q&z");
    list.GetItem(0)->NewPath = "E:\\new";
    list.GetItem(0)->Replace = true;
    list.GetItem(1)->NewPath = "E:\\archive";
    list.GetItem(1)->Replace = true;
    EXPECT_EQ(list.ReplacePath("C:\\Maps\\a.q&z"), "E:\\new\\a.q&z");
    // Matching by prefix would let the first item catch this name and give "E:\new\old\b.q&z".
    EXPECT_EQ(list.ReplacePath("C:\\Maps\\old\\b.q&z"), "E:\\archive\\b.q&z");
}

} // namespace

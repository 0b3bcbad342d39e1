/*
 * Checks a list that remembers the file it was last saved to or loaded from, together with that
 * file's date. ReloadIfChanged compares the remembered date with the one on disk and reads the
 * file again only when they differ. The tests therefore set the modification time by hand instead
 * of waiting for the clock.
 */
#include "foundation/persistence/TObjectListF.h"

#include "foundation/persistence/StreamUtils.h"
#include "platform/core/Exception.h"
#include "platform/files/FileSystem.h"
#include "tests/foundation/persistence/NewerFamilySamples.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
class TSampleFile : public TObjectListF {
public:
    // In code mode 0 no class code precedes an item, so NewItem alone decides what is created.
    TSampleFile() { FCodeMode = 0; }
    std::unique_ptr<TObject> NewItem() override { return std::make_unique<TSampleObj>(this); }
};

void AddNamed(TSampleFile& list, const std::string& name)
{
    auto obj = std::make_unique<TSampleObj>(&list);
    obj->Name = name;
    list.Add(std::move(obj));
}
} // namespace

TEST(TObjectListF, ReloadIfChangedWaitsForAnotherModificationTime)
{
    TempDir dir;
    std::string name = dir.File("list.bin");
    TSampleFile list;
    AddNamed(list, "first");
    list.SaveToFile(name);
    EXPECT_EQ(list.FileName(), name);
    EXPECT_EQ(list.FileDate(), GetFileDate(name));
    double savedTime = *FileModTime(name);

    // Another program writes the file within the same time stamp.
    TSampleFile other;
    AddNamed(other, "second");
    AddNamed(other, "third");
    other.SaveToFile(name);
    // Puts the old time back on a file that now holds two items, so only the date could hide the
    // change.
    ASSERT_TRUE(SetFileModTime(name, savedTime));
    list.ReloadIfChanged();
    EXPECT_EQ(list.Count(), 1) << "same date: not read again";

    // Moves the date on while the content stays the same; now the reload must fetch both items.
    ASSERT_TRUE(SetFileModTime(name, savedTime + 10));
    list.ReloadIfChanged();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ItemAs<TSampleObj>(1)->Name, "third");
    EXPECT_EQ(list.FileDate(), GetFileDate(name));
    list.ReloadIfChanged();
    EXPECT_EQ(list.Count(), 2);
}

TEST(TObjectListF, SaveWithoutNameDoesNothingAndFailedLoadKeepsDate)
{
    TempDir dir;
    TSampleFile list;
    AddNamed(list, "x");
    // Without a file name both calls return quietly and invent no name.
    EXPECT_NO_THROW(list.Save());
    EXPECT_NO_THROW(list.ReloadIfChanged());
    EXPECT_TRUE(list.FileName().empty());

    std::string name = dir.File("saved.bin");
    list.SaveToFile(name);
    list.ItemAs<TSampleObj>(0)->Name = "changed";
    list.Save();
    // Taken after the last save: a second save may land on a later file time.
    TDateTime date = list.FileDate();
    TSampleFile back;
    back.LoadFromFile(name);
    EXPECT_EQ(back.ItemAs<TSampleObj>(0)->Name, "changed");

    std::string missing = dir.File("missing.bin");
    // After this failure the list names the missing file but keeps the date of its last successful
    // save.
    EXPECT_THROW(list.LoadFromFile(missing), EFOpenError);
    EXPECT_EQ(list.FileName(), missing) << "the name is taken before the transfer";
    EXPECT_EQ(list.FileDate(), date);
}

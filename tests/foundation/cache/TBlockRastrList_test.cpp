/*
 * Exercises a shared cache of file blocks, looked up by file name and key, and the bounded list of
 * open file handles. The fixture writes a 20-byte file, empties both shared objects before and
 * after each test and counts the beeps. Several tests load a block, change the file on disk and
 * read again: with the old stamp kept, old bytes prove that memory answered, while a new stamp
 * must bring the new bytes. The handle list tests at the end work on a list of their own.
 */
#include "foundation/cache/TBlockRastrList.h"
#include "foundation/cache/TFileHandleList.h"
#include "platform/files/FileSystem.h"
#include "tests/foundation/cache/CacheTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string Bytes(const RastrBlockData& data)
{
    // A null block becomes a visible text, so a failed read shows up as a mismatch instead of a
    // null dereference.
    return data ? std::string(data->begin(), data->end()) : std::string("<none>");
}

class BlockCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BlockRastrList().Clear();
        FileHandleList().Clear();
        FileHandleList().SetMaxOpen(TFileHandleList::DEFAULT_MAX_OPEN);
        // SetBeep hands back the previous handler. The new one captures this fixture, so TearDown
        // must put the old one back before the fixture is destroyed.
        oldBeep = BlockRastrList().SetBeep([this] { ++beeps; });
        name = dir.File("a.rst");
        WriteFileBytes(name, "0123456789abcdefghij");
    }
    void TearDown() override
    {
        BlockRastrList().SetBeep(oldBeep);
        BlockRastrList().Clear();
        FileHandleList().Clear();
        FileHandleList().SetMaxOpen(TFileHandleList::DEFAULT_MAX_OPEN);
    }

    RastrBlockData Get(int32_t key, int32_t size, int64_t offset, const std::string& file = {})
    {
        // Starts from a null pointer on each call. Tests that check whether GetBlock clears a
        // pointer call it directly with one that is already set.
        RastrBlockData data;
        BlockRastrList().GetBlock(file.empty() ? name : file, key, data, size, offset);
        return data;
    }

    void OverwriteKeepingDate(const std::string& bytes) { RewriteKeepingStamp(name, bytes); }

    TempDir dir;
    std::string name;
    int beeps = 0;
    std::function<void()> oldBeep;
};

TEST_F(BlockCacheTest, HitsAreServedFromMemoryAndMovedToTheFront)
{
    EXPECT_EQ(Bytes(Get(1, 4, 2)), "2345");
    EXPECT_EQ(Bytes(Get(2, 3, 10)), "abc");
    OverwriteKeepingDate("ZZZZZZZZZZZZZZZZZZZZ");
    EXPECT_EQ(Bytes(Get(1, 4, 2)), "2345");
    EXPECT_EQ(BlockRastrList().Items(0)->Key, 1);
    EXPECT_EQ(BlockRastrList().Items(1)->Key, 2);
    EXPECT_EQ(beeps, 0);
}

TEST_F(BlockCacheTest, RewrittenFileIsReopenedAndItsBlocksReloaded)
{
    Get(1, 4, 2);
    // Written in place within the same second: only the nanoseconds of the
    // stamp tell.
    double t = *FileModTime(name);
    WriteFileBytes(name, "ABCDEFGHIJKLMNOPQRST");
    SetFileModTime(name, t + 0.001);
    EXPECT_EQ(Bytes(Get(1, 4, 2)), "CDEF");
    // The file is still reachable through the handle list after the reload.
    EXPECT_GE(FileHandleList().GetHandle(name), 0);
}

TEST_F(BlockCacheTest, DeletedFileLeavesNoData)
{
    RastrBlockData kept = Get(1, 4, 2);
    RemoveFile(name);
    // A second reference to the same bytes: GetBlock must clear this one, while the one in kept
    // holds on to the data.
    RastrBlockData data = kept;
    BlockRastrList().GetBlock(name, 1, data, 4, 2);
    EXPECT_EQ(data, nullptr);
    // Bytes a caller still holds stay valid.
    EXPECT_EQ(Bytes(kept), "2345");
}

TEST_F(BlockCacheTest, MissingFileClearsTheCallersPointerAndBeeps)
{
    RastrBlockData data = Get(1, 4, 0);
    BlockRastrList().GetBlock(dir.File("none.rst"), 1, data, 4, 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(FileHandleList().GetHandle(dir.File("none.rst")), -1);
}

TEST_F(BlockCacheTest, AnotherOffsetRereadsAndReplacesTheBytes)
{
    EXPECT_EQ(Bytes(Get(1, 4, 2)), "2345");
    // The key is the same but the offset is not, so the entry is read again in place: bytes 12 to
    // 15 of the file are "cdef", and the count stays at 1.
    EXPECT_EQ(Bytes(Get(1, 4, 12)), "cdef");
    EXPECT_EQ(BlockRastrList().Count(), 1);
    EXPECT_EQ(BlockRastrList().Items(0)->Offset, 12);
}

TEST_F(BlockCacheTest, ShortReadLeavesZerosNotStaleBytes)
{
    EXPECT_EQ(Bytes(Get(1, 6, 0)), "012345");
    // The same entry, now at an offset six bytes before the end: the
    // reused buffer must not keep "45" from before.
    EXPECT_EQ(Bytes(Get(1, 6, 16)), std::string("ghij\0\0", 6));
    EXPECT_EQ(beeps, 1);
}

TEST_F(BlockCacheTest, RefusedSizesGiveNoData)
{
    struct Case {
        int32_t Size;
        // Size 21 is one more than the whole file and is refused, unlike a smaller size that
        // merely runs past the end, which is padded with zeros.
        int64_t Offset;
    } cases[] = {{0, 0}, {-5, 0}, {21, 0}, {4, -1}, {0x7FFFFFFF, 0}};
    for (const Case& c : cases) {
        // Loads a valid block first, so that the null afterwards comes from the refusal.
        RastrBlockData data = Get(9, 4, 0);
        ASSERT_NE(data, nullptr);
        BlockRastrList().GetBlock(name, 9, data, c.Size, c.Offset);
        EXPECT_EQ(data, nullptr) << c.Size << " at " << c.Offset;
    }
}

TEST_F(BlockCacheTest, RemoveMakesTheNextLookupReadAfresh)
{
    Get(1, 4, 2);
    OverwriteKeepingDate("ZZZZZZZZZZZZZZZZZZZZ");
    // With the stamp unchanged, the cache would go on giving "2345"; dropping the entry is what
    // forces the read.
    BlockRastrList().Remove(name, 1);
    EXPECT_EQ(BlockRastrList().Count(), 0);
    EXPECT_EQ(Bytes(Get(1, 4, 2)), "ZZZZ");
}

TEST_F(BlockCacheTest, FullCacheEvictsTheLowestUseCount)
{
    // The bound is inclusive, so MAX_BLOCKS + 1 keys are loaded and all 401 entries stay. The
    // remainder keeps each offset inside the 20-byte file.
    for (int key = 0; key <= TBlockRastrList::MAX_BLOCKS; ++key)
        Get(key, 1, key % 20);
    ASSERT_EQ(BlockRastrList().Count(), 401);
    // Every miss scans the whole list, so the first entries carry the
    // highest counts and the newest the lowest.
    TBlockRastrItem* newest = BlockRastrList().Items(400);
    EXPECT_EQ(newest->UseCount, 0);
    // The cache is full, so key 1000 takes the place of key 400, the entry with a use count of 0,
    // and the total does not grow.
    Get(1000, 1, 0);
    EXPECT_EQ(BlockRastrList().Count(), 401);
    EXPECT_EQ(BlockRastrList().Items(400)->Key, 1000);
    for (int i = 0; i < BlockRastrList().Count(); ++i)
        EXPECT_NE(BlockRastrList().Items(i)->Key, 400);
}

TEST_F(BlockCacheTest, DifferentSpellingsAreDifferentFiles)
{
    // The same file by another path. Names are compared as written, so each spelling gets its own
    // entry.
    std::string other = dir.Path() + "/./a.rst";
    Get(1, 4, 0);
    Get(1, 4, 0, other);
    EXPECT_EQ(BlockRastrList().Count(), 2);
}

TEST(TFileHandleList, OpenHandlesAreBoundedClosingTheLeastRecentlyUsed)
{
    TempDir dir;
    TFileHandleList list;
    list.SetMaxOpen(3);
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        names.push_back(dir.File("f" + std::to_string(i)));
        WriteFileBytes(names.back(), "x");
    }
    int first = list.GetHandle(names[0]);
    ASSERT_GE(first, 0);
    list.GetHandle(names[1]);
    list.GetHandle(names[2]);
    list.GetHandle(names[0]); // used again: names[1] is now the oldest
    // With a limit of 3, opening names[3] closes names[1], and names[4] then closes names[2]. What
    // remains is 0, 3 and 4.
    list.GetHandle(names[3]);
    list.GetHandle(names[4]);
    int open = 0;
    for (int i = 0; i < list.Count(); ++i) {
        open += list.Items(i)->Handle() >= 0;
        EXPECT_NE(list.Items(i)->FileName(), names[1]);
        EXPECT_NE(list.Items(i)->FileName(), names[2]);
    }
    EXPECT_EQ(open, 3);
    // The same descriptor comes back, so the entry used again was kept open throughout.
    EXPECT_EQ(list.GetHandle(names[0]), first);
    // Closed files are forgotten, not kept as empty entries.
    EXPECT_EQ(list.Count(), 3);
}

TEST(TFileHandleList, SameDateKeepsTheHandleNewDateReopens)
{
    TempDir dir;
    TFileHandleList list;
    std::string name = dir.File("f");
    WriteFileBytes(name, "one");
    int fd = list.GetHandle(name);
    EXPECT_EQ(list.GetHandle(name), fd);
    WriteFileBytes(dir.File("g"), "two");
    ::rename(dir.File("g").c_str(), name.c_str());
    // Moves the date by 5 seconds, so the change does not depend on how quickly the two files were
    // written.
    SetFileModTime(name, *FileModTime(name) + 5);
    int again = list.GetHandle(name);
    ASSERT_GE(again, 0);
    char buf[3];
    ASSERT_EQ(::pread(again, buf, 3, 0), 3);
    EXPECT_EQ(std::string(buf, 3), "two");
}

} // namespace

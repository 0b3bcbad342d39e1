/*
 * Tests streams that read a file through a shared cache of byte stretches. A read that lies wholly
 * inside one cached block is answered from memory; another goes to the file and adds a block. To
 * tell the two apart, tests rewrite the file but keep its stamp, so old bytes mean memory and new
 * bytes mean the file. The cache outlives the streams, so the fixture clears it and restores its
 * limits around each test.
 */
#include "foundation/cache/TFileCacheStream.h"
#include "foundation/cache/TFileCacheSystem.h"
#include "platform/files/FileSystem.h"
#include "tests/foundation/cache/CacheTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    // Neighbouring bytes differ by 7, and the sequence repeats only after 256 bytes, so data read
    // from a slightly wrong position does not match.
    for (size_t i = 0; i < n; ++i)
        s[i] = char(i * 7 + 3);
    return s;
}

class FileCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileCacheSystem().Clear();
        FileCacheSystem().SetLimits(TFileCacheSystem::DEFAULT_MAX_BYTES, TFileCacheSystem::DEFAULT_MAX_BLOCKS);
        name = dir.File("sheet.rst");
        WriteFileBytes(name, Pattern(1000));
    }
    void TearDown() override
    {
        FileCacheSystem().Clear();
        FileCacheSystem().SetLimits(TFileCacheSystem::DEFAULT_MAX_BYTES, TFileCacheSystem::DEFAULT_MAX_BLOCKS);
    }

    std::string ReadAt(TFileCacheStream& s, int64_t pos, size_t n, size_t* got = nullptr)
    {
        std::string buf(n, '\0');
        s.SetPosition(pos);
        size_t r = s.Read(buf.data(), n);
        if (got)
            *got = r;
        // Cut to the number of bytes read, so a short read shows in the length of the result and
        // not as trailing zeros.
        buf.resize(r);
        return buf;
    }

    void OverwriteKeepingDate(const std::string& bytes) { RewriteKeepingStamp(name, bytes); }

    TempDir dir;
    std::string name;
};

TEST_F(FileCacheTest, RepeatedAndContainedReadsComeFromMemory)
{
    TFileCacheStream s(name, FileMode::OpenRead, true);
    ASSERT_TRUE(s.UseCache());
    ASSERT_NE(s.Item(), nullptr);
    EXPECT_EQ(ReadAt(s, 100, 100), Pattern(1000).substr(100, 100));
    EXPECT_EQ(s.Item()->Count(), 1);

    OverwriteKeepingDate(std::string(1000, 'x'));
    size_t got = 0;
    EXPECT_EQ(ReadAt(s, 100, 100, &got), Pattern(1000).substr(100, 100));
    EXPECT_EQ(got, 100u);
    // A read from memory moves the position as a file read would: 100 + 100.
    EXPECT_EQ(s.Position(), 200);
    // Inside the earlier stretch.
    EXPECT_EQ(ReadAt(s, 120, 50), Pattern(1000).substr(120, 50));
    EXPECT_EQ(s.Item()->Count(), 1);
}

TEST_F(FileCacheTest, PartlyOverlappingReadGoesToTheFileAndAddsABlock)
{
    TFileCacheStream s(name, FileMode::OpenRead, true);
    ReadAt(s, 100, 50);
    OverwriteKeepingDate(std::string(1000, 'x'));
    // The cached block covers 100 to 149 and the request 120 to 219. The result is all new bytes,
    // so the shared part is not taken from memory.
    EXPECT_EQ(ReadAt(s, 120, 100), std::string(100, 'x'));
    ASSERT_EQ(s.Item()->Count(), 2);
    EXPECT_EQ(s.Item()->Blocks(1)->Start(), 120);
    EXPECT_EQ(s.Item()->Blocks(1)->BlockSize(), 100);
}

TEST_F(FileCacheTest, ChangedModificationTimeDropsTheBlocks)
{
    TFileCacheStream s(name, FileMode::OpenRead, true);
    ReadAt(s, 0, 10);
    double t = *FileModTime(name);
    WriteFileBytes(name, std::string(1000, 'y'));
    // A rewrite within the same second is still noticed: the dates are kept
    // to the nanosecond.
    SetFileModTime(name, t + 0.001);
    EXPECT_EQ(ReadAt(s, 0, 10), std::string(10, 'y'));
    // One block, not two: the outdated one was dropped before the new one was added.
    EXPECT_EQ(s.Item()->Count(), 1);
}

TEST_F(FileCacheTest, ShortReadAtTheEndCachesOnlyWhatCame)
{
    TFileCacheStream s(name, FileMode::OpenRead, true);
    size_t got = 0;
    ReadAt(s, 950, 100, &got);
    // The file ends at 1000, so a read of 100 from 950 gets 50.
    EXPECT_EQ(got, 50u);
    ASSERT_EQ(s.Item()->Count(), 1);
    EXPECT_EQ(s.Item()->Blocks(0)->BlockSize(), 50);
    ReadAt(s, 950, 100, &got);
    EXPECT_EQ(got, 50u);
    // The request for 100 bytes does not fit inside the cached 50, so the file is read again and a
    // second block with the same start is added.
    EXPECT_EQ(s.Item()->Count(), 2);
}

TEST_F(FileCacheTest, TwoSpellingsOfOneFileShareOneEntry)
{
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_symlink(name, dir.File("sub/link.rst"));
    TFileCacheStream a(name, FileMode::OpenRead, true);
    TFileCacheStream b(dir.File("sub/../sub/link.rst"), FileMode::OpenRead, true);
    // The key is the canonical path, with the link and the ".." resolved, so both streams find the
    // same entry.
    EXPECT_EQ(a.Key(), b.Key());
    EXPECT_EQ(a.Item(), b.Item());
    EXPECT_EQ(FileCacheSystem().Count(), 1);
    EXPECT_EQ(a.Key(), std::filesystem::canonical(name).string());
}

TEST_F(FileCacheTest, WithoutCacheEveryReadGoesToTheFile)
{
    TFileCacheStream s(name, FileMode::OpenRead, false);
    EXPECT_FALSE(s.UseCache());
    ReadAt(s, 0, 10);
    OverwriteKeepingDate(std::string(1000, 'z'));
    EXPECT_EQ(ReadAt(s, 0, 10), std::string(10, 'z'));
    // A stream without the cache does not even create an entry for its file.
    EXPECT_EQ(FileCacheSystem().Count(), 0);
}

TEST_F(FileCacheTest, EntryOutlivesItsStream)
{
    {
        TFileCacheStream s(name, FileMode::OpenRead, true);
        ReadAt(s, 0, 10);
    }
    OverwriteKeepingDate(std::string(1000, 'x'));
    TFileCacheStream again(name, FileMode::OpenRead, true);
    // The old pattern comes back although the file was rewritten, so the new stream found the
    // block left by the destroyed one.
    EXPECT_EQ(ReadAt(again, 0, 10), Pattern(10));
}

TEST_F(FileCacheTest, CacheStaysWithinItsLimitsDroppingLeastRecentlyUsed)
{
    FileCacheSystem().SetLimits(250, 100);
    TFileCacheStream s(name, FileMode::OpenRead, true);
    ReadAt(s, 0, 100);
    ReadAt(s, 100, 100);
    ReadAt(s, 0, 100); // the first block is used again
    // Two blocks make 200 bytes, and a third would make 300, above the limit of 250. The block at
    // 100 is now the least recently used and goes; those at 0 and 200 stay.
    ReadAt(s, 200, 100);
    EXPECT_LE(FileCacheSystem().CachedBytes(), 250);
    ASSERT_EQ(s.Item()->Count(), 2);
    EXPECT_EQ(s.Item()->Blocks(0)->Start(), 0);
    EXPECT_EQ(s.Item()->Blocks(1)->Start(), 200);

    FileCacheSystem().SetLimits(1000, 3);
    // The stretches are 5 bytes long and start 10 apart, so none contains another and each read
    // adds a block; the limit of 3 does the rest.
    for (int i = 0; i < 10; ++i)
        ReadAt(s, 300 + i * 10, 5);
    EXPECT_EQ(FileCacheSystem().BlockCount(), 3);
    // A read larger than the whole cache is served but not kept.
    FileCacheSystem().SetLimits(50, 3);
    size_t got = 0;
    ReadAt(s, 0, 100, &got);
    EXPECT_EQ(got, 100u);
    EXPECT_LE(FileCacheSystem().CachedBytes(), 50);
}

TEST(TFileBlock, WritesAppendOutsideAndOverwriteInside)
{
    TFileBlock block;
    EXPECT_EQ(block.Start(), -1);
    block.WriteData("abcd", 4, 10);
    EXPECT_EQ(block.Start(), 10);
    EXPECT_EQ(block.BlockEnd(), 14);
    block.WriteData("XY", 2, 12);
    // The block covers 10 to 13, so position 100 lies outside: the bytes are appended at the end
    // and become 14 and 15, leaving no gap. The write at 12 before it replaced "cd" in place.
    block.WriteData("zz", 2, 100);
    std::string out(6, '\0');
    EXPECT_EQ(block.ReadData(out.data(), 10, 10), 6u);
    EXPECT_EQ(out, "abXYzz");
    // A read must start inside the block: 9 is before its start and 16 is just past its last byte,
    // so both give nothing.
    EXPECT_EQ(block.ReadData(out.data(), 4, 9), 0u);
    EXPECT_EQ(block.ReadData(out.data(), 4, 16), 0u);
}

} // namespace

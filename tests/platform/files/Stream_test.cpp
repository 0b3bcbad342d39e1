/*
 * Checks the byte streams that file formats are built on: typed values and strings in memory, the
 * same transfers on a real file, whole-file saves, and fixed-size blocks. The save tests run
 * twice, with unnamed and with named temporary files, and follow one rule: the old file stays
 * complete until Commit, and a save that fails leaves no other name in the folder. They use real
 * processes, signals and size limits, so they depend on Linux.
 */
#include "platform/files/FileStream.h"
#include "platform/files/FixedBlock.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Stream, TypedWritesAreLittleEndian)
{
    MemoryStream m;
    m.WriteU8(0x01);
    m.WriteI16(-2);
    m.WriteU16(0xF0FE);
    m.WriteI32(0x01020304);
    m.WriteDouble(1.0);
    // The low byte comes first: -2 is fe ff and 0xF0FE is fe f0. The double 1.0 ends with its sign
    // and exponent bytes, f0 3f.
    EXPECT_EQ(ToHex(m.Bytes()), "01 fe ff fe f0 04 03 02 01 00 00 00 00 00 00 f0 3f");
    m.SetPosition(0);
    EXPECT_EQ(m.ReadU8(), 1);
    EXPECT_EQ(m.ReadI16(), -2);
    EXPECT_EQ(m.ReadU16(), 0xF0FE);
    EXPECT_EQ(m.ReadI32(), 0x01020304);
    EXPECT_EQ(m.ReadDouble(), 1.0);
}

TEST(Stream, ShortReadRaisesWithOffset)
{
    MemoryStream m(HexBytes("01 02 03"));
    m.SetName("sample.bin");
    m.ReadU8();
    try {
        m.ReadI32();
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.StreamName(), "sample.bin");
        // The offset is where the failed read began, not where the data ran out: one byte was
        // read, and the four-byte read started at 1 with two left.
        EXPECT_EQ(e.Offset(), 1);
    }
    m.SetPosition(0);
    EXPECT_THROW(m.Require(4), EReadError);
    // A negative count, as a damaged length field may give, must not pass as fewer than the bytes
    // left.
    EXPECT_THROW(m.Require(-1), EReadError);
    EXPECT_NO_THROW(m.Require(3));
}

TEST(Stream, ShortStringHasFixedCapacity)
{
    MemoryStream m;
    // The capacity counts encoded bytes, not UTF-8 ones: the three letters take three bytes, and
    // the field is always 1 + 10 long.
    m.WriteShortString("Дом", 10);
    // length byte, CP1251 bytes, zero padding to the capacity
    EXPECT_EQ(ToHex(m.Bytes()), "03 c4 ee ec 00 00 00 00 00 00 00");
    m.SetPosition(0);
    EXPECT_EQ(m.ReadShortString(10), "Дом");

    MemoryStream oem;
    oem.WriteShortString("Дом", 3, CodePage::Oem);
    EXPECT_EQ(ToHex(oem.Bytes()), "03 84 ae ac");

    MemoryStream cut;
    cut.WriteShortString("abcdef", 4);
    cut.SetPosition(0);
    EXPECT_EQ(cut.ReadShortString(4), "abcd");

    // A damaged length above the capacity reads no further than the field.
    MemoryStream bad(HexBytes("ff 41 42 43 44"));
    EXPECT_EQ(bad.ReadShortString(4), "ABCD");
    // The length byte says 255, but the position moves by 1 + 4 only, so the next field would
    // still be read from its right place.
    EXPECT_EQ(bad.Position(), 5);
}

TEST(Stream, PascalStringIsCutTo255)
{
    MemoryStream m;
    m.WritePascalString(std::string(300, 'x'));
    // One length byte and the 255 characters it can count.
    EXPECT_EQ(m.Size(), 256);
    m.SetPosition(0);
    EXPECT_EQ(m.ReadPascalString(), std::string(255, 'x'));
}

TEST(FileStream, InPlaceWriteKeepsLengthCreateTruncates)
{
    TempDir dir;
    std::string name = dir.File("a.bin");
    WriteFileBytes(name, "0123456789");
    {
        FileStream f(name, FileMode::OpenWrite);
        f.WriteBytes("ab");
    }
    EXPECT_EQ(ReadFileBytes(name), "ab23456789");
    {
        FileStream f(name, FileMode::Create);
        f.WriteBytes("xy");
    }
    EXPECT_EQ(ReadFileBytes(name), "xy");
    EXPECT_THROW(FileStream(dir.File("missing.bin"), FileMode::OpenRead), EFOpenError);
}

// Positioned transfers of a file stream (its own system calls) and of a
// memory stream (seek, then transfer) move the same bytes, in place, and a
// read past the end gets only what is there.
TEST(Stream, PositionedTransfersWriteInPlaceAndReadShortAtTheEnd)
{
    TempDir dir;
    std::string name = dir.File("p.bin");
    WriteFileBytes(name, "0123456789");
    FileStream file(name, FileMode::OpenReadWrite);
    MemoryStream memory;
    memory.WriteBytes("0123456789");
    for (Stream* s : {static_cast<Stream*>(&file), static_cast<Stream*>(&memory)}) {
        SCOPED_TRACE(s == &file ? "file" : "memory");
        EXPECT_EQ(s->WriteAt(3, "abc", 3), 3u);
        // Two bytes past the end of the ten: the gap at 10 and 11 is filled with zeros and the
        // size becomes 13.
        EXPECT_EQ(s->WriteAt(12, "z", 1), 1u);
        char buffer[8] = {};
        EXPECT_EQ(s->ReadAt(2, buffer, 4), 4u);
        EXPECT_EQ(std::string(buffer, 4), "2abc");
        // Only offsets 11 and 12 are left, so eight bytes asked for give two.
        EXPECT_EQ(s->ReadAt(11, buffer, 8), 2u);
        EXPECT_EQ(buffer[1], 'z');
        EXPECT_EQ(s->ReadAt(20, buffer, 8), 0u);
        EXPECT_EQ(s->Size(), 13);
    }
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // The stream is still open, so the bytes are in the file without a close.
    EXPECT_EQ(ReadFileBytes(name), std::string("012abc6789\0\0z", 13));
}

// Names in a folder, sorted.
static std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The whole-file save with an unnamed temporary file (where the file system
// has them) and with a named one.
class SafeSave : public testing::TestWithParam<bool> {
protected:
    // The switch is static and would carry over into other tests, so TearDown turns it on again.
    void SetUp() override { SafeSaveStream::SetUnnamedTemporaryAllowed(GetParam()); }
    void TearDown() override { SafeSaveStream::SetUnnamedTemporaryAllowed(true); }
};

TEST_P(SafeSave, FailedSaveLeavesOldFileAndNothingElse)
{
    TempDir dir;
    std::string name = dir.File("map.dat");
    WriteFileBytes(name, "old contents");
    ::chmod(name.c_str(), 0640);
    try {
        SafeSaveStream s(name);
        s.WriteBytes("new");
        // The stream is destroyed on the way out without a Commit, which must discard the new
        // bytes.
        throw Exception("save failed");
    } catch (const Exception&) {
    }
    EXPECT_EQ(ReadFileBytes(name), "old contents");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"map.dat"});

    // A write the file system refuses (file size limit) is an error.
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process; ignored, it lets the write fail with an error
    // instead.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    bool failed = false;
    try {
        SafeSaveStream s(name);
        struct rlimit small = old;
        // Only the soft limit is lowered, so the process may raise it again afterwards.
        small.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
        s.WriteBytes("a text longer than eight bytes");
        // With buffering the refusal may show only here, so both calls stand inside the try.
        s.Commit();
    } catch (const EWriteError&) {
        failed = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(failed);
    EXPECT_EQ(ReadFileBytes(name), "old contents");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"map.dat"});

    {
        SafeSaveStream s(name);
        s.WriteBytes("new");
        s.Commit();
    }
    EXPECT_EQ(ReadFileBytes(name), "new");
    struct stat st;
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    // The mode of the old file must be carried over to the new one that takes its place.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"map.dat"});

    // A new file is made the same way.
    {
        SafeSaveStream s(dir.File("new.dat"));
        s.WriteBytes("first");
        s.Commit();
    }
    EXPECT_EQ(ReadFileBytes(dir.File("new.dat")), "first");
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"map.dat", "new.dat"}));
}

TEST_P(SafeSave, KilledSaveLeavesNothingOnceTheNextSaveRan)
{
    TempDir dir;
    std::string name = dir.File("styles.stl");
    WriteFileBytes(name, "old");
    // A leftover of a process that has ended, one of a running process, and
    // names that only look alike.
    pid_t ended = ::fork();
    // The child leaves at once, without running the test program's exit handlers. The parent then
    // waits for it, since an ended process still holds its number until it is waited for.
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    WriteFileBytes(SafeSaveStream::TemporaryName(name, ended), "stale");
    // The parent process is sure to be another one that is still running.
    std::string running = SafeSaveStream::TemporaryName(name, ::getppid());
    WriteFileBytes(running, "in use");
    WriteFileBytes(name + ".tmp~12ab", "other");
    WriteFileBytes(dir.File("other.stl.tmp~" + std::to_string(ended)), "other file");

    // A save killed half-way.
    pid_t child = ::fork();
    if (child == 0) {
        SafeSaveStream s(name);
        s.WriteBytes(std::string(100000, 'x'));
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Proves that the child died by the signal and did not reach its normal exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFileBytes(name), "old");
    // With an unnamed temporary file the killed save left nothing at all.
    int probe = ::open(dir.Path().c_str(), O_TMPFILE | O_RDWR, 0600);
    // Not every file system has unnamed files, so a probe decides what to expect. Without them the
    // save uses a name even when unnamed ones are allowed.
    bool unnamed = GetParam() && probe >= 0;
    if (probe >= 0)
        ::close(probe);
    EXPECT_EQ(std::filesystem::exists(SafeSaveStream::TemporaryName(name, child)), !unnamed);

    {
        SafeSaveStream s(name);
        s.WriteBytes("new");
        s.Commit();
    }
    EXPECT_EQ(ReadFileBytes(name), "new");
    // The second save removed the leftovers of both dead processes. It kept the running process's
    // file, the name whose ending is not a number, and the leftover of another target.
    std::vector<std::string> left{"other.stl.tmp~" + std::to_string(ended), "styles.stl",
                                  "styles.stl.tmp~" + std::to_string(::getppid()), "styles.stl.tmp~12ab"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(FolderNames(dir.Path()), left);
    EXPECT_EQ(ReadFileBytes(running), "in use");
}

TEST_P(SafeSave, LargeSaveKeepsBytesRewrittenAfterTheyWentOut)
{
    // A save of many buffers whose start and middle are written again at the
    // end, as a picture file whose directory is completed last is.
    TempDir dir;
    std::string name = dir.File("picture.tif");
    WriteFileBytes(name, "old");
    std::string expected(20u << 20, '\0');
    // The second term makes neighbouring 4096-byte blocks differ; i * 7 alone repeats every 256
    // bytes, so a shifted block could go unseen.
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
    {
        SafeSaveStream s(name);
        // Six pieces of 3 MiB and a last one of 2 MiB. The middle rewrite at 9 MiB falls on the
        // start of the fourth.
        for (size_t at = 0; at < expected.size(); at += 3u << 20)
            s.WriteBuffer(expected.data() + at, std::min<size_t>(3u << 20, expected.size() - at));
        s.WriteAt(0, "start again", 11);
        s.WriteAt(9u << 20, "middle", 6);
        s.Commit();
    }
    expected.replace(0, 11, "start again");
    expected.replace(9u << 20, 6, "middle");
    // Compared as a plain truth value, so a failure does not print 20 MiB.
    EXPECT_TRUE(ReadFileBytes(name) == expected);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"picture.tif"});
}

INSTANTIATE_TEST_SUITE_P(Temporary, SafeSave, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Unnamed" : "Named");
                         });

TEST(FixedBlock, WriterRefusesToOverrun)
{
    std::vector<uint8_t> block(6);
    FixedBlockWriter w(block);
    w.Put<int32_t>(7);
    // Four of the six bytes are used. The refused write must not move the position, or the
    // two-byte value after it would no longer fit.
    EXPECT_THROW(w.Put<int32_t>(8), EBlockOverflow);
    w.Put<int16_t>(9);
    EXPECT_EQ(w.Left(), 0u);

    FixedBlockReader r(block);
    int32_t a = 0;
    int64_t big = 0;
    EXPECT_TRUE(r.Take(a));
    EXPECT_EQ(a, 7);
    // Take reports a shortage by its result and stays where it was, so the two bytes left are
    // still readable; Get throws instead.
    EXPECT_FALSE(r.Take(big));
    EXPECT_EQ(r.Get<int16_t>(), 9);
    EXPECT_THROW(r.Get<int8_t>(), EReadError);
}

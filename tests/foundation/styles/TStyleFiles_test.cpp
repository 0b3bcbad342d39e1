// The style file registry, its ".stl" list, reloads of changed files, and
// what holders of style files and variants see across closes and reloads.

#include "tests/foundation/styles/StyleTestSupport.h"

#include "foundation/persistence/EListStreamLoad.h"
#include "foundation/styles/KeptStyleVariant.h"
#include "foundation/styles/TStyleFiles.h"

#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a style file in memory holding one sign style and returns the bytes SaveToStream gives,
// so that tests can write a loadable file to disk. The scale lets a test tell two versions of the
// same sign code apart after a reload.
std::string SignFileBytes(int32_t code, double scale = 1000)
{
    TStyleFile file;
    file.Root().Add(MakeSignStyle(code, scale));
    MemoryStream stream;
    file.SaveToStream(stream);
    return stream.Bytes();
}

TEST(TStyleFiles, OpenFileRegistersOnceByExactName)
{
    TempDir dir;
    std::string name = dir.File("signs.stm");
    WriteFileBytes(name, SignFileBytes(3));
    TStyleFiles files;
    std::shared_ptr<TStyleFile> first = files.OpenFile(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(files.OpenFile(name), first);
    EXPECT_EQ(files.Count(), 1);
    // Finding the sign shows that the contents were read, not just the name entered.
    EXPECT_NE(first->FindPoint(3), nullptr);
    EXPECT_EQ(first->FileName(), name);

    // Another spelling of the same file is another entry.
    std::string other = dir.Path() + "/./signs.stm";
    std::shared_ptr<TStyleFile> second = files.OpenFile(other);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(files.Count(), 2);
    EXPECT_EQ(files.FindByName(other), second);

    // A missing file is an ordinary outcome: null comes back and no entry is added. Contents that
    // can't be read throw instead, as the next test shows.
    EXPECT_EQ(files.OpenFile(dir.File("missing.stm")), nullptr);
    EXPECT_EQ(files.Count(), 2);
}

TEST(TStyleFiles, BrokenFileRegistersNothing)
{
    TempDir dir;
    std::string name = dir.File("broken.stm");
    WriteFileBytes(name, HexBytes("81 12 00"));
    TStyleFiles files;
    EXPECT_THROW(files.OpenFile(name), EListStreamLoad);
    // The entry must not survive the exception, or the registry would list a name with no loaded
    // file behind it.
    EXPECT_EQ(files.Count(), 0);
}

TEST(TStyleFiles, CloseFileIgnoresIndicesOutside)
{
    TempDir dir;
    WriteFileBytes(dir.File("a.stm"), SignFileBytes(1));
    TStyleFiles files;
    std::shared_ptr<TStyleFile> held = files.OpenFile(dir.File("a.stm"));
    // With one entry only index 0 is valid, so 1 tries the first index past the end and -1 the one
    // before the start. Both calls must return without throwing.
    files.CloseFile(1);
    files.CloseFile(-1);
    EXPECT_EQ(files.Count(), 1);
    files.CloseFile(0);
    EXPECT_EQ(files.Count(), 0);
    // Whoever still holds it keeps a whole style file.
    EXPECT_NE(held->FindPoint(1), nullptr);
}

TEST(TStyleFiles, ListRoundTripsAndPairsEveryName)
{
    TempDir dir;
    std::string present = dir.File("present.stm");
    std::string broken = dir.File("broken.stm");
    std::string missing = dir.File("missing.stm");
    WriteFileBytes(present, SignFileBytes(11));
    WriteFileBytes(broken, HexBytes("80 12 81 12"));
    // The list is a 32-bit count followed by that many Pascal strings. Their order decides the
    // indices checked below: 0 loads, 1 has unreadable contents, 2 has no file on disk.
    std::string list = ByteWriter().I32(3).Pascal(present).Pascal(broken).Pascal(missing).Bytes;
    WriteFileBytes(dir.File("StyleList.stl"), list);

    TStyleFiles files;
    // The load reports the failure only after every name has its entry. Names that could not be
    // loaded get an empty style file, so index i still means the same file in both the names and
    // the files.
    EXPECT_THROW(files.LoadFromFile(dir.File("StyleList.stl")), Exception);
    ASSERT_EQ(files.Count(), 3);
    EXPECT_NE(files.GetFile(0)->FindPoint(11), nullptr);
    EXPECT_EQ(files.GetFile(1)->Root().Count(), 0);
    EXPECT_EQ(files.GetFile(2)->Root().Count(), 0);
    EXPECT_EQ(files.GetFile(2)->FileName(), missing);

    // Saving writes the names whatever became of their files, so a list with broken or missing
    // entries comes back byte for byte.
    files.SaveToFile(dir.File("again.stl"));
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("again.stl"))), ToHex(list));

    // A list cut short leaves the registry empty, not half paired.
    MemoryStream cut(list.substr(0, list.size() - 3));
    // Dropping three bytes cuts into the last name, after two whole names have already been read.
    // Those two must not stay behind.
    EXPECT_THROW(files.LoadFromStream(cut), Exception);
    EXPECT_EQ(files.Count(), 0);
}

TEST(TStyleFiles, NameOperationsKeepFilesPaired)
{
    TempDir dir;
    WriteFileBytes(dir.File("a.stm"), SignFileBytes(1));
    WriteFileBytes(dir.File("b.stm"), SignFileBytes(2));
    TStyleFiles files;
    auto a = files.OpenFile(dir.File("a.stm"));
    auto b = files.OpenFile(dir.File("b.stm"));
    // Move turns a, b into b, a, and Exchange turns it back. The files have to travel with their
    // names, since GetFile works by index.
    files.Move(0, 1);
    EXPECT_EQ(files[0], dir.File("b.stm"));
    EXPECT_EQ(files.GetFile(0), b);
    EXPECT_EQ(files.GetFile(1), a);
    files.Exchange(0, 1);
    EXPECT_EQ(files.GetFile(0), a);
    // An inserted name gets an empty style file at the same index, which pushes a from 0 to 1.
    // Deleting it brings a back to 0.
    files.Insert(0, "new.stm");
    EXPECT_EQ(files.GetFile(1), a);
    EXPECT_EQ(files.GetFile(0)->Root().Count(), 0);
    files.Delete(0);
    EXPECT_EQ(files.GetFile(0), a);
}

TEST(TStyleFiles, RefreshChangedReloadsAndHoldersLookUpAgain)
{
    TempDir dir;
    std::string name = dir.File("signs.stm");
    WriteFileBytes(name, SignFileBytes(5, 500));
    TStyleFiles files;
    std::shared_ptr<TStyleFile> file = files.OpenFile(name);
    SetCurrentStyleFile(file);

    KeptStyleVariant kept;
    // The first lookup finds the variant and keeps it. The current style file is the same object
    // as file, so the next lookup must return the same pointer.
    TFSSymbol* before = kept.Symbol(CurrentStyleFile(), 5, 1000);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(kept.Symbol(file, 5, 1000), before);
    EXPECT_DOUBLE_EQ(before->Scale(), 500);

    files.RefreshChanged();
    EXPECT_EQ(kept.Symbol(file, 5, 1000), before) << "an unchanged file is not reloaded";

    WriteFileBytes(name, SignFileBytes(5, 2000));
    // The time is moved on by ten because both writes may fall within one tick of the file clock,
    // and the change could then go unnoticed.
    SetFileModTime(name, *FileModTime(name) + 10);
    // The reload replaces the contents inside the same TStyleFile, so file stays valid while
    // pointers into its old tree, such as before, do not.
    files.RefreshChanged();
    // The old tree is gone; the holder must not hand out its variant.
    TFSSymbol* after = kept.Symbol(file, 5, 1000);
    ASSERT_NE(after, nullptr);
    EXPECT_DOUBLE_EQ(after->Scale(), 2000);

    // Reloading the list frees the registry's files; a holder of the old one
    // keeps it whole, the kept variant follows the file it is given.
    MemoryStream list(ByteWriter().I32(1).Pascal(name).Bytes);
    files.LoadFromStream(list);
    EXPECT_NE(files.GetFile(0), file);
    EXPECT_EQ(CurrentStyleFile(), file);
    TFSSymbol* fromNew = kept.Symbol(files.GetFile(0), 5, 1000);
    ASSERT_NE(fromNew, nullptr);
    EXPECT_NE(fromNew, after);
    // The current style file is program-wide, so it is released here rather than left for later
    // tests. With no file given, the holder must return null even though it kept a variant a
    // moment ago.
    SetCurrentStyleFile(nullptr);
    file.reset();
    files.Clear();
    EXPECT_EQ(kept.Symbol(nullptr, 5, 1000), nullptr);
}

} // namespace

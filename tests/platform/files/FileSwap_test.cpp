// The checked swap of rebuilt files: the good path with and without backups,
// free names that never replace a file, and a rename failing at each step
// (and in the rollback) through the test hook.

#include "platform/files/FileSwap.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Removes the rename hook however a test ends.
struct HookScope {
    // The hook is set through a free function, so it would outlive the test that set it. The
    // lambdas passed in hold counters by reference; declaring the scope after those counters makes
    // it the first to be destroyed, so the hook is gone before they are.
    explicit HookScope(FileSwapRenameHook hook) { SetFileSwapRenameHook(std::move(hook)); }
    ~HookScope() { SetFileSwapRenameHook({}); }
};

std::set<std::string> FilesIn(const TempDir& dir)
{
    // A set, because a folder is listed in no particular order. Folders count as names too, but
    // their contents are not visited.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

// Two originals and their replacements in one folder.
struct SwapFixture {
    SwapFixture()
    {
        // Each file gets different text, so reading a name tells which of the four files ended up
        // under it.
        WriteFileBytes(dir.File("roads.&qz"), "old directory");
        WriteFileBytes(dir.File("roads.q&z"), "old data");
        WriteFileBytes(dir.File("roads~tmp.&qz"), "new directory");
        WriteFileBytes(dir.File("roads~tmp.q&z"), "new data");
    }
    std::vector<FileSwapItem> Items() const
    {
        // Target, replacement, wished backup name. The order of the items is the order of the
        // returned backup names.
        return {{dir.File("roads.&qz"), dir.File("roads~tmp.&qz"), dir.File("roads.&qz.bak")},
                {dir.File("roads.q&z"), dir.File("roads~tmp.q&z"), dir.File("roads.q&z.bak")}};
    }
    void ExpectUntouched() const
    {
        EXPECT_EQ(ReadFileBytes(dir.File("roads.&qz")), "old directory");
        EXPECT_EQ(ReadFileBytes(dir.File("roads.q&z")), "old data");
        EXPECT_EQ(ReadFileBytes(dir.File("roads~tmp.&qz")), "new directory");
        EXPECT_EQ(ReadFileBytes(dir.File("roads~tmp.q&z")), "new data");
        // The contents alone would not show a backup left behind, so the whole set of names is
        // compared as well.
        EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"roads.&qz", "roads.q&z", "roads~tmp.&qz", "roads~tmp.q&z"}));
    }
    TempDir dir;
};

} // namespace

TEST(FileSwap, PutsTheReplacementsInPlaceAndRemovesOrKeepsTheBackups)
{
    for (bool keep : {false, true}) {
        SwapFixture f;
        std::vector<std::string> backups = SwapFiles(f.Items(), keep);
        EXPECT_EQ(ReadFileBytes(f.dir.File("roads.&qz")), "new directory");
        EXPECT_EQ(ReadFileBytes(f.dir.File("roads.q&z")), "new data");
        if (keep) {
            EXPECT_EQ(backups, (std::vector<std::string>{f.dir.File("roads.&qz.bak"), f.dir.File("roads.q&z.bak")}));
            EXPECT_EQ(ReadFileBytes(f.dir.File("roads.&qz.bak")), "old directory");
            EXPECT_EQ(ReadFileBytes(f.dir.File("roads.q&z.bak")), "old data");
            // Two new files and two backups. The replacements were moved, not copied, so their
            // ~tmp names are gone.
            EXPECT_EQ(FilesIn(f.dir).size(), 4u);
        } else {
            EXPECT_EQ(FilesIn(f.dir), (std::set<std::string>{"roads.&qz", "roads.q&z"}));
        }
    }
}

TEST(FileSwap, ABackupNameInUseIsNeverReplaced)
{
    SwapFixture f;
    WriteFileBytes(f.dir.File("roads.&qz.bak"), "someone's backup");
    // A folder holds its name as a file does: with the plain name and number 1 both taken, the
    // backup gets number 2.
    std::filesystem::create_directory(f.dir.File("roads.&qz1.bak"));
    std::vector<std::string> backups = SwapFiles(f.Items(), true);
    EXPECT_EQ(backups[0], f.dir.File("roads.&qz2.bak"));
    EXPECT_EQ(ReadFileBytes(f.dir.File("roads.&qz.bak")), "someone's backup");
    EXPECT_EQ(ReadFileBytes(backups[0]), "old directory");

    // Without keeping, only the swap's own backups go.
    SwapFixture g;
    WriteFileBytes(g.dir.File("roads.q&z.bak"), "someone's backup");
    SwapFiles(g.Items(), false);
    // The second original went aside under another name, because its .bak was taken. That numbered
    // backup is deleted again, and the file that was there first stays.
    EXPECT_EQ(FilesIn(g.dir), (std::set<std::string>{"roads.&qz", "roads.q&z", "roads.q&z.bak"}));
    EXPECT_EQ(ReadFileBytes(g.dir.File("roads.q&z.bak")), "someone's backup");
}

TEST(FileSwap, AMissingOriginalIsSimplyCreated)
{
    TempDir dir;
    WriteFileBytes(dir.File("new.tmp"), "content");
    std::vector<std::string> backups =
        SwapFiles({{dir.File("new.dat"), dir.File("new.tmp"), dir.File("new.dat.bak")}}, true);
    // The result still has one entry for the item, although there was no original to set aside.
    EXPECT_EQ(backups, std::vector<std::string>{""});
    EXPECT_EQ(FilesIn(dir), std::set<std::string>{"new.dat"});
}

TEST(FileSwap, AnOriginalWithoutReplacementOnlyGoesAside)
{
    SwapFixture f;
    WriteFileBytes(f.dir.File("roads.px"), "stale index");
    std::vector<FileSwapItem> items = f.Items();
    items.push_back({f.dir.File("roads.px"), "", f.dir.File("roads.~px")});
    std::vector<std::string> backups = SwapFiles(items, true);
    // Backups are returned in item order, so index 2 belongs to the item added last.
    EXPECT_EQ(backups[2], f.dir.File("roads.~px"));
    EXPECT_EQ(ReadFileBytes(f.dir.File("roads.~px")), "stale index");
    EXPECT_FALSE(std::filesystem::exists(f.dir.File("roads.px")));
    EXPECT_EQ(ReadFileBytes(f.dir.File("roads.q&z")), "new data");

    // A failure after it puts it back with the rest.
    SwapFixture g;
    WriteFileBytes(g.dir.File("roads.px"), "stale index");
    items = g.Items();
    // Put in front, so that this original has already gone aside when the later rename fails.
    items.insert(items.begin(), {g.dir.File("roads.px"), "", g.dir.File("roads.~px")});
    int renames = 0;
    // The hook's result is the error a rename is to fail with; 0 lets it go ahead. Three originals
    // aside and two replacements in make five renames, so the last one fails. The counter then
    // moves past 5, and the renames that undo the swap succeed.
    HookScope hook([&](const std::string&, const std::string&) { return ++renames == 5 ? EACCES : 0; });
    EXPECT_THROW(SwapFiles(items, true), EFileSwapError);
    EXPECT_EQ(ReadFileBytes(g.dir.File("roads.px")), "stale index");
    EXPECT_EQ(FilesIn(g.dir).count("roads.~px"), 0u);
    EXPECT_EQ(ReadFileBytes(g.dir.File("roads.q&z")), "old data");
}

TEST(FileSwap, AMissingReplacementFailsBeforeAnyRename)
{
    SwapFixture f;
    std::vector<FileSwapItem> items = f.Items();
    // Only the second item is bad. The first could be swapped, so this shows that all replacements
    // are looked at before the first item is touched.
    items[1].Replacement = f.dir.File("gone.q&z");
    int renames = 0;
    HookScope hook([&](const std::string&, const std::string&) {
        ++renames;
        return 0;
    });
    EXPECT_THROW(SwapFiles(items, false), EFileSwapError);
    // Untouched files alone would also be seen after a rename that was undone; the count tells the
    // two cases apart.
    EXPECT_EQ(renames, 0);
    f.ExpectUntouched();
}

TEST(FileSwap, ARenameFailingAtAnyStepRestoresEverything)
{
    // The swap makes four renames: two originals aside, two replacements in.
    for (int failAt = 0; failAt < 4; ++failAt) {
        SwapFixture f;
        int n = 0;
        // The count starts at 0 and matches once: with failAt 2 the third rename fails, and the
        // later ones, which undo the first two, go through.
        HookScope hook([&](const std::string&, const std::string&) { return n++ == failAt ? EACCES : 0; });
        try {
            SwapFiles(f.Items(), false);
            // Records the failure without leaving the test, so the remaining steps are still
            // tried.
            ADD_FAILURE() << "no error at rename " << failAt;
        } catch (const EFileSwapError& e) {
            EXPECT_TRUE(e.Restored()) << failAt;
            EXPECT_NE(e.Message().find("Не удалось переименовать файл"), std::string::npos) << e.Message();
        }
        // The checks report lines inside the fixture, so the trace is what names the step that
        // failed.
        SCOPED_TRACE(failAt);
        f.ExpectUntouched();
    }
}

TEST(FileSwap, AFailedRollbackSaysWhereTheOriginalIs)
{
    SwapFixture f;
    const std::string backup = f.dir.File("roads.&qz.bak");
    // The third rename fails, and so does moving the first original back.
    int n = 0;
    // The backup path is the source of a rename only when the original is moved back; on the way
    // out it is the destination. The other original's return is let through, which is why its old
    // data is expected under its own name at the end.
    HookScope hook([&](const std::string& from, const std::string&) {
        ++n;
        return n == 3 || (n > 3 && from == backup) ? EIO : 0;
    });
    try {
        SwapFiles(f.Items(), false);
        ADD_FAILURE() << "no error";
    } catch (const EFileSwapError& e) {
        EXPECT_FALSE(e.Restored());
        // The message must carry the full backup path, as that is where the user finds the
        // original.
        EXPECT_NE(e.Message().find("Не удалось вернуть файл " + backup), std::string::npos) << e.Message();
    }
    // Nothing is lost: the original is still under its backup name.
    EXPECT_EQ(ReadFileBytes(backup), "old directory");
    EXPECT_EQ(ReadFileBytes(f.dir.File("roads.q&z")), "old data");
}

TEST(FileSwap, FreeNamesAddANumberBeforeTheExtension)
{
    TempDir dir;
    EXPECT_EQ(NumberedFileName("a/roads.bak", 0), "a/roads.bak");
    EXPECT_EQ(NumberedFileName("a/roads.bak", 3), "a/roads3.bak");
    // Without an extension the number goes at the end.
    EXPECT_EQ(NumberedFileName("a/roads", 2), "a/roads2");
    EXPECT_EQ(FreeFileName(dir.File("x.bak")), dir.File("x.bak"));
    WriteFileBytes(dir.File("x.bak"), "");
    EXPECT_EQ(FreeFileName(dir.File("x.bak")), dir.File("x1.bak"));
    // The second argument lists names to treat as taken though no such file exists: x.bak is on
    // disk, x1.bak is only listed, so x2.bak is the first free one.
    EXPECT_EQ(FreeFileName(dir.File("x.bak"), {dir.File("x1.bak")}), dir.File("x2.bak"));
    // A dangling link holds its name too.
    std::filesystem::create_symlink(dir.File("nowhere"), dir.File("y.bak"));
    // A check that follows links would find no file here and call the name free.
    EXPECT_EQ(FreeFileName(dir.File("y.bak")), dir.File("y1.bak"));
}

TEST(FileSwap, CopyKeepsThePermissionsAndNeverReplacesAFile)
{
    TempDir dir;
    WriteFileBytes(dir.File("src"), std::string(200000, 'z'));
    ASSERT_EQ(::chmod(dir.File("src").c_str(), 0640), 0);
    CopyFileExclusive(dir.File("src"), dir.File("copy"));
    EXPECT_EQ(ReadFileBytes(dir.File("copy")), std::string(200000, 'z'));
    struct stat st;
    ASSERT_EQ(::stat(dir.File("copy").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with the special bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    WriteFileBytes(dir.File("taken"), "keep");
    EXPECT_THROW(CopyFileExclusive(dir.File("src"), dir.File("taken")), EFOpenError);
    EXPECT_EQ(ReadFileBytes(dir.File("taken")), "keep");
    EXPECT_THROW(CopyFileExclusive(dir.File("none"), dir.File("other")), EFOpenError);
    // A copy that cannot open its source must not leave an empty destination behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("other")));
}

TEST(FileSwap, WriteProtectionHoldsForEveryUser)
{
    // The read-only attribute is the absence of every write bit, which a
    // user who may write anything (root) must respect as well.
    TempDir dir;
    WriteFileBytes(dir.File("f"), "");
    EXPECT_FALSE(WriteProtected(dir.File("f")));
    ASSERT_EQ(::chmod(dir.File("f").c_str(), 0444), 0);
    EXPECT_TRUE(WriteProtected(dir.File("f")));
    EXPECT_FALSE(WriteProtected(dir.Path()));
    // Entries cannot be removed from such a folder by an ordinary user, so its write permission is
    // given back below.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    EXPECT_TRUE(WriteProtected(dir.Path()));
    ::chmod(dir.Path().c_str(), 0755);
    // A missing file counts as not protected rather than as an error.
    EXPECT_FALSE(WriteProtected(dir.File("missing")));
}

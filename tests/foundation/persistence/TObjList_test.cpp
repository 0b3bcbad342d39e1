/*
 * Exercises a list that owns its items and stores them as a 16-bit list code, an optional header,
 * a 16-bit count and then the items. Loading calls LoadHeader first and then NewItem for each
 * entry, and each new item reads its own bytes, so lists nest by recursion. The sample classes
 * supply these overrides, and NESTED_HEX is the byte image that most tests save to or load from.
 * Modified flags run through many of the tests: saving clears those of the lists, while adding or
 * removing an item sets them.
 */
#include "foundation/persistence/ERecListLoad.h"
#include "foundation/persistence/TObjList.h"
#include "foundation/persistence/TStObject.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A stored point: one int32.
class TPointItem : public TStObject {
public:
    explicit TPointItem(int32_t x = 0) : X(x) {}
    void SaveToStream(Stream& s) override { s.WriteI32(X); }
    void LoadFromStream(Stream& s) override { X = s.ReadI32(); }
    int32_t X;
};

// A list with a one-byte header. The header says what its entries are:
// points (0) or nested lists of this class (1), the way a map group knows
// its children.
class TSampleList : public TObjList {
public:
    // The code is stored low byte first, which is why the streams below begin with AA F0.
    explicit TSampleList(uint8_t childLists = 0) : ChildLists(childLists) { FListCode = 0xF0AA; }
    std::unique_ptr<TObjList> Create() const override { return std::make_unique<TSampleList>(); }
    void SaveHeader(Stream& s) override { s.WriteU8(ChildLists); }
    void LoadHeader(Stream& s) override { ChildLists = s.ReadU8(); }
    // Depends on ChildLists, which LoadHeader sets from the stream, so the header must be read
    // before the first entry is made.
    std::unique_ptr<TObject> NewItem() override
    {
        if (ChildLists)
            return std::make_unique<TSampleList>();
        return std::make_unique<TPointItem>();
    }
    // Gives null when the entry is a point, just as Point gives null for a nested list.
    TSampleList* Child(int i) const { return dynamic_cast<TSampleList*>(Items(i)); }
    TPointItem* Point(int i) const { return dynamic_cast<TPointItem*>(Items(i)); }
    uint8_t ChildLists;
};

// Items and header are the same as in the base; only the class differs, which is enough for Assign
// to refuse it.
class TOtherList : public TSampleList {
public:
    std::unique_ptr<TObjList> Create() const override { return std::make_unique<TOtherList>(); }
};

// Nests itself in every entry, as a damaged group stream can claim to.
class TDeepList : public TObjList {
public:
    // There is no header here, so one level takes just four bytes: code and count.
    std::unique_ptr<TObject> NewItem() override { return std::make_unique<TDeepList>(); }
};

// Outer list (header 1: entries are lists) with two children: one holding
// the points 1 and 2, one empty.
const char* const NESTED_HEX = "AA F0 01 02 00"
                               "  AA F0 00 02 00 01 00 00 00 02 00 00 00"
                               "  AA F0 00 00 00";

std::unique_ptr<TSampleList> MakeNested()
{
    auto outer = std::make_unique<TSampleList>(1);
    auto first = std::make_unique<TSampleList>();
    first->Add(std::make_unique<TPointItem>(1));
    first->Add(std::make_unique<TPointItem>(2));
    outer->Add(std::move(first));
    outer->Add(std::make_unique<TSampleList>());
    return outer;
}

// Tests also call this for its side effect, to clear the modified flags of a list and its
// sub-lists.
std::string Saved(TObjList& list)
{
    MemoryStream s;
    list.SaveToStream(s);
    return s.Bytes();
}

} // namespace

TEST(TObjList, EmptyListIsCodeAndZeroCountAndLoadsUnmodified)
{
    TObjList plain;
    EXPECT_TRUE(plain.Modified()); // a new list counts as modified
    EXPECT_EQ(ToHex(Saved(plain)), "00 00 00 00");
    EXPECT_FALSE(plain.Modified());

    TSampleList sample;
    EXPECT_EQ(ToHex(Saved(sample)), ToHex(HexBytes("AA F0 00 00 00")));

    TSampleList loaded;
    MemoryStream in(HexBytes("AA F0 00 00 00"));
    // The second argument asks for the stored list code to be checked.
    loaded.LoadFromStream(in, true);
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_FALSE(loaded.Modified());
    EXPECT_FALSE(loaded.GetModified());
}

TEST(TObjList, NestedListMatchesGoldenBytesAndLoadsBack)
{
    auto built = MakeNested();
    EXPECT_EQ(ToHex(Saved(*built)), ToHex(HexBytes(NESTED_HEX)));
    // Sub-lists clear their own flags while saving.
    EXPECT_FALSE(built->Child(0)->Modified());

    TSampleList loaded;
    MemoryStream in(HexBytes(NESTED_HEX));
    loaded.LoadFromStream(in, true);
    // The last child must end exactly where the stream ends; a remainder would mean that some part
    // was read with the wrong size.
    EXPECT_EQ(in.Remaining(), 0);
    ASSERT_EQ(loaded.Count(), 2);
    ASSERT_EQ(loaded.Child(0)->Count(), 2);
    EXPECT_EQ(loaded.Child(0)->Point(1)->X, 2);
    EXPECT_EQ(loaded.Child(1)->Count(), 0);
    // Adding the loaded entries marks the list: the map relies on a loaded
    // list with items reporting itself modified.
    EXPECT_TRUE(loaded.Modified());
    EXPECT_TRUE(loaded.GetModified());
    EXPECT_TRUE(loaded.IsModified());
    // This child had no entries to add, so nothing has marked it.
    EXPECT_FALSE(loaded.Child(1)->Modified());
    EXPECT_EQ(ToHex(Saved(loaded)), ToHex(HexBytes(NESTED_HEX)));
}

TEST(TObjList, ListCodeIsAdoptedOnlyWithoutCheck)
{
    // The bytes 34 12 are the code 0x1234, which is not the 0xF0AA of the sample class. With the
    // check on, the difference raises no error and the list keeps its own code.
    const std::string stream = HexBytes("34 12 00 00 00");
    TSampleList kept;
    MemoryStream a(stream);
    kept.LoadFromStream(a, true);
    EXPECT_EQ(kept.ListCode(), 0xF0AA);

    TSampleList adopted;
    MemoryStream b(stream);
    adopted.LoadFromStream(b, false);
    EXPECT_EQ(adopted.ListCode(), 0x1234);
}

TEST(TObjList, ModifiedItemShowsInGetModifiedButNotIsModified)
{
    auto list = MakeNested();
    // Building the list has marked it, so it is saved once to start from clear flags.
    Saved(*list);
    EXPECT_FALSE(list->GetModified());
    list->Child(0)->Point(0)->SetModified(true); // saving leaves item flags alone
    EXPECT_TRUE(list->Child(0)->GetModified());
    EXPECT_TRUE(list->GetModified());
    // IsModified answers for the list itself and ignores its items, while GetModified also asks
    // the items, down through nested lists.
    EXPECT_FALSE(list->IsModified());
}

TEST(TObjList, TruncatedStreamRaisesReadErrorAndKeepsWholeItems)
{
    const std::string full = HexBytes(NESTED_HEX);
    // Cuts the 23 bytes at each possible place, including an empty stream, and each cut must end
    // in a read error rather than in a list that looks complete.
    for (size_t len = 0; len < full.size(); ++len) {
        TSampleList list;
        MemoryStream in(full.substr(0, len));
        EXPECT_THROW(list.LoadFromStream(in, true), EReadError) << len;
    }
    // Cut inside the second child: the first one, complete, stays.
    TSampleList list;
    // The missing byte is the high half of the second child's count. That child is not yet in the
    // list when its read fails, so it is dropped.
    MemoryStream in(full.substr(0, full.size() - 1));
    EXPECT_THROW(list.LoadFromStream(in, true), EReadError);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Child(0)->Count(), 2);
}

TEST(TObjList, NegativeCountLoadsNothing)
{
    TSampleList list;
    // FF FF is a count of -1, read as no entries; since nothing is added, the list also stays
    // unmodified.
    MemoryStream in(HexBytes("AA F0 00 FF FF 01 00 00 00"));
    list.LoadFromStream(in, true);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Modified());
}

TEST(TObjList, LoadReplacesItemsAlreadyHeld)
{
    auto list = MakeNested();
    // Header byte 0 turns the list from one of lists into one of points. Both old children have to
    // go, and the single entry must be made according to the new header.
    MemoryStream in(HexBytes("AA F0 00 01 00 07 00 00 00"));
    list->LoadFromStream(in, true);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Point(0)->X, 7);
}

TEST(TObjList, EntryWithoutItemClassIsALoadError)
{
    TObjList plain;
    // A count of 1 in a plain list: the base class makes no item for the entry, which raises load
    // error 2.
    MemoryStream in(HexBytes("00 00 01 00"));
    try {
        plain.LoadFromStream(in, true);
        FAIL() << "no error";
    } catch (const ERecListLoad& e) {
        EXPECT_EQ(e.Code(), 2);
    }
}

TEST(TObjList, NestingBeyondLimitIsALoadError)
{
    // Builds depth lists of one entry each around an empty innermost list, so nested(200) is 200 *
    // 4 + 4 = 804 bytes.
    auto nested = [](int depth) {
        std::string bytes;
        for (int i = 0; i < depth; ++i)
            bytes += HexBytes("00 00 01 00");
        return bytes + HexBytes("00 00 00 00");
    };
    TDeepList ok;
    MemoryStream shallow(nested(200));
    ok.LoadFromStream(shallow, true);
    EXPECT_EQ(ok.Count(), 1);

    TDeepList deep;
    // Recursing through 100000 levels could exhaust the stack, so the load has to stop with an
    // error at its own depth limit.
    MemoryStream tooDeep(nested(100000));
    EXPECT_THROW(deep.LoadFromStream(tooDeep, true), ERecListLoad);
    // The depth count is back to zero after the failure.
    MemoryStream again(nested(200));
    deep.LoadFromStream(again, true);
}

TEST(TObjList, AssignCopiesSameClassOnly)
{
    auto source = MakeNested();
    TSampleList target;
    target.Assign(*source);
    EXPECT_FALSE(source->Modified()); // saved as a side effect
    EXPECT_TRUE(target.Modified());
    EXPECT_EQ(ToHex(Saved(target)), ToHex(HexBytes(NESTED_HEX)));

    TOtherList other;
    other.Add(std::make_unique<TPointItem>(5));
    try {
        // The classes are compared before anything is cleared, so the point already in the list
        // survives the error.
        other.Assign(*source);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "несовместимые типы заполнения списков");
    }
    EXPECT_EQ(other.Count(), 1);

    // A list assigned to itself must keep its content.
    target.Assign(target);
    EXPECT_EQ(ToHex(Saved(target)), ToHex(HexBytes(NESTED_HEX)));
}

TEST(TObjList, RemoveHandsOverTheItem)
{
    TSampleList list;
    list.Add(std::make_unique<TPointItem>(1));
    TObject* item = list.Items(0);
    // Clears the flag that Add has set, so that the Modified check below can only be met by
    // Remove.
    Saved(list);
    std::unique_ptr<TObject> taken = list.Remove(item);
    EXPECT_EQ(taken.get(), item);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Modified());
    // The item is still alive in taken, so the pointer is valid; it is just no longer in the list,
    // and Remove answers null.
    EXPECT_EQ(list.Remove(item), nullptr);
    EXPECT_THROW(list.Items(0), EStringListError);
}

TEST(TObjList, FilesRoundTripAndMissingFileIsIgnored)
{
    TempDir dir;
    auto list = MakeNested();
    list->SaveToFile(dir.File("list.bin"));
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("list.bin"))), ToHex(HexBytes(NESTED_HEX)));

    TSampleList loaded;
    loaded.LoadFromFile(dir.File("list.bin"));
    EXPECT_EQ(loaded.Count(), 2);

    // No exception, and the two entries loaded before remain.
    loaded.LoadFromFile(dir.File("missing.bin"));
    EXPECT_EQ(loaded.Count(), 2);
}

TEST(TObjList, CountBeyondSixteenBitsIsRefusedBeforeWriting)
{
    TSampleList list;
    // 32768 is one more than a signed 16-bit count can hold; written anyway, it would read back as
    // -32768 and load as an empty list.
    for (int i = 0; i < 32768; ++i)
        list.Add(std::make_unique<TPointItem>(i));
    MemoryStream out;
    EXPECT_THROW(list.SaveToStream(out), ERangeError);
    // Not even the list code may be written before the count is checked, or a file would be left
    // with half a header.
    EXPECT_EQ(out.Size(), 0);
}

TEST(TStObject, AssignCopiesThroughTheStreamAndLeavesModified)
{
    TPointItem source(42);
    source.SetModified(true);
    TPointItem target;
    target.Assign(source);
    EXPECT_EQ(target.X, 42);
    // The copy takes over the data but not the flag, and reading the source through the stream
    // leaves its own flag set.
    EXPECT_FALSE(target.Modified());
    EXPECT_TRUE(source.Modified());
}

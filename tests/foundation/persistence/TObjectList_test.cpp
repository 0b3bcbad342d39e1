/*
 * Tests an owning list that can hold items of several classes. A list is stored as a 16-bit class
 * code, the size of its header block, a 32-bit count and its items; in code mode 1 each item is
 * preceded by a class code from which loading picks the class to create. FillGroup builds in
 * memory what GROUP_HEX spells out in bytes, so saving and loading are checked against the same
 * image. The counted classes follow ownership through load errors, removal and deletion.
 */
#include "foundation/persistence/TObjectList.h"

#include "foundation/persistence/EListStreamLoad.h"
#include "platform/core/Exception.h"
#include "platform/files/MemoryStream.h"
#include "tests/foundation/persistence/NewerFamilySamples.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// The leading size covers the fields after it: 0x13 = 19 bytes, made of 4 for the number, 4 + 3
// for "Ab" with its closing zero, and 8 for the double 1.0.
const std::string OBJ_HEX = "13 00 00 00  07 00 00 00  03 00 00 00 41 62 00  00 00 00 00 00 00 f0 3f";
// The header block takes 0x0a = 10 bytes: a string of 4 + 2 and the flags of 4. Two records of six
// bytes follow the count, a 16-bit and a 32-bit number each.
const std::string RECS_HEX = "34 12  0a 00 00 00  02 00 00 00 54 00  05 00 00 00"
                             "  02 00 00 00  01 00 02 00 00 00  ff ff 04 03 02 01";
// An object with its default fields: -1, "none" and 0.5. The longer name raises the size to 4 + 4
// + 5 + 8 = 21, or 0x15.
const std::string DEFAULT_OBJ_HEX = "15 00 00 00  ff ff ff ff  05 00 00 00 6e 6f 6e 65 00  00 00 00 00 00 00 e0 3f";
// Code mode 1: each item preceded by its class code.
const std::string GROUP_HEX = "a0 f0  00 00 00 00  03 00 00 00"
                              "  01 00 00 00 " + OBJ_HEX +
                              "  34 12 00 00 " + RECS_HEX +
                              "  a0 f0 00 00  a0 f0 00 00 00 00 01 00 00 00  01 00 00 00 " + DEFAULT_OBJ_HEX;

// The values must match the hex constants above, so a change here needs the same change there.
void FillGroup(TSampleGroup& group)
{
    auto obj = std::make_unique<TSampleObj>(&group);
    obj->Number = 7;
    obj->Name = "Ab";
    obj->Value = 1.0;
    group.Add(std::move(obj));
    auto recs = std::make_unique<TSampleRecs>(&group);
    recs->Flags = 5;
    recs->Add({1, 2});
    recs->Add({-1, 0x01020304});
    group.Add(std::move(recs));
    auto nested = std::make_unique<TSampleGroup>(&group);
    // The inner object is given the nested group as owner, not the outer one; this has to happen
    // before nested is moved away.
    nested->Add(std::make_unique<TSampleObj>(nested.get()));
    group.Add(std::move(nested));
}

std::string Saved(TStreamList& list)
{
    MemoryStream ms;
    list.SaveToStream(ms);
    return ms.Bytes();
}

// Counts its instances, to show that failed and replaced items are freed.
class TCountedObj : public TSampleObj {
public:
    // Shared by all instances and tests, so each test sets it to 0 before it counts.
    static inline int Alive = 0;
    explicit TCountedObj(TObjectList* owner) : TSampleObj(owner) { ++Alive; }
    ~TCountedObj() override { --Alive; }
};

class TCountedGroup : public TObjectList {
public:
    std::unique_ptr<TObject> NewItem() override { return std::make_unique<TCountedObj>(this); }
};
} // namespace

TEST(TObjectList, SavesItemsWithClassCodesAndLoadsTheSameClasses)
{
    TSampleGroup group;
    FillGroup(group);
    EXPECT_EQ(ToHex(Saved(group)), ToHex(HexBytes(GROUP_HEX)));

    TSampleGroup back;
    MemoryStream ms(HexBytes(GROUP_HEX));
    back.LoadFromStream(ms);
    ASSERT_EQ(back.Count(), 3);
    auto* obj = back.ItemAs<TSampleObj>(0);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->Name, "Ab");
    // Loaded items must belong to the list that read them.
    EXPECT_EQ(obj->Owner(), &back);
    auto* recs = back.ItemAs<TSampleRecs>(1);
    ASSERT_NE(recs, nullptr);
    EXPECT_EQ(recs->Count(), 2);
    EXPECT_EQ(recs->Owner(), &back);
    auto* nested = back.ItemAs<TSampleGroup>(2);
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->Count(), 1);
    EXPECT_EQ(nested->ItemAs<TSampleObj>(0)->Name, "none");
    // Unlike a change made through Add, a finished load leaves the group unmodified.
    EXPECT_FALSE(back.GetModified());
    EXPECT_EQ(ms.Remaining(), 0);
}

TEST(TObjectList, NoItemForAStoredItemRaisesCodeFour)
{
    struct Case {
        const char* Name;
        std::string Hex;
        int Kept;
    };
    // The first stream holds a good item and then the unknown code 9, so one item is kept. In the
    // second the unknown code 0x63 sits inside a nested group; the error drops that whole group,
    // and the outer one keeps none.
    for (const Case& c : {Case{"UnknownClassCode", "a0 f0 00 00 00 00 02 00 00 00 01 00 00 00 " + OBJ_HEX + " 09 00 00 00", 1},
                          Case{"NestedUnknownCode", "a0 f0 00 00 00 00 01 00 00 00 a0 f0 00 00 a0 f0 00 00 00 00 01 00 00 00 63 00 00 00", 0}}) {
        TSampleGroup group;
        MemoryStream ms(HexBytes(c.Hex));
        try {
            group.LoadFromStream(ms);
            FAIL() << c.Name;
        } catch (const EListStreamLoad& e) {
            EXPECT_EQ(e.Code(), 4) << c.Name;
            EXPECT_STREQ(e.what(), "Не создан новый элемент");
        }
        EXPECT_EQ(group.Count(), c.Kept) << c.Name;
        EXPECT_FALSE(group.GetModified()) << c.Name;
    }

    // Code mode 0 without NewItem: any stored item fails; none loads empty.
    TObjectList plain;
    MemoryStream one(HexBytes("00 00 00 00 00 00 01 00 00 00 00 00 00 00"));
    try {
        plain.LoadFromStream(one);
        FAIL();
    } catch (const EListStreamLoad& e) {
        EXPECT_EQ(e.Code(), 4);
    }
    // With a count of zero no item is asked for, so even the plain class loads this.
    MemoryStream none(HexBytes("00 00 00 00 00 00 00 00 00 00"));
    plain.LoadFromStream(none);
    EXPECT_EQ(plain.Count(), 0);
}

TEST(TObjectList, FailedItemIsFreedAndEarlierItemsStay)
{
    TCountedObj::Alive = 0;
    {
        TCountedGroup group;
        // An item from before the load, which has to be freed although the load fails later.
        group.Add(std::make_unique<TCountedObj>(&group));
        // Two items stored, the second cut inside its field block.
        MemoryStream ms(HexBytes("00 00 00 00 00 00 02 00 00 00 " + OBJ_HEX + " 13 00 00 00 07"));
        // The second item announces 0x13 = 19 bytes of fields, but only one byte follows.
        EXPECT_THROW(group.LoadFromStream(ms), EReadError);
        EXPECT_EQ(group.Count(), 1);
        EXPECT_EQ(group.ItemAs<TSampleObj>(0)->Name, "Ab");
        EXPECT_EQ(TCountedObj::Alive, 1) << "the replaced item and the failed one are freed";
        EXPECT_FALSE(group.GetModified());
    }
    // Leaving the block destroys the group, and its last item must go with it.
    EXPECT_EQ(TCountedObj::Alive, 0);
}

TEST(TObjectList, ModifiedOfNestedItemsAtAnyDepth)
{
    TSampleGroup group;
    FillGroup(group);
    // FillGroup has marked the group and its items by adding them; this has to clear the flags at
    // each level, as the checks below show.
    group.ClearModified();
    EXPECT_FALSE(group.GetModified());
    auto* nested = group.ItemAs<TSampleGroup>(2);
    EXPECT_FALSE(nested->ItemAs<TSampleObj>(0)->GetModified());
    EXPECT_FALSE(group.ItemAs<TSampleRecs>(1)->GetModified());

    nested->ItemAs<TSampleObj>(0)->SetModified();
    EXPECT_TRUE(group.GetModified());
    // Modified tells only the group's own flag, whereas GetModified searches the items down to the
    // nested object.
    EXPECT_FALSE(group.Modified()) << "only the deep item is modified";
    group.ClearModified();
    EXPECT_FALSE(group.GetModified());

    // Changing a record list marks that list itself, and the outer group must report it too.
    group.ItemAs<TSampleRecs>(1)->Add({});
    EXPECT_TRUE(group.GetModified());
    group.ClearModified();

    // Saving clears the flags it writes.
    nested->ItemAs<TSampleObj>(0)->SetModified();
    Saved(group);
    EXPECT_FALSE(group.GetModified());
}

TEST(TObjectList, DeleteAndRemoveHandOverDeleteItemFrees)
{
    TCountedObj::Alive = 0;
    TCountedGroup group;
    for (int i = 0; i < 3; ++i)
        group.Add(std::make_unique<TCountedObj>(&group));
    TObject* second = group[1];

    group.ClearModified();
    // Ownership passes to the caller, so the count of living objects stays at 3 while taken holds
    // the item.
    std::unique_ptr<TObject> taken = group.Remove(second);
    EXPECT_EQ(taken.get(), second);
    EXPECT_TRUE(group.GetModified());
    EXPECT_EQ(TCountedObj::Alive, 3);
    EXPECT_EQ(group.Remove(second), nullptr);

    group.ClearModified();
    std::unique_ptr<TObject> first = group.Delete(0);
    EXPECT_TRUE(group.GetModified());
    EXPECT_EQ(group.Count(), 1);

    // Frees the item at once, which leaves the two held by taken and first.
    group.DeleteItem(0);
    EXPECT_EQ(TCountedObj::Alive, 2);
    EXPECT_THROW(group.DeleteItem(0), ERangeError);
    // The group is empty by now, so 0 is the only valid place to insert.
    EXPECT_THROW(group.Insert(2, nullptr), ERangeError);

    group.Insert(0, std::move(first));
    group.ClearModified();
    group.FreeItems();
    EXPECT_TRUE(group.GetModified());
    // FreeItems has destroyed the object put back from first; only taken still holds one.
    EXPECT_EQ(TCountedObj::Alive, 1);
}

TEST(TObjectList, DeepNestingIsRefusedNotOverflowingTheStack)
{
    // One nested group per 14 bytes: code, header size, count 1, class code.
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += HexBytes("a0 f0 00 00 00 00 01 00 00 00 a0 f0 00 00");
    TSampleGroup group;
    MemoryStream ms(bytes);
    // 100000 levels of nesting must end in an ordinary read error that the caller can catch.
    EXPECT_THROW(group.LoadFromStream(ms), EReadError);

    // A realistic depth loads.
    std::string ten;
    // Ten levels announce one nested group each, and the empty group appended below closes the
    // innermost level.
    for (int i = 0; i < 10; ++i)
        ten += HexBytes("a0 f0 00 00 00 00 01 00 00 00 a0 f0 00 00");
    ten += HexBytes("a0 f0 00 00 00 00 00 00 00 00");
    MemoryStream ok(ten);
    // Uses the group whose load has just failed, so this also shows that it can be loaded again
    // afterwards.
    group.LoadFromStream(ok);
    EXPECT_EQ(group.Count(), 1);
}

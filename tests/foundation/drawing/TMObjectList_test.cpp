/*
 * Exercises the object list through its stream form, its ownership rules and its update and
 * modified state. Two small list classes stand in for real ones: one picks the class of an item
 * from a table of class codes, the other has a single default item class. Streams are either saved
 * by a list or put together by hand from hex pieces, then loaded into a fresh or already filled
 * list, so both layout and recovery from damaged input are checked. The remaining tests work on
 * lists in memory, where the main question is who owns an item after each call.
 */
#include "foundation/drawing/EMObjectLoad.h"
#include "foundation/drawing/TGridColumInfo.h"
#include "foundation/drawing/TMFontInfo.h"
#include "foundation/drawing/TMObjectList.h"

#include "platform/core/TStringList.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A list that creates its items by stored class code: plain objects, fonts
// and groups like itself (so stored groups nest).
class TTestGroup : public TMObjectList {
public:
    explicit TTestGroup(TMObject* owner) : TMObjectList(owner, StaticClass())
    {
        // The table decides what AddNewByCode can create and what a stored item may be: here codes
        // 1, 32 and 200. A code outside it gives null from AddNewByCode and an error while
        // loading.
        ItemClasses().AddClass(&TMObject::StaticClass());
        ItemClasses().AddClass(&TMFontInfo::StaticClass());
        ItemClasses().AddClass(&StaticClass());
    }
    class MetaClass : public TMObjectList::MetaClass {
    public:
        using TMObjectList::MetaClass::MetaClass;
        // Stored as the first four bytes of a group's record, so it must agree with the c8 (200)
        // in GROUP_HEADER.
        int32_t ClassCode() const override { return 200; }
    };
    static const TMObjectClass& StaticClass()
    {
        // One static object per class, so tests can compare classes by address.
        static const TMClassImpl<TTestGroup, MetaClass> cls("TTestGroup", &TMObjectList::StaticClass());
        return cls;
    }
    // The hooks only count, which lets a test see that begin and end stay paired even when a load
    // throws.
    void DoBeginUpdate() override { ++Begins; }
    void DoEndUpdate() override { ++Ends; }
    int Begins = 0;
    int Ends = 0;
};

// A list of fonts only.
class TTestFonts : public TMObjectList {
public:
    explicit TTestFonts(TMObject* owner) : TMObjectList(owner, StaticClass())
    {
        // With a default class AddNew needs no code, and loading checks each stored code against
        // this one class instead of looking it up.
        SetDefaultItemClass(&TMFontInfo::StaticClass());
    }
    static const TMObjectClass& StaticClass()
    {
        // Reuses the metaclass of the base list, so this class brings no class code of its own.
        static const TMClassImpl<TTestFonts, TMObjectList::MetaClass> cls("TTestFonts", &TMObjectList::StaticClass());
        return cls;
    }
};

std::string Saved(TMObject& obj)
{
    MemoryStream s;
    obj.SaveToStream(s);
    return s.Bytes();
}

// Code 200, size 15, flags, name "G", empty note, then the sub-item count 0. The size is 4 + 6 + 5
// = 15 although only 14 bytes follow, because an empty text counts a terminator that is not
// written. The item count comes after these 26 bytes and is added by GroupWith.
const char* GROUP_HEADER = "c8 00 00 00 0f 00 00 00 00 00 00 00 02 00 00 00 47 00 01 00 00 00 00 00 00 00";
// Same layout as the group header with code 1 and name "a", but a plain object has no item count
// after its sub-item count.
const char* ITEM_A = "01 00 00 00 0f 00 00 00 00 00 00 00 02 00 00 00 61 00 01 00 00 00 00 00 00 00";
const char* DEFAULT_FONT = "20 00 00 00 31 00 00 00 00 00 00 00 06 00 00 00 41 72 69 61 6c 00 01 00 00 00"
                           "01 00 00 00 00 00 00 00 00 00 8e e3 38 8e e3 38 0c 40 ff ff ff 00 00 00 00 00"
                           "cc 00 00 00 00 00 00 00";

// The count is passed as four little-endian hex bytes and need not match the items, which is how
// the damaged streams are made.
std::string GroupWith(const std::string& count, const std::string& items)
{
    return HexBytes(GROUP_HEADER) + HexBytes(count) + HexBytes(items);
}

} // namespace

TEST(TMObjectList, StreamFormIsByteExact)
{
    TTestGroup group(nullptr);
    // An unnamed list takes its class name without the leading T.
    EXPECT_EQ(group.GetName(), "TestGroup");
    group.SetName("G");
    group.AddNewByCode(1)->SetName("a");
    group.AddNewByCode(32);
    std::string expected = GroupWith("02 00 00 00", std::string(ITEM_A) + DEFAULT_FONT);
    EXPECT_EQ(ToHex(Saved(group)), ToHex(expected));

    TTestGroup back(nullptr);
    MemoryStream in(expected);
    back.LoadFromStream(in, true);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(&back.GetItem(0)->ClassType(), &TMObject::StaticClass());
    EXPECT_EQ(back.GetItem(0)->GetName(), "a");
    EXPECT_EQ(&back.GetItem(1)->ClassType(), &TMFontInfo::StaticClass());
    // Loaded items are linked to the list that read them, just like added ones.
    EXPECT_EQ(back.GetItem(1)->ParentList(), &back);
    EXPECT_FALSE(back.GetModified());
    EXPECT_EQ(Saved(back), expected);
}

TEST(TMObjectList, StreamEndingAfterTheListRecordKeepsItems)
{
    TTestGroup group(nullptr);
    group.AddNewByCode(1);
    // The stream stops where the item count would start. A missing count leaves the present items
    // alone, while the group's own fields are still taken from the record.
    MemoryStream in(HexBytes(GROUP_HEADER));
    group.LoadFromStream(in, true);
    EXPECT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.GetName(), "G");
}

TEST(TMObjectList, UnknownItemCodeStopsTheLoadNamingIt)
{
    TTestGroup group(nullptr);
    // The second item has code e7 03, that is 0x03E7 = 999, which is not in the group's table.
    MemoryStream in(GroupWith("02 00 00 00", std::string(ITEM_A) + "e7 03 00 00 04 00 00 00 00 00 00 00"));
    try {
        group.LoadFromStream(in, true);
        FAIL() << "no error";
    } catch (const EMObjectLoad& e) {
        EXPECT_EQ(e.Message(), "Неизвестный код класса объекта при чтении: 999");
        // The offset points at the start of the refused item: 26 bytes of header, 4 of count and
        // 26 of the first item give 56.
        EXPECT_EQ(e.Offset(), int64_t(HexBytes(GROUP_HEADER).size() + 4 + HexBytes(ITEM_A).size()));
    }
    // The item read before the error stays in the list. The update bracket is closed on the way
    // out too, so the level is back at 0.
    EXPECT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.Begins, 1);
    EXPECT_EQ(group.Ends, 1);
    EXPECT_EQ(group.UpdateCount(), 0);
}

TEST(TMObjectList, DefaultItemClassLoadsWithCodeCheck)
{
    TTestFonts fonts(nullptr);
    EXPECT_EQ(fonts.GetName(), "TestFonts");
    fonts.AddNew();
    TMFontInfo* second = static_cast<TMFontInfo*>(fonts.AddNew());
    // A value unlike the default, so that the check after loading proves the item's fields were
    // read and not just its class.
    second->SetHeight(5);
    std::string bytes = Saved(fonts);

    TTestFonts back(nullptr);
    MemoryStream in(bytes);
    back.LoadFromStream(in, true);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(static_cast<TMFontInfo*>(back.GetItem(1))->Height(), 5);

    // A plain object where a font is expected.
    TTestFonts empty(nullptr);
    // An empty list ends with its four-byte item count. Cutting that off leaves a valid header to
    // which a count of 1 and a wrong item can be joined.
    std::string header = Saved(empty);
    header.resize(header.size() - 4);
    std::string wrong = header + HexBytes("01 00 00 00") + HexBytes(ITEM_A);
    MemoryStream bad(wrong);
    try {
        back.LoadFromStream(bad, true);
        FAIL() << "no error";
    } catch (const EMObjectLoad& e) {
        // The message gives the code found, then the code expected.
        EXPECT_EQ(e.Message(), "Ошибка кода при чтении 1/32");
    }
}

TEST(TMObjectList, CountsBeyondTheStreamOrBelowOne)
{
    TTestGroup group(nullptr);
    group.AddNewByCode(1);
    // The count reads as -1 and is taken as an empty list, so the old item goes. This differs from
    // a stream with no count at all, which keeps the items.
    MemoryStream negative(GroupWith("ff ff ff ff", ""));
    group.LoadFromStream(negative, true);
    EXPECT_EQ(group.GetCount(), 0);

    // A huge count with one item: reading stops at the end of the stream.
    MemoryStream huge(GroupWith("ff ff ff 7f", ITEM_A));
    // The count is 2147483647, so it cannot be trusted as a number of items to expect. Running out
    // of data between two items ends the load without an error.
    group.LoadFromStream(huge, true);
    EXPECT_EQ(group.GetCount(), 1);
}

TEST(TMObjectList, DeepNestingIsRefused)
{
    // Each level: a group record with only its flag word, no sub-items, one
    // item (the next level).
    std::string level = HexBytes("c8 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00");
    std::string bytes;
    // 400 levels of 20 bytes each. Loading recurses once per level, so without a limit the depth
    // of the call stack would be set by the stream.
    for (int i = 0; i < 400; ++i)
        bytes += level;
    TTestGroup group(nullptr);
    MemoryStream in(bytes);
    try {
        group.LoadFromStream(in, true);
        FAIL() << "no error";
    } catch (const EMObjectLoad& e) {
        EXPECT_EQ(e.Message(), "Слишком глубокая вложенность объектов при чтении");
    }
    // A normal depth loads.
    std::string shallow;
    // The first level is the record of the loading list itself. The other four become nested
    // groups, and the plain object added below is the item of the innermost one.
    for (int i = 0; i < 5; ++i)
        shallow += level;
    shallow += HexBytes("01 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00");
    MemoryStream ok(shallow);
    TTestGroup top(nullptr);
    top.LoadFromStream(ok, true);
    EXPECT_EQ(top.GetCount(), 1);
}

TEST(TMObjectList, ItemsKnowTheirListAndPosition)
{
    TMObjectList list(nullptr);
    EXPECT_EQ(list.GetName(), "MObjectList");
    EXPECT_EQ(list.ClassCode(), 2);
    EXPECT_EQ(list.GetImageIndex(), 1);
    // Add takes ownership and returns the index, so the raw pointer has to be fetched back from
    // the list.
    TMObject* a = list.GetItem(list.Add(std::make_unique<TMObject>(nullptr)));
    TMObject* b = list.GetItem(list.Add(std::make_unique<TMObject>(nullptr)));
    EXPECT_EQ(a->ParentList(), &list);
    EXPECT_EQ(b->GetIndex(), 1);
    // A move inside the list returns null because the list still owns the object.
    EXPECT_EQ(b->SetIndex(0), nullptr);
    EXPECT_EQ(list.GetItem(0), b);
    EXPECT_EQ(a->GetIndex(), 1);

    // Index -1 takes the object out and hands its ownership to the caller; dropping the result
    // would destroy it.
    std::unique_ptr<TMObject> taken = a->SetIndex(-1);
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(a->ParentList(), nullptr);
    EXPECT_EQ(a->GetIndex(), -1);
    // Without a parent list there is nothing to move in, so the call has no effect.
    EXPECT_EQ(a->SetIndex(3), nullptr);
    EXPECT_EQ(list.GetCount(), 1);

    // An object held by reference and destroyed elsewhere leaves the list.
    {
        TMObject outside(nullptr);
        list.AddReference(&outside);
        EXPECT_EQ(list.GetCount(), 2);
    }
    // The count falls without any call on the list. Otherwise the list would keep a pointer to a
    // destroyed object.
    EXPECT_EQ(list.GetCount(), 1);

    list.SetModified(false);
    // Removing an object that is not in the list returns null, yet still marks the list as
    // modified.
    EXPECT_EQ(list.Remove(taken.get()), nullptr);
    EXPECT_TRUE(list.GetModified());
    std::unique_ptr<TMObject> bBack = list.Remove(b);
    EXPECT_EQ(bBack.get(), b);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_THROW(list.GetItem(0), EStringListError);
}

TEST(TMObjectList, ReferencesOutliveANonOwningList)
{
    TMObject kept(nullptr);
    {
        TMObjectList view(nullptr);
        // Must come before the items are added: a list that owns its items would delete the stack
        // object in Clear or in its destructor.
        view.SetOwnsObjects(false);
        view.AddReference(&kept);
        EXPECT_EQ(kept.ParentList(), nullptr);
        view.Clear();
        // Added again so that the destructor of the view, and not just Clear, runs with a
        // reference in the list.
        view.AddReference(&kept);
    }
    EXPECT_EQ(kept.GetName(), "Object");
}

TEST(TMObjectList, AssignClonesOrSharesItems)
{
    TTestGroup source(nullptr);
    source.AddNewByCode(1)->SetName("один");
    static_cast<TMFontInfo*>(source.AddNewByCode(32))->SetColor(0xFF);

    TTestGroup copy(nullptr);
    // An item of its own beforehand, so a count of 2 afterwards shows that Assign replaces and
    // does not append.
    copy.AddNewByCode(1);
    copy.Assign(&source);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_NE(copy.GetItem(0), source.GetItem(0));
    EXPECT_EQ(copy.GetItem(0)->GetName(), "один");
    EXPECT_EQ(static_cast<TMFontInfo*>(copy.GetItem(1))->Color(), 0xFF);
    EXPECT_EQ(copy.GetItem(1)->ParentList(), &copy);

    TTestGroup view(nullptr);
    view.SetOwnsObjects(false);
    view.Assign(&source);
    // A non-owning list takes the pointers themselves, and the items keep the source as their
    // parent.
    EXPECT_EQ(view.GetItem(0), source.GetItem(0));
    EXPECT_EQ(source.GetItem(0)->ParentList(), &source);

    // Clearing the target before copying would empty the source here, so self-assignment has to
    // leave the items in place.
    source.Assign(&source);
    EXPECT_EQ(source.GetCount(), 2);

    std::unique_ptr<TMObject> clone = source.Clone();
    EXPECT_EQ(static_cast<TTestGroup*>(clone.get())->GetCount(), 2);
}

TEST(TMObjectList, ModifiedFollowsItems)
{
    TTestGroup group(nullptr);
    TMObject* item = group.AddNewByCode(1);
    // Clearing the state reaches down to the items; if one stayed modified, the group would report
    // itself modified again.
    group.SetModified(false);
    EXPECT_FALSE(item->GetModified());
    item->SetNote("x");
    EXPECT_TRUE(group.GetModified());
    group.SetModified(false);
    EXPECT_FALSE(group.GetModified());
    group.Clear();
    EXPECT_TRUE(group.GetModified());
}

TEST(TMObjectList, ItemClassesFindingAndStrings)
{
    TTestGroup group(nullptr);
    EXPECT_EQ(group.AddNewByCode(999), nullptr);
    EXPECT_EQ(group.AddNew(), nullptr);
    EXPECT_EQ(group.ItemClasses().Count(), 3);
    // A class already present and a null are both ignored, so the count stays at the three classes
    // added by the constructor.
    group.ItemClasses().AddClass(&TMFontInfo::StaticClass());
    group.ItemClasses().AddClass(nullptr);
    EXPECT_EQ(group.ItemClasses().Count(), 3);
    EXPECT_EQ(group.ItemClasses().FindByCode(32), &TMFontInfo::StaticClass());
    EXPECT_EQ(group.ItemClasses().FindByCode(2), nullptr);
    EXPECT_TRUE(group.AcceptsClass(&TMFontInfo::StaticClass()));
    // The list class derives from TMObject, which is in the table, but is still refused: a class
    // must be listed itself.
    EXPECT_FALSE(group.AcceptsClass(&TMObjectList::StaticClass()));
    TTestFonts fonts(nullptr);
    EXPECT_TRUE(fonts.AcceptsClass(&TMFontInfo::StaticClass()));
    EXPECT_FALSE(fonts.AcceptsClass(&TMObject::StaticClass()));

    group.AddNewByCode(1)->SetName("б");
    group.AddNewByCode(32);
    EXPECT_EQ(group.FindByName("Arial"), group.GetItem(1));
    EXPECT_EQ(group.FindByFullName("б"), group.GetItem(0));
    EXPECT_EQ(group.FindByName("нет"), nullptr);

    TStringList strings;
    strings.Add("старое");
    std::vector<TMObject*> objects;
    // The true argument clears the strings first, which is why the old line is gone. The objects
    // come out in the same order as the lines.
    group.FillStrings(strings, true, &objects);
    EXPECT_EQ(strings.Text(), "б\r\nArial\r\n");
    EXPECT_EQ(objects, (std::vector<TMObject*>{group.GetItem(0), group.GetItem(1)}));

    TGridColumnList columns;
    group.GetItemColumns(columns);
    EXPECT_EQ(columns.size(), 2u);
}

TEST(TMObjectList, UpdateHooksRunAtTheOutermostLevel)
{
    TTestGroup group(nullptr);
    group.BeginUpdate();
    group.BeginUpdate();
    group.EndUpdate();
    EXPECT_EQ(group.Ends, 0);
    group.EndUpdate();
    // One call more than was begun. It is ignored, so the level does not go below 0 and the end
    // hook does not run twice.
    group.EndUpdate();
    EXPECT_EQ(group.Begins, 1);
    EXPECT_EQ(group.Ends, 1);
}

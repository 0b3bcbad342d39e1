/*
 * Pins down a list of 32-bit integers that each carry an integer object, covering its lookup,
 * sorting, events, growth and stored forms. Most tests build a small list, act on it and compare
 * the whole content through Values, with GetObject showing whether the objects travelled along.
 * ExpectListError ties each misuse to its exact message, and EventLog turns change events into a
 * string of brackets. The sorted flag matters throughout: setting it does not sort, it only
 * changes what the other calls allow and assume.
 */
#include "foundation/persistence/TIntegerList.h"
#include "platform/files/FileStream.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

std::vector<int32_t> Values(const TIntegerList& list)
{
    std::vector<int32_t> v;
    for (int i = 0; i < list.GetCount(); ++i)
        v.push_back(list.Get(i));
    return v;
}

// Accepts only EStringListError with exactly this text; an exception of another type passes
// through and fails the calling test.
template <class F>
void ExpectListError(F&& f, const char* text)
{
    try {
        f();
        ADD_FAILURE() << "no error, expected " << text;
    } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

// Records every event in order: '(' for OnChanging, ')' for OnChange.
struct EventLog {
    // The handlers capture this, so the log has to stay at the same address for as long as the
    // list fires events.
    explicit EventLog(TIntegerList& list)
    {
        list.SetOnChanging([this](TObject*) { Text += '('; });
        list.SetOnChange([this](TObject*) { Text += ')'; });
    }
    std::string Text;
};

} // namespace

struct DuplicateCase {
    const char* Name;
    TDuplicates Duplicates;
    int Count;
    // Index returned by the second Add(5): that of the item already there when it is ignored, that
    // of the new one when it is accepted.
    int SecondIndex;
};

class TIntegerListDuplicates : public testing::TestWithParam<DuplicateCase> {};

TEST_P(TIntegerListDuplicates, SortedAddOfAnEqualValue)
{
    const DuplicateCase& c = GetParam();
    TIntegerList list;
    list.SetSorted(true);
    list.SetDuplicates(c.Duplicates);
    list.Add(9);
    list.AddObject(5, 1);
    list.Add(1);
    // The list holds 1, 5, 9 here, so both modes answer 1, and only the count and the object tell
    // them apart.
    EXPECT_EQ(list.Add(5), c.SecondIndex);
    EXPECT_EQ(list.GetCount(), c.Count);
    // The accepted duplicate goes before the first equal item.
    EXPECT_EQ(list.GetObject(1), c.Duplicates == TDuplicates::dupAccept ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TIntegerListDuplicates,
                         testing::Values(DuplicateCase{"Ignore", TDuplicates::dupIgnore, 3, 1},
                                         DuplicateCase{"Accept", TDuplicates::dupAccept, 4, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TIntegerList, DuplicateErrorsNameTheOperation)
{
    TIntegerList list;
    list.SetSorted(true);
    list.SetDuplicates(TDuplicates::dupError);
    list.AddObject(5, 1);
    // Add refuses on the value alone, while AddObject refuses only when value and object both
    // match; the two message texts keep these checks apart.
    ExpectListError([&] { list.Add(5); }, "intlist err: duplicate");
    ExpectListError([&] { list.AddObject(5, 1); }, "intlist err: duplicate error");
    // Another object is another pair.
    EXPECT_EQ(list.AddObject(5, 2), 1);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(TIntegerList, IndexAndSortedErrors)
{
    TIntegerList list;
    list.Add(1);
    list.Insert(1, 2); // at Count: appends
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2}));
    // With two items Insert takes the indexes 0 to 2, so 3 and -1 are the nearest refused ones;
    // the calls that need an existing item already refuse 2.
    ExpectListError([&] { list.Insert(3, 0); }, "intlist err: index error");
    ExpectListError([&] { list.Insert(-1, 0); }, "intlist err: index error");
    ExpectListError([&] { list.Get(2); }, "intlist err: index error");
    ExpectListError([&] { list.GetObject(-1); }, "intlist err: index error");
    ExpectListError([&] { list.Put(2, 0); }, "intlist err: index error");
    ExpectListError([&] { list.PutObject(2, 0); }, "intlist err: index error");
    ExpectListError([&] { list.Delete(2); }, "intlist err: index error");
    ExpectListError([&] { list.Exchange(0, 2); }, "intlist err: index error");
    // A capacity below the current count of 2 would cut off items, so it counts as an index error.
    ExpectListError([&] { list.SetCapacity(1); }, "intlist err: index error");

    list.SetSorted(true);
    ExpectListError([&] { list.Insert(0, 0); }, "intlist err: sorted error");
    ExpectListError([&] { list.Put(5, 0); }, "intlist err: sorted error"); // before the index test
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2}));
}

TEST(TIntegerList, FindAndIndexOf)
{
    TIntegerList list;
    // Each object is ten times its value, which lets the pair lookups below tell a matching object
    // (20) from a wrong one (21).
    for (int v : {3, 1, 2, 1})
        list.AddObject(v, v * 10);
    EXPECT_EQ(list.IndexOf(1), 1); // unsorted: first from the start
    EXPECT_EQ(list.IndexOfPair(2, 20), 2);
    EXPECT_EQ(list.IndexOfPair(2, 21), -1);

    // Has to come before SetSorted(true), which leaves the order as it is; Find on a list wrongly
    // marked as sorted could miss values.
    list.Sort();
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 1, 2, 3}));
    list.SetSorted(true);
    int index = -1;
    // On a miss Find still sets index, to the place where the value would be inserted: 0 lands
    // before everything, and 4 lands at 4, one past the last item.
    EXPECT_FALSE(list.Find(0, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(list.Find(3, index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(list.Find(4, index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(list.IndexOf(2), 2);
    EXPECT_EQ(list.IndexOf(7), -1);
    EXPECT_EQ(list.IndexOfPair(3, 30), 3);
    EXPECT_EQ(list.IndexOfPair(3, 31), -1);
    list.SetDuplicates(TDuplicates::dupAccept);
    EXPECT_TRUE(list.Find(1, index));
    EXPECT_EQ(index, 0); // the first of the equal items
}

TEST(TIntegerList, SortOrdersByValueThenObjectAndSkipsSortedLists)
{
    TIntegerList list;
    list.AddObject(2, 5);
    list.AddObject(1, 0);
    list.AddObject(2, -3);
    // Marks the unordered list as sorted; Sort trusts the flag and returns without moving
    // anything, so 2, 1, 2 stays.
    list.SetSorted(true);
    list.Sort();
    EXPECT_EQ(Values(list), (std::vector<int32_t>{2, 1, 2}));
    list.SetSorted(false);
    list.Sort();
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 2}));
    // The two items with value 2 are ordered by object, so -3 comes before 5 although it was added
    // later.
    EXPECT_EQ(list.GetObject(1), -3);

    // Orders that defeat a middle pivot, and plain random data, against
    // the standard sort.
    std::mt19937 rng(7);
    // In turn: ascending, descending, only the values 0 to 2 with thousands of repeats, and random
    // values from -500000 to 499999.
    std::vector<std::vector<int32_t>> inputs(4);
    for (int i = 0; i < 20000; ++i) {
        inputs[0].push_back(i);
        inputs[1].push_back(20000 - i);
        inputs[2].push_back(i % 3);
        inputs[3].push_back(int32_t(rng() % 1000000) - 500000);
    }
    for (const auto& input : inputs) {
        TIntegerList big;
        for (int32_t v : input)
            big.Add(v);
        big.Sort();
        std::vector<int32_t> expected = input;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Values(big), expected);
    }
}

TEST(TIntegerList, CustomSortUsesTheGivenOrder)
{
    TIntegerList list;
    for (int v : {1, 3, 2})
        list.Add(v);
    // The callback gets indexes, not values, and a positive result puts item i after item j. For
    // the values 1 and 3 it returns 3 - 1 = 2, so 1 goes behind 3 and the order is descending.
    list.CustomSort([](TIntegerList& l, int i, int j) { return l.Get(j) - l.Get(i); });
    EXPECT_EQ(Values(list), (std::vector<int32_t>{3, 2, 1}));
}

TEST(TIntegerList, RawFileIsTheItemArray)
{
    TempDir dir;
    TIntegerList list;
    // The raw form has neither header nor count, so an empty list gives a file of zero bytes.
    list.SaveRawToFile(dir.File("empty.ils"));
    EXPECT_EQ(ReadFileBytes(dir.File("empty.ils")), "");

    list.AddObject(1, 0);
    list.AddObject(0x01020304, -1);
    list.AddObject(-2, 7);
    list.SaveRawToFile(dir.File("three.ils"));
    // Eight bytes per item, the value and then its object, both little-endian: 0x01020304 is
    // stored as 04 03 02 01 and -2 as FE FF FF FF.
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("three.ils"))),
              ToHex(HexBytes("01 00 00 00 00 00 00 00  04 03 02 01 FF FF FF FF  FE FF FF FF 07 00 00 00")));
}

TEST(TIntegerList, TextForm)
{
    TIntegerList list;
    // SetText also splits at a space, while GetTextStr writes one number per line and ends the
    // last line with CR LF too.
    list.SetText("1 2\r\n3");
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(list.GetTextStr(), "1\r\n2\r\n3\r\n");
    EXPECT_EQ(list.GetText(), list.GetTextStr());

    // The explicit length carries the view past the embedded NUL, where a conversion from the
    // plain literal would already stop. It also covers a bare LF as line end and blanks around a
    // number.
    list.SetTextStr(std::string_view("4\n  5  \r\n6\0 7", 14)); // ends at the NUL
    EXPECT_EQ(Values(list), (std::vector<int32_t>{4, 5, 6}));

    list.SetTextStr("");
    EXPECT_EQ(list.GetCount(), 0);

    EventLog log(list);
    // An empty line between numbers is not skipped but fails to convert. What was read before it
    // stays, here the 1.
    EXPECT_THROW(list.SetTextStr("1\r\n\r\n2"), EConvertError);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1}));
    EXPECT_EQ(log.Text, "()"); // the update ended despite the error
    // The former content is cleared before parsing, so after the failure at x9 only the 8 is left
    // and not the earlier 1.
    EXPECT_THROW(list.SetTextStr("8\r\nx9"), EConvertError);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{8}));
}

TEST(TIntegerList, StreamAndFileTextForms)
{
    TempDir dir;
    TIntegerList list;
    for (int v : {10, -3})
        list.Add(v);
    list.SaveToFile(dir.File("list.txt"));
    EXPECT_EQ(ReadFileBytes(dir.File("list.txt")), "10\r\n-3\r\n");

    TIntegerList loaded;
    loaded.LoadFromFile(dir.File("list.txt"));
    EXPECT_TRUE(loaded.Equals(list));

    MemoryStream s("skip5\r\n6\r\n");
    // Steps over the four letters of "skip"; read from the start, the first line would not
    // convert.
    s.SetPosition(4); // reads from the current position on
    loaded.LoadFromStream(s);
    EXPECT_EQ(Values(loaded), (std::vector<int32_t>{5, 6}));
    EXPECT_THROW(loaded.LoadFromFile(dir.File("missing.txt")), EFOpenError);
}

TEST(TIntegerList, EventsAndNestedUpdates)
{
    TIntegerList list;
    EventLog log(list);
    list.Add(1);
    list.Clear();
    list.Clear(); // empty: nothing happens
    // One pair from Add and one from the first Clear.
    EXPECT_EQ(log.Text, "()()");

    log.Text.clear();
    list.BeginUpdate(); // fires OnChanging
    list.BeginUpdate();
    // Inside the nested update Add fires nothing; the closing event waits until the outer
    // EndUpdate brings the nesting back to zero.
    list.Add(2);
    list.EndUpdate();
    EXPECT_EQ(log.Text, "(");
    list.EndUpdate();
    EXPECT_EQ(log.Text, "()");
    list.EndUpdate(); // unpaired: ignored, events keep firing
    list.Add(3);
    // The first pair is left from the update block and the second comes from Add(3). If the
    // unpaired EndUpdate had driven the nesting below zero, that pair could be missing.
    EXPECT_EQ(log.Text, "()()");
}

TEST(TIntegerList, MoveExchangeAndPutKeepObjects)
{
    TIntegerList list;
    for (int v : {1, 2, 3})
        list.AddObject(v, v * 10);
    // The target index counts after the item is taken out: 1 leaves the list as 2, 3 and is then
    // put in at index 2, the end.
    list.Move(0, 2);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(list.GetObject(2), 10);
    list.Exchange(0, 2);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(list.GetObject(0), 10);
    // Put replaces the value only, so the object 10 stays with the slot.
    list.Put(0, 7);
    EXPECT_EQ(list.GetObject(0), 10);
    list.InsertObject(1, 9, 90);
    EXPECT_EQ(list.GetObject(1), 90);
}

TEST(TIntegerList, AssignAndEquals)
{
    TIntegerList source;
    source.AddObject(4, 40);
    source.AddObject(2, 20);
    TIntegerList target;
    target.Add(99);
    target.Assign(source);
    EXPECT_EQ(Values(target), (std::vector<int32_t>{4, 2}));
    EXPECT_EQ(target.GetObject(1), 20);
    EXPECT_TRUE(target.Equals(source));
    target.PutObject(0, 0);
    EXPECT_TRUE(target.Equals(source)); // objects are not compared
    target.Put(0, 5);
    EXPECT_FALSE(target.Equals(source));

    // Assigning a list to itself must not clear it before copying, or both items would be lost.
    target.Assign(target);
    EXPECT_EQ(target.GetCount(), 2);
    TObject notAList;
    // The argument may be any TObject; one that is no integer list is refused before the target is
    // touched, as the count of 2 shows.
    EXPECT_THROW(target.Assign(notAList), EConvertError);
    EXPECT_EQ(target.GetCount(), 2);
}

TEST(TIntegerList, CapacityGrowsInTheListsSteps)
{
    TIntegerList list;
    std::vector<int> capacities;
    for (int i = 0; i < 100; ++i) {
        list.Add(i);
        if (capacities.empty() || capacities.back() != list.GetCapacity())
            capacities.push_back(list.GetCapacity());
    }
    // Steps of 4 up to 12, then steps of 16 up to 76, then a quarter of the capacity, rounded
    // down: 76 + 19 = 95 and 95 + 23 = 118.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
    list.Clear();
    // Clear gives up the storage as well as the items.
    EXPECT_EQ(list.GetCapacity(), 0);
}

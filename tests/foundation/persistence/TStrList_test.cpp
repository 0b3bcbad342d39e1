/*
 * Pins the stream form of a string list: an int32 count, then a length byte and CP1251 text for
 * each string. Lists are saved to memory and loaded back, or loaded from handwritten bytes. The
 * results show where the hooks run and how sorting, the length limit and damaged input act on a
 * load.
 */
#include "foundation/persistence/TStrList.h"

#include "platform/core/Exception.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
class THookedList : public TStrList {
public:
    std::string Calls;
    void BeforeLoad(Stream& s) override { Calls += "BL" + std::to_string(s.Position()) + " "; }
    void AfterLoad(Stream& s) override { Calls += "AL" + std::to_string(s.Position()) + " "; }
    void BeforeSave(Stream& s) override { Calls += "BS" + std::to_string(s.Position()) + " "; }
    void AfterSave(Stream& s) override { Calls += "AS" + std::to_string(s.Position()) + " "; }
};
} // namespace

TEST(TStrList, StreamFormWithHooks)
{
    THookedList list;
    list.Add("Об");
    list.Add("");
    list.Add("x");
    MemoryStream ms;
    list.SaveToStream(ms);
    // 4 bytes of count, then 3, 1 and 2 for the strings make 10, the position both After hooks
    // see.
    EXPECT_EQ(ToHex(ms.Bytes()), "03 00 00 00 02 ce e1 00 01 78");
    EXPECT_EQ(list.Calls, "BS0 AS10 ");

    THookedList back;
    back.Add("old");
    ms.SetPosition(0);
    back.LoadFromStream(ms);
    EXPECT_EQ(back.Strings(), (std::vector<std::string>{"Об", "", "x"}));
    EXPECT_EQ(back.Calls, "BL0 AL10 ");
}

TEST(TStrList, LongStringIsCutTo255Bytes)
{
    TStrList list;
    // A length byte holds 255 at most, so the second string keeps 200 + 55 bytes.
    list.Add(std::string(300, 'a'));
    list.Add(std::string(200, 'a') + std::string(100, 'b'));
    MemoryStream ms;
    list.SaveToStream(ms);
    ms.SetPosition(0);
    TStrList back;
    back.LoadFromStream(ms);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0], std::string(255, 'a'));
    EXPECT_EQ(back[1], std::string(200, 'a') + std::string(55, 'b'));
}

TEST(TStrList, LoadFollowsSortingAndRefusesDamage)
{
    TStrList sorted;
    sorted.SetSorted(true);
    sorted.SetDuplicates(TDuplicates::dupIgnore);
    // Holds c, a, c; the load puts them in order and drops the second c.
    MemoryStream ms(HexBytes("03 00 00 00 01 63 01 61 01 63"));
    sorted.LoadFromStream(ms);
    EXPECT_EQ(sorted.Strings(), (std::vector<std::string>{"a", "c"}));

    // Count 5 with one string present, count 2147483647 with the second string cut short, and
    // length 5 with one byte left.
    for (const char* hex : {"05 00 00 00 01 61", "ff ff ff 7f 01 61 02 62", "01 00 00 00 05 61"}) {
        TStrList list;
        MemoryStream bad(HexBytes(hex));
        EXPECT_THROW(list.LoadFromStream(bad), EReadError) << hex;
    }
    TStrList negative;
    negative.Add("x");
    // The count is -2: it loads as empty, and the x held before is still dropped.
    MemoryStream neg(HexBytes("fe ff ff ff"));
    negative.LoadFromStream(neg);
    EXPECT_EQ(negative.Count(), 0);
}

// The Paradox field types of their own kinds (binary, OLE, bytes, BCD) and
// tables with secondary indexes beside them.

#include "platform/db/ParadoxTable.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Opens the table again from its file, so the kinds, sizes and decimals come from the stored
// header and not from the definitions passed to Create.
TEST(ParadoxKinds, EachFieldTypeReadsAsItsKind)
{
    TempDir dir;
    std::string name = dir.File("kinds.db");
    ParadoxTable::Create(name, {{"Bin", FieldKind::Blob, 0, 0},
                                {"Ole", FieldKind::ParadoxOle, 10, 0},
                                {"Raw", FieldKind::Bytes, 4, 0},
                                {"Sum", FieldKind::BCD, 0, 3},
                                {"Pic", FieldKind::Graphic, 0, 0},
                                {"Memo", FieldKind::Memo, 5, 0}});
    ParadoxTable t(name);
    t.Open();
    const FieldKind kinds[] = {FieldKind::Blob, FieldKind::ParadoxOle, FieldKind::Bytes,
                               FieldKind::BCD,  FieldKind::Graphic,    FieldKind::Memo};
    ASSERT_EQ(t.FieldCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t.Field(i).Kind, kinds[i]) << i;
    EXPECT_EQ(t.Field(1).Size, 10);
    EXPECT_EQ(t.Field(2).Size, 4);
    EXPECT_EQ(t.Field(3).Decimals, 3);
}

TEST(ParadoxKinds, BinaryOleAndBytesValuesReadBack)
{
    TempDir dir;
    std::string name = dir.File("values.db");
    ParadoxTable::Create(name, {{"Bin", FieldKind::Blob, 0, 0},
                                {"Ole", FieldKind::ParadoxOle, 10, 0},
                                {"Raw", FieldKind::Bytes, 4, 0},
                                {"Sum", FieldKind::BCD, 0, 2}});
    const std::string big(5000, '\x7F');
    // Starts with a zero byte, so its length has to be given and the value must not be taken for a
    // null.
    const std::string small("\x00\x01\x02", 3);
    {
        ParadoxTable t(name);
        t.Open();
        t.Append();
        t.SetBlob(0, big);
        t.SetBlob(1, small); // kept in the record alone
        // Two bytes for a field of four: the rest is filled with zeros, as the read below expects.
        t.SetBlob(2, "\x09\x08");
        // A bytes field takes no text. The refusal also has to leave the two bytes set just before
        // untouched.
        EXPECT_THROW(t.SetFieldText(2, "ab"), ETableError);
        t.Post();
        t.Append();
        t.SetBlob(2, "longer than four"); // cut to the field
        t.Post();
    }
    ParadoxTable t(name);
    t.Open();
    t.GotoRecord(1);
    EXPECT_EQ(t.Blob(0), big);
    EXPECT_EQ(t.Blob(1), small);
    EXPECT_EQ(t.Blob(2), std::string("\x09\x08\x00\x00", 4));
    // Binary fields give an empty text even when they hold data; only Blob returns it.
    EXPECT_EQ(t.FieldText(0), "");
    EXPECT_EQ(t.FieldText(2), "");
    EXPECT_EQ(t.FieldText(3), ""); // empty BCD
    t.GotoRecord(2);
    EXPECT_EQ(t.Blob(2), "long");
    // The second record never had this field set, and a null blob reads as an empty string.
    EXPECT_EQ(t.Blob(0), "");
}

TEST(ParadoxKinds, BcdValuesWrittenFromTextsReadBack)
{
    TempDir dir;
    std::string name = dir.File("bcd.db");
    ParadoxTable::Create(name, {{"Sum", FieldKind::BCD, 0, 2}});
    // With two decimals, halves round away from zero: "0.005" gives 0.01 and "-9.995" gives -10,
    // while "-0.001" becomes 0 without its sign. Thirty whole digits and the two decimals are
    // still accepted; one digit more is refused.
    struct Case {
        const char* Text;
        const char* Read; // nullptr: refused
    } cases[] = {{"123.45", "123.45"}, {"-123.45", "-123.45"}, {"0", "0"},         {"-0.001", "0"},
                 {"0.005", "0.01"},    {"-9.995", "-10"},      {"+7", "7"},        {"007.10", "7.1"},
                 {"", ""},             {"1e5", nullptr},       {"1.2.3", nullptr}, {"-", nullptr},
                 {"123456789012345678901234567890", "123456789012345678901234567890"},
                 {"1234567890123456789012345678901", nullptr}};
    ParadoxTable t(name);
    t.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        t.Append();
        if (!c.Read) {
            EXPECT_THROW(t.SetFieldText(0, c.Text), ETableError);
            // The refused text leaves the appended record pending. Cancel drops it, so the next
            // case starts from a fresh record.
            t.Cancel();
            continue;
        }
        t.SetFieldText(0, c.Text);
        t.Post();
        EXPECT_EQ(t.FieldText(0), c.Read);
    }
}

// The refused values lie just past the limits: 1 to 255 for bytes, 32 decimals for BCD and 240
// bytes of a blob in the record. The dBase OLE kind has no Paradox field type.
TEST(ParadoxKinds, SizesTheFormatCannotHoldAreRefused)
{
    TempDir dir;
    std::string name = dir.File("bad.db");
    EXPECT_THROW(ParadoxTable::Create(name, {{"Raw", FieldKind::Bytes, 0, 0}}), ETableError);
    EXPECT_THROW(ParadoxTable::Create(name, {{"Raw", FieldKind::Bytes, 256, 0}}), ETableError);
    EXPECT_THROW(ParadoxTable::Create(name, {{"Sum", FieldKind::BCD, 0, 33}}), ETableError);
    EXPECT_THROW(ParadoxTable::Create(name, {{"Bin", FieldKind::Blob, 241, 0}}), ETableError);
    EXPECT_THROW(ParadoxTable::Create(name, {{"Dole", FieldKind::DBaseOle, 10, 0}}), ETableError);
}

// A file counts as a secondary index when it shares the table's name, in any case, and has an
// extension such as X02, Y02, XG0 or YG1. The primary index, the memo file and another table's
// index leave the table writable.
TEST(ParadoxKinds, TablesWithSecondaryIndexesOpenReadOnly)
{
    TempDir dir;
    struct Case {
        const char* Sibling;
        bool ReadOnly;
    } cases[] = {{"", false},          {"t.PX", false},      {"t.MB", false},      {"t.X02", true},
                 {"t.Y02", true},      {"T.XG0", true},      {"t.yg1", true},      {"other.X02", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sibling);
        // A directory for each case, so a sibling from an earlier case cannot make the next table
        // read-only.
        TempDir one;
        std::string name = one.File("t.db");
        ParadoxTable::Create(name, {{"Code", FieldKind::Integer, 0, 0}});
        // The sibling's content is no index at all: its name alone decides.
        if (*c.Sibling)
            WriteFileBytes(one.File(c.Sibling), "index");
        ParadoxTable t(name);
        t.Open();
        EXPECT_EQ(t.ReadOnly(), c.ReadOnly);
        if (c.ReadOnly)
            EXPECT_THROW(t.Append(), ETableError);
    }
}

} // namespace

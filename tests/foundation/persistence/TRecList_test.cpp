/*
 * Checks that a record list saves and loads an exact byte layout: a list code, the subclass's
 * header, a record count, then the records. A small subclass supplies the header and record hooks,
 * which the list calls as it walks the stream. GOLDEN is the shared reference for the stream and
 * file round trips, and the truncated input is cut from it.
 */
#include "foundation/persistence/TRecList.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TSampleRec {
    int32_t A = 0;
    int16_t B = -1; // new records are not all zero
};

// Records of 6 bytes after a header of one int16.
class TSampleRecList : public TRecList<TSampleRec> {
public:
    TSampleRecList() { FListCode = 0x0010; }
    // Freeing here, not in the base destructor, keeps FreeRecord dispatching to this class while
    // Freed still exists.
    ~TSampleRecList() override { FreeItems(); }
    std::unique_ptr<TSampleRec> NewRecord() override { return std::make_unique<TSampleRec>(); }
    void FreeRecord(std::unique_ptr<TSampleRec>) override { ++Freed; }
    void SaveHeader(Stream& s) override { s.WriteI16(Header); }
    void LoadHeader(Stream& s) override { Header = s.ReadI16(); }
    void WriteRecord(Stream& s, int i) override
    {
        s.WriteI32(Items(i)->A);
        s.WriteI16(Items(i)->B);
    }
    void ReadRecord(Stream& s, int i) override
    {
        Items(i)->A = s.ReadI32();
        Items(i)->B = s.ReadI16();
    }
    void AddRec(int32_t a, int16_t b) { Add(std::make_unique<TSampleRec>(TSampleRec{a, b})); }

    int16_t Header = 0;
    int Freed = 0;
};

const char* const GOLDEN = "10 00  05 00  02 00  01 00 00 00 02 00  FF FF FF FF 03 00";

} // namespace

TEST(TRecList, SavesGoldenBytesAndLoadsThemBack)
{
    TSampleRecList list;
    EXPECT_FALSE(list.Modified());
    list.Header = 5;
    list.AddRec(1, 2);
    list.AddRec(-1, 3);
    EXPECT_TRUE(list.Modified());
    MemoryStream out;
    list.SaveToStream(out);
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(HexBytes(GOLDEN)));
    EXPECT_FALSE(list.Modified());

    TSampleRecList loaded;
    // The stream carries 0x0010, so the differing code here also shows that a mismatch raises
    // nothing.
    loaded.SetListCode(0x0020);
    loaded.AddRec(9, 9);
    MemoryStream in(HexBytes(GOLDEN));
    loaded.LoadFromStream(in);
    EXPECT_EQ(loaded.Freed, 1); // the record held before went through FreeRecord
    EXPECT_EQ(loaded.ListCode(), 0x0020); // the code read is not adopted
    EXPECT_EQ(loaded.Header, 5);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Items(1)->A, -1);
    EXPECT_EQ(loaded.Items(1)->B, 3);
    EXPECT_TRUE(loaded.Modified());
}

TEST(TRecList, EmptyAndNegativeCountsLoadNothing)
{
    // Code and header are zero in both; the last two bytes are the count, 0 and then 0x8000, which
    // is -32768 as an int16.
    for (const char* hex : {"00 00 00 00 00 00", "00 00 00 00 00 80"}) {
        TSampleRecList list;
        MemoryStream in(HexBytes(hex));
        list.LoadFromStream(in);
        EXPECT_EQ(list.Count(), 0) << hex;
        EXPECT_FALSE(list.Modified()) << hex;
    }
}

TEST(TRecList, TruncatedStreamRaisesReadErrorWithRecordsReadSoFar)
{
    const std::string full = HexBytes(GOLDEN);
    TSampleRecList list;
    MemoryStream in(full.substr(0, full.size() - 3));
    EXPECT_THROW(list.LoadFromStream(in), EReadError);
    // 18 bytes less 3 leave 15: 6 before the records, 6 for the first and 3 for the second. Its
    // four-byte A cannot be read, yet the count is 2, so a record joins the list before its fields
    // are read.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->A, 1);
}

TEST(TRecList, MissingFileRaisesOpenErrorAndFilesRoundTrip)
{
    TempDir dir;
    TSampleRecList list;
    EXPECT_THROW(list.LoadFromFile(dir.File("missing.rec")), EFOpenError);

    list.Header = 5;
    list.AddRec(1, 2);
    list.AddRec(-1, 3);
    list.SaveToFile(dir.File("list.rec"));
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("list.rec"))), ToHex(HexBytes(GOLDEN)));
    TSampleRecList loaded;
    loaded.LoadFromFile(dir.File("list.rec"));
    EXPECT_EQ(loaded.Count(), 2);
}

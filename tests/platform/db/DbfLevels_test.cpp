// dBASE IV and V tables: version bytes, the dBASE IV memo file, the field
// types F, B and G, and tables with secondary indexes opening read-only.
// dbfread and dbview read back what the engine wrote.

#include "platform/db/DbfMemoFile.h"
#include "platform/db/DbfTable.h"
#include "platform/db/TableEngines.h"

#include "platform/files/MemoryStream.h"
#include "tests/platform/db/DbfCrossCheck.h"
#include "tests/platform/db/HandDbf.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads four bytes, lowest first; all four must lie inside the string. The casts to uint8_t keep a
// byte such as 0xFF from being sign-extended and spoiling the higher bits.
uint32_t U32At(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Bytes of every value, 0x1F left out: dbfread ends dBASE IV memos there.
std::string BinarySample(size_t length, int seed)
{
    std::string b;
    for (size_t i = 0; i < length; ++i) {
        // 37 is odd, so 256 steps in a row pass through every byte value once; seed 0 begins 0,
        // 37, 74. The same length and seed give the same bytes again, which lets a test rebuild
        // what it stored.
        char c = char((i * 37 + size_t(seed)) % 256);
        b += c == 0x1F ? char(0x20) : c;
    }
    return b;
}

struct LevelCase {
    const char* Name;
    std::vector<FieldDef> Fields;
    // The level passed to Create, which the field types can raise.
    DbfLevel Asked;
    uint8_t Version;
    std::string Types; // the descriptors' type characters
    // The level found on opening. The version byte cannot decide it alone: 0x03 is dBASE III with
    // an N field and dBASE IV with an F field, and 0x8B is IV with a plain memo but V with a B or
    // G field.
    DbfLevel Read;
};

class DbfLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(DbfLevels, CreateWritesVersionAndTypesAndReadsLevelBack)
{
    const LevelCase& c = GetParam();
    TempDir dir;
    std::string name = dir.File("t.dbf");
    DbfTable::Create(name, c.Fields, c.Asked);
    // The raw bytes are checked first, so an error that Create and Open had in common would still
    // show.
    std::string bytes = ReadFileBytes(name);
    EXPECT_EQ(uint8_t(bytes[0]), c.Version);
    std::string types;
    // The header takes 32 bytes and each descriptor 32 more, with the type at offset 11: byte 43
    // for the first field and 75 for the second.
    for (size_t i = 0; i < c.Fields.size(); ++i)
        types += bytes[32 + 32 * i + 11];
    EXPECT_EQ(types, c.Types);
    DbfTable t(name);
    t.Open();
    EXPECT_EQ(t.Level(), c.Read);
    EXPECT_EQ(t.Version(), c.Version);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DbfLevels,
    ::testing::Values(
        LevelCase{"ThreePlain", {{"A", FieldKind::Float, 10, 2}}, DbfLevel::DBase3, 0x03, "N", DbfLevel::DBase3},
        LevelCase{"ThreeMemo", {{"M", FieldKind::Memo, 10, 0}}, DbfLevel::DBase3, 0x83, "M", DbfLevel::DBase3},
        LevelCase{"FourFloatIsF", {{"A", FieldKind::Float, 12, 3}, {"N", FieldKind::Integer, 5, 0}}, DbfLevel::DBase4,
                  0x03, "FN", DbfLevel::DBase4},
        LevelCase{"FourMemo", {{"M", FieldKind::Memo, 10, 0}}, DbfLevel::DBase4, 0x8B, "M", DbfLevel::DBase4},
        // Binary and OLE fields raise the level to dBASE V whatever was asked.
        LevelCase{"BinaryRaisesToFive", {{"B", FieldKind::Blob, 10, 0}}, DbfLevel::DBase3, 0x8B, "B", DbfLevel::DBase5},
        LevelCase{"OleIsFive", {{"G", FieldKind::DBaseOle, 10, 0}, {"M", FieldKind::Memo, 10, 0}}, DbfLevel::DBase5,
                  0x8B, "GM", DbfLevel::DBase5}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DbfLevels, FieldKindsOfDbaseFourAndFiveTypes)
{
    TempDir dir;
    std::string name = dir.File("k.dbf");
    DbfTable::Create(name,
                     {{"F", FieldKind::Float, 12, 3}, {"B", FieldKind::Blob, 10, 0}, {"G", FieldKind::DBaseOle, 10, 0},
                      {"M", FieldKind::Memo, 10, 0}},
                     DbfLevel::DBase5);
    // A new object knows only what the file says, so the kinds below come from the letters F, B, G
    // and M on disk.
    DbfTable t(name);
    t.Open();
    EXPECT_EQ(t.Field(0).Kind, FieldKind::Float);
    EXPECT_EQ(t.Field(0).Decimals, 3);
    EXPECT_EQ(t.Field(1).Kind, FieldKind::Blob);
    EXPECT_EQ(t.Field(2).Kind, FieldKind::DBaseOle);
    EXPECT_EQ(t.Field(3).Kind, FieldKind::Memo);
    EXPECT_TRUE(IsBlobKind(t.Field(1).Kind) && IsBlobKind(t.Field(2).Kind));
}

// A table of every dBASE IV/V type with memos short, long (several blocks)
// and empty, binary bytes and an OLE block; returns its name.
std::string MakeFiveTable(const TempDir& dir, int records)
{
    // The memo file beside it is five.dbt. MemosAndBinaryValuesReadBack builds its expected values
    // from the same formulas as the loop below, so the two must change together.
    std::string name = dir.File("five.dbf");
    DbfTable::Create(name,
                     {{"NAME", FieldKind::String, 12, 0}, {"AREA", FieldKind::Float, 12, 3},
                      {"CODE", FieldKind::Integer, 6, 0}, {"NOTE", FieldKind::Memo, 10, 0},
                      {"DATA", FieldKind::Blob, 10, 0}, {"OLE", FieldKind::DBaseOle, 10, 0}},
                     DbfLevel::DBase5);
    DbfTable t(name);
    t.Open();
    for (int r = 0; r < records; ++r) {
        t.Append();
        t.SetFieldText(0, "Запись " + std::to_string(r));
        t.SetFieldText(1, std::to_string(r) + ".125");
        t.SetFieldText(2, std::to_string(r * 7));
        // Notes follow a cycle of three: five letters, 1500 letters, none. Four records therefore
        // hold five of "a", 1500 of "b", nothing, and five of "d".
        if (r % 3 != 2)
            t.SetFieldText(3, std::string(size_t(r % 3 == 0 ? 5 : 1500), char('a' + r % 26)) + " примечание");
        // The lengths are 100, 400, 700 and 1000 bytes, so values below and above one 512-byte
        // block both occur.
        t.SetBlob(4, BinarySample(size_t(100 + 300 * r), r));
        t.SetBlob(5, BinarySample(600, r + 1));
        t.Post();
    }
    t.Close();
    return name;
}

TEST(DbfLevels, DbaseFourMemoFileHasItsHeaderAndBlockHeads)
{
    TempDir dir;
    std::string name = MakeFiveTable(dir, 2);
    std::string memo = ReadFileBytes(dir.File("five.dbt"));
    // Later lines read up to byte 536, so the test stops here if the file has no block after its
    // header.
    ASSERT_GE(memo.size(), 1024u);
    EXPECT_EQ(memo.size() % 512, 0u);
    // Blocks are numbered from 0, the header being block 0, so the number of blocks is also the
    // number of the next free one.
    EXPECT_EQ(U32At(memo, 0), memo.size() / 512); // the next free block
    // The table's file name without its extension, in capitals.
    EXPECT_EQ(memo.substr(8, 4), "FIVE");
    EXPECT_EQ(uint8_t(memo[20]) | uint8_t(memo[21]) << 8, 512);
    EXPECT_EQ(uint8_t(memo[16]), 0); // dBASE III writes 3 here
    // The first memo: the head and its length, the 8 head bytes counted.
    EXPECT_EQ(memo.substr(512, 4), std::string("\xFF\xFF\x08\x00", 4));
    // "aaaaa примечание": 16 bytes in CP866; dBASE IV's 0x1F after them.
    EXPECT_EQ(U32At(memo, 516), 8u + 16u);
    // The text starts at 520, after the head, and fills the bytes to 535, so the end mark stands
    // at 536.
    EXPECT_EQ(memo[512 + 24], '\x1F');
}

TEST(DbfLevels, MemosAndBinaryValuesReadBack)
{
    TempDir dir;
    std::string name = MakeFiveTable(dir, 4);
    DbfTable t(name);
    t.Open();
    ASSERT_EQ(t.RecordCount(), 4);
    for (int r = 0; r < 4; ++r) {
        // Records are numbered from 1, while the formulas of the sample count from 0.
        t.GotoRecord(r + 1);
        SCOPED_TRACE(r);
        std::string note =
            r % 3 == 2 ? "" : std::string(size_t(r % 3 == 0 ? 5 : 1500), char('a' + r % 26)) + " примечание";
        EXPECT_EQ(t.FieldText(3), note);
        EXPECT_EQ(t.FieldText(1), std::to_string(r) + ".125");
        EXPECT_EQ(t.Blob(4), BinarySample(size_t(100 + 300 * r), r));
        EXPECT_EQ(t.Blob(5), BinarySample(600, r + 1));
        EXPECT_EQ(t.FieldText(4), ""); // binary values have no text
        EXPECT_EQ(t.FieldText(5), "");
    }
    // A replaced memo reads as the new one.
    t.GotoRecord(2);
    // Record 2 held the 1500-letter note over several blocks, so a leftover length or block would
    // show up as extra text.
    t.SetFieldText(3, "новое");
    t.Post();
    // Opening again makes the text come from the file and not from the record in memory.
    t.Close();
    t.Open();
    t.GotoRecord(2);
    EXPECT_EQ(t.FieldText(3), "новое");
}

TEST(DbfLevels, DbfreadReadsDbaseFourMemosFloatsAndBinaryValues)
{
    TempDir dir;
    std::string name = MakeFiveTable(dir, 4);
    std::string dump = DbfreadDump(name);
    EXPECT_NE(dump.find("field AREA F 12 3\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("field DATA B 10 0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("field OLE G 10 0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("records 4\n"), std::string::npos) << dump;
    // Our reader's texts in dbf_dump's layout, binary values as hex.
    DbfTable t(name);
    t.Open();
    std::string ours;
    for (int r = 1; r <= t.RecordCount(); ++r) {
        t.GotoRecord(r);
        ours += std::to_string(r) + ": ";
        for (int i = 0; i < t.FieldCount(); ++i) {
            if (i > 0)
                ours += "|";
            // A memo is kept out of this branch because it has text; for the other two kinds
            // FieldText is empty and only Blob gives the content.
            if (IsBlobKind(t.Field(i).Kind) && t.Field(i).Kind != FieldKind::Memo) {
                static const char* hex = "0123456789abcdef";
                // The unsigned type keeps the shifted value between 0 and 15, so 0xA7 gives "a7";
                // a signed char could index before the digits.
                for (unsigned char c : t.Blob(i))
                    ours += std::string{hex[c >> 4], hex[c & 15]};
            } else {
                ours += t.FieldText(i);
            }
        }
        ours += "\n";
    }
    // The dump has the field lines and the count ahead of the records, so our text is looked for
    // inside it. It must still appear as one unbroken run.
    EXPECT_NE(dump.find(ours), std::string::npos) << "dbfread:\n" << dump << "ours:\n" << ours;
}

TEST(DbfLevels, DbviewReadsInsertsIntoDbaseFourTable)
{
    TempDir dir;
    std::string name = dir.File("four.dbf");
    DbfTable::Create(name, {{"NAME", FieldKind::String, 10, 0}, {"AREA", FieldKind::Float, 10, 2}}, DbfLevel::DBase4);
    DbfTable t(name);
    t.Open();
    for (int r = 0; r < 3; ++r) {
        t.Append();
        t.SetFieldText(0, "Дом " + std::to_string(r));
        t.SetFieldText(1, std::to_string(r * 10) + ".5");
        t.Post();
    }
    t.Close();
    // The area is stored with the field's two decimals, so the ".5" set above is read as ".50".
    EXPECT_EQ(DbviewDump(name),
              "field NAME C 10 0\nfield AREA F 10 2\nrecords 3\n1: Дом 0|0.50\n2: Дом 1|10.50\n3: Дом 2|20.50\n");
}

// Memo files other programs write: block sizes other than 512, memos
// without the dBASE IV head, lengths past the file's end.
TEST(DbfLevels, MemoFileReadsForeignBlockSizesAndDamage)
{
    // Four blocks of 1024 bytes: the header, a memo with a head, one without, and one whose length
    // is wrong.
    std::string file(1024 * 4, '\0');
    file[20] = 0x00, file[21] = 0x04; // 1024-byte blocks
    std::string head("\xFF\xFF\x08\x00", 4);
    // 0x0D is 13, the 8 bytes of the head plus the 5 of "hello".
    std::string first = head + std::string("\x0D\x00\x00\x00", 4) + "hello";
    file.replace(1024, first.size(), first);
    // Without the head there is no length, so the text runs to the first 0x1A.
    std::string plain = "old style\x1A\x1A";
    file.replace(2048, plain.size(), plain);
    std::string longer = head + std::string("\x00\x00\x01\x00", 4) + "cut"; // claims 64 KiB
    file.replace(3072, longer.size(), longer);

    DbfMemoFile memo(std::make_unique<MemoryStream>(file), "m.dbt", DbfMemoFormat::DBase4, true);
    EXPECT_EQ(memo.BlockSize(), 1024);
    EXPECT_EQ(memo.Read(1), "hello");
    EXPECT_EQ(memo.Read(2), "old style");
    // The block starts at 3072 in a file of 4096 bytes. That leaves 1024, and taking off the head
    // gives 1016, far less than the length claimed.
    EXPECT_EQ(memo.Read(3).size(), 1024u - 8u); // up to the file's end
    // Block 0 is the header and holds no memo. Block 40 would start at 40960, past the end, and
    // also reads as empty.
    EXPECT_EQ(memo.Read(0), "");
    EXPECT_EQ(memo.Read(40), "");
    // The last constructor argument was true here, which makes the memo file read-only.
    EXPECT_THROW(memo.Write("x"), ETableError);

    // A block size that is no multiple of 512 is damage: 512 is taken.
    file[20] = 0x07, file[21] = 0x00;
    DbfMemoFile odd(std::make_unique<MemoryStream>(file), "m.dbt", DbfMemoFormat::DBase4, true);
    EXPECT_EQ(odd.BlockSize(), 512);
}

TEST(DbfLevels, MemoWritesGoAfterTheLastBlockInBothFormats)
{
    for (DbfMemoFormat format : {DbfMemoFormat::DBase3, DbfMemoFormat::DBase4}) {
        auto stream = std::make_unique<MemoryStream>(DbfMemoFile::NewHeader(format, "/x/Town.dbf"));
        // The memo object takes over the stream, so this pointer only borrows it and is valid
        // while memo lives.
        MemoryStream* raw = stream.get();
        DbfMemoFile memo(std::move(stream), "m.dbt", format, false);
        // 700 letters do not fit one 512-byte block, so the first memo takes blocks 1 and 2 in
        // either format. The second starts at 3, and 4 is the next free block.
        uint32_t a = memo.Write(std::string(700, 'a'));
        uint32_t b = memo.Write("b");
        EXPECT_EQ(a, 1u);
        EXPECT_EQ(b, 3u);
        EXPECT_EQ(memo.Read(a), std::string(700, 'a'));
        EXPECT_EQ(memo.Read(b), "b");
        // The reads above moved the position, and the block counter is at the very start of the
        // file.
        raw->SetPosition(0);
        EXPECT_EQ(raw->ReadU32(), 4u);
    }
}

TEST(DbfLevels, TablesWithSecondaryIndexesOpenReadOnly)
{
    TempDir dir;
    HandTable hand;
    hand.Fields = {{"NAME", 8}};
    // The leading blank is the flag of a live record, and the other eight bytes are the field.
    hand.Records = {" IVANOV  "};
    std::string bytes = hand.Bytes();
    // Writes a table and possibly an index file, then reports whether it opened read-only. The
    // files stay in the folder for the whole test, so each call needs a new base name or an
    // earlier index would count for it.
    auto readOnlyWith = [&](const std::string& table, const std::string& sibling, bool productionFlag) {
        std::string b = bytes;
        // Byte 28 of the header says that the table has a production index.
        b[28] = productionFlag ? 1 : 0;
        WriteFileBytes(dir.File(table), b);
        if (!sibling.empty())
            WriteFileBytes(dir.File(sibling), "index");
        DbfTable t(dir.File(table));
        t.Open();
        return t.ReadOnly();
    };
    EXPECT_FALSE(readOnlyWith("plain.dbf", "", false));
    // An index with another base name belongs to another table and changes nothing.
    EXPECT_FALSE(readOnlyWith("other.dbf", "another.mdx", false));
    EXPECT_TRUE(readOnlyWith("flag.dbf", "", true));
    // The header flag is 0 here, so the index file beside the table is enough by itself.
    EXPECT_TRUE(readOnlyWith("prod.dbf", "prod.mdx", false));
    EXPECT_TRUE(readOnlyWith("Upper.DBF", "UPPER.MDX", false));
    EXPECT_TRUE(readOnlyWith("single.dbf", "single.ndx", false));

    // prod.mdx is still in the folder, so this table is read-only: its values can be read, but
    // adding or editing is refused.
    DbfTable t(dir.File("prod.dbf"));
    t.Open();
    EXPECT_EQ(t.FieldText(0), "IVANOV");
    EXPECT_THROW(t.Append(), ETableError);
    EXPECT_THROW(t.Edit(), ETableError);
}

} // namespace

/*
 * Exercises ParadoxTable without another library: values, navigation, deletes, memos, key order
 * and refused input, on tables made in temporary directories. Helpers build a numbered table and a
 * memo table. Tests often write in one scope, close the table and open the file again, so the
 * values compared come from disk and not from the record buffer. An appended record stays pending
 * until Post, the next Append or Close writes it, and the helpers lean on that. The damage tests
 * patch header and block words of a good file and expect ETableError.
 */
#include "platform/db/ParadoxTable.h"

#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Bytes before the first data block; with BLOCK it turns a block number into a file position. Both
// hold for the small tables made here.
constexpr int HEADER = 0x800;
constexpr int BLOCK = 0x800;

// Plain table of 204-byte records: 10 records a 2K block.
std::string MakeNumberedTable(const TempDir& dir, int rows)
{
    // N equals the record number, so a test can tell from the text which row it reached. A block
    // holds 2048 bytes less its 6-byte header, which gives room for 10 records of 204.
    std::string name = dir.File("numbers.db");
    ParadoxTable::Create(name, {{"N", FieldKind::Integer, 0, 0}, {"Text", FieldKind::String, 200, 0}});
    ParadoxTable t(name);
    t.Open();
    for (int r = 1; r <= rows; ++r) {
        t.Append();
        t.SetFieldText(0, std::to_string(r));
        t.SetFieldText(1, "запись " + std::to_string(r));
    }
    t.Close();
    return name;
}

// memo.db of one memo field keeping `inRecord` bytes in the record, one
// record per memo.
std::string MakeMemoTable(const TempDir& dir, int inRecord, const std::vector<std::string>& memos)
{
    std::string name = dir.File("memo.db");
    ParadoxTable::Create(name, {{"Memo", FieldKind::Memo, inRecord, 0}});
    ParadoxTable t(name);
    t.Open();
    for (const std::string& memo : memos) {
        // Each Append posts the record before it, and Close posts the last one, so no Post is
        // needed.
        t.Append();
        t.SetFieldText(0, memo);
    }
    t.Close();
    return name;
}

// Writes the low byte first, as the format stores its words: 0xF000 becomes 00 F0. Both bytes must
// already lie inside the string.
void PutU16(std::string& bytes, size_t at, int v)
{
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char((v >> 8) & 0xFF);
}

// Blocks count from 1: block 1 starts at 0x800 and block 3 at 0x1800. A block opens with the
// number of the next block, at +2 that of the previous one, and at +4 the offset of its last
// record.
size_t BlockAt(int number) { return size_t(HEADER + (number - 1) * BLOCK); }

struct TextCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* Name;
    FieldKind Kind;
    int Size;
    std::string In;
    std::string Out;
};

class ParadoxTextCase : public ::testing::TestWithParam<TextCase> {};

// The text is read twice: from the pending record, which shows the conversion both ways, and after
// reopening, which shows that the file kept it.
TEST_P(ParadoxTextCase, TextSurvivesWriteAndReopen)
{
    const TextCase& c = GetParam();
    TempDir dir;
    std::string name = dir.File("t.db");
    ParadoxTable::Create(name, {{"Value", c.Kind, c.Size, 0}});
    {
        ParadoxTable t(name);
        t.Open();
        t.Append();
        t.SetFieldText(0, c.In);
        EXPECT_EQ(t.FieldText(0), c.Out) << "before posting";
        t.Close();
    }
    ParadoxTable t(name);
    t.Open();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldText(0), c.Out);
}

// The output often differs from the input on purpose: numbers lose surrounding spaces, money gains
// a second decimal, and a time or timestamp is completed with zeros. AlphaCutToSize counts bytes
// of the table's code page, so five Cyrillic letters remain. "0" stays a value, while an empty
// text is a null.
const TextCase TEXT_CASES[] = {
    {"Alpha", FieldKind::String, 10, "Улица", "Улица"},
    {"AlphaCutToSize", FieldKind::String, 5, "длинный текст", "длинн"},
    {"AlphaEmpty", FieldKind::String, 5, "", ""},
    {"Short", FieldKind::SmallInt, 0, "-32767", "-32767"},
    {"Long", FieldKind::Integer, 0, " 2147483647 ", "2147483647"},
    {"LongEmptyIsNull", FieldKind::Integer, 0, "", ""},
    {"NumberDecimal", FieldKind::Float, 0, "0.1", "0.1"},
    {"NumberNegative", FieldKind::Float, 0, "-2.5", "-2.5"},
    {"NumberZeroIsNotNull", FieldKind::Float, 0, "0", "0"},
    {"NumberHuge", FieldKind::Float, 0, "1e20", "1e+20"},
    {"Money", FieldKind::Currency, 0, "3.5", "3.50"},
    {"LogicalTrue", FieldKind::Boolean, 0, "T", "True"},
    {"LogicalFalse", FieldKind::Boolean, 0, "false", "False"},
    {"Date", FieldKind::Date, 0, "29.02.2024", "29.02.2024"},
    {"DateOld", FieldKind::Date, 0, "07.11.1917", "07.11.1917"},
    {"Time", FieldKind::Time, 0, "7:05", "07:05:00"},
    {"Timestamp", FieldKind::DateTime, 0, "31.12.1999 23:59:59", "31.12.1999 23:59:59"},
    {"TimestampDateOnly", FieldKind::DateTime, 0, "01.03.2024", "01.03.2024 00:00:00"},
    {"MemoInRecord", FieldKind::Memo, 40, "заметка", "заметка"},
    {"MemoInMemoFile", FieldKind::Memo, 40, std::string(3000, 'M'), std::string(3000, 'M')},
    {"FormattedMemo", FieldKind::FormattedMemo, 10, std::string(300, 'F'), std::string(300, 'F')},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ParadoxTextCase, ::testing::ValuesIn(TEXT_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

// One record takes all the bad texts in turn, so a refusal also must not disturb the fields tested
// after it.
TEST(ParadoxTable, TextsThatAreNoValueOfTheFieldRaise)
{
    TempDir dir;
    std::string name = dir.File("t.db");
    ParadoxTable::Create(name, {{"No", FieldKind::AutoInc, 0, 0},
                              {"S", FieldKind::SmallInt, 0, 0},
                              {"I", FieldKind::Integer, 0, 0},
                              {"F", FieldKind::Float, 0, 0},
                              {"D", FieldKind::Date, 0, 0},
                              {"T", FieldKind::Time, 0, 0},
                              {"B", FieldKind::Boolean, 0, 0},
                              {"G", FieldKind::Graphic, 0, 0}});
    ParadoxTable t(name);
    t.Open();
    t.Append();
    const struct {
        int Field;
        const char* Text;
    } bad[] = {{0, "5"},          {1, "40000"},  {2, "12a"},   {3, "nan"}, {3, "1,5"},
               {4, "31.02.2024"}, {5, "25:00"},  {6, "maybe"}, {7, "x"}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.Text);
        EXPECT_THROW(t.SetFieldText(b.Field, b.Text), ETableError);
        // Field 0 is left out because Append has already given it its number. The others were
        // never set and must still be null after the refusal.
        if (b.Field > 0) {
            EXPECT_EQ(t.FieldText(b.Field), "");
        }
    }
    EXPECT_EQ(t.FieldText(0), "1");
}

TEST(ParadoxTable, GotoRecordReturnsTheRecordReached)
{
    TempDir dir;
    std::string name = MakeNumberedTable(dir, 5);
    ParadoxTable t(name);
    t.Open();
    EXPECT_EQ(t.RecNo(), 1);
    // Numbers outside the table lead to the nearest end: 9 of 5 gives the last record and 0 the
    // first. An empty table has no record to reach and gives 0.
    EXPECT_EQ(t.GotoRecord(9), 5);
    EXPECT_EQ(t.RecNo(), 5);
    EXPECT_EQ(t.FieldText(0), "5");
    EXPECT_EQ(t.GotoRecord(0), 1);
    EXPECT_EQ(t.FieldText(0), "1");
    EXPECT_EQ(t.Last(), 5);
    // Next on the last record stays there and sets Eof; it does not step past the end.
    EXPECT_EQ(t.Next(), 5);
    EXPECT_TRUE(t.Eof());

    std::string emptyName = dir.File("empty.db");
    ParadoxTable::Create(emptyName, {{"N", FieldKind::Integer, 0, 0}});
    ParadoxTable empty(emptyName);
    empty.Open();
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(empty.GotoRecord(3), 0);
    EXPECT_EQ(empty.RecNo(), 0);
    EXPECT_EQ(empty.FieldText(0), "");
    EXPECT_THROW(empty.SetFieldText(0, "1"), ETableError);
}

TEST(ParadoxTable, RecordNumbersFollowTheBlockChain)
{
    TempDir dir;
    std::string name = MakeNumberedTable(dir, 30);
    // Relink the three blocks as 1 -> 3 -> 2, as a table whose middle block
    // was split and moved looks.
    std::string bytes = ReadFileBytes(name);
    // Each link is changed in both directions, since a block names its next and its previous
    // neighbour; 0 ends the chain. Block 1 is still first, so its previous link stays as it was.
    PutU16(bytes, BlockAt(1), 3);
    PutU16(bytes, BlockAt(3), 2);
    PutU16(bytes, BlockAt(3) + 2, 1);
    PutU16(bytes, BlockAt(2), 0);
    PutU16(bytes, BlockAt(2) + 2, 3);
    PutU16(bytes, 0x10, 2); // last block
    WriteFileBytes(name, bytes);

    {
        ParadoxTable t(name);
        t.Open();
        ASSERT_EQ(t.RecordCount(), 30);
        // Pairs of record number and expected N. Block 3 now comes second, so record 11 is its
        // first row, 21, and record 21 is the first row of block 2, 11.
        const int expected[][2] = {{1, 1}, {10, 10}, {11, 21}, {20, 30}, {21, 11}, {30, 20}};
        for (const auto& e : expected) {
            t.GotoRecord(e[0]);
            EXPECT_EQ(t.FieldText(0), std::to_string(e[1])) << "record " << e[0];
        }
        // The chain's last block (2) is full: the new record opens block 4.
        EXPECT_EQ(t.Append(), 31);
        t.SetFieldText(0, "31");
        t.Close();
    }
    ParadoxTable t(name);
    t.Open();
    ASSERT_EQ(t.RecordCount(), 31);
    t.GotoRecord(31);
    EXPECT_EQ(t.FieldText(0), "31");
    // The old last record keeps its number, so the new block was linked behind block 2 and not
    // behind the block with the highest number.
    t.GotoRecord(30);
    EXPECT_EQ(t.FieldText(0), "20");
}

// The "N" values of every record, in record order.
std::vector<int> Numbers(ParadoxTable& t)
{
    // Moves the table's current record and leaves it on the last one, so RecNo has to be checked
    // before this is called.
    std::vector<int> numbers;
    for (int n = 1; n <= t.RecordCount(); ++n) {
        t.GotoRecord(n);
        numbers.push_back(std::stoi(t.FieldText(0)));
    }
    return numbers;
}

// Both ends are included, and the tail is put behind: Range(1, 14, Range(16, 25)) lists 1 to 25
// without 15.
std::vector<int> Range(int from, int to, std::vector<int> tail = {})
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

TEST(ParadoxTable, DeleteClosesTheGapAndFreesAnEmptiedBlock)
{
    // 25 records in blocks of 10, 10 and 5. Each case deletes record `At`
    // `Times` times over.
    const struct {
        const char* Name;
        int At;
        int Times;
        // After a delete the following record takes over the number. Deleting the last record
        // moves to the one before it, and an emptied table stands at 0.
        int CurrentAfter;
        std::vector<int> Left;
    } cases[] = {
        {"first", 1, 1, 1, Range(2, 25)},
        {"middle", 15, 1, 15, Range(1, 14, Range(16, 25))},
        {"last", 25, 1, 24, Range(1, 24)},
        {"first block emptied", 1, 10, 1, Range(11, 25)},
        {"middle block emptied", 11, 10, 11, Range(1, 10, Range(21, 25))},
        {"last block emptied", 21, 5, 20, Range(1, 20)},
        {"every record", 1, 25, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        std::string name = MakeNumberedTable(dir, 25);
        {
            ParadoxTable t(name);
            t.Open();
            for (int i = 0; i < c.Times; ++i) {
                // The number stays the same each time because the rows close up: ten deletes at 11
                // remove the rows 11 to 20, which is the whole second block.
                t.GotoRecord(c.At);
                t.Delete();
            }
            EXPECT_EQ(t.RecNo(), c.CurrentAfter);
            EXPECT_EQ(t.RecordCount(), int(c.Left.size()));
            if (c.CurrentAfter > 0) {
                size_t i = size_t(c.CurrentAfter - 1);
                EXPECT_EQ(t.FieldText(0), std::to_string(c.Left[i]));
            }
            EXPECT_EQ(Numbers(t), c.Left);
            t.Close();
        }
        // The chain and the header counts as another reader sees them, and
        // an append after the deletes.
        {
            // Opened again, so the links and counts come from the file. The append then shows that
            // the chain still has a usable end, even after the last block or every record was
            // deleted.
            ParadoxTable t(name);
            t.Open();
            EXPECT_EQ(Numbers(t), c.Left);
            t.Append();
            t.SetFieldText(0, "99");
            t.Close();
        }
        ParadoxTable t(name);
        t.Open();
        std::vector<int> expected = c.Left;
        expected.push_back(99);
        EXPECT_EQ(Numbers(t), expected);
    }
}

TEST(ParadoxTable, DeleteDropsPendingChangesAndKeepsNumbersUnused)
{
    TempDir dir;
    std::string name = dir.File("keyed.db");
    ParadoxTable::Create(name, {{"No", FieldKind::AutoInc, 0, 0}, {"Memo", FieldKind::Memo, 5, 0}}, 1);
    {
        ParadoxTable t(name);
        t.Open();
        for (int i = 0; i < 3; ++i) {
            t.Append();
            // 26 bytes with 5 kept in the record, so each note lives in the memo file.
            t.SetFieldText(1, "note " + std::to_string(i + 1) + std::string(20, '.'));
            t.Post();
        }
        // Still on record 3. The delete must throw this text away with the record and not post it
        // to record 2, which becomes current.
        t.SetFieldText(1, "unposted");
        t.Delete();
        EXPECT_EQ(t.RecNo(), 2);
        EXPECT_FALSE(t.Modified());
        EXPECT_EQ(t.FieldText(1), "note 2" + std::string(20, '.'));
        t.Close();
    }
    ParadoxTable t(name);
    t.Open();
    ASSERT_EQ(t.RecordCount(), 2);
    // Number 3 went with its record and is not given out again.
    EXPECT_EQ(t.Append(), 3);
    // The record is the third again, but its number is 4: the counter in the file does not go
    // back.
    EXPECT_EQ(t.FieldText(0), "4");
    t.Close();

    ParadoxTable empty(dir.File("empty.db"));
    ParadoxTable::Create(empty.FileName(), {{"N", FieldKind::Integer, 0, 0}});
    empty.Open();
    EXPECT_THROW(empty.Delete(), ETableError);
    ParadoxTable reader(name);
    reader.OpenReadOnly();
    EXPECT_THROW(reader.Delete(), ETableError);
    // Counts the record that Close posted above, and shows that the refused delete removed
    // nothing.
    EXPECT_EQ(reader.RecordCount(), 3);
}

struct Damage {
    const char* Name;
    // A plain function pointer, so the lambdas in the table below must not capture anything.
    void (*Apply)(std::string& bytes);
};

class ParadoxDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(ParadoxDamage, DamagedTableRaisesTheFormatError)
{
    TempDir dir;
    // 15 rows fill block 1 and put five in block 2, which gives the chain cases a link to break.
    std::string bytes = ReadFileBytes(MakeNumberedTable(dir, 15));
    GetParam().Apply(bytes);
    ParadoxTable t("");
    try {
        // Opened from memory, without a memo stream, so the damaged bytes never reach a file. The
        // error may come from opening or from reading a record; both lie inside the try.
        t.OpenStreams(std::make_unique<MemoryStream>(bytes), nullptr, true);
        // Whatever opens must read every record without harm.
        for (int n = 1; n <= t.RecordCount(); ++n) {
            t.GotoRecord(n);
            for (int i = 0; i < t.FieldCount(); ++i)
                (void)t.FieldText(i);
        }
        FAIL() << "opened a damaged table";
    } catch (const ETableError& e) {
        // Finding the prefix at position 0 means the message starts with it. What follows is not
        // checked, since the table was given no file name.
        EXPECT_EQ(std::string(e.what()).rfind("Ошибка формата файла ", 0), 0u) << e.what();
    }
}

// Each case breaks one rule of the file built above. The record size must equal the 204 bytes of
// the fields, block links must stay inside the file without coming round again, and the last
// record's offset must be a multiple of 204 within the 2K block: 100 is off the grid and 204 * 12
// = 2448 lies past the end.
const Damage DAMAGES[] = {
    {"RecordSizeDisagrees", [](std::string& b) { PutU16(b, 0, 205); }},
    {"HeaderPastFile", [](std::string& b) { PutU16(b, 2, 0xF000); }},
    {"HeaderTooShort", [](std::string& b) { PutU16(b, 2, 0x40); }},
    {"NoBlockSize", [](std::string& b) { b[5] = 0; }},
    {"UnknownFieldType", [](std::string& b) { b[0x78] = 0x07; }},
    {"NoFields", [](std::string& b) { PutU16(b, 0x21, 0); }},
    // The names of the two fields begin at 0x18D.
    {"NameWithoutEnd", [](std::string& b) { std::memset(b.data() + 0x18D, 'A', HEADER - 0x18D); }},
    {"ChainCycle", [](std::string& b) { PutU16(b, BlockAt(2), 1); }},
    {"ChainPastFile", [](std::string& b) { PutU16(b, BlockAt(1), 99); }},
    {"FirstBlockPastFile", [](std::string& b) { PutU16(b, 0x0E, 7); }},
    {"BlockClaimsTooManyRecords", [](std::string& b) { PutU16(b, BlockAt(1) + 4, 204 * 12); }},
    {"LastRecordOffsetOffGrid", [](std::string& b) { PutU16(b, BlockAt(1) + 4, 100); }},
    {"Truncated", [](std::string& b) { b.resize(BlockAt(2) + 300); }},
    {"OnlyHalfAHeader", [](std::string& b) { b.resize(0x40); }},
};

INSTANTIATE_TEST_SUITE_P(Files, ParadoxDamage, ::testing::ValuesIn(DAMAGES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ParadoxTable, DamagedFileErrorNamesTheFile)
{
    TempDir dir;
    std::string name = MakeNumberedTable(dir, 3);
    std::string bytes = ReadFileBytes(name);
    bytes[0x78] = 0x07;
    WriteFileBytes(name, bytes);
    ParadoxTable t(name);
    try {
        t.Open();
        FAIL();
    } catch (const ETableError& e) {
        EXPECT_EQ(std::string(e.what()), "Ошибка формата файла " + name);
        EXPECT_EQ(e.FileName(), name);
    }
    // A failed Open leaves the table closed, so record operations raise as on a table never
    // opened.
    EXPECT_FALSE(t.Active());
    EXPECT_THROW(t.RecordCount(), ETableError);
    // A missing file is a different error from a damaged one and has its own exception type.
    EXPECT_THROW(ParadoxTable(dir.File("missing.db")).Open(), EFOpenError);
}

TEST(ParadoxTable, MemosOfEverySizeRoundTrip)
{
    // In the record alone, in shared memo blocks (several a block), in blocks
    // of their own.
    const size_t sizes[] = {0, 10, 40, 41, 100, 2048, 2049, 10000, 41, 700, 700, 700, 700, 700, 700};
    // The text starts at letter i, so the six memos of 700 bytes differ from each other and one
    // read from a neighbour's place would show.
    auto memoText = [](size_t n, size_t i) {
        std::string s;
        for (size_t k = 0; k < n; ++k)
            s += char('a' + (k + i) % 26);
        return s;
    };
    std::vector<std::string> memos;
    for (size_t i = 0; i < std::size(sizes); ++i)
        memos.push_back(memoText(sizes[i], i));
    TempDir dir;
    ParadoxTable t(MakeMemoTable(dir, 40, memos));
    t.Open();
    ASSERT_EQ(t.RecordCount(), int(std::size(sizes)));
    for (size_t i = 0; i < std::size(sizes); ++i) {
        t.GotoRecord(int(i) + 1);
        EXPECT_EQ(t.FieldText(0), memoText(sizes[i], i)) << "memo " << i;
    }
    // Replacing a memo: long -> short -> long again.
    t.GotoRecord(8);
    t.SetFieldText(0, "коротко");
    t.Post();
    // Going away and back makes the engine fetch the memo again from the file and not from the
    // record just edited.
    t.GotoRecord(1);
    EXPECT_EQ(t.GotoRecord(8), 8);
    EXPECT_EQ(t.FieldText(0), "коротко");
    // Close posts the change. The new memo is shorter than the first 10000 bytes but needs the
    // memo file again.
    t.SetBlob(0, std::string(5000, 'q'));
    t.Close();
    t.Open();
    t.GotoRecord(8);
    EXPECT_EQ(t.Blob(0), std::string(5000, 'q'));
    t.GotoRecord(9);
    // The neighbouring memo must have survived both replacements of record 8.
    EXPECT_EQ(t.FieldText(0), memoText(41, 8));
}

TEST(ParadoxTable, MissingMemoFileFailsOnlyTheMemosThatNeedIt)
{
    TempDir dir;
    // With 10 bytes in the record, "short" is complete there, while the 50 letters need the memo
    // file.
    std::string name = MakeMemoTable(dir, 10, {"short", std::string(50, 'L')});
    ASSERT_TRUE(RemoveFile(dir.File("memo.mb")));
    ParadoxTable t(name);
    // Opening succeeds without the memo file; the error waits for the first memo that has to be
    // read from it.
    t.Open();
    EXPECT_EQ(t.FieldText(0), "short");
    t.GotoRecord(2);
    EXPECT_THROW(t.FieldText(0), ETableError);
}

TEST(ParadoxTable, DamagedMemoFileRaisesTheFormatErrorForThatMemo)
{
    TempDir dir;
    // The short memo goes to a shared block at 0x1000 (entry 0), the long one
    // to a block of its own at 0x2000.
    std::string name = MakeMemoTable(dir, 10, {std::string(100, 's'), std::string(3000, 'l')});
    std::string memo = ReadFileBytes(dir.File("memo.mb"));
    memo[0x1000 + 12] = char(0xFF); // entry 0 starts in the unit's last paragraph
    memo.resize(0x2000 + 1000);     // the long blob is cut off
    WriteFileBytes(dir.File("memo.mb"), memo);
    ParadoxTable t(name);
    t.Open();
    // Each record must fail on its own, the second after the first has already raised, and the
    // message names the memo file and not the table.
    for (int n : {1, 2}) {
        t.GotoRecord(n);
        try {
            (void)t.FieldText(0);
            ADD_FAILURE() << "record " << n;
        } catch (const ETableError& e) {
            EXPECT_EQ(std::string(e.what()), "Ошибка формата файла " + dir.File("memo.mb"));
        }
    }
}

TEST(ParadoxTable, DosTableKeepsItsTextsInTheOemPage)
{
    TempDir dir;
    std::string name = dir.File("dos.db");
    ParadoxTable::Create(name, {{"Street", FieldKind::String, 8, 0}});
    std::string bytes = ReadFileBytes(name);
    // The header word at 0x6A holds the code page. The table is still empty, so no stored text has
    // to be converted.
    PutU16(bytes, 0x6A, 866);
    WriteFileBytes(name, bytes);
    {
        ParadoxTable t(name);
        t.Open();
        t.Append();
        t.SetFieldText(0, "Дом");
        t.Close();
    }
    // The first record follows the block's 6-byte header. 84 AE AC is "Дом" in page 866, where
    // CP1251 would give C4 EE EC, and the zero shows the padding.
    EXPECT_EQ(ReadFileBytes(name).substr(size_t(BlockAt(1)) + 6, 4), std::string("\x84\xAE\xAC\0", 4));
    ParadoxTable t(name);
    t.Open();
    EXPECT_EQ(t.FieldText(0), "Дом");
}

TEST(ParadoxTable, NotesTableIsKeyedAndNumbersItsRecords)
{
    TempDir dir;
    std::string name = dir.File("notes.db");
    const std::vector<FieldDef> fields = {
        {"No", FieldKind::AutoInc, 0, 0},      {"x", FieldKind::Float, 0, 0},
        {"y", FieldKind::Float, 0, 0},         {"Who", FieldKind::String, 12, 0},
        {"DateIn", FieldKind::DateTime, 0, 0}, {"Whu", FieldKind::String, 40, 0},
        {"WhoEdit", FieldKind::String, 12, 0}, {"DateEdit", FieldKind::DateTime, 0, 0},
        {"Type", FieldKind::String, 40, 0},    {"Memo", FieldKind::Memo, 40, 0}};
    // A memo field and a key make Create write the memo file and the primary index at once, before
    // there is any record.
    ParadoxTable::Create(name, fields, 1);
    EXPECT_TRUE(FileExists(dir.File("notes.mb")));
    EXPECT_TRUE(FileExists(dir.File("notes.px")));
    {
        ParadoxTable t(name);
        t.Open();
        EXPECT_EQ(t.KeyFieldCount(), 1);
        EXPECT_EQ(t.RecordCount(), 0);
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(t.Append(), i);
            t.SetFieldTextByName("x", "6100.25");
            t.SetFieldTextByName("Who", "Иванов");
            t.Post();
        }
        // An autoincrement field takes no text even in a posted record; only Append gives it a
        // value.
        EXPECT_THROW(t.SetFieldText(0, "7"), ETableError);
        t.Close();
    }
    ParadoxTable t(name);
    t.Open();
    ASSERT_EQ(t.FieldCount(), 10);
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(t.Field(int(i)).Name, fields[i].Name);
        EXPECT_EQ(t.Field(int(i)).Kind, fields[i].Kind);
    }
    EXPECT_EQ(t.Field(9).Size, 40);
    t.Last();
    EXPECT_EQ(t.FieldText(0), "2");
    EXPECT_EQ(t.FieldTextByName("WHO"), "Иванов");
    EXPECT_EQ(t.FieldTextByName("x"), "6100.25");
}

TEST(ParadoxTable, KeyOutOfOrderIsRefusedAndTheRecordKept)
{
    TempDir dir;
    std::string name = dir.File("keyed.db");
    ParadoxTable::Create(name, {{"Code", FieldKind::Integer, 0, 0}, {"Text", FieldKind::String, 8, 0}}, 1);
    ParadoxTable t(name);
    t.Open();
    for (int code : {10, 20, 30}) {
        t.Append();
        t.SetFieldText(0, std::to_string(code));
        t.Post();
    }
    t.GotoRecord(2);
    // Record 2 stands between 10 and 30, so 5 would break the order. The field accepts it, and
    // only Post, which compares the neighbours, refuses.
    t.SetFieldText(0, "5");
    EXPECT_THROW(t.Post(), ETableError);
    // Brings back 20 from the file. 25 then fits between the neighbours, so a key may change as
    // long as its record keeps its place.
    t.Cancel();
    t.SetFieldText(0, "25");
    t.Post();
    t.Close();
    t.Open();
    t.GotoRecord(2);
    EXPECT_EQ(t.FieldText(0), "25");
}

TEST(ParadoxTable, CreateRefusesWhatTheFormatCannotHold)
{
    const struct {
        const char* Name;
        std::vector<FieldDef> Fields;
        // Number of leading fields that form the key. MemoInKey and MoreKeysThanFields depend on
        // it; the other cases fail by their fields alone.
        int Keys;
    } cases[] = {
        {"AlphaOfZero", {{"A", FieldKind::String, 0, 0}}, 0},
        {"AlphaOver255", {{"A", FieldKind::String, 256, 0}}, 0},
        {"MemoOver240", {{"M", FieldKind::Memo, 241, 0}}, 0},
        {"MemoOfZero", {{"M", FieldKind::Memo, 0, 0}}, 0},
        {"UnsignedShort", {{"W", FieldKind::Word, 0, 0}}, 0},
        {"UnknownKind", {{"U", FieldKind::Unknown, 0, 0}}, 0},
        {"SameNameTwice", {{"Name", FieldKind::Integer, 0, 0}, {"NAME", FieldKind::Integer, 0, 0}}, 0},
        {"EmptyName", {{" ", FieldKind::Integer, 0, 0}}, 0},
        {"NameOver25", {{std::string(26, 'n'), FieldKind::Integer, 0, 0}}, 0},
        {"MemoInKey", {{"M", FieldKind::Memo, 10, 0}}, 1},
        {"MoreKeysThanFields", {{"I", FieldKind::Integer, 0, 0}}, 2},
        {"NoFields", {}, 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string name = dir.File(std::string(c.Name) + ".db");
        EXPECT_THROW(ParadoxTable::Create(name, c.Fields, c.Keys), ETableError);
        // The check must come before the file is made, so a refusal leaves nothing behind.
        EXPECT_FALSE(FileExists(name));
    }
    // Each field is allowed by itself, but 130 of 255 bytes make a record of 33150, more than the
    // format can hold.
    std::vector<FieldDef> wide;
    for (int i = 0; i < 130; ++i)
        wide.push_back({"F" + std::to_string(i), FieldKind::String, 255, 0});
    EXPECT_THROW(ParadoxTable::Create(dir.File("wide.db"), wide), ETableError);
}

TEST(ParadoxTable, ClosedTableRaisesFromRecordOperations)
{
    TempDir dir;
    // The object is made but not opened, so each call must raise and not work on an empty state.
    ParadoxTable t(MakeNumberedTable(dir, 2));
    EXPECT_THROW(t.RecordCount(), ETableError);
    EXPECT_THROW(t.GotoRecord(1), ETableError);
    EXPECT_THROW(t.Append(), ETableError);
    EXPECT_THROW(t.FieldText(0), ETableError);
}

} // namespace

TEST(ParadoxTable, NumbersAndTimeStampsKeepTheirValues)
{
    TempDir dir;
    std::string name = dir.File("values.db");
    ParadoxTable::Create(name, {{"x", FieldKind::Float, 0, 0}, {"At", FieldKind::DateTime, 0, 0},
                                {"Name", FieldKind::String, 10, 0}});
    const TDateTime stamps[] = {
        EncodeDate(2026, 12, 17) + EncodeTime(14, 5, 33, 250), // milliseconds a text form loses
        EncodeDate(2000, 2, 29) + EncodeTime(23, 59, 59, 999),
        0,     // 30.12.1899 00:00
        -1.25, // 29.12.1899 06:00: days count back, the time runs forward
        EncodeDate(1, 1, 1),
    };
    {
        ParadoxTable t(name);
        t.Open();
        for (TDateTime stamp : stamps) {
            t.Append();
            // Computed again in the same way when read, so the double in the file must match it to
            // the last bit.
            t.SetFieldNumber(0, stamp * 1e-3 - 0.1);
            t.SetFieldDateTime(1, stamp);
        }
        t.Append(); // both left empty
        t.Close();
    }
    ParadoxTable t(name);
    t.Open();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        t.GotoRecord(n);
        TDateTime stamp = stamps[n - 1];
        EXPECT_EQ(t.FieldNumber(0), stamp * 1e-3 - 0.1);
        ASSERT_TRUE(t.FieldDateTime(1));
        // The value is in days, so 0.1 / 86400000 is a tenth of a millisecond. Timestamps are kept
        // as milliseconds, and the way there and back can shift the last bits of the double.
        EXPECT_NEAR(*t.FieldDateTime(1), stamp, 0.1 / 86400000.0);
    }
    t.GotoRecord(4);
    EXPECT_EQ(t.FieldText(1), "29.12.1899 06:00:00");
    t.GotoRecord(6);
    // A null gives an empty optional, which sets it apart from the stored stamp 0 of record 3.
    EXPECT_FALSE(t.FieldNumber(0));
    EXPECT_FALSE(t.FieldDateTime(1));

    // Values the fields cannot hold, and fields of other kinds.
    EXPECT_THROW(t.SetFieldNumber(0, std::numeric_limits<double>::infinity()), ETableError);
    EXPECT_THROW(t.SetFieldNumber(0, std::nan("")), ETableError);
    // The day before 01.01.0001, the first day the format counts.
    EXPECT_THROW(t.SetFieldDateTime(1, EncodeDate(1, 1, 1) - 1), ETableError);
    EXPECT_THROW(t.SetFieldDateTime(1, 1e9), ETableError);
    EXPECT_THROW(t.SetFieldDateTime(1, std::nan("")), ETableError);
    EXPECT_THROW(t.SetFieldNumber(2, 1), ETableError);
    EXPECT_THROW(t.FieldDateTime(0), ETableError);
    // The refused calls must not mark record 6 as changed, or closing would write it.
    EXPECT_FALSE(t.Modified());
}

TEST(ParadoxTable, ReaderBesideAWriterSeesWhatIsPosted)
{
    TempDir dir;
    std::string name = MakeNumberedTable(dir, 3);
    ParadoxTable writer(name);
    writer.Open();
    // The braces matter: with round brackets this line would declare a function and not a table.
    ParadoxTable reader(std::string{});
    reader.SetFileName(name);
    reader.OpenReadOnly();
    EXPECT_TRUE(reader.ReadOnly());
    // The name is fixed while the table is open; it was set above before opening.
    EXPECT_THROW(reader.SetFileName(dir.File("other.db")), ETableError);
    EXPECT_THROW(reader.Append(), ETableError);
    EXPECT_THROW(reader.SetFieldText(0, "5"), ETableError);

    writer.Append();
    writer.SetFieldText(0, "4");
    writer.Post();
    // The reader is opened again before it is asked for the new record, so the test promises
    // nothing about what an already open reader sees.
    reader.Close();
    reader.OpenReadOnly();
    EXPECT_EQ(reader.RecordCount(), 4);
    reader.Last();
    EXPECT_EQ(reader.FieldText(0), "4");
}

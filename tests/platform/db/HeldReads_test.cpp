#include "platform/db/ParadoxTable.h"
#include "platform/db/TableEngines.h"

#include "platform/core/TextUtils.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/db/HandDbf.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A Cyrillic letter repeated: two bytes each in UTF-8, one in the table.
std::string Repeated(const std::string& letter, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += letter;
    return text;
}

// A dBASE table our engine wrote: texts, numbers, dates, yes/no, memos of
// one and of several memo blocks, a blank record and a deleted one.
std::string DbaseOfEveryKind(const TempDir& dir)
{
    std::string name = dir.File("kinds.dbf");
    CreateTable(name, {{"NAME", FieldKind::String, 20, 0},
                       {"CODE", FieldKind::Integer, 6, 0},
                       {"AREA", FieldKind::Float, 10, 2},
                       {"BORN", FieldKind::Date, 8, 0},
                       {"OK", FieldKind::Boolean, 1, 0},
                       {"NOTE", FieldKind::Memo, 10, 0}});
    auto t = MakeTable(name);
    t->Open();
    for (int i = 1; i <= 40; ++i) {
        t->Append();
        if (i == 17)
            continue;
        t->SetFieldText(0, "участок " + std::to_string(i));
        t->SetFieldText(1, std::to_string(i * 11));
        t->SetFieldText(2, std::to_string(i) + ".25");
        t->SetFieldText(3, Format("%02d.03.2001", i % 28 + 1));
        t->SetFieldText(4, i % 2 ? "True" : "False");
        if (i % 3 == 0)
            t->SetFieldText(5, Repeated("ж", i * 20) + " конец");
    }
    t->GotoRecord(5);
    t->Delete();
    t->Close();
    return name;
}

// 20000 records padded past their fields, every seventh flagged deleted,
// texts in the OEM page, the last record cut short by the file's end: the
// records span three read-ahead windows.
std::string DbasePaddedAndDeleted(const TempDir& dir)
{
    HandTable h;
    h.Fields = {{"A", 3}, {"B", 2}};
    h.RecordLengthDelta = 3;
    const char* texts[] = {"\xAB\xA5\xE1", "abc", "   ", "\xE1\xA0\xA4"}; // "лес", "сад" in CP866
    for (int i = 0; i < 20000; ++i)
        h.Records.push_back((i % 7 == 3 ? "*" : " ") + std::string(texts[i % 4]) + Format("%02d", i % 100) +
                            std::string("#\0#", 3));
    std::string name = dir.File("padded.dbf");
    std::string bytes = h.Bytes();
    WriteFileBytes(name, bytes.substr(0, bytes.size() - 4));
    return name;
}

// 700 records in 70 blocks of 2 KiB, the second and third blocks swapped in
// the chain (1 -> 3 -> 2 -> 4 ...): record order is not file order.
std::string ParadoxBlocksOutOfFileOrder(const TempDir& dir)
{
    std::string name = dir.File("blocks.db");
    ParadoxTable::Create(name, {{"N", FieldKind::Integer, 0, 0}, {"Text", FieldKind::String, 200, 0}});
    {
        ParadoxTable t(name);
        t.Open();
        for (int r = 1; r <= 700; ++r) {
            t.Append();
            t.SetFieldText(0, std::to_string(r));
            t.SetFieldText(1, "запись " + std::to_string(r));
        }
        t.Close();
    }
    constexpr size_t HEADER = 0x800;
    constexpr size_t BLOCK = 0x800;
    auto link = [](std::string& bytes, int block, size_t field, int to) {
        size_t at = HEADER + size_t(block - 1) * BLOCK + field;
        bytes[at] = char(to & 0xFF);
        bytes[at + 1] = char(to >> 8);
    };
    std::string bytes = ReadFileBytes(name);
    link(bytes, 1, 0, 3);
    link(bytes, 3, 2, 1);
    link(bytes, 3, 0, 2);
    link(bytes, 2, 2, 3);
    link(bytes, 2, 0, 4);
    link(bytes, 4, 2, 2);
    WriteFileBytes(name, bytes);
    return name;
}

// A table of a DOS language driver (texts in CP866) whose memos are kept in
// the record, in the memo file, and not at all.
std::string ParadoxDosMemos(const TempDir& dir)
{
    std::string name = dir.File("dos.db");
    ParadoxTable::Create(name, {{"Street", FieldKind::String, 8, 0}, {"Memo", FieldKind::Memo, 10, 0}});
    std::string bytes = ReadFileBytes(name);
    bytes[0x6A] = char(866 & 0xFF);
    bytes[0x6B] = char(866 >> 8);
    WriteFileBytes(name, bytes);
    ParadoxTable t(name);
    t.Open();
    for (int r = 1; r <= 30; ++r) {
        t.Append();
        t.SetFieldText(0, "Дом " + std::to_string(r));
        if (r % 4)
            t.SetFieldText(1, Repeated("щ", r * r * 4));
    }
    t.Close();
    return name;
}

struct HeldCase {
    const char* Name;
    std::function<std::string(const TempDir&)> Make;
    long Windows; // file reads of one pass over every record while held
};

class TableHeldReads : public testing::TestWithParam<HeldCase> {};

// Record numbers in the order a draw asks for them: jumping over the whole
// table, one asked twice in a row, and numbers past either end.
std::vector<int> DrawOrder(int count)
{
    std::vector<int> order{0, count + 5, count, 1, 1};
    for (int i = 0; i < count; ++i)
        order.push_back(int(int64_t(i) * 7919 % count) + 1);
    return order;
}

// What each GotoRecord reached, with every field's text and blob bytes.
std::string ReadInOrder(Table& t, const std::vector<int>& order)
{
    std::string out;
    for (int n : order) {
        out += std::to_string(t.GotoRecord(n)) + ":";
        for (int i = 0; i < t.FieldCount(); ++i)
            out += t.FieldText(i) + "|" + t.Blob(i) + "|";
        out += "\n";
    }
    return out;
}

TEST_P(TableHeldReads, GiveWhatPlainReadsGiveReadingEachWindowOnce)
{
    TempDir dir;
    std::unique_ptr<Table> t = MakeTable(GetParam().Make(dir));
    t->Open();
    const std::vector<int> order = DrawOrder(t->RecordCount());
    const std::string plain = ReadInOrder(*t, order);
    ASSERT_FALSE(t->ReadsHeld());

    t->HoldReads(true);
    long before = t->RecordFileReads();
    EXPECT_EQ(ReadInOrder(*t, order), plain);
    EXPECT_EQ(t->RecordFileReads() - before, GetParam().Windows);
    // Once the hold is off nothing held is left: each record is read from
    // the file again (the last one of the order is neither of these two).
    t->HoldReads(false);
    before = t->RecordFileReads();
    ReadInOrder(*t, {1, 2});
    EXPECT_EQ(t->RecordFileReads() - before, 2);
}

INSTANTIATE_TEST_SUITE_P(Tables, TableHeldReads,
                         testing::Values(HeldCase{"DbaseOfEveryKind", DbaseOfEveryKind, 1},
                                         HeldCase{"DbasePaddedAndDeleted", DbasePaddedAndDeleted, 3},
                                         HeldCase{"ParadoxBlocksOutOfFileOrder", ParadoxBlocksOutOfFileOrder, 3},
                                         HeldCase{"ParadoxDosMemos", ParadoxDosMemos, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Five records "a" .. "e" in a table of the engine of the extension.
std::string Letters(const TempDir& dir, const std::string& extension)
{
    std::string name = dir.File("letters" + extension);
    CreateTable(name, {{"Name", FieldKind::String, 10, 0}});
    auto t = MakeTable(name);
    t->Open();
    for (char c = 'a'; c <= 'e'; ++c) {
        t->Append();
        t->SetFieldText(0, std::string(1, c));
    }
    t->Close();
    return name;
}

class TableHeldReadsAndWrites : public testing::TestWithParam<const char*> {};

TEST_P(TableHeldReadsAndWrites, OwnWritesAreSeenAtOnceOthersByTheNextDraw)
{
    TempDir dir;
    const std::string name = Letters(dir, GetParam());
    std::unique_ptr<Table> reader = MakeTable(name);
    reader->Open();
    reader->HoldReads(true);
    reader->GotoRecord(2);
    EXPECT_EQ(reader->FieldText(0), "b");

    // Another user of the file changes the record the reader stands on
    // between two draws.
    {
        std::unique_ptr<Table> other = MakeTable(name);
        other->Open();
        other->GotoRecord(2);
        other->SetFieldText(0, "другой");
        other->Close();
    }
    reader->HoldReads(false);
    reader->HoldReads(true);
    EXPECT_EQ(reader->GotoRecord(2), 2);
    EXPECT_EQ(reader->FieldText(0), "другой");

    // The reader's own writes within a draw, each seen at once: a posted
    // change, an appended and a deleted record.
    auto texts = [&reader] {
        std::vector<std::string> all;
        for (int n = 1; n <= reader->RecordCount(); ++n) {
            reader->GotoRecord(n);
            all.push_back(reader->FieldText(0));
        }
        return all;
    };
    reader->GotoRecord(3);
    reader->SetFieldText(0, "свой");
    reader->GotoRecord(4);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "другой", "свой", "d", "e"}));
    EXPECT_EQ(reader->Append(), 6);
    reader->SetFieldText(0, "новый");
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "другой", "свой", "d", "e", "новый"}));
    reader->GotoRecord(1);
    reader->Delete();
    EXPECT_EQ(texts(), (std::vector<std::string>{"другой", "свой", "d", "e", "новый"}));
    reader->HoldReads(false);
}

INSTANTIATE_TEST_SUITE_P(Engines, TableHeldReadsAndWrites, testing::Values(".dbf", ".db"),
                         [](const auto& info) { return std::string(info.param + 1); });

} // namespace

// Cross-checks of the Paradox engine with Debian's pxlib: tables pxlib writes
// read through our engine with the same values, and tables we write read
// back through pxlib. pxlib's blob reader is not used: it crashes on memo
// files (also its own), so memos are checked through the record's own bytes.

#include "platform/db/ParadoxFormat.h"
#include "platform/db/ParadoxTable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#ifdef VORLAN_HAVE_PXLIB

#include "tests/platform/db/PxDoc.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Day number of a date as the format counts it (01.01.0001 = 1).
long DayNumber(int y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    // Counted in the Gregorian calendar, carried back before its adoption: 01.01.0001 is zero days
    // from the start plus one, giving 1, and 31.12.1999 gives 730119. The one added day matters,
    // because pxlib stores and returns this number as it is.
    return long((sys_days(year_month_day(year(y), month(m), day(d))) - sys_days(year(1) / 1 / 1)).count()) + 1;
}

// Gives the dd.mm.yyyy form the engine's date fields read and write, such as "29.02.2024".
std::string DateText(int y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    // The trip through sys_days turns a day past the month's end into a date of the next month,
    // 30.02.2024 into 01.03.2024, just as DayNumber counts it, so the two helpers agree on the
    // same arguments.
    year_month_day ymd{sys_days{year_month_day(year(y), month(m), day(d))}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", unsigned(ymd.day()), unsigned(ymd.month()), int(ymd.year()));
    return buf;
}

// The values of row r of the cross-check table; nulls at fixed intervals.
struct Row {
    int No;
    std::string Name; // CP1251 bytes; empty = null
    // A null short needs its own flag, since no number of the type can be spared to mean "no
    // value".
    bool ShortNull;
    short Short;
    int Long;
    // Multiples of 0.25 apart from one huge value, so they are exact in binary and can be compared
    // for equality.
    double Number;
    double Money;
    int Logical; // -1 null
    unsigned Day;   // of February 2024 + r
    // Seconds after 12:30:00, the same base for the time and the timestamp field.
    int Second;
    std::string Memo;
};

// Depends on r alone, so the writer and the checking test each rebuild the same row and need not
// share data. r counts from 0, while record numbers and the No field count from 1.
Row MakeRow(int r)
{
    Row row;
    row.No = r + 1;
    // Rows 3, 10, 17 and so on have no name. The others take at most 3 letters and 3 digits for
    // the 120 rows used here, well inside the 10 bytes of the field.
    row.Name = r % 7 == 3 ? std::string() : "\xC8\xEC\xFF" + std::to_string(r); // "Имя" in CP1251
    row.ShortNull = r % 5 == 4;
    // Starts below zero, -150, -50, 50, so the sign is tested too; row 119 gives 11750, still
    // within a short.
    row.Short = short(r * 100 - 150);
    row.Long = r * 100000 - 70000;
    // The formula gives 0 for row 2, and that row carries 1e20 instead, a number far beyond the
    // integer types. Row 0 gives -2.5.
    row.Number = r == 2 ? 1e20 : r * 1.25 - 2.5;
    row.Money = r * 10.5;
    // Cycles through the three states: rows 0 to 4 give 0, 1, null, 1, 0.
    row.Logical = r % 3 == 2 ? -1 : r % 2;
    // Stays within 1 to 28, so the day is valid in February: row 27 gives 28 and row 28 starts
    // again at 1.
    row.Day = unsigned(1 + r % 28);
    row.Second = r % 60;
    // Rows 0, 1 and 2 get 4, 101 and 3002 bytes. The first fits the 5 bytes of text kept in the
    // record; the other two need the memo file, one short and one longer than 2K.
    size_t memoLength = r % 3 == 0 ? 4 : r % 3 == 1 ? 100 + size_t(r) : 3000 + size_t(r);
    // Row r starts at its own letter, row 1 with "BCD", so a memo fetched for a neighbouring
    // record does not compare equal.
    for (size_t i = 0; i < memoLength; ++i)
        row.Memo += char('A' + (i + size_t(r)) % 26);
    return row;
}

// The other 10 bytes are the blob's reference, which the format adds to the text part; the
// engine's Size leaves them out.
constexpr int MEMO_RECORD_BYTES = 15; // 5 bytes of text in the record

// Writes the cross-check table with pxlib.
void WriteWithPxlib(const std::string& dbName, int rows)
{
    PxDoc px;
    // The array and the names come from the document's own allocator and are never freed here:
    // they are handed to the document with PX_create_file.
    auto* fields = static_cast<pxfield_t*>(px.Doc->malloc(px.Doc, sizeof(pxfield_t) * 11, "fields"));
    // The order and the lengths are the record's layout. The pointer steps in the row loop below
    // repeat them by hand, so a change here must be made there too, and in the count 11.
    const struct {
        const char* Name;
        char Type;
        int Len;
    } defs[] = {{"No", pxfAutoInc, 4},      {"Name", pxfAlpha, 10},     {"Sh", pxfShort, 2},
                {"Lg", pxfLong, 4},         {"Num", pxfNumber, 8},      {"Cur", pxfCurrency, 8},
                {"Lo", pxfLogical, 1},      {"Dt", pxfDate, 4},         {"Tm", pxfTime, 4},
                {"Ts", pxfTimestamp, 8},    {"Memo", pxfMemoBLOb, MEMO_RECORD_BYTES}};
    for (int i = 0; i < 11; ++i) {
        fields[i].px_fname = PX_strdup(px.Doc, defs[i].Name);
        fields[i].px_ftype = defs[i].Type;
        fields[i].px_flen = defs[i].Len;
        // Only a BCD field needs decimals; the BCD test below sets 2.
        fields[i].px_fdc = 0;
    }
    // A failing ASSERT returns from this helper only, which is why it must stay void; the calling
    // test then goes on to its own checks.
    ASSERT_EQ(PX_create_file(px.Doc, fields, 11, dbName.c_str(), pxfFileTypNonIndexDB), 0);
    // Cuts the three characters of ".db", so "px.db" gives "px.mb". The memo file has to carry the
    // table's name, since the engine is told only the name of the table, and it must be set before
    // the first blob is put.
    std::string mbName = dbName.substr(0, dbName.size() - 3) + ".mb";
    ASSERT_EQ(PX_set_blob_file(px.Doc, mbName.c_str()), 0);
    int size = PX_get_recordsize(px.Doc);
    std::vector<char> rec(static_cast<size_t>(size));
    for (int r = 0; r < rows; ++r) {
        Row row = MakeRow(r);
        // Zero bytes are the format's null. A value that is skipped below therefore reads as null,
        // and nothing of the previous row is left in the buffer.
        std::fill(rec.begin(), rec.end(), 0);
        char* p = rec.data();
        // The number is put by hand, and the header's counter is not advanced by it; the append
        // test below builds on that.
        PX_put_data_long(px.Doc, p, 4, row.No);
        p += 4;
        if (!row.Name.empty())
            PX_put_data_alpha(px.Doc, p, 10, row.Name.data());
        p += 10;
        if (!row.ShortNull)
            PX_put_data_short(px.Doc, p, 2, row.Short);
        p += 2;
        PX_put_data_long(px.Doc, p, 4, row.Long);
        p += 4;
        PX_put_data_double(px.Doc, p, 8, row.Number);
        p += 8;
        PX_put_data_double(px.Doc, p, 8, row.Money);
        p += 8;
        // A null leaves the zero byte in place. False still goes through the setter, which encodes
        // it differently from null, so the two read back as "False" and "".
        if (row.Logical >= 0)
            PX_put_data_byte(px.Doc, p, 1, char(row.Logical));
        p += 1;
        PX_put_data_long(px.Doc, p, 4, int(DayNumber(2024, 2, row.Day)));
        p += 4;
        // Time is stored as milliseconds since midnight: 12:30:07 is 45007 seconds, stored as
        // 45007000.
        PX_put_data_long(px.Doc, p, 4, (12 * 3600 + 30 * 60 + row.Second) * 1000);
        p += 4;
        // Milliseconds again, but counted with the day number: 01.02.2024 is day 738917, so
        // 12:30:00 on it gives 63842473800000. Whole numbers of this size are exact in a double.
        PX_put_data_double(px.Doc, p, 8,
                           (double(DayNumber(2024, 2, row.Day)) * 86400.0 + 12 * 3600 + 30 * 60 + row.Second) * 1000.0);
        p += 8;
        // Fills the blob's 15 bytes inside rec, so it has to come before the record is put.
        PX_put_data_blob(px.Doc, p, MEMO_RECORD_BYTES, row.Memo.data(), int(row.Memo.size()));
        ASSERT_GE(PX_put_record(px.Doc, rec.data()), 0);
    }
}

// Pads the second to two digits: 7 gives "12:30:07".
std::string ExpectedTime(int second) { return "12:30:" + std::string(second < 10 ? "0" : "") + std::to_string(second); }

// Rebuilds each row with MakeRow and compares it with the engine's text for every field, so the
// stored form, the null rule and the change from CP1251 to the program's text are checked
// together.
TEST(ParadoxCrossCheck, TablePxlibWroteReadsWithSameValues)
{
    TempDir dir;
    const int rows = 120; // several data blocks
    WriteWithPxlib(dir.File("px.db"), rows);

    ParadoxTable t(dir.File("px.db"));
    t.Open();
    ASSERT_EQ(t.RecordCount(), rows);
    ASSERT_EQ(t.FieldCount(), 11);
    EXPECT_EQ(t.Field(0).Kind, FieldKind::AutoInc);
    EXPECT_EQ(t.Field(1).Kind, FieldKind::String);
    EXPECT_EQ(t.Field(1).Size, 10);
    EXPECT_EQ(t.Field(10).Kind, FieldKind::Memo);
    // The engine reports only the text part of a memo, 15 - 10 = 5 bytes.
    EXPECT_EQ(t.Field(10).Size, MEMO_RECORD_BYTES - 10);
    // Records in reverse order, so every read is a seek through the map.
    for (int n = rows; n >= 1; --n) {
        SCOPED_TRACE(n);
        Row row = MakeRow(n - 1);
        // GotoRecord stops at the nearest existing record instead of failing, so the returned
        // number has to be compared as well.
        ASSERT_EQ(t.GotoRecord(n), n);
        EXPECT_EQ(t.FieldText(0), std::to_string(row.No));
        // The field is called "Name"; the lower-case lookup shows that case does not matter.
        EXPECT_EQ(t.FieldTextByName("name"), row.Name.empty() ? "" : "Имя" + std::to_string(n - 1));
        EXPECT_EQ(t.FieldText(2), row.ShortNull ? "" : std::to_string(row.Short));
        EXPECT_EQ(t.FieldText(3), std::to_string(row.Long));
        // Compared as a number because the text form of 1e20 is the engine's own choice, while the
        // value must survive exactly.
        EXPECT_EQ(std::strtod(t.FieldText(4).c_str(), nullptr), row.Number);
        char money[32];
        // A currency field always shows two decimals, so 10.5 is expected as "10.50".
        std::snprintf(money, sizeof money, "%.2f", row.Money);
        EXPECT_EQ(t.FieldText(5), money);
        EXPECT_EQ(t.FieldText(6), row.Logical < 0 ? "" : row.Logical ? "True" : "False");
        EXPECT_EQ(t.FieldText(7), DateText(2024, 2, row.Day));
        EXPECT_EQ(t.FieldText(8), ExpectedTime(row.Second));
        EXPECT_EQ(t.FieldText(9), DateText(2024, 2, row.Day) + " " + ExpectedTime(row.Second));
        EXPECT_EQ(t.FieldText(10), row.Memo);
    }
    EXPECT_EQ(t.FieldText(4).substr(0, 1), "-"); // record 1: -2.5
}

// The next number has to be found from the records themselves: counting on from the header's 0
// would give 1 again, a key that is already taken.
TEST(ParadoxCrossCheck, AppendToPxlibTableContinuesItsNumbering)
{
    // pxlib leaves the header's autoincrement counter at 0.
    TempDir dir;
    WriteWithPxlib(dir.File("px.db"), 40);
    {
        ParadoxTable t(dir.File("px.db"));
        t.Open();
        // Append returns the record number and fills the autoincrement field at once, before the
        // record is posted.
        EXPECT_EQ(t.Append(), 41);
        EXPECT_EQ(t.FieldText(0), "41");
        t.SetFieldText(1, "новая");
        // Far longer than the 5 bytes in the record, so the engine also has to add to a memo file
        // that pxlib made.
        t.SetFieldText(10, std::string(500, 'z'));
        // No Post is called: Close writes the pending record, and the file is finished before
        // pxlib opens it.
        t.Close();
    }
    PxDoc px;
    ASSERT_EQ(PX_open_file(px.Doc, dir.File("px.db").c_str()), 0);
    ASSERT_EQ(PX_get_num_records(px.Doc), 41);
    std::vector<char> rec(static_cast<size_t>(PX_get_recordsize(px.Doc)));
    // pxlib counts records from 0, so the 41st is number 40.
    ASSERT_NE(PX_get_record(px.Doc, 40, rec.data()), nullptr);
    long no = 0;
    // The pxlib getters return 1 for a value and 0 for a null, so this also shows the field is not
    // null.
    ASSERT_EQ(PX_get_data_long(px.Doc, rec.data(), 4, &no), 1);
    EXPECT_EQ(no, 41);
}

TEST(ParadoxCrossCheck, BcdValuesPxlibWroteReadAsNumbers)
{
    TempDir dir;
    std::string name = dir.File("bcd.db");
    // Each pair holds the text given to pxlib and the text the engine must return. "-7" comes back
    // without ".00", although the field has two decimals.
    const char* values[][2] = {{"123.45", "123.45"}, {"-123.45", "-123.45"}, {"0.01", "0.01"},
                               {"-7", "-7"},         {"99999.99", "99999.99"}};
    {
        PxDoc px;
        auto* fields = static_cast<pxfield_t*>(px.Doc->malloc(px.Doc, sizeof(pxfield_t), "fields"));
        fields[0].px_fname = PX_strdup(px.Doc, "Sum");
        fields[0].px_ftype = pxfBCD;
        // A BCD value takes 17 bytes in the record whatever its decimals, which are kept in
        // px_fdc. It is the only field, so the record buffer below has the same length.
        fields[0].px_flen = 17;
        fields[0].px_fdc = 2;
        ASSERT_EQ(PX_create_file(px.Doc, fields, 1, name.c_str(), pxfFileTypNonIndexDB), 0);
        for (const auto& v : values) {
            char rec[17] = {};
            PX_put_data_bcd(px.Doc, rec, 2, const_cast<char*>(v[0]));
            ASSERT_GE(PX_put_record(px.Doc, rec), 0);
        }
    }
    ParadoxTable t(name);
    t.Open();
    ASSERT_EQ(t.RecordCount(), 5);
    EXPECT_EQ(t.Field(0).Kind, FieldKind::BCD);
    EXPECT_EQ(t.Field(0).Decimals, 2);
    for (int n = 1; n <= 5; ++n) {
        t.GotoRecord(n);
        EXPECT_EQ(t.FieldText(0), values[n - 1][1]);
    }
}

// Our table of every kind the system's tables use, read back by pxlib.
TEST(ParadoxCrossCheck, RecordsWeWriteReadBackThroughPxlib)
{
    TempDir dir;
    std::string name = dir.File("our.db");
    // Size 0 stands for kinds whose length is fixed. The records come to 105 bytes: 4, 12, 2, 4,
    // 8, 8, 1, 4, 4, 8 and 50, the steps the reading loop takes. The last argument makes No the
    // key.
    ParadoxTable::Create(name,
                       {{"No", FieldKind::AutoInc, 0, 0},
                        {"Name", FieldKind::String, 12, 0},
                        {"Sh", FieldKind::SmallInt, 0, 0},
                        {"Lg", FieldKind::Integer, 0, 0},
                        {"x", FieldKind::Float, 0, 0},
                        {"Cur", FieldKind::Currency, 0, 0},
                        {"Lo", FieldKind::Boolean, 0, 0},
                        {"Dt", FieldKind::Date, 0, 0},
                        {"Tm", FieldKind::Time, 0, 0},
                        {"Ts", FieldKind::DateTime, 0, 0},
                        {"Memo", FieldKind::Memo, 40, 0}},
                       1);
    const int rows = 150;
    {
        ParadoxTable t(name);
        t.Open();
        for (int r = 0; r < rows; ++r) {
            t.Append();
            // An empty text stores a null, here in rows 1, 5, 9 and so on.
            t.SetFieldText(1, r % 4 == 1 ? "" : "Дом " + std::to_string(r));
            // Runs from -75 to 74. Row 75 writes 0, which must come back as a value and not as a
            // null.
            t.SetFieldText(2, std::to_string(r - 75));
            t.SetFieldText(3, std::to_string(r * 1000003 - 50000000));
            // Ends in .125, and the money below in .5, both exact in binary, so the doubles pxlib
            // returns can be compared for equality.
            t.SetFieldText(4, std::to_string(r) + ".125");
            t.SetFieldText(5, "-" + std::to_string(r) + ".5");
            t.SetFieldText(6, r % 2 ? "True" : "False");
            // Year, month and day run in cycles of 30, 12 and 28, so the date is always valid: row
            // 29 gives 02.06.2029.
            t.SetFieldText(7, DateText(2000 + r % 30, 1 + unsigned(r) % 12, 1 + unsigned(r) % 28));
            t.SetFieldText(8, "08:15:" + std::string(r % 60 < 10 ? "0" : "") + std::to_string(r % 60));
            t.SetFieldText(9, DateText(1999, 12, 31) + " 23:59:58");
            // Row 0 has an empty memo, row 2 just fills the 40 bytes in the record and row 3, with
            // 60, is the first to need the memo file.
            t.SetFieldText(10, std::string(size_t(r * 20), char('a' + r % 26)));
            t.Post();
        }
        t.Close();
    }
    PxDoc px;
    ASSERT_EQ(PX_open_file(px.Doc, name.c_str()), 0);
    ASSERT_EQ(PX_get_num_records(px.Doc), rows);
    ASSERT_EQ(PX_get_num_fields(px.Doc), 11);
    EXPECT_STREQ(PX_get_field(px.Doc, 4)->px_fname, "x");
    EXPECT_EQ(PX_get_field(px.Doc, 10)->px_ftype, pxfMemoBLOb);
    // The 40 bytes asked for at creation plus the 10 of the blob's reference.
    EXPECT_EQ(PX_get_field(px.Doc, 10)->px_flen, 50);
    std::vector<char> rec(static_cast<size_t>(PX_get_recordsize(px.Doc)));
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        ASSERT_NE(PX_get_record(px.Doc, r, rec.data()), nullptr);
        char* p = rec.data();
        long lv = 0;
        short sv = 0;
        double dv = 0;
        char bv = 0;
        EXPECT_EQ(PX_get_data_long(px.Doc, p, 4, &lv), 1);
        EXPECT_EQ(lv, r + 1);
        p += 4;
        char* text = nullptr;
        int got = PX_get_data_alpha(px.Doc, p, 12, &text);
        // pxlib allocates the text only when there is a value, so the null branch has nothing to
        // free.
        if (r % 4 == 1) {
            EXPECT_EQ(got, 0);
        } else {
            ASSERT_EQ(got, 1);
            EXPECT_EQ(std::string(text), "\xC4\xEE\xEC " + std::to_string(r)); // "Дом" in CP1251
            px.Doc->free(px.Doc, text);
        }
        p += 12;
        EXPECT_EQ(PX_get_data_short(px.Doc, p, 2, &sv), 1);
        EXPECT_EQ(sv, r - 75);
        p += 2;
        EXPECT_EQ(PX_get_data_long(px.Doc, p, 4, &lv), 1);
        EXPECT_EQ(lv, long(r) * 1000003 - 50000000);
        p += 4;
        EXPECT_EQ(PX_get_data_double(px.Doc, p, 8, &dv), 1);
        EXPECT_EQ(dv, r + 0.125);
        p += 8;
        EXPECT_EQ(PX_get_data_double(px.Doc, p, 8, &dv), 1);
        EXPECT_EQ(dv, -(r + 0.5));
        p += 8;
        EXPECT_EQ(PX_get_data_byte(px.Doc, p, 1, &bv), 1);
        EXPECT_EQ(bv, r % 2);
        p += 1;
        EXPECT_EQ(PX_get_data_long(px.Doc, p, 4, &lv), 1);
        EXPECT_EQ(lv, DayNumber(2000 + r % 30, 1 + unsigned(r) % 12, 1 + unsigned(r) % 28));
        p += 4;
        EXPECT_EQ(PX_get_data_long(px.Doc, p, 4, &lv), 1);
        EXPECT_EQ(lv, (8 * 3600 + 15 * 60 + r % 60) * 1000);
        p += 4;
        EXPECT_EQ(PX_get_data_double(px.Doc, p, 8, &dv), 1);
        // 23:59:58 is 86398 seconds after midnight, added to the seconds of the days before it.
        EXPECT_EQ(dv, (double(DayNumber(1999, 12, 31)) * 86400.0 + 86398.0) * 1000.0);
        p += 8;
        // The memo's first 40 bytes stay in the record, then its length.
        std::string memo(size_t(r * 20), char('a' + r % 26));
        // A memo shorter than 40 bytes is compared only as far as it goes.
        EXPECT_EQ(std::string(p, std::min<size_t>(memo.size(), 40)), memo.substr(0, 40));
        uint32_t length = 0;
        // The length follows the 40 bytes of text and 4 bytes of reference. memcpy is needed
        // because the field starts at byte 55 of the record, which leaves the number unaligned.
        std::memcpy(&length, p + 44, 4);
        EXPECT_EQ(length, memo.size());
    }
}

// The index is opened as a pxlib document of its own, and its entries are compared with the blocks
// the appends must have filled.
TEST(ParadoxCrossCheck, PrimaryIndexWeWriteListsEveryDataBlock)
{
    TempDir dir;
    std::string name = dir.File("keyed.db");
    ParadoxTable::Create(name, {{"No", FieldKind::AutoInc, 0, 0}, {"Text", FieldKind::String, 200, 0}}, 1);
    const int rows = 100; // 204 bytes a record: 10 records a 2K block
    {
        ParadoxTable t(name);
        t.Open();
        for (int r = 0; r < rows; ++r) {
            t.Append();
            t.SetFieldText(1, "запись " + std::to_string(r + 1));
        }
        t.Close();
    }
    PxDoc index;
    ASSERT_EQ(PX_open_file(index.Doc, dir.File("keyed.px").c_str()), 0);
    ASSERT_EQ(PX_read_primary_index(index.Doc), 0);
    ASSERT_EQ(index.Doc->px_datalen, 10);
    auto* entries = static_cast<pxpindex_t*>(index.Doc->px_data);
    int total = 0;
    for (int i = 0; i < index.Doc->px_datalen; ++i) {
        // Appending in order fills the blocks one after another, so entry i stands for block i + 1
        // with its ten records.
        EXPECT_EQ(entries[i].blocknumber, i + 1);
        EXPECT_EQ(entries[i].numrecords, 10);
        total += entries[i].numrecords;
    }
    EXPECT_EQ(total, rows);
    // pxlib keeps the entries' keys apart and does not free them on close.
    for (int i = 0; i < index.Doc->px_datalen; ++i)
        index.Doc->free(index.Doc, entries[i].data);

    PxDoc px;
    ASSERT_EQ(PX_open_file(px.Doc, name.c_str()), 0);
    EXPECT_EQ(PX_get_num_records(px.Doc), rows);
}

TEST(ParadoxCrossCheck, TablesAfterDeletesReadBackThroughPxlib)
{
    // 25 records of 204 bytes, ten a block; `Deleted` lists record numbers
    // as they stand at each delete.
    const struct {
        const char* Name;
        // Each delete shifts the later numbers. In the fourth case 1, 12 and 23 remove the rows
        // numbered 1, 13 and 25.
        std::vector<int> Deleted;
        // Blocks are not topped up from their neighbours, so deleting record 1 leaves 9, 10 and 5.
        // A block that loses its last record drops out of the index.
        std::vector<int> Blocks; // index entries: records under each block
    } cases[] = {
        {"first", {1}, {9, 10, 5}},
        {"middle", {13}, {10, 9, 5}},
        {"last", {25}, {10, 10, 4}},
        {"first, middle and last", {1, 12, 23}, {9, 9, 4}},
        {"a whole block", {11, 11, 11, 11, 11, 11, 11, 11, 11, 11}, {10, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        std::string name = dir.File("keyed.db");
        ParadoxTable::Create(name, {{"No", FieldKind::AutoInc, 0, 0}, {"Text", FieldKind::String, 200, 0}}, 1);
        // The model of the table: it gets the same appends and deletes, and pxlib must find
        // exactly these numbers in this order.
        std::vector<int> left;
        {
            ParadoxTable t(name);
            t.Open();
            for (int r = 1; r <= 25; ++r) {
                t.Append();
                t.SetFieldText(1, "запись " + std::to_string(r));
                left.push_back(r);
            }
            for (int n : c.Deleted) {
                t.GotoRecord(n);
                t.Delete();
                left.erase(left.begin() + (n - 1));
            }
            t.Close();
        }
        PxDoc px;
        ASSERT_EQ(PX_open_file(px.Doc, name.c_str()), 0);
        ASSERT_EQ(PX_get_num_records(px.Doc), int(left.size()));
        std::vector<char> rec(static_cast<size_t>(PX_get_recordsize(px.Doc)));
        for (size_t r = 0; r < left.size(); ++r) {
            SCOPED_TRACE(r);
            ASSERT_NE(PX_get_record(px.Doc, int(r), rec.data()), nullptr);
            long no = 0;
            ASSERT_EQ(PX_get_data_long(px.Doc, rec.data(), 4, &no), 1);
            // Deleting does not renumber: the autoincrement values stay with their rows.
            EXPECT_EQ(no, left[r]);
            char* text = nullptr;
            ASSERT_EQ(PX_get_data_alpha(px.Doc, rec.data() + 4, 200, &text), 1);
            EXPECT_EQ(std::string(text), "\xE7\xE0\xEF\xE8\xF1\xFC " + std::to_string(left[r])); // "запись"
            px.Doc->free(px.Doc, text);
        }

        PxDoc index;
        ASSERT_EQ(PX_open_file(index.Doc, dir.File("keyed.px").c_str()), 0);
        ASSERT_EQ(PX_read_primary_index(index.Doc), 0);
        ASSERT_EQ(index.Doc->px_datalen, int(c.Blocks.size()));
        auto* entries = static_cast<pxpindex_t*>(index.Doc->px_data);
        for (int i = 0; i < index.Doc->px_datalen; ++i) {
            // Only the record counts are compared; a freed block makes the block numbers depend on
            // the engine's choice.
            EXPECT_EQ(entries[i].numrecords, c.Blocks[size_t(i)]) << "entry " << i;
            index.Doc->free(index.Doc, entries[i].data);
        }
    }
}

TEST(ParadoxCrossCheck, PrimaryIndexOfManyBlocksGetsARootLevel)
{
    // More data blocks than one index block lists.
    TempDir dir;
    // No data file is made. The header only tells the index writer the key and the block size, and
    // 2004-byte records fit one to a block.
    paradox::Header table = paradox::NewHeader({{"No", paradox::FT_AUTOINC, 4, 0, 0}, {"T", paradox::FT_ALPHA, 2000, 0, 0}},
                                               1, paradox::FILE_KEYED_DB, CodePage::Ansi);
    const int blocks = 4000;
    std::vector<paradox::BlockRef> refs;
    std::vector<std::string> keys;
    for (int b = 0; b < blocks; ++b) {
        refs.push_back({b + 1, table.BlockOffset(b + 1), 1, b});
        // The key has to be in the record's stored form, so PutLong encodes it just as it does a
        // field. The keys rise with the blocks, as in a sorted table.
        std::string key(4, '\0');
        paradox::PutLong(reinterpret_cast<uint8_t*>(key.data()), b + 1);
        keys.push_back(key);
    }
    paradox::IndexLayout layout = paradox::WritePrimaryIndex(dir.File("big.px"), table, refs, keys);
    EXPECT_FALSE(layout.OneLevel);

    PxDoc index;
    ASSERT_EQ(PX_open_file(index.Doc, dir.File("big.px").c_str()), 0);
    ASSERT_EQ(PX_read_primary_index(index.Doc), 0);
    auto* entries = static_cast<pxpindex_t*>(index.Doc->px_data);
    int leafEntries = 0;
    int records = 0;
    for (int i = 0; i < index.Doc->px_datalen; ++i) {
        // Level 1 entries stand for data blocks and come in block order. The others belong to the
        // root and carry the records beneath them, so with one record a block both sums must reach
        // 4000.
        if (entries[i].level == 1) {
            EXPECT_EQ(entries[i].blocknumber, leafEntries + 1);
            ++leafEntries;
        } else {
            records += entries[i].numrecords;
        }
        index.Doc->free(index.Doc, entries[i].data);
    }
    EXPECT_EQ(leafEntries, blocks);
    EXPECT_EQ(records, blocks);
}

// Binary, OLE, bytes and BCD fields we make, with records inserted: pxlib
// sees their types, the bytes of the bytes field and the BCD numbers.
TEST(ParadoxCrossCheck, BinaryOleBytesAndBcdFieldsReadBackThroughPxlib)
{
    TempDir dir;
    std::string name = dir.File("kinds.db");
    ParadoxTable::Create(name, {{"Code", FieldKind::Integer, 0, 0},
                                {"Bin", FieldKind::Blob, 0, 0},
                                {"Ole", FieldKind::ParadoxOle, 10, 0},
                                {"Raw", FieldKind::Bytes, 6, 0},
                                {"Sum", FieldKind::BCD, 0, 2},
                                {"Pic", FieldKind::Graphic, 0, 0}});
    const int rows = 5;
    {
        ParadoxTable t(name);
        t.Open();
        for (int r = 0; r < rows; ++r) {
            t.Append();
            t.SetFieldText(0, std::to_string(r));
            t.SetBlob(1, std::string(size_t(50 + r), char('a' + r)));
            // The length is given because the text holds a zero byte, where a plain C string would
            // end. Three bytes go into a field of six.
            t.SetBlob(3, std::string("\x01\x00", 2) + char('0' + r));
            // Signs alternate: "0.25", "-1000.25", "2000.25".
            t.SetFieldText(4, (r % 2 ? "-" : "") + std::to_string(r * 1000) + ".25");
            t.Post();
        }
    }
    PxDoc px;
    ASSERT_EQ(PX_open_file(px.Doc, name.c_str()), 0);
    ASSERT_EQ(PX_get_num_records(px.Doc), rows);
    ASSERT_EQ(PX_get_num_fields(px.Doc), 6);
    EXPECT_EQ(PX_get_field(px.Doc, 1)->px_ftype, pxfBLOb);
    EXPECT_EQ(PX_get_field(px.Doc, 2)->px_ftype, pxfOLE);
    // 10 bytes kept in the record plus the 10 of the blob's reference.
    EXPECT_EQ(PX_get_field(px.Doc, 2)->px_flen, 20);
    EXPECT_EQ(PX_get_field(px.Doc, 3)->px_ftype, pxfBytes);
    EXPECT_EQ(PX_get_field(px.Doc, 3)->px_flen, 6);
    EXPECT_EQ(PX_get_field(px.Doc, 4)->px_ftype, pxfBCD);
    EXPECT_EQ(PX_get_field(px.Doc, 4)->px_fdc, 2);
    EXPECT_EQ(PX_get_field(px.Doc, 5)->px_ftype, pxfGraphic);
    std::vector<char> rec(static_cast<size_t>(PX_get_recordsize(px.Doc)));
    for (int r = 0; r < rows; ++r) {
        ASSERT_NE(PX_get_record(px.Doc, r, rec.data()), nullptr);
        long code = -1;
        EXPECT_EQ(PX_get_data_long(px.Doc, rec.data(), 4, &code), 1);
        EXPECT_EQ(code, r);
        char* bytes = nullptr;
        // Skips Code, Bin, which keeps no data in the record and so takes just its 10-byte
        // reference, and Ole. Raw starts at 34 and Sum six bytes later, at 40.
        int offset = 4 + 10 + 20;
        ASSERT_EQ(PX_get_data_bytes(px.Doc, rec.data() + offset, 6, &bytes), 1);
        // The three bytes not given are filled with zeros.
        EXPECT_EQ(std::string(bytes, 6), std::string("\x01\x00", 2) + char('0' + r) + std::string(3, '\0'));
        px.Doc->free(px.Doc, bytes);
        char* bcd = nullptr;
        ASSERT_EQ(PX_get_data_bcd(px.Doc, reinterpret_cast<unsigned char*>(rec.data() + offset + 6), 2, &bcd), 1);
        EXPECT_DOUBLE_EQ(std::strtod(bcd, nullptr), (r % 2 ? -1 : 1) * (r * 1000 + 0.25)) << bcd;
        px.Doc->free(px.Doc, bcd);
    }
}

} // namespace

#else

// Without pxlib the tests above are not compiled. One test that fails keeps their absence from
// passing unnoticed.
TEST(ParadoxCrossCheck, PxlibIsInstalled)
{
    FAIL() << "pxlib-dev (pkg-config pxlib) is needed for the Paradox cross-checks";
}

#endif

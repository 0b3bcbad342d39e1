/*
 * Exercises a table file from three sides: the bytes on disk, the values and cursor seen through
 * TDataFile, and the errors raised for misuse or damage. A typical test has MakeStreets write a
 * small table into a temporary directory, reopens it, moves or edits, and compares values or raw
 * bytes. Offsets follow from one layout: a 97-byte header (32 bytes, two 32-byte descriptors, one
 * terminator), then 16-byte records (one leading byte, then fields of 10 and 5). An edit goes
 * ReadRecord, SetValue, Post, and the table is closed before its bytes are examined.
 */
#include "mapmodel/tables/TDataFile.h"

#include "platform/core/CodePage.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/db/DbfCrossCheck.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// An own-format table of two character fields of lengths 10 and 5, named as
// the system names them ("Pole1", "Pole2") with long names "Улица" and "Дом".
std::string MakeStreets(const TempDir& dir, int records, const std::string& file = "streets.qz&")
{
    std::string name = dir.File(file);
    TDataFile t(name);
    // Fields and table name are set before CreateFile because they are part of the header it
    // writes.
    t.AddDesk("Pole1", "Улица", 10);
    t.AddDesk("Pole2", "Дом", 5);
    t.SetTableName("Улицы");
    t.CreateFile();
    // Record i holds "Улица i" and "i"; zero records leaves just the header. Numbers up to 9999
    // fit whole: "Улица 4100" takes exactly 10 characters, while "Улица 10000" would be cut to the
    // field.
    for (int i = 1; i <= records; ++i) {
        t.Append();
        t.SetValue(0, "Улица " + std::to_string(i));
        t.SetValue(1, std::to_string(i));
        t.Post();
    }
    t.Close();
    return name;
}

// A start past the end throws std::out_of_range, and a short tail gives fewer than n bytes, so a
// truncated file cannot compare equal by accident.
std::string Slice(const std::string& bytes, size_t at, size_t n)
{
    return bytes.substr(at, n);
}

// Low byte first: 0x61 and 0x00 give 97. The casts keep a byte of 0x80 or more from being
// sign-extended where char is signed.
int HeaderLength(const std::string& bytes)
{
    return uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
}

// Lifts the process's file-size limit to `bytes` for its lifetime, so a
// write past it comes short (the signal it would raise is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        // The signal is ignored before the limit drops, since its default action would end the
        // whole test process.
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor may raise
        // the soft one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse: the old limit returns first, so the old handler is never in force
        // together with the lowered limit.
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

} // namespace

TEST(TDataFile, LayoutOfTwoCharacterFields)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 3);
    std::string bytes = ReadFileBytes(name);
    EXPECT_EQ(HeaderLength(bytes), 97);
    EXPECT_EQ(uint8_t(bytes[10]), 16);
    // The last four bytes are the record count, low byte first. The bytes before them are expected
    // as constants, so the header must not vary with the day the test runs.
    EXPECT_EQ(ToHex(Slice(bytes, 0, 8)), "03 5f 05 11 03 00 00 00");
    // The OEM code page takes one byte per Cyrillic letter, so five letters and the NUL make six
    // bytes.
    EXPECT_EQ(BytesToUtf8(Slice(bytes, 15, 6), CodePage::Oem), std::string("Улицы") + '\0');
    EXPECT_EQ(Slice(bytes, 32, 6), std::string("Pole1") + '\0');
    EXPECT_EQ(bytes[32 + 11], 'C');
    EXPECT_EQ(uint8_t(bytes[32 + 16]), 10);
    EXPECT_EQ(BytesToUtf8(Slice(bytes, 32 + 18, 6), CodePage::Oem), std::string("Улица") + '\0');
    // The terminator follows the two descriptors: 32 + 2 * 32 = 96.
    EXPECT_EQ(bytes[96], '\x0d');
    EXPECT_EQ(bytes.size(), 97u + 3 * 16); // no end-of-file mark

    // One byte more than three whole records is still three records.
    WriteFileBytes(name, bytes + "X");
    TDataFile t(name);
    // The table was never opened explicitly: asking for the count opens it, as Active shows next.
    // The count comes from the size, (146 - 97) / 16 = 3, with the remainder dropped.
    EXPECT_EQ(t.GetRecordCount(), 3);
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.TableName(), "Улицы");
}

TEST(TDataFile, ShortValueKeepsTheOldBytesAfterItsNul)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 1);
    TDataFile t(name);
    t.Open(false);
    t.ReadRecord(1);
    t.SetValue(1, "abcde");
    t.Post();
    // Still the same record buffer: "xy" and its NUL overwrite "abc", and "de" stays behind, in
    // memory and then in the file.
    t.SetValue(1, "xy");
    t.Post();
    EXPECT_EQ(t.GetValue(1), "xy");
    t.Close();
    std::string bytes = ReadFileBytes(name);
    // Record 1 starts at 97; one leading byte and the 10-byte first field put the second field at
    // offset 11. The explicit length 5 keeps the literal from ending at its inner NUL.
    EXPECT_EQ(Slice(bytes, 97 + 11, 5), std::string("xy\0de", 5));
    // A value of the field's length has no NUL; a longer one is cut.
    t.Open(false);
    t.ReadRecord(1);
    t.SetValue(0, "Улица Мира и далее");
    EXPECT_EQ(t.GetValue(0), "Улица Мира");
    // Trailing spaces are not part of a value as read, so padding cannot be told from spaces the
    // caller typed.
    t.SetValue(0, "Луг   ");
    EXPECT_EQ(t.GetValue(0), "Луг");
}

TEST(TDataFile, FieldIndexByLongOrStandardName)
{
    TempDir dir;
    std::string own = MakeStreets(dir, 1);
    // Same structure and data under another extension: the file name alone decides whether fields
    // are looked up by long or by standard name.
    std::string plain = MakeStreets(dir, 1, "streets.dbf");
    TDataFile a(own);
    a.Open(true);
    EXPECT_TRUE(a.LongNames());
    // Surrounding spaces in the name asked for are ignored, but case counts, as "дом" below shows.
    EXPECT_EQ(a.FieldIndex(" Дом "), 1);
    EXPECT_EQ(a.FieldIndex("Pole2"), -1);
    EXPECT_EQ(a.FieldIndex("дом"), -1);
    a.ReadRecord(1);
    EXPECT_EQ(a.GetValueByName("Дом"), "1");
    EXPECT_EQ(a.GetValueByName("нет такого"), "");
    TDataFile b(plain);
    b.Open(true);
    EXPECT_FALSE(b.LongNames());
    EXPECT_EQ(b.FieldIndex("Pole2"), 1);
    EXPECT_EQ(b.FieldIndex("Дом"), -1);

    // A long name of 12 characters is found; 13 never are.
    TDataFile c(dir.File("long.qz&"));
    c.AddDesk("Pole1", "Длинноеимя12", 4);
    c.CreateFile();
    EXPECT_EQ(c.GetFieldName(0), "Длинноеимя12");
    EXPECT_EQ(c.FieldIndex("Длинноеимя12"), 0);
    EXPECT_EQ(c.FieldIndex("Длинноеимя123"), -1);
    // An index beyond the fields gives an empty name instead of an error.
    EXPECT_EQ(c.GetFieldName(5), "");
}

TEST(TDataFile, ReadingPastTheEndReadsTheLastRecord)
{
    TempDir dir;
    TDataFile t(MakeStreets(dir, 4));
    t.Open(false);
    // Opening reads no record, so the cursor is -1 until the first move. A closed table reports 0
    // instead.
    EXPECT_EQ(t.CurRec(), -1);
    t.ReadRecord(10);
    EXPECT_EQ(t.CurRec(), 4);
    EXPECT_EQ(t.GetValue(0), "Улица 4");
    EXPECT_TRUE(t.Eof());
    t.First();
    EXPECT_TRUE(t.Bof());
    t.Next();
    EXPECT_EQ(t.CurRec(), 2);
    t.Last();
    EXPECT_EQ(t.GetValue(1), "4");
    // Next on the last record stays there, so a loop has to end on Eof and not on a change of
    // CurRec.
    t.Next();
    EXPECT_EQ(t.CurRec(), 4);
}

TEST(TDataFile, HeldReadsTakeEachRunOnceAndSeeWrites)
{
    // 16-byte records: 4096 to a run, so 4100 records make two runs.
    TempDir dir;
    TDataFile t(MakeStreets(dir, 4100));
    t.Open(false);
    t.HoldReads(true);
    long before = t.RecordFileReads();
    // 4100 loads the second run (4097 to 4100) and 1 loads the first (1 to 4096). The other five
    // are served from memory, which needs both runs held at once, hence two file reads.
    for (int n : {4100, 1, 2, 4097, 4096, 3, 2}) {
        t.ReadRecord(n);
        EXPECT_EQ(t.CurRec(), n);
        EXPECT_EQ(t.GetValue(0), "Улица " + std::to_string(n));
    }
    EXPECT_EQ(t.RecordFileReads() - before, 2);
    t.ReadRecord(99999);
    EXPECT_EQ(t.CurRec(), 4100);

    // A write drops what was held: the record is read back as written.
    t.ReadRecord(2);
    t.SetValue(0, "Новая");
    t.Post();
    t.ReadRecord(3);
    t.ReadRecord(2);
    EXPECT_EQ(t.GetValue(0), "Новая");
    // The two reads above plus one: after Post, reading record 3 fetches the first run again, and
    // record 2 then comes out of it with the new value.
    EXPECT_EQ(t.RecordFileReads() - before, 3);

    // Released, every read goes to the file again.
    t.HoldReads(false);
    before = t.RecordFileReads();
    t.ReadRecord(1);
    t.ReadRecord(1);
    EXPECT_EQ(t.RecordFileReads() - before, 2);
}

TEST(TDataFile, ClosedAndReadOnlyTablesRefuse)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 2);
    TDataFile t(name);
    // ReadRecord does not open the table by itself, unlike GetRecordCount.
    try {
        t.ReadRecord(1);
        // FAIL records the failure and returns from the test; it throws nothing, so the catch
        // below cannot swallow it.
        FAIL();
    } catch (const ETableError& e) {
        EXPECT_EQ(e.Message(), "Файл данных не открыт");
    }
    EXPECT_THROW(t.WriteHeader(), ETableError);
    try {
        // On a closed table a write is refused with the read-only message, not the "not open" one
        // that reading gives.
        t.Append();
        FAIL();
    } catch (const ETableError& e) {
        EXPECT_EQ(e.Message(), "запись запрещена");
    }
    t.Open(true);
    EXPECT_TRUE(t.ReadOnly());
    // The unary plus turns each captureless lambda into a plain function pointer; three distinct
    // lambda types could not share one initializer list.
    for (auto write : {+[](TDataFile& f) { f.Append(); }, +[](TDataFile& f) { f.Post(); },
                       +[](TDataFile& f) { f.WriteRecord(1); }}) {
        try {
            write(t);
            FAIL();
        } catch (const ETableError& e) {
            EXPECT_EQ(e.Message(), "запись запрещена");
        }
    }
    t.Close();
    EXPECT_EQ(t.CurRec(), 0);
    EXPECT_EQ(t.GetValue(0), "");
}

TEST(TDataFile, WrongTerminatorIsAFormatError)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 1);
    std::string bytes = ReadFileBytes(name);
    bytes[96] = ' ';
    WriteFileBytes(name, bytes);
    TDataFile t(name);
    try {
        t.Open(false);
        FAIL();
    } catch (const ETableError& e) {
        EXPECT_EQ(e.Message(), "Ошибка формата файла " + name);
    }
    // A failed open must leave nothing half loaded: the table is inactive and the descriptors read
    // before the bad terminator are gone.
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.DescCount(), 0);
}

TEST(TDataFile, AnotherProgramsAppendIsCounted)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 2);
    TDataFile t(name);
    t.Open(false);
    t.ReadRecord(2);
    EXPECT_EQ(t.GetRecordCount(), 2);
    {
        // The second table is destroyed at the end of this block, so its writes are over before
        // the modification time is set by hand.
        TDataFile other(name);
        other.Open(false);
        other.Append();
        other.SetValue(0, "чужая");
        other.Post();
    }
    // Modification times may share a second; make the change visible.
    SetFileModTime(name, FileModTime(name).value() + 5);
    EXPECT_EQ(t.GetRecordCount(), 3);
    // Noticing the new size must not disturb the cursor or the record already in memory.
    EXPECT_EQ(t.CurRec(), 2);
    EXPECT_EQ(t.GetValue(0), "Улица 2");
    t.ReadRecord(3);
    EXPECT_EQ(t.GetValue(0), "чужая");
}

TEST(TDataFile, WritesNeverLandInTheHeader)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 2);
    std::string before = ReadFileBytes(name);
    TDataFile t(name);
    t.Open(false);
    // SetValue works on the buffer in memory, so it is accepted with no current record; the
    // refusals come when writing.
    t.SetValue(0, "мусор");
    // Record n starts at 97 + (n - 1) * 16, so record 0 would land at byte 81, inside the second
    // descriptor.
    EXPECT_THROW(t.WriteRecord(0), ETableError);
    EXPECT_THROW(t.WriteRecord(-1), ETableError);
    // CurRec is -1 here: Post on a table with records refuses too.
    EXPECT_THROW(t.Post(), ETableError);
    t.Close();
    EXPECT_EQ(ReadFileBytes(name), before);
}

TEST(TDataFile, PostOnAnEmptyTableAppends)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 0);
    TDataFile t(name);
    t.Open(false);
    // Reading from an empty table raises nothing and leaves the cursor at -1. Post then appends,
    // where a table with records would refuse.
    t.ReadRecord(1);
    EXPECT_EQ(t.CurRec(), -1);
    t.SetValue(0, "Первая");
    t.Post();
    EXPECT_EQ(t.CurRec(), 1);
    t.Close();
    TDataFile r(name);
    // The count also opens the table, which the ReadRecord after it depends on.
    EXPECT_EQ(r.GetRecordCount(), 1);
    r.ReadRecord(1);
    EXPECT_EQ(r.GetValue(0), "Первая");
    EXPECT_EQ(r.GetFieldName(0), "Улица");
}

struct DamagedQz {
    const char* Name;
    size_t At;        // byte changed
    uint8_t Value;
    size_t KeepBytes; // file cut to this many bytes (0: whole)
    int Records;      // -1: opening raises the format error
};

class TDataFileDamaged : public testing::TestWithParam<DamagedQz> {};

TEST_P(TDataFileDamaged, RaisesOrReadsAsEmpty)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 2);
    std::string bytes = ReadFileBytes(name);
    // The byte is changed before the cut, so At always indexes the full 129-byte file.
    bytes[GetParam().At] = char(GetParam().Value);
    if (GetParam().KeepBytes)
        bytes.resize(GetParam().KeepBytes);
    WriteFileBytes(name, bytes);
    TDataFile t(name);
    if (GetParam().Records < 0) {
        EXPECT_THROW(t.Open(false), ETableError);
        return;
    }
    EXPECT_EQ(t.GetRecordCount(), GetParam().Records);
    // These results are not compared: reading what is left of a damaged table just has to finish
    // without an exception.
    t.Last();
    t.GetValue(0);
    t.GetValue(1);
}

// The undamaged file has 129 bytes. A record length of 200 leaves room for no whole record, so the
// table reads as empty. Header length 255 has room for six descriptors, ending at byte 224 and
// past the file, which is an error; 127 has room for two, both still present in the 120 bytes
// kept. A header count of 200 is overruled by the file size, giving 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TDataFileDamaged,
    testing::Values(DamagedQz{"PaddedRecordLongerThanTheFile", 10, 200, 0, 0},
                    DamagedQz{"RecordLengthBelowTheFields", 10, 3, 0, -1},
                    DamagedQz{"FieldLengthAboveTheRecord", 32 + 16, 250, 0, -1},
                    DamagedQz{"DescriptorsPastTheFileEnd", 8, 0xFF, 0, -1},
                    DamagedQz{"FileShorterThanItsHeaderLength", 8, 127, 120, 0},
                    DamagedQz{"HeaderClaimsMoreRecords", 4, 200, 0, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TDataFile, CreateRefusesSizesItCannotStore)
{
    TempDir dir;
    std::string name = dir.File("bad.qz&");
    TDataFile t(name);
    // Lengths and the last argument must fit one byte, and a refused field is not added, as Count
    // shows.
    EXPECT_THROW(t.AddDesk("Pole1", "A", 0), ETableError);
    EXPECT_THROW(t.AddDesk("Pole1", "A", 256), ETableError);
    EXPECT_THROW(t.AddDesk("Pole1", "A", 5, 300), ETableError);
    EXPECT_EQ(t.Count(), 0);
    // A descriptor set to length 0 by hand is refused at creation.
    t.AddDesk("Pole1", "A", 5).Desc.SetLength(0);
    EXPECT_THROW(t.CreateFile(), ETableError);
    EXPECT_FALSE(FileExists(name));

    TDataFile wide(name);
    for (int i = 0; i < 258; ++i)
        wide.AddDesk("Pole" + std::to_string(i), "", 255);
    // 258 * 255 + 1 = 65791 does not fit the 16-bit record length. The check precedes creation, so
    // no file is left behind.
    EXPECT_THROW(wide.CreateFile(), ETableError);
    EXPECT_FALSE(FileExists(name));
}

TEST(TDataFile, ShortWritesAreErrors)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 2);
    int64_t size = FileSizeBytes(name).value();
    TDataFile t(name);
    t.Open(false);
    {
        // Only 4 of the new record's 16 bytes fit under the limit. The block restores it before
        // Close and the reopening.
        FileSizeLimit limit(rlim_t(size + 4));
        EXPECT_THROW(t.Append(), EWriteError);
    }
    t.Close();
    TDataFile r(name);
    // Even if those 4 bytes remain, they are less than a record and are not counted.
    EXPECT_EQ(r.GetRecordCount(), 2);
}

TEST(TDataFile, FilesWeWroteRoundTripByteForByte)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 3);
    std::string original = ReadFileBytes(name);

    // Reading every record and closing leaves the file as it was.
    TDataFile t(name);
    t.Open(false);
    for (t.First(); !t.Eof(); t.Next())
        t.GetValue(0);
    EXPECT_EQ(t.GetRecordCount(), 3);
    t.Close();
    EXPECT_EQ(ReadFileBytes(name), original);

    // Writing the same structure and values into a new file gives the same
    // bytes.
    std::string copyName = dir.File("copy.qz&");
    TDataFile source(name);
    source.Open(true);
    TDataFile copy(copyName);
    for (int i = 0; i < source.DescCount(); ++i) {
        // Only the descriptor is copied into a new object, whose ownership passes to the copy; the
        // source keeps its own.
        auto desk = std::make_unique<TDeskObj>();
        desk->Desc = source.GetDesk(i)->Desc;
        copy.Add(std::move(desk));
    }
    copy.SetTableName(source.TableName());
    copy.CreateFile();
    // Eof is already true on the last record and Next does not leave it, so the break below is
    // what ends the loop. The CurRec condition covers an empty source.
    for (source.First(); source.CurRec() >= 1; source.Next()) {
        // Each record is laid down by Append before its values are set, as in MakeStreets, so the
        // bytes behind each NUL match as well.
        copy.Append();
        for (int i = 0; i < source.DescCount(); ++i)
            copy.SetValue(i, source.GetValue(i));
        copy.Post();
        if (source.Eof())
            break;
    }
    copy.Close();
    EXPECT_EQ(ToHex(ReadFileBytes(copyName)), ToHex(original));

    // Renaming to the same names rewrites the same bytes.
    t.Open(false);
    t.RewriteStructure();
    t.Close();
    EXPECT_EQ(ReadFileBytes(name), original);
}

TEST(TDataFile, ResetFieldNamesRenamesBothNames)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 1);
    TDataFile t(name);
    t.Open(false);
    SetDeskName(*t.GetDesk(0), "X");
    t.ResetFieldNames();
    // Names are rebuilt from the field's position, so the "X" set by hand is lost.
    EXPECT_EQ(t.GetFieldName(0), "Pole1");
    EXPECT_EQ(DeskName(*t.GetDesk(1)), "Pole2");
    t.Close();
    t.Open(false);
    // Found after reopening, so the reset itself wrote the names to the file. In this format the
    // lookup uses the long name, which is therefore renamed too.
    EXPECT_EQ(t.FieldIndex("Pole2"), 1);
    t.ReadRecord(1);
    EXPECT_EQ(t.GetValue(0), "Улица 1");

    // A changed length would make the file unreadable: refused.
    t.GetDesk(1)->Desc.SetLength(6);
    EXPECT_THROW(t.RewriteStructure(), ETableError);
}

// Records padded past their fields by another program: read, updated,
// appended to and renamed with the padding kept.
TEST(TDataFile, PaddedRecordsKeepTheirPadding)
{
    TempDir dir;
    const std::string name = MakeStreets(dir, 2);
    const std::string plain = ReadFileBytes(name);
    const size_t headerLength = 97;
    // The NUL inside needs the explicit length, and shows that padding is carried as raw bytes,
    // not as text.
    const std::string pad("#\0#", 3);
    std::string padded = plain.substr(0, headerLength);
    padded[10] = char(16 + pad.size());
    for (size_t r = 0; r < 2; ++r)
        padded += plain.substr(headerLength + 16 * r, 16) + pad;
    WriteFileBytes(name, padded);
    const size_t recordLength = 19;

    TDataFile t(name);
    EXPECT_EQ(t.GetRecordCount(), 2);
    t.ReadRecord(2);
    EXPECT_EQ(t.GetValue(0), "Улица 2");
    EXPECT_EQ(t.GetValue(1), "2");
    t.SetValue(1, "2а");
    t.Post();
    t.Append();
    t.SetValue(0, "Новая");
    t.Post();
    t.ResetFieldNames();
    t.Close();

    const std::string after = ReadFileBytes(name);
    // An assertion, because substr below would throw on a shorter file.
    ASSERT_EQ(after.size(), headerLength + 3 * recordLength);
    EXPECT_EQ(uint8_t(after[10]), recordLength);
    for (size_t r = 0; r < 2; ++r)
        EXPECT_EQ(after.substr(headerLength + recordLength * r + 16, 3), pad) << r;
    // An appended record has no earlier padding to keep, so its extra bytes are spaces.
    EXPECT_EQ(after.substr(headerLength + recordLength * 2 + 16, 3), "   ");
    TDataFile back(name);
    EXPECT_EQ(back.GetRecordCount(), 3);
    back.ReadRecord(2);
    EXPECT_EQ(back.GetValue(1), "2а");
    back.ReadRecord(3);
    EXPECT_EQ(back.GetValue(0), "Новая");
    EXPECT_EQ(back.GetFieldName(0), "Pole1");
}

TEST(TDataFile, DbfreadAndDbviewReadWhatWeWrote)
{
    TempDir dir;
    std::string name = MakeStreets(dir, 2);
    TDataFile t(name);
    t.Open(false);
    t.ReadRecord(1);
    t.SetValue(0, "Ёлки-палки"); // 10 letters: no NUL
    t.Post();
    t.ReadRecord(2);
    t.SetValue(1, "12345");
    t.Post();
    t.SetValue(1, "7"); // NUL after "7", then "345"
    t.Post();
    t.Close();
    // Two independent DBF readers must agree: they list the standard names, and a value ends at
    // its NUL, so the leftover "345" does not show.
    const std::string expected = "field Pole1 C 10 0\nfield Pole2 C 5 0\nrecords 2\n"
                                 "1: Ёлки-палки|1\n2: Улица 2|7\n";
    EXPECT_EQ(DbfreadDump(name), expected);
    EXPECT_EQ(DbviewDump(name), expected);
}

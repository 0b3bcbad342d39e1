/*
 * Checks the dBASE table engine on files it writes itself and on files built byte by byte.
 * MakeSample creates the common three-record table and closes it, so tests open what is really on
 * disk. Results are then compared with the engine's own reading, with dbfread and dbview, or with
 * raw bytes. Field text set on a record stays pending until Post, and moving to another record or
 * closing posts it too, while Cancel and Delete drop it. Tables of cases cover damaged files,
 * refused values and field lists that cannot be created.
 */
#include "platform/db/DbfTable.h"
#include "platform/db/ParadoxTable.h"
#include "platform/db/TableEngines.h"

#include "platform/core/CodePage.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/db/DbfCrossCheck.h"
#include "tests/platform/db/HandDbf.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The order matters: tests address these fields by number, from 0 for NAME to 5 for NOTE.
std::vector<FieldDef> SampleFields()
{
    return {
        {"NAME", FieldKind::String, 20, 0},
        {"CODE", FieldKind::Integer, 6, 0},
        {"AREA", FieldKind::Float, 10, 2},
        {"BORN", FieldKind::Date, 8, 0},
        {"OK", FieldKind::Boolean, 1, 0},
        {"NOTE", FieldKind::Memo, 10, 0},
    };
}

// Two records: Cyrillic text, numbers, a date, yes/no, memos (one past a
// memo block), and one record left blank in every field.
std::string MakeSample(const TempDir& dir)
{
    std::string name = dir.File("parcels.dbf");
    CreateTable(name, SampleFields());
    DbfTable t(name);
    t.Open();
    // Append returns the number of the new record, and that record becomes current.
    EXPECT_EQ(t.Append(), 1);
    t.SetFieldText(0, "Улица Ленина");
    t.SetFieldText(1, "-42");
    t.SetFieldText(2, "1234.5");
    t.SetFieldText(3, "05.11.2003");
    t.SetFieldText(4, "True");
    // This is 701 bytes in the table's code page, more than one 512-byte memo block. It fills
    // blocks 1 and 2, which is why the next memo starts at block 3.
    t.SetFieldText(5, std::string(700, 'x') + "ё");
    t.Post();
    // No field is set before the next Append, so moving on must store the record with blanks
    // everywhere.
    EXPECT_EQ(t.Append(), 2);
    t.Append();
    t.SetFieldText(0, "второй");
    t.SetFieldText(4, "False");
    t.SetFieldText(5, "короткое примечание");
    // There is no Post for the third record; Close has to write it.
    t.Close();
    return name;
}

// Writes the records in the layout that the outside readers' dumps use, so the strings can be
// compared directly. It moves through the table, which posts pending changes and leaves the last
// record current.
std::string DumpRecords(Table& t)
{
    std::string out = "records " + std::to_string(t.RecordCount()) + "\n";
    for (int n = 1; n <= t.RecordCount(); ++n) {
        t.GotoRecord(n);
        out += std::to_string(n) + ": ";
        for (int i = 0; i < t.FieldCount(); ++i)
            out += (i ? "|" : "") + t.FieldText(i);
        out += "\n";
    }
    return out;
}

} // namespace

TEST(DbfTable, WrittenValuesReadBackInTheirTextForms)
{
    TempDir dir;
    DbfTable t(MakeSample(dir));
    t.Open();
    ASSERT_EQ(t.FieldCount(), 6);
    const FieldKind kinds[] = {FieldKind::String, FieldKind::Integer, FieldKind::Float,
                               FieldKind::Date, FieldKind::Boolean, FieldKind::Memo};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t.Field(i).Kind, kinds[i]) << t.Field(i).Name;
    EXPECT_EQ(t.Field(2).Decimals, 2);
    EXPECT_EQ(t.FieldIndex("note"), 5);
    EXPECT_EQ(t.RecordCount(), 3);
    // Opening makes the first record current without any move.
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(t.FieldText(0), "Улица Ленина");
    EXPECT_EQ(t.FieldText(1), "-42");
    // Stored as 1234.5 and read with the field's two decimals.
    EXPECT_EQ(t.FieldText(2), "1234.50");
    EXPECT_EQ(t.FieldText(3), "05.11.2003");
    EXPECT_EQ(t.FieldText(4), "True");
    EXPECT_EQ(t.FieldText(5), std::string(700, 'x') + "ё");
    // Every kind reads as empty when blank. For the yes/no field this differs from "False", which
    // record 3 holds.
    t.GotoRecord(2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t.FieldText(i), "") << i;
    t.GotoRecord(3);
    EXPECT_EQ(t.FieldTextByName("Note"), "короткое примечание");
    EXPECT_EQ(t.FieldText(4), "False");
}

TEST(DbfTable, DbfreadReadsWhatWeWrote)
{
    TempDir dir;
    std::string name = MakeSample(dir);
    DbfTable t(name);
    t.Open();
    // The record lines come from our own reader, so this shows that the two readers agree; the
    // fixed values are checked in the test above.
    std::string expected = "field NAME C 20 0\nfield CODE N 6 0\nfield AREA N 10 2\n"
                           "field BORN D 8 0\nfield OK L 1 0\nfield NOTE M 10 0\n"
                           + DumpRecords(t);
    EXPECT_EQ(DbfreadDump(name), expected);
}

TEST(DbfTable, DbviewReadsWhatWeWrote)
{
    TempDir dir;
    std::string name = MakeSample(dir);
    // dbview shows stored forms: the date with the year first, the letter for yes or no, and the
    // memo's first block, 1 and 3.
    EXPECT_EQ(DbviewDump(name),
              "field NAME C 20 0\nfield CODE N 6 0\nfield AREA N 10 2\n"
              "field BORN D 8 0\nfield OK L 1 0\nfield NOTE M 10 0\n"
              "records 3\n"
              "1: Улица Ленина|-42|1234.50|20031105|T|1\n"
              "2: |||||\n"
              "3: второй||||F|3\n");
}

TEST(DbfTable, DeletedRecordsTakeNoNumber)
{
    TempDir dir;
    HandTable h;
    h.Fields = {{"A", 3}};
    // The first byte of a record is its flag, a blank for a live record and "*" for a deleted one.
    h.Records = {" one", "*two", " thr"};
    std::string name = dir.File("del.dbf");
    WriteFileBytes(name, h.Bytes());
    DbfTable t(name);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 2);
    // Record 2 is the third in the file, since the deleted one is not counted.
    EXPECT_EQ(t.GotoRecord(2), 2);
    EXPECT_EQ(t.FieldText(0), "thr");
    // Writing the second record lands on the third in the file, not on the
    // deleted one.
    t.SetFieldText(0, "new");
    t.Post();
    t.Close();
    // The last eight bytes are two records of four, a flag and three letters each.
    EXPECT_EQ(ReadFileBytes(name).substr(h.Bytes().size() - 8), "*two new");
}

TEST(DbfTable, DeleteFlagsTheRecordAndTheNextTakesItsNumber)
{
    // Which record goes, the record current after it and what the file keeps.
    const struct {
        const char* Name;
        // Counts live records only. With "thr" deleted from the start, number 3 is "fou", the
        // fourth in the file.
        int Deleted;
        // The following record moves up into the freed number, so deleting 2 leaves "fou" as
        // number 2. After the last record nothing follows, and the one before it becomes current.
        int CurrentAfter;
        const char* CurrentText;
        const char* Flags; // the flag byte of each record in the file
    } cases[] = {
        {"first", 1, 1, "two", "* * "},
        {"middle", 2, 2, "fou", " ** "},
        {"last", 3, 2, "two", "  **"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        HandTable h;
        h.Fields = {{"A", 3}};
        h.Records = {" one", " two", "*thr", " fou"};
        std::string name = dir.File("del.dbf");
        WriteFileBytes(name, h.Bytes());
        {
            DbfTable t(name);
            t.Open();
            t.GotoRecord(c.Deleted);
            t.SetFieldText(0, "chg"); // unposted changes go with the record
            t.Delete();
            EXPECT_EQ(t.RecordCount(), 2);
            EXPECT_EQ(t.RecNo(), c.CurrentAfter);
            EXPECT_EQ(t.FieldText(0), c.CurrentText);
            EXPECT_FALSE(t.Modified());
            t.Close();
        }
        std::string bytes = ReadFileBytes(name);
        // Deleting only marks the record, so the file keeps its size.
        ASSERT_EQ(bytes.size(), h.Bytes().size());
        // Four records of four bytes end the file, and each one's flag is its first byte.
        const size_t first = bytes.size() - 16;
        for (size_t r = 0; r < 4; ++r)
            EXPECT_EQ(bytes[first + 4 * r], c.Flags[r]) << "record " << r + 1;
        EXPECT_EQ(bytes.find("chg"), std::string::npos);
    }

    // The last record left: the table is empty and nothing is current.
    TempDir dir;
    std::string name = dir.File("one.dbf");
    CreateTable(name, {{"A", FieldKind::String, 4, 0}});
    DbfTable t(name);
    t.Open();
    t.Append();
    t.SetFieldText(0, "x");
    t.Post();
    t.Delete();
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(t.RecNo(), 0);
    // With no current record there is nothing to delete, and that is an error.
    EXPECT_THROW(t.Delete(), ETableError);
    t.Close();
    // The flag must hold in the file as well, not only in the open table.
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
}

TEST(DbfTable, GotoRecordReportsTheRecordReached)
{
    TempDir dir;
    std::string name = MakeSample(dir);
    DbfTable t(name);
    t.Open();
    // A number outside the table is moved to the nearest record, 10 to 3 and -5 to 1, and the
    // return value tells where the table now stands.
    EXPECT_EQ(t.GotoRecord(10), 3);
    EXPECT_EQ(t.RecNo(), 3);
    EXPECT_EQ(t.GotoRecord(0), 1);
    EXPECT_EQ(t.GotoRecord(-5), 1);
    EXPECT_EQ(t.Next(), 2);
    EXPECT_EQ(t.Next(), 3);
    // Standing on the last record is not the end yet. Eof becomes true only when Next finds
    // nowhere to go, and the last record stays current.
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.Next(), 3);
    EXPECT_TRUE(t.Eof());

    std::string emptyName = dir.File("empty.dbf");
    CreateTable(emptyName, {{"A", FieldKind::String, 4, 0}});
    DbfTable e(emptyName);
    e.Open();
    // In an empty table there is no record to reach, so the number is 0, Eof is true at once,
    // reading gives an empty text and writing raises an error.
    EXPECT_EQ(e.GotoRecord(5), 0);
    EXPECT_EQ(e.RecNo(), 0);
    EXPECT_TRUE(e.Eof());
    EXPECT_EQ(e.FieldText(0), "");
    EXPECT_THROW(e.SetFieldText(0, "x"), ETableError);
}

TEST(DbfTable, PostAndAppendNeverTouchTheStructure)
{
    TempDir dir;
    std::string name = MakeSample(dir);
    std::string before = ReadFileBytes(name);
    DbfTable t(name);
    t.Open();
    t.GotoRecord(2);
    t.SetFieldText(1, "7");
    t.Post();
    t.Close();
    std::string after = ReadFileBytes(name);
    // Bytes 8 and 9 hold the header's length, low byte first. The uint8_t casts matter, since a
    // char may be signed and a length byte can be above 127.
    int headerLength = uint8_t(before[8]) | uint8_t(before[9]) << 8;
    EXPECT_EQ(after.substr(0, size_t(headerLength)), before.substr(0, size_t(headerLength)));
    // The changed record is rewritten in its place, so nothing is added.
    EXPECT_EQ(after.size(), before.size());
}

struct DamagedCase {
    const char* Name;
    HandTable Table;
    int Records; // -1: opening raises ETableError
};

class DbfTableDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(DbfTableDamaged, RaisesOrReadsOnlyWhatIsThere)
{
    TempDir dir;
    std::string name = dir.File("bad.dbf");
    WriteFileBytes(name, GetParam().Table.Bytes());
    DbfTable t(name);
    if (GetParam().Records < 0) {
        try {
            t.Open();
            FAIL() << "no error";
        } catch (const ETableError& e) {
            EXPECT_EQ(e.Message(), "Ошибка формата файла " + name);
        }
        // A failed Open must leave the table closed.
        EXPECT_FALSE(t.Active());
        return;
    }
    t.Open();
    EXPECT_EQ(t.RecordCount(), GetParam().Records);
    // Visits every record the table claims to have. The texts are not compared; reading them must
    // simply not raise an error.
    for (int n = 1; n <= t.RecordCount(); ++n) {
        t.GotoRecord(n);
        t.FieldText(0);
    }
}

// Builds a table with fields of 3 and 2 bytes, so a true record is 6 bytes with its flag. A count
// of -1 keeps the real number of records, and lengthDelta is added to the record length that the
// header states.
HandTable Hand(std::vector<std::string> records, int countInHeader = -1, int lengthDelta = 0, char terminator = 0x0D)
{
    HandTable h;
    h.Fields = {{"A", 3}, {"B", 2}};
    h.Records = std::move(records);
    h.RecordCountInHeader = countInHeader;
    h.RecordLengthDelta = lengthDelta;
    h.Terminator = terminator;
    return h;
}

// The count is the smaller of the header's number and the whole records in the file. With 100
// stated, " abcde" and " fgh" give 10 bytes, one record of 6. A stated length of 10 against 6
// bytes gives none. A length of 4 cannot hold the fields and is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbfTableDamaged,
    testing::Values(DamagedCase{"PaddedRecordLongerThanTheFile", Hand({" abcde"}, -1, 4), 0},
                    DamagedCase{"RecordLengthShorterThanFields", Hand({" abcde"}, -1, -2), -1},
                    DamagedCase{"NoTerminator", Hand({" abcde"}, -1, 0, 'X'), -1},
                    DamagedCase{"HeaderCountsMoreThanTheFileHolds", Hand({" abcde", " fgh"}, 100), 1},
                    DamagedCase{"NoRecordsAtAll", Hand({}, 1000), 0},
                    DamagedCase{"HeaderCountsFewer", Hand({" abcde", " fghij"}, 1), 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// Other programs pad their records past the fields; the padding is kept on
// every write. dbfread 2.0.7 reads a record's fields back to back without
// the padding, so it is asked only for what it reads by the header's record
// length (fields, record count) and for the first record; dbview reads them
// all.
TEST(DbfTable, PaddedRecordsAreReadUpdatedAndKeepTheirPadding)
{
    TempDir dir;
    const std::string name = dir.File("padded.dbf");
    // The zero byte in the middle needs the explicit length.
    const std::string pad("#\0#", 3);
    HandTable h = Hand({" abcde" + pad, " fghij" + pad}, -1, 3);
    WriteFileBytes(name, h.Bytes() + '\x1A');
    // The header itself, two descriptors of 32 bytes and the terminator make 97 bytes.
    const size_t headerLength = 32 + 2 * 32 + 1;
    const size_t recordLength = 9;

    int status = 0;
    std::string dbfread = RunCommand(
        "/usr/bin/python3 -c \"import sys; from dbfread import DBF; t = DBF(sys.argv[1], encoding='cp866'); "
        "print(len(t), [(f.name, f.length) for f in t.fields], list(next(iter(t)).values()))\" '" + name + "'",
        status);
    EXPECT_EQ(status, 0) << dbfread;
    EXPECT_EQ(dbfread, "2 [('A', 3), ('B', 2)] ['abc', 'de']\n");

    {
        DbfTable t(name);
        t.Open();
        EXPECT_EQ(DumpRecords(t), "records 2\n1: abc|de\n2: fgh|ij\n");
        t.GotoRecord(2);
        t.SetFieldText(1, "zz");
        t.Post();
        EXPECT_EQ(t.Append(), 3);
        t.SetFieldText(0, "klm");
        // The appended record is posted by closing.
        t.Close();
    }
    const std::string after = ReadFileBytes(name);
    // 97 + 3 × 9 + 1 = 125. The last byte is the end mark, which has to move behind the new record
    // and not stay between records.
    ASSERT_EQ(after.size(), headerLength + 3 * recordLength + 1);
    EXPECT_EQ(after.substr(headerLength, recordLength), " abcde" + pad);
    EXPECT_EQ(after.substr(headerLength + recordLength, recordLength), " fghzz" + pad);
    // A new record gets blanks in its padding: the flag, three letters, two blanks for the empty
    // field and three more.
    EXPECT_EQ(after.substr(headerLength + 2 * recordLength, recordLength), " klm     ");
    // The low bytes of the record count and, below, of the record length. The length must still
    // include the padding.
    EXPECT_EQ(uint8_t(after[4]), 3);
    EXPECT_EQ(uint8_t(after[10]), recordLength);

    DbfTable again(name);
    again.Open();
    const std::string expected = "records 3\n1: abc|de\n2: fgh|zz\n3: klm|\n";
    EXPECT_EQ(DumpRecords(again), expected);
    EXPECT_EQ(DbviewDump(name), "field A C 3 0\nfield B C 2 0\n" + expected);
}

TEST(DbfTable, FileShorterThanItsDescriptorsIsNoTable)
{
    TempDir dir;
    std::string name = dir.File("cut.dbf");
    // The two descriptors run from byte 32 to 96, so a cut at 50 falls inside the first one.
    WriteFileBytes(name, Hand({" abcde"}).Bytes().substr(0, 50));
    DbfTable t(name);
    EXPECT_THROW(t.Open(), ETableError);
}

struct BadValueCase {
    const char* Name;
    int Field;
    const char* Text;
};

class DbfTableBadValue : public testing::TestWithParam<BadValueCase> {};

TEST_P(DbfTableBadValue, IsRefusedAndLeavesTheRecord)
{
    TempDir dir;
    DbfTable t(MakeSample(dir));
    t.Open();
    EXPECT_THROW(t.SetFieldText(GetParam().Field, GetParam().Text), ETableError);
    // The value is checked before the record is touched, so a refused text leaves nothing to post
    // when the table closes.
    EXPECT_FALSE(t.Modified());
    t.Close();
    t.Open();
    EXPECT_EQ(t.FieldText(1), "-42");
    EXPECT_EQ(t.FieldText(3), "05.11.2003");
}

// Field 1 is 6 wide, so seven digits do not fit. Field 2 is 10 wide with 2 decimals: 12345678 has
// only eight digits but would be written as 12345678.00, which takes 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbfTableBadValue,
    testing::Values(BadValueCase{"LettersInANumber", 1, "12a"},
                    BadValueCase{"NumberTooWide", 1, "1234567"},
                    BadValueCase{"DecimalsMakeItTooWide", 2, "12345678"},
                    BadValueCase{"ImpossibleDate", 3, "31.02.2003"},
                    BadValueCase{"DateInAnotherForm", 3, "2003-11-05"},
                    BadValueCase{"NeitherYesNorNo", 4, "может быть"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DbfTable, NumbersAreRoundedToTheFieldsDecimals)
{
    TempDir dir;
    DbfTable t(MakeSample(dir));
    t.Open();
    t.SetFieldText(1, " 17 ");
    // 0.125 is exact in binary and lies halfway between 0.12 and 0.13; the even last digit wins.
    t.SetFieldText(2, "0.125");
    t.Post();
    EXPECT_EQ(t.FieldText(1), "17");
    EXPECT_EQ(t.FieldText(2), "0.12");
    // An empty text blanks a number and is not taken as a bad one.
    t.SetFieldText(2, "");
    EXPECT_EQ(t.FieldText(2), "");
}

TEST(DbfTable, CancelDropsAndMovingPosts)
{
    TempDir dir;
    DbfTable t(MakeSample(dir));
    t.Open();
    t.SetFieldText(0, "отменено");
    t.Cancel();
    EXPECT_EQ(t.FieldText(0), "Улица Ленина");
    t.SetFieldText(0, "сохранено");
    // Going to another record posts the change, so it is still there on the way back, unlike the
    // cancelled one above.
    t.GotoRecord(3);
    t.GotoRecord(1);
    EXPECT_EQ(t.FieldText(0), "сохранено");
}

TEST(DbfTable, ReplacedMemoReadsTheNewText)
{
    TempDir dir;
    std::string name = MakeSample(dir);
    DbfTable t(name);
    t.Open();
    t.GotoRecord(3);
    t.SetFieldText(5, "новый текст");
    t.Close();
    t.Open();
    t.GotoRecord(3);
    EXPECT_EQ(t.FieldText(5), "новый текст");
    // The other record's long memo must be untouched by the replacement.
    t.GotoRecord(1);
    EXPECT_EQ(t.FieldText(5), std::string(700, 'x') + "ё");
    EXPECT_EQ(DbfreadDump(name).find("короткое"), std::string::npos);
}

TEST(DbfTable, MissingMemoFileReadsEmptyAndRefusesWrites)
{
    TempDir dir;
    std::string name = MakeSample(dir);
    ASSERT_TRUE(RemoveFile(DbfTable::MemoFileName(name)));
    DbfTable t(name);
    t.Open();
    // A missing memo file does not keep the table from opening. The memo reads as empty, the other
    // fields work, and only writing a memo is refused.
    EXPECT_EQ(t.FieldText(5), "");
    EXPECT_EQ(t.FieldText(0), "Улица Ленина");
    EXPECT_THROW(t.SetFieldText(5, "x"), ETableError);
}

struct CreateCase {
    const char* Name;
    std::vector<FieldDef> Fields;
};

class DbfTableCreateRefused : public testing::TestWithParam<CreateCase> {};

TEST_P(DbfTableCreateRefused, WritesNothing)
{
    TempDir dir;
    std::string name = dir.File("new.dbf");
    EXPECT_THROW(CreateTable(name, GetParam().Fields), ETableError);
    // The field list is refused as a whole, and neither the table nor a memo file may be left
    // behind.
    EXPECT_FALSE(FileExists(name));
    EXPECT_FALSE(FileExists(DbfTable::MemoFileName(name)));
}

std::vector<FieldDef> ManyWideFields()
{
    std::vector<FieldDef> fields;
    // Each field is within the width limit by itself; only the sum with the flag byte goes past
    // what a 16-bit record length can hold.
    for (int i = 0; i < 258; ++i)
        fields.push_back({"F" + std::to_string(i), FieldKind::String, 255, 0});
    return fields; // 1 + 258 × 255 = 65791 bytes
}

// Names may have up to 10 characters, so 11 fail; a blank one counts as empty, and "Код" and "КОД"
// are the same name without case. A width of 4 with 3 decimals has no room for a digit before the
// point, as 0.000 takes five.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbfTableCreateRefused,
    testing::Values(CreateCase{"SizeZero", {{"A", FieldKind::String, 0, 0}}},
                    CreateCase{"SizeAbove255", {{"A", FieldKind::String, 256, 0}}},
                    CreateCase{"RecordPast65535", ManyWideFields()},
                    CreateCase{"NameTooLong", {{"ABCDEFGHIJK", FieldKind::String, 5, 0}}},
                    CreateCase{"EmptyName", {{" ", FieldKind::String, 5, 0}}},
                    CreateCase{"DuplicateName", {{"Код", FieldKind::String, 5, 0}, {"КОД", FieldKind::Integer, 5, 0}}},
                    CreateCase{"DecimalsLeaveNoRoom", {{"A", FieldKind::Float, 4, 3}}},
                    CreateCase{"MemoWithPicture", {{"A", FieldKind::Memo, 10, 0}, {"P", FieldKind::Graphic, 10, 0}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TableEngines, EngineByExtension)
{
    EXPECT_EQ(TableEngineFor("/a/roads.DBF"), TableEngine::Dbase);
    EXPECT_EQ(TableEngineFor("roads.dbf"), TableEngine::Dbase);
    EXPECT_EQ(TableEngineFor("roads.Db"), TableEngine::Paradox);
    EXPECT_EQ(TableEngineFor("roads.qz&"), TableEngine::None);
    // An unknown extension gives a null pointer from MakeTable, which callers must check, while
    // CreateTable raises an error for it.
    EXPECT_EQ(MakeTable("roads.txt"), nullptr);
    EXPECT_NE(dynamic_cast<DbfTable*>(MakeTable("roads.dbf").get()), nullptr);
    EXPECT_NE(dynamic_cast<ParadoxTable*>(MakeTable("roads.DB").get()), nullptr);
    EXPECT_THROW(CreateTable("roads.txt", {{"A", FieldKind::String, 5, 0}}), ETableError);
}

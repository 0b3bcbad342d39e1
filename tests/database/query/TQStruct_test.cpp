// Queries: the condition test, the value kept as typed, the query file's
// bytes, damaged files and finding the set again by its data file name.

#include "database/query/TQStruct.h"
#include "foundation/persistence/EListStreamLoad.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/Exception.h"
#include "platform/files/MemoryStream.h"
#include "tests/mapmodel/tables/ThematicTables.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// The stored condition on column "AREA", sort 2, operator 5, value "ab",
// options 0x30, each string padded with `pad` after its characters.
std::string ConditionRecord(char pad)
{
    // The record has a fixed size: a length byte plus 30 characters for the column name (bytes 0
    // to 30), sort and operator at 31 and 32, a length byte plus 250 characters for the value (33
    // to 283), then four bytes of options, low byte first. That makes 288 bytes. Other tests index
    // into a record by these offsets, so a changed width here moves them too.
    return HexBytes("04 41 52 45 41") + std::string(26, pad) + HexBytes("02 05") + HexBytes("02 61 62") +
           std::string(248, pad) + HexBytes("30 00 00 00");
}

// A query "Лес" on "p.dbf", options 3, with that one condition.
std::string QueryFile(char pad)
{
    // The list code 0x1100 comes low byte first, then the header length 0x16 = 22, which covers
    // the name (4 + 4 bytes), the data file name (4 + 6) and the options (4). Both string lengths
    // count the closing zero, so "Лес" is stored with length 4. The condition count sits at offset
    // 28 and the first record at 32. Text is CP1251, one byte a character.
    return HexBytes("00 11"
                    " 16 00 00 00"
                    " 04 00 00 00 cb e5 f1 00"
                    " 06 00 00 00 70 2e 64 62 66 00"
                    " 03 00 00 00"
                    " 01 00 00 00") +
           ConditionRecord(pad);
}

// Works on a memory stream, so the exact bytes can be compared or loaded again without a file.
std::string Saved(TStreamList& list)
{
    MemoryStream stream;
    list.SaveToStream(stream);
    return stream.Bytes();
}

// Value belongs to the condition and Text to the record. An operator reads as text, operator,
// value: QOP_LESS with value "5" and text "12" asks whether "12" is below "5".
struct Case {
    const char* Name;
    uint8_t Kind;
    uint8_t Operator;
    uint32_t Options;
    const char* Value;
    const char* Text;
    bool Expected;
};

// Without QPOLE_FILTER a condition passes any text, so rows that test a comparison need it in
// their options. WHOLE adds up to the 0x30 stored in the hand-made record.
constexpr uint32_t F = QPOLE_FILTER;
constexpr uint32_t WHOLE = QPOLE_FILTER | QPOLE_ALL_WORD;
constexpr uint32_t CASE = QPOLE_FILTER | QPOLE_CASE_SENSITIVE;

// The same pair can give opposite answers by field kind: text "12" is below "5" as a string, since
// '1' sorts before '5', but not as a number. An operator outside the known ones passes for strings
// and fails for numbers, as the rows with 9 and 7 fix. Blanks around a value or text do not count
// in whole string comparison, so value "  " equals the empty text.
const Case CASES[] = {
    // Substring and whole string, letter case ignored unless asked for.
    {"SubstringInside", POLE_STRING, QOP_EQUAL, F, "ab", "cab", true},
    {"SubstringOtherCaseTrailingBlank", POLE_STRING, QOP_EQUAL, F, "ab", "AB ", true},
    {"SubstringCaseSensitive", POLE_STRING, QOP_EQUAL, CASE, "ab", "cab", true},
    {"SubstringCaseSensitiveOtherCase", POLE_STRING, QOP_EQUAL, CASE, "ab", "AB ", false},
    {"SubstringCyrillicCase", POLE_STRING, QOP_EQUAL, F, "лес", "Смешанный ЛЕС", true},
    {"SubstringAbsent", POLE_STRING, QOP_EQUAL, F, "луг", "лес", false},
    {"NotOccursAbsent", POLE_STRING, QOP_NOT_EQUAL, F, "луг", "лес", true},
    {"NotOccursPresent", POLE_STRING, QOP_NOT_EQUAL, F, "ес", "лес", false},
    {"WholeEqual", POLE_STRING, QOP_EQUAL, WHOLE, "лес", "  Лес ", true},
    {"WholeNotOnPart", POLE_STRING, QOP_EQUAL, WHOLE, "ес", "лес", false},
    {"WholeDiffers", POLE_STRING, QOP_NOT_EQUAL, WHOLE, "ес", "лес", true},
    {"WholeCaseSensitive", POLE_STRING, QOP_EQUAL, WHOLE | QPOLE_CASE_SENSITIVE, "лес", "Лес", false},
    // An empty value occurs in no text.
    {"EmptyValueEqualsNothing", POLE_STRING, QOP_EQUAL, F, "", "лес", false},
    {"EmptyValueEqualsNothingEmpty", POLE_STRING, QOP_EQUAL, F, "", "", false},
    {"EmptyValueNotEqualEverything", POLE_STRING, QOP_NOT_EQUAL, F, "", "лес", true},
    {"EmptyValueWholeMatchesEmpty", POLE_STRING, QOP_EQUAL, WHOLE, "  ", "", true},
    // Ordinal CP1251 byte order: "12" < "5", Latin before Cyrillic, "Ё"
    // before "А", a proper prefix smaller.
    {"TextOrdinalLess", POLE_STRING, QOP_LESS, F, "5", "12", true},
    {"TextGreater", POLE_STRING, QOP_GREATER, F, "5", "6", true},
    {"LatinBeforeCyrillic", POLE_STRING, QOP_LESS, F, "а", "z", true},
    {"YoBeforeA", POLE_STRING, QOP_LESS, F, "а", "ёж", true},
    {"YoBeforeACaseSensitive", POLE_STRING, QOP_LESS, CASE, "а", "ёж", true},
    {"PrefixSmaller", POLE_STRING, QOP_LESS, F, "лес", "ле", true},
    {"LessEqualOnEqual", POLE_STRING, QOP_LESS_EQUAL, F, "лес", "ЛЕС", true},
    {"GreaterEqualOnEqual", POLE_STRING, QOP_GREATER_EQUAL, F, "лес", "ЛЕС", true},
    {"GreaterEqualFails", POLE_STRING, QOP_GREATER_EQUAL, F, "луг", "лес", false},
    {"TextOtherOperatorPasses", POLE_STRING, 9, F, "x", "y", true},
    // Numbers: "." decimals, operators compare values.
    {"NumberLess", POLE_NUMBER, QOP_LESS, F, "5", "4.5", true},
    {"NumberLessNegative", POLE_NUMBER, QOP_LESS, F, "5", "-3", true},
    {"NumberLessNotEqual", POLE_NUMBER, QOP_LESS, F, "5", "5", false},
    {"NumberLessNotTwelve", POLE_NUMBER, QOP_LESS, F, "5", "12", false},
    {"NumberEqualOtherForm", POLE_NUMBER, QOP_EQUAL, F, " 5 ", "5.00", true},
    {"NumberNotEqual", POLE_NUMBER, QOP_NOT_EQUAL, F, "5", "5.01", true},
    {"NumberLessEqual", POLE_NUMBER, QOP_LESS_EQUAL, F, "5", "5", true},
    {"NumberGreaterEqual", POLE_NUMBER, QOP_GREATER_EQUAL, F, "5", "4.99", false},
    {"NumberGreater", POLE_NUMBER, QOP_GREATER, F, "1e2", "100.5", true},
    {"ComputedIsNumber", POLE_COMPUTED, QOP_LESS, F, "5", "12", false},
    {"NumberOtherOperatorFails", POLE_NUMBER, 7, F, "5", "5", false},
    // A field without a value satisfies no comparison.
    {"NumberEmptyText", POLE_NUMBER, QOP_NOT_EQUAL, F, "5", " ", false},
    {"DateEmptyText", POLE_DATE, QOP_LESS, F, "01.01.2000", "", false},
    // Dates "dd.mm.yyyy", times and timestamps.
    {"DateLess", POLE_DATE, QOP_LESS, F, "02.03.2020", "01.03.2020", true},
    {"DateLessAcrossYear", POLE_DATE, QOP_LESS, F, "02.03.2020", "31.12.2019", true},
    {"DateEqual", POLE_DATE, QOP_EQUAL, F, "2.3.2020", "02.03.2020", true},
    {"DateGreater", POLE_DATE, QOP_GREATER, F, "02.03.2020", "01.04.2020", true},
    {"TimeLess", POLE_TIME, QOP_LESS, F, "10:30", "09:59:59", true},
    {"TimeEqual", POLE_TIME, QOP_EQUAL, F, "10:30", "10:30:00", true},
    {"TimestampGreaterEqual", POLE_DATETIME, QOP_GREATER_EQUAL, F, "01.01.2020 12:00", "01.01.2020 12:00:01",
     true},
    {"TimestampAfterDate", POLE_DATETIME, QOP_GREATER, F, "01.01.2020", "01.01.2020 00:00:01", true},
    // Conditions that never filter.
    {"SystemFieldPasses", POLE_SYSTEM, QOP_EQUAL, WHOLE, "x", "y", true},
    {"LogicalPasses", POLE_BOOLEAN, QOP_EQUAL, WHOLE, "x", "y", true},
    {"WithoutFilterPasses", POLE_STRING, QOP_EQUAL, QPOLE_ALL_WORD, "x", "y", true},
    {"WithoutFilterNumberPasses", POLE_NUMBER, QOP_EQUAL, 0, "5", "не число", true},
};

TEST(TQPole, ConditionTable)
{
    // The row's name goes into the trace, because a failed expectation in a shared loop would
    // otherwise not tell which row it came from.
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.Name);
        TDBPole field;
        field.Kind = c.Kind;
        TQPole condition;
        condition.SetField(&field);
        condition.Operator = c.Operator;
        condition.Options = c.Options;
        condition.SetValue(c.Value);
        // Value, field and options are all in place before this call, since the field's kind and
        // the filter option decide whether and how the value is converted.
        condition.Prepare();
        EXPECT_EQ(condition.Test(c.Text), c.Expected);
    }
}

TEST(TQPole, NewConditionDefaults)
{
    TQPole condition;
    EXPECT_EQ(condition.ColumnName, "");
    EXPECT_EQ(condition.Field(), nullptr);
    EXPECT_EQ(condition.SortOrder, QSORT_NONE);
    EXPECT_EQ(condition.Operator, QOP_EQUAL);
    EXPECT_EQ(condition.Value(), "");
    EXPECT_EQ(condition.Options, 0u);
    // With no field the condition never filters.
    condition.Options = QPOLE_FILTER | QPOLE_ALL_WORD;
    condition.SetValue("x");
    // "x" and "y" differ as whole strings, so a true result can only mean that nothing was
    // compared.
    EXPECT_TRUE(condition.Test("y"));
}

// The test compares against an upper-cased copy: the value stays as typed,
// so a later case-sensitive test finds exactly what the user typed.
TEST(TQPole, ValueStaysAsTyped)
{
    TDBPole field;
    field.Kind = POLE_STRING;
    TQPole condition;
    condition.SetField(&field);
    condition.Options = QPOLE_FILTER;
    condition.SetValue("  Лес ");
    condition.Prepare();
    // The value was given as "  Лес ": the blanks are cut when it is set, and the letters match
    // only because case is ignored at this point.
    EXPECT_TRUE(condition.Test("ЛЕС"));
    EXPECT_EQ(condition.Value(), "Лес");

    // No Prepare follows the switch, so Test itself has to take account of the new option. If the
    // stored value had been upper-cased for the first test, "ЛЕС" would match here and "Лес" would
    // not.
    condition.SetCaseSensitive(true);
    EXPECT_FALSE(condition.Test("ЛЕС"));
    EXPECT_TRUE(condition.Test("Лес"));
    EXPECT_EQ(condition.Value(), "Лес");

    MemoryStream stream;
    condition.SaveToStream(stream);
    // Byte 33 of the record is the value's length, after 31 bytes of column name and one each for
    // sort and operator. The three CP1251 letters follow in their typed case.
    EXPECT_EQ(stream.Bytes().substr(33, 4), HexBytes("03 cb e5 f1"));
}

// A changed value or field is prepared again before the next test.
TEST(TQPole, ChangesPrepareAgain)
{
    TDBPole field;
    field.Kind = POLE_STRING;
    TQPole condition;
    condition.SetField(&field);
    condition.Options = QPOLE_FILTER;
    condition.Operator = QOP_LESS;
    condition.SetValue("5");
    condition.Prepare();
    EXPECT_TRUE(condition.Test("12"));
    // The kind is changed on the field directly and the condition gets no call, so Test must
    // notice it by itself. As strings "12" is below "5"; as numbers 12 < 5 is false.
    field.Kind = POLE_NUMBER;
    EXPECT_FALSE(condition.Test("12"));
    condition.SetValue("20");
    // 12 < 20 holds, while a leftover 5 from the earlier preparation would still give false.
    EXPECT_TRUE(condition.Test("12"));
}

// The value is cut to 250 characters, counted as characters, not bytes.
TEST(TQPole, ValueCutToCapacity)
{
    TQPole condition;
    std::string longValue;
    for (int i = 0; i < 260; ++i)
        longValue += "ж";
    condition.SetValue(longValue);
    // "ж" takes two bytes in UTF-8, so the 250 characters kept of the 260 are 500 bytes in memory.
    // Cutting by bytes would keep only half as many letters.
    EXPECT_EQ(condition.Value().size(), 500u);
    MemoryStream stream;
    condition.SaveToStream(stream);
    ASSERT_EQ(stream.Bytes().size(), TQPole::STORED_SIZE);
    // In the record the same letters take one byte each, so 250 is both the character count and
    // the stored length, and it fits the single length byte.
    EXPECT_EQ(uint8_t(stream.Bytes()[33]), 250);
}

// Values and texts that do not convert raise the conversion error: the
// value when prepared, a field text when tested. The decimal comma, other
// date forms and impossible dates are not numbers or dates, whatever the
// user's locale says.
TEST(TQPole, BadNumbersAndDatesRaise)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The text returned by setlocale may be overwritten by the next call, so it is copied before
    // the locale changes.
    const std::string saved = old ? old : "C";
    // This locale writes decimals with a comma. A conversion that followed the locale would accept
    // "4,5" and stop at the point in "4.5".
    std::setlocale(LC_ALL, "ru_RU.UTF-8"); // where installed; ignored otherwise

    struct Bad {
        uint8_t Kind;
        const char* Value;
    };
    for (const Bad& bad : {Bad{POLE_NUMBER, "4,5"}, Bad{POLE_NUMBER, "пять"}, Bad{POLE_NUMBER, ""},
                           Bad{POLE_COMPUTED, "1 000"}, Bad{POLE_DATE, "2020-03-02"}, Bad{POLE_DATE, "31.02.2020"},
                           Bad{POLE_DATE, "01.01.2020x"}, Bad{POLE_TIME, "25:00"}, Bad{POLE_DATETIME, "01.01.2020 1"},
                           Bad{POLE_DATE, ""}}) {
        SCOPED_TRACE(std::string(bad.Value));
        TDBPole field;
        field.Kind = bad.Kind;
        TQPole condition;
        condition.SetField(&field);
        condition.Options = QPOLE_FILTER;
        condition.SetValue(bad.Value);
        EXPECT_THROW(condition.Prepare(), EConvertError);
        // The failed Prepare must not leave the condition looking ready: Test meets the same bad
        // value and raises again, although its own text "1" is harmless for the number kinds.
        EXPECT_THROW(condition.Test("1"), EConvertError);
        // A value that does not convert is still kept as typed.
        EXPECT_EQ(condition.Value(), bad.Value);
        // Taken only for its column, the condition compares nothing, so its
        // value is never converted.
        condition.Options = 0;
        EXPECT_NO_THROW(condition.Prepare());
        EXPECT_TRUE(condition.Test("1"));
        // Filtering is switched on again, as the checks below need Test to convert the field text.
        condition.Options = QPOLE_FILTER;

        // The value is now one that converts, so an error raised below can come only from the text
        // under test.
        condition.SetValue(bad.Kind == POLE_NUMBER || bad.Kind == POLE_COMPUTED ? "4.5" : "01.01.2020 10:00");
        condition.Prepare();
        // Empty is treated differently on the two sides: as a value it raises, as a field text it
        // just satisfies no comparison. The empty rows are therefore left out here.
        if (*bad.Value) {
            EXPECT_THROW(condition.Test(bad.Value), EConvertError);
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(TQPole, ParsedValues)
{
    TDBPole field;
    field.Kind = POLE_NUMBER;
    TQPole condition;
    condition.SetField(&field);
    condition.Options = QPOLE_FILTER;
    condition.SetValue(" -1.25e1 ");
    condition.Prepare();
    // The blanks around the number are ignored and the exponent is accepted: -1.25e1 is -12.5.
    EXPECT_DOUBLE_EQ(condition.Number(), -12.5);
    field.Kind = POLE_DATETIME;
    condition.SetValue("02.01.1900 06:00");
    condition.Prepare();
    // Dates are day counts from 30.12.1899 with the time as a fraction: 02.01.1900 is day 3, and
    // 06:00 is a quarter of a day.
    EXPECT_DOUBLE_EQ(condition.Date(), 3.25);
    condition.SetValue("31.12.99");
    condition.Prepare();
    // A two-digit year is accepted, and 99 is read as 2099, not 1999.
    EXPECT_DOUBLE_EQ(condition.Date(), EncodeDate(2099, 12, 31));
}

// --- the query ------------------------------------------------------------------

TEST(TQStruct, NewQuery)
{
    TQStruct query;
    EXPECT_EQ(query.ListCode(), 0x1100);
    EXPECT_EQ(query.Name(), "");
    EXPECT_EQ(query.DataFileName(), "");
    EXPECT_EQ(query.GetOptions(), QUERY_IGNORE_EMPTY);
    EXPECT_TRUE(query.GetIgnoreEmpty());
    EXPECT_FALSE(query.GetInContour());
    EXPECT_EQ(query.ConditionCount(), 0);
    EXPECT_EQ(query.GetDataBaseSet(), nullptr);
    // An empty string is stored as length 1 and a lone zero byte, so the header is 5 + 5 + 4 = 14
    // bytes, the 0e here. The options value 1 and a zero condition count follow the two strings.
    EXPECT_EQ(ToHex(Saved(query)), "00 11 0e 00 00 00 01 00 00 00 00 01 00 00 00 00 01 00 00 00 00 00 00 00");
}

TEST(TQStruct, OptionsAndModified)
{
    TQStruct query;
    query.SetOptions(QUERY_IGNORE_EMPTY | QUERY_RESERVED);
    // Setting the options has already touched the query, so the mark is cleared to show that
    // SetInContour sets it on its own.
    query.ClearModified();
    query.SetInContour(true);
    EXPECT_TRUE(query.Modified());
    EXPECT_EQ(query.GetOptions(), QUERY_IGNORE_EMPTY | QUERY_IN_CONTOUR | QUERY_RESERVED);
    query.SetInContour(false);
    query.SetIgnoreEmpty(false);
    // The two switches clear only their own bits, so the reserved bit survives.
    EXPECT_EQ(query.GetOptions(), QUERY_RESERVED);
    query.ClearModified();
    query.SetDataBaseSet(nullptr);
    // Giving the query a set, even none, also drops the reserved bit, and this counts as a
    // modification.
    EXPECT_EQ(query.GetOptions(), 0u);
    EXPECT_TRUE(query.Modified());
}

TEST(TQStruct, SavesHandMadeBytes)
{
    TQStruct query;
    query.SetName("Лес");
    query.SetDataFileName("p.dbf");
    query.SetInContour(true);
    auto condition = std::make_unique<TQPole>();
    condition->ColumnName = "AREA";
    condition->SortOrder = QSORT_ASCENDING;
    condition->Operator = QOP_GREATER_EQUAL;
    condition->SetValue("ab");
    condition->Options = QPOLE_FILTER | QPOLE_ALL_WORD;
    // The query takes ownership and the local pointer is empty afterwards, so the condition is
    // filled in before it is handed over.
    query.AddCondition(std::move(condition));
    EXPECT_EQ(query.HeaderSize(), 22);
    // Compared as hex text, so a mismatch shows readable bytes.
    EXPECT_EQ(ToHex(Saved(query)), ToHex(QueryFile('\0')));
}

// Characters after a string's length are not significant; saving again
// writes zeros there.
TEST(TQStruct, LoadsHandMadeBytes)
{
    TempDir dir;
    WriteFileBytes(dir.File("q.qry"), QueryFile('x'));
    TQStruct query;
    query.LoadFromFile(dir.File("q.qry"));
    EXPECT_EQ(query.Name(), "Лес");
    EXPECT_EQ(query.DataFileName(), "p.dbf");
    EXPECT_EQ(query.GetOptions(), 3u);
    ASSERT_EQ(query.ConditionCount(), 1);
    const TQPole* condition = query.GetCondition(0);
    EXPECT_EQ(condition->ColumnName, "AREA");
    EXPECT_EQ(condition->SortOrder, QSORT_ASCENDING);
    EXPECT_EQ(condition->Operator, QOP_GREATER_EQUAL);
    EXPECT_EQ(condition->Value(), "ab");
    EXPECT_EQ(condition->Options, QPOLE_FILTER | QPOLE_ALL_WORD);
    // The record holds a column name, not a field, so a condition loaded without its set has none.
    EXPECT_EQ(condition->Field(), nullptr);
    // Loading fills the same members as the setters do but must leave the query unmodified.
    EXPECT_FALSE(query.GetModified());

    query.SaveToFile(dir.File("again.qry"));
    EXPECT_EQ(ToHex(ReadFileBytes(dir.File("again.qry"))), ToHex(QueryFile('\0')));
}

TEST(TQStruct, DamagedFilesRaiseLoadErrors)
{
    const std::string good = QueryFile('\0');
    {
        std::string other = good;
        // Byte 1 is the high byte of the list code, so the stream now claims 0x1200 while the rest
        // stays valid.
        other[1] = 0x12;
        MemoryStream stream(other);
        TQStruct query;
        query.SetName("kept");
        try {
            query.LoadFromStream(stream);
            FAIL() << "another list code loaded";
        } catch (const EListStreamLoad& e) {
            EXPECT_EQ(e.Code(), 1);
        }
        // The code is checked before the query's own data is replaced, so a refused stream leaves
        // the old name in place.
        EXPECT_EQ(query.Name(), "kept");
    }
    // The cuts fall inside the list code, right after the length of the name, eight bytes into the
    // condition record, and one byte before the end. In the last case nearly the whole record is
    // there, yet the partly read condition must not stay in the query.
    for (size_t cut : {size_t(1), size_t(10), size_t(40), good.size() - 1}) {
        SCOPED_TRACE(cut);
        MemoryStream stream(std::string_view(good).substr(0, cut));
        TQStruct query;
        EXPECT_THROW(query.LoadFromStream(stream), Exception);
        EXPECT_EQ(query.ConditionCount(), 0);
    }
    {
        // A count far beyond the bytes there ends in a read error.
        std::string huge = good;
        // Offset 28 holds the condition count, which becomes 2147483647 with only one record
        // behind it. Loading has to run out of bytes and raise the read error, not fail earlier by
        // reserving room for the claimed count.
        huge.replace(28, 4, HexBytes("ff ff ff 7f"));
        MemoryStream stream(huge);
        TQStruct query;
        EXPECT_THROW(query.LoadFromStream(stream), EReadError);
    }
}

// The query holds its set by data file name and finds it again each time:
// a set freed with its last map is never reached, and conditions lose
// fields that are gone.
TEST(TQStruct, FindsItsSetAgainByDataFileName)
{
    TempDir dir;
    TQStruct query;
    auto kind = std::make_unique<TQPole>();
    kind->ColumnName = "KIND";
    auto gone = std::make_unique<TQPole>();
    gone->ColumnName = "GONE";
    query.AddCondition(std::move(kind));
    query.AddCondition(std::move(gone));
    {
        // The inner block limits the life of the tables, so the checks after it run when this set
        // is gone.
        OpenParcels parcels(dir.Path(), TABLE_KIND_DBASE);
        query.SetDataBaseSet(parcels.Set);
        EXPECT_EQ(query.DataFileName(), parcels.Set->DataFileName());
        EXPECT_EQ(query.GetDataBaseSet(), parcels.Set);
        EXPECT_EQ(query.GetCondition(0)->Field(), parcels.Set->FindFieldByColumnName("KIND"));
        EXPECT_NE(query.GetCondition(0)->Field(), nullptr);
        EXPECT_EQ(query.GetCondition(1)->Field(), nullptr);

        // This query was never given a set. It finds the same one purely from the data file name
        // in the saved bytes, and its conditions get their fields through that.
        TQStruct loaded;
        MemoryStream stream(Saved(query));
        loaded.LoadFromStream(stream);
        EXPECT_EQ(loaded.GetDataBaseSet(), parcels.Set);
        EXPECT_NE(loaded.GetCondition(0)->Field(), nullptr);
    }
    TDBSetList empty;
    // A valid but empty list stands for a program in which no table is open.
    Switches().TableSets = &empty;
    EXPECT_EQ(query.GetDataBaseSet(), nullptr);
    EXPECT_EQ(query.GetCondition(0)->Field(), nullptr);
    // The name outlives the set, which is what lets a later lookup succeed if the table is opened
    // again.
    EXPECT_FALSE(query.DataFileName().empty());
    // No list at all must also give no set. The reset is needed in any case, because the list is a
    // local variable and the pointer would outlive it.
    Switches().TableSets = nullptr;
    EXPECT_EQ(query.GetDataBaseSet(), nullptr);
}

// The conditions over a real table of each kind: "AREA" above 20 and "KIND"
// containing "л"; the record without values passes no number comparison.
class QueryOverTable : public testing::TestWithParam<uint8_t> {};

TEST_P(QueryOverTable, SelectsRecords)
{
    TempDir dir;
    OpenParcels parcels(dir.Path(), GetParam());
    TQStruct query;
    query.SetDataBaseSet(parcels.Set);
    auto area = std::make_unique<TQPole>();
    area->ColumnName = "AREA";
    area->Operator = QOP_GREATER;
    area->Options = QPOLE_FILTER;
    area->SetValue("20");
    auto kind = std::make_unique<TQPole>();
    kind->ColumnName = "KIND";
    kind->Options = QPOLE_FILTER;
    // The operator stays at its default, QOP_EQUAL, which without QPOLE_ALL_WORD means "contains".
    // The capital letter matches "луг" because case sensitivity is not asked for.
    kind->SetValue("Л");
    query.AddCondition(std::move(area));
    query.AddCondition(std::move(kind));
    // Both conditions were added after the set was given, so this call has to provide their fields
    // as well as convert their values. The loop below passes those fields straight to the set.
    TDataBaseSet* set = query.PrepareConditions();
    ASSERT_EQ(set, parcels.Set);

    set->First();
    const int32_t count = set->GetRecordCount();
    ASSERT_EQ(count, 4);
    std::vector<std::string> selected;
    // Record numbers start at 1 and the last one equals the count.
    for (int32_t recNo = 1; recNo <= count; ++recNo) {
        set->GotoRecord(recNo);
        bool holds = true;
        for (int i = 0; i < query.ConditionCount(); ++i) {
            TQPole* condition = query.GetCondition(i);
            // Conditions are joined by "and". Once one fails, the short circuit skips reading and
            // testing the remaining fields of that record.
            holds = holds && condition->Test(set->GetFieldText(condition->Field()));
        }
        if (holds)
            selected.push_back(set->GetFieldTextByName("KIND"));
    }
    EXPECT_EQ(selected, std::vector<std::string>{"луг"});
}

// The same test runs once for each table kind, so the three must give the same field texts for
// these records. The kind's name becomes part of the test name and shows which one failed.
INSTANTIATE_TEST_SUITE_P(Kinds, QueryOverTable, testing::Values(TABLE_KIND_OWN, TABLE_KIND_DBASE, TABLE_KIND_PARADOX),
                         [](const testing::TestParamInfo<uint8_t>& info) { return TableKindName(info.param); });

} // namespace

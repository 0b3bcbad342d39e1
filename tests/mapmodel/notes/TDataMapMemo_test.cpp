/*
 * Checks the notes table behind a map, from its creation to the lookup of notes in a window. Notes
 * go in through AppendNote and come back by moving the table's current record or by QueryWindow,
 * which works on the file and fills a list of points. The table's state matters: creation leaves
 * it inactive, appending activates it, and CloseTables ends that. The last part reads the file
 * with pxlib, so that the format is not judged by the program's own reader alone.
 */
#include "mapmodel/notes/TDataMapMemo.h"

#include "platform/core/CodePage.h"
#include "platform/files/FileSystem.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// 17.12.2026 14:05:33.250, with milliseconds that a text form would lose.
const TDateTime WRITTEN = EncodeDate(2026, 12, 17) + EncodeTime(14, 5, 33, 250);

TMemoData Note(double x, double y, const std::string& who = "Иванов", const std::string& type = "Замечание")
{
    TMemoData note;
    note.X = x;
    note.Y = y;
    note.Who = who;
    note.DateIn = WRITTEN;
    note.Whu = "Петрову";
    note.Type = type;
    // Last-change fields the append must not take.
    note.WhoEdit = "Сидоров";
    // Three days later than the entry date, so a wrongly stored value could not pass for DateIn.
    note.DateEdit = WRITTEN + 3;
    return note;
}

// The order of the members matters: Name is built from Dir, and Data is destroyed before the
// folder that holds its files.
struct NotesFixture {
    NotesFixture() { Data.CreateTable(Name); }
    TempDir Dir;
    std::string Name = Dir.File("notes.db");
    TDataMapMemo Data;
};

// Repeats a whole string, since a Cyrillic letter is two bytes in UTF-8 and the fill constructor
// of std::string takes a single char.
std::string Repeat(const std::string& text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

// Keeps the list's order, so comparing the result also checks the order in which the notes were
// found.
std::vector<std::pair<double, double>> Places(const TMemoPointList& list)
{
    std::vector<std::pair<double, double>> places;
    for (const auto& p : list) {
        EXPECT_EQ(p->Tag, 0);
        places.emplace_back(p->X, p->Y);
    }
    return places;
}

} // namespace

TEST(TDataMapMemo, CreatedTableHasTheNotesFieldsAndStaysInactive)
{
    NotesFixture f;
    EXPECT_FALSE(f.Data.TableMapMemo().Active());
    EXPECT_EQ(f.Data.DatabaseName(), f.Dir.Path() + "/");
    EXPECT_EQ(f.Data.TableName(), "notes.db");
    EXPECT_EQ(f.Data.QueryDatabaseName(), f.Data.DatabaseName());
    EXPECT_TRUE(FileExists(f.Dir.File("notes.mb")));
    EXPECT_TRUE(FileExists(f.Dir.File("notes.px")));
    EXPECT_EQ(f.Data.dsMapMemo().GetDataSet(), &f.Data.TableMapMemo());

    // The structure is read through a table object of its own, because the one in Data is still
    // inactive.
    ParadoxTable t(f.Name);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(t.KeyFieldCount(), 1);
    const struct {
        const char* Name;
        FieldKind Kind;
        int Size;
    } expected[] = {{"No", FieldKind::AutoInc, 4},      {"x", FieldKind::Float, 8},
                    {"y", FieldKind::Float, 8},         {"Who", FieldKind::String, 12},
                    {"DateIn", FieldKind::DateTime, 8}, {"Whu", FieldKind::String, 40},
                    {"WhoEdit", FieldKind::String, 12}, {"DateEdit", FieldKind::DateTime, 8},
                    {"Type", FieldKind::String, 40},    {"Memo", FieldKind::Memo, 40}};
    ASSERT_EQ(t.FieldCount(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.Field(i).Name, expected[i].Name);
        EXPECT_EQ(t.Field(i).Kind, expected[i].Kind);
        EXPECT_EQ(t.Field(i).Size, expected[i].Size);
    }
}

TEST(TDataMapMemo, CreateReplacesATableOfTheSameName)
{
    NotesFixture f;
    // The append opens the table, so the next call has to replace one that is in use.
    f.Data.AppendNote(Note(1, 2));
    f.Data.CreateTable(f.Name);
    EXPECT_FALSE(f.Data.TableMapMemo().Active());
    f.Data.OpenTable(f.Name);
    EXPECT_EQ(f.Data.TableMapMemo().RecordCount(), 0);
}

TEST(TDataMapMemo, AppendedNoteTakesAuthorAndDateAsItsLastChange)
{
    NotesFixture f;
    f.Data.AppendNote(Note(6000.125, 3000.5));
    f.Data.AppendNote(Note(10, 20, "Б"));
    TableDataSet& t = f.Data.TableMapMemo();
    EXPECT_TRUE(t.Active());
    ASSERT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.RecNo(), 2); // the dataset stands on the note added

    TMemoData read;
    f.Data.First(read);
    EXPECT_EQ(t.FieldByName("No").AsText(), "1");
    EXPECT_EQ(t.FieldByName("Memo").AsText(), "");
    EXPECT_EQ(read.X, 6000.125);
    EXPECT_EQ(read.Y, 3000.5);
    EXPECT_EQ(read.Who, "Иванов");
    EXPECT_EQ(read.WhoEdit, "Иванов");
    EXPECT_EQ(read.Whu, "Петрову");
    EXPECT_EQ(read.Type, "Замечание");
    // A TDateTime counts days, and a day has 86400000 milliseconds, so the tolerance is half a
    // millisecond.
    EXPECT_NEAR(read.DateIn, WRITTEN, 0.5 / 86400000.0);
    EXPECT_EQ(read.DateEdit, read.DateIn);
    // The text form drops the 250 milliseconds, which is why the value itself is compared above.
    EXPECT_EQ(t.FieldByName("DateIn").AsText(), "17.12.2026 14:05:33");

    f.Data.Next(read);
    EXPECT_EQ(t.FieldByName("No").AsText(), "2");
    EXPECT_EQ(read.WhoEdit, "Б");
}

TEST(TDataMapMemo, TextsLongerThanTheirFieldsAreCut)
{
    NotesFixture f;
    // The author has 19 letters and the field holds 12. Those 12 letters take 24 bytes in UTF-8,
    // so a cut by UTF-8 length would leave just six.
    TMemoData note = Note(0, 0, "Константинопольский", std::string(45, 'T'));
    note.Whu = Repeat("Ж", 41);
    f.Data.AppendNote(note);
    TMemoData read;
    // The append leaves the table on the new record, so the note can be read without moving first.
    f.Data.ReadNote(read);
    // Capacities count characters of the table's single-byte code page.
    EXPECT_EQ(read.Who, "Константиноп");
    EXPECT_EQ(read.WhoEdit, read.Who);
    EXPECT_EQ(read.Type, std::string(40, 'T'));
    EXPECT_EQ(read.Whu, Repeat("Ж", 40));
}

TEST(TDataMapMemo, ReadNoteOnAnInactiveTableLeavesTheNote)
{
    NotesFixture f;
    TMemoData note = Note(5, 6);
    TMemoData before = note;
    // The table was created but not opened. The call returns without an error and leaves the
    // last-change fields alone too.
    f.Data.ReadNote(note);
    EXPECT_EQ(note.X, before.X);
    EXPECT_EQ(note.Who, before.Who);
    EXPECT_EQ(note.WhoEdit, before.WhoEdit);
    EXPECT_EQ(note.DateEdit, before.DateEdit);
}

TEST(TDataMapMemo, NotesTableOpensWhateverItsFileIsCalled)
{
    // The engine is not chosen by the extension: a layer may name its notes
    // file otherwise.
    TempDir dir;
    TDataMapMemo data;
    const std::string name = dir.File("notes.mem");
    data.CreateTable(name);
    data.AppendNote(Note(7, 8));
    data.CloseTables();
    data.OpenTable(name);
    TMemoData note;
    data.First(note);
    EXPECT_EQ(note.X, 7);
    EXPECT_EQ(note.Y, 8);
}

TEST(TDataMapMemo, MovingStopsAtEitherEndOfTheTable)
{
    NotesFixture f;
    for (int i = 1; i <= 3; ++i)
        f.Data.AppendNote(Note(i, i * 10));
    TMemoData note;
    f.Data.First(note);
    EXPECT_EQ(note.X, 1);
    // At the first record Prior stays there and reads the same note again.
    f.Data.Prior(note);
    EXPECT_EQ(note.X, 1);
    EXPECT_EQ(f.Data.TableMapMemo().RecNo(), 1);
    f.Data.Last(note);
    EXPECT_EQ(note.X, 3);
    f.Data.Next(note);
    EXPECT_EQ(note.X, 3);
    EXPECT_EQ(f.Data.TableMapMemo().RecNo(), 3);
    // One step back from the end gives the second note, Y = 20, so the Next before it did not
    // leave the position beyond the last record.
    f.Data.Prior(note);
    EXPECT_EQ(note.Y, 20);

    f.Data.CloseTables();
    // Moving needs an open table and raises an error, while ReadNote on an inactive one returns
    // quietly.
    EXPECT_THROW(f.Data.Next(note), EDatabaseError);
}

TEST(TDataMapMemo, MemoWrittenThroughTheTableReadsBackAfterReopening)
{
    NotesFixture f;
    f.Data.AppendNote(Note(1, 1));
    f.Data.AppendNote(Note(2, 2));
    // The short text has 25 characters and fits the 40 bytes inside the record. The long one has
    // 3006 and does not, so both ways of storing a memo are used.
    const std::string shortMemo = "Проверить границу участка";
    const std::string longMemo = Repeat("ё", 3000) + " конец";
    TableDataSet& t = f.Data.TableMapMemo();
    t.First();
    t.Edit();
    t.FieldByName("Memo").SetAsText(shortMemo);
    t.Next(); // posts the first record
    // Moving on ended the edit of the first record, so the second needs an Edit of its own.
    t.Edit();
    t.FieldByName("Memo").SetAsText(longMemo);
    t.Post();
    // Closing and reopening makes the texts come from the files and not from the open dataset.
    f.Data.CloseTables();

    f.Data.OpenTable(f.Name);
    t.First();
    EXPECT_EQ(t.FieldByName("Memo").AsText(), shortMemo);
    t.Next();
    EXPECT_EQ(t.FieldByName("Memo").AsText(), longMemo);
}

TEST(TDataMapMemo, WindowLookupTakesBoundsToTwoDecimals)
{
    NotesFixture f;
    const std::pair<double, double> notes[] = {
        {150, 100},     // inside
        {100, 50},      // on the bottom-left corner
        {200, 150},     // on the top-right corner
        {200.004, 100}, // above
        {150, 49.996},  // left of the view
        {150, 50.001},
        {99, 100},
        {150, 151},
    };
    // The notes are added in the order listed, and the results below are expected in that same
    // order.
    for (auto [x, y] : notes)
        f.Data.AppendNote(Note(x, y));
    using Places_t = std::vector<std::pair<double, double>>;
    TMemoPointList list;
    list.push_back(std::make_unique<TMemoPoint>(1, 1)); // the lookup empties the list first
    // View X 100..200, Y 50..150: the borders are inclusive.
    f.Data.QueryWindow(TRectDouble{200, 100, 150, 50}, list);
    // The rectangle is given as largest X, smallest X, largest Y, smallest Y. X = 200.004 lies
    // above 200.00 and Y = 49.996 below 50.00, so both are left out, while 50.001 is in.
    EXPECT_EQ(Places(list), (Places_t{{150, 100}, {100, 50}, {200, 150}, {150, 50.001}}));

    // View X 100.006..199.996, Y 50.003..150.004, written as 100.01, 200.00,
    // 50.00 and 150.00: notes up to 0.005 outside are fetched, and one 0.006
    // outside is not.
    f.Data.QueryWindow(TRectDouble{199.996, 100.006, 150.004, 50.003}, list);
    // Now (100, 50) drops out because 100 is less than 100.01. (200, 150) stays although the view
    // ends at X = 199.996, and so does Y = 50.001 although it begins at 50.003.
    EXPECT_EQ(Places(list), (Places_t{{150, 100}, {200, 150}, {150, 50.001}}));
    EXPECT_FALSE(f.Data.QueryMapMemo().Active());
}

TEST(TDataMapMemo, WindowLookupReadsTheFileWhateverTheTableState)
{
    NotesFixture f;
    TMemoPointList list;
    f.Data.QueryWindow(TRectDouble{1e6, -1e6, 1e6, -1e6}, list);
    EXPECT_TRUE(list.empty()); // a new, still inactive table

    f.Data.AppendNote(Note(5, 5));
    f.Data.QueryWindow(TRectDouble{10, 0, 10, 0}, list); // the table is active now
    EXPECT_EQ(list.size(), 1u);
    // The lookup must find the note with the table closed as well, so it cannot depend on the
    // table's current record.
    f.Data.CloseTables();
    f.Data.QueryWindow(TRectDouble{10, 0, 10, 0}, list);
    EXPECT_EQ(list.size(), 1u);
    f.Data.QueryWindow(TRectDouble{100, 50, 100, 50}, list); // a view without notes
    EXPECT_TRUE(list.empty());
}

TEST(TDataMapMemo, TableWithAQuoteInItsNameIsLookedUp)
{
    TempDir dir;
    TDataMapMemo data;
    // The name has both kinds of quotation mark, so whichever of them encloses it in the query
    // text also occurs within it.
    const std::string name = dir.File("it's \"notes\".db");
    data.CreateTable(name);
    data.AppendNote(Note(3, 4));
    EXPECT_EQ(data.TableName(), "it's \"notes\".db");
    TMemoPointList list;
    data.QueryWindow(TRectDouble{10, 0, 10, 0}, list);
    EXPECT_EQ(Places(list), (std::vector<std::pair<double, double>>{{3, 4}}));
}

TEST(TDataMapMemo, TableOfAnotherStructureIsAnError)
{
    TempDir dir;
    const std::string name = dir.File("other.db");
    // This table has a number but no coordinates or author. Opening it succeeds; the error comes
    // when the note fields are asked for.
    ParadoxTable::Create(name, {{"No", FieldKind::AutoInc, 0, 0}, {"Name", FieldKind::String, 10, 0}}, 1);
    TDataMapMemo data;
    data.OpenTable(name);
    TMemoPointList list;
    EXPECT_THROW(data.QueryWindow(TRectDouble{10, 0, 10, 0}, list), ETableError);
    // The failed lookup must not leave the query open.
    EXPECT_FALSE(data.QueryMapMemo().Active());
    TMemoData note;
    EXPECT_THROW(data.ReadNote(note), ETableError);
}

#ifdef VORLAN_HAVE_PXLIB

#include "tests/platform/db/PxDoc.h"

// pxlib's memo file reader crashes (on its own files too), so the memo is
// checked where pxlib reads it from the record: a text of up to 40 bytes.
TEST(TDataMapMemo, PxlibReadsTheNotesTable)
{
    NotesFixture f;
    f.Data.AppendNote(Note(6000.125, -3000.5, "Иванов"));
    f.Data.AppendNote(Note(1, 2, "Б"));
    TableDataSet& t = f.Data.TableMapMemo();
    t.First();
    t.Edit();
    t.FieldByName("Memo").SetAsText("Проверить границу участка");
    t.Post();
    f.Data.CloseTables();

    PxDoc px;
    ASSERT_EQ(PX_open_file(px.Doc, f.Name.c_str()), 0);
    ASSERT_EQ(PX_get_num_records(px.Doc), 2);
    EXPECT_EQ(px.Doc->px_head->px_primarykeyfields, 1);
    // Two notes were appended, and the header holds the last number given.
    EXPECT_EQ(px.Doc->px_head->px_autoinc, 2);
    const struct {
        const char* Name;
        char Type;
        // Lengths as pxlib reports them. They match the sizes in the structure test except for the
        // memo, where 40 bytes of text are followed by a 10-byte reference, 50 in all.
        int Length;
    } fields[] = {{"No", pxfAutoInc, 4},    {"x", pxfNumber, 8},     {"y", pxfNumber, 8},
                  {"Who", pxfAlpha, 12},    {"DateIn", pxfTimestamp, 8}, {"Whu", pxfAlpha, 40},
                  {"WhoEdit", pxfAlpha, 12}, {"DateEdit", pxfTimestamp, 8}, {"Type", pxfAlpha, 40},
                  {"Memo", pxfMemoBLOb, 50}};
    ASSERT_EQ(PX_get_num_fields(px.Doc), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        pxfield_t* field = PX_get_field(px.Doc, i);
        EXPECT_STREQ(field->px_fname, fields[i].Name);
        EXPECT_EQ(field->px_ftype, fields[i].Type);
        EXPECT_EQ(field->px_flen, fields[i].Length);
    }

    std::vector<char> rec(size_t(PX_get_recordsize(px.Doc)));
    ASSERT_NE(PX_get_record(px.Doc, 0, rec.data()), nullptr);
    // The offsets below are sums of the field lengths before them: x at 4, y at 12, Who at 20,
    // DateIn at 32. Memo is at 4 + 8 + 8 + 12 + 8 + 40 + 12 + 8 + 40 = 140. A change of the
    // table's structure moves them.
    char* p = rec.data();
    long number = 0;
    double value = 0;
    char* text = nullptr;
    EXPECT_EQ(PX_get_data_long(px.Doc, p, 4, &number), 1);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(PX_get_data_double(px.Doc, p + 4, 8, &value), 1);
    EXPECT_EQ(value, 6000.125);
    EXPECT_EQ(PX_get_data_double(px.Doc, p + 12, 8, &value), 1);
    EXPECT_EQ(value, -3000.5);
    ASSERT_EQ(PX_get_data_alpha(px.Doc, p + 20, 12, &text), 1);
    EXPECT_EQ(std::string(text), Utf8ToBytes("Иванов", CodePage::Ansi));
    // pxlib allocated the text, so it is released with the document's own free function.
    px.Doc->free(px.Doc, text);
    // Milliseconds from 01.01.0001 with one day added, as the format counts.
    const double stamp = (WRITTEN + 693594) * 86400000.0;
    EXPECT_EQ(PX_get_data_double(px.Doc, p + 32, 8, &value), 1);
    EXPECT_NEAR(value, stamp, 0.5);
    // The stored value is a whole number of milliseconds, without the fraction that the conversion
    // from days may leave.
    EXPECT_EQ(value, std::nearbyint(value));
    int mod = 0, size = 0;
    ASSERT_EQ(PX_get_data_blob(px.Doc, p + 140, 50, &mod, &size, &text), 1);
    // The length comes from pxlib, since the memo's bytes need not end with a zero.
    EXPECT_EQ(std::string(text, size_t(size)), Utf8ToBytes("Проверить границу участка", CodePage::Ansi));
    px.Doc->free(px.Doc, text);

    ASSERT_NE(PX_get_record(px.Doc, 1, rec.data()), nullptr);
    EXPECT_EQ(PX_get_data_long(px.Doc, rec.data(), 4, &number), 1);
    EXPECT_EQ(number, 2);

    PxDoc index;
    ASSERT_EQ(PX_open_file(index.Doc, f.Dir.File("notes.px").c_str()), 0);
    ASSERT_EQ(PX_read_primary_index(index.Doc), 0);
    // Both records fit one data block, so the index has a single entry and that entry counts two
    // records.
    ASSERT_EQ(index.Doc->px_datalen, 1);
    auto* entries = static_cast<pxpindex_t*>(index.Doc->px_data);
    EXPECT_EQ(entries[0].numrecords, 2);
    index.Doc->free(index.Doc, entries[0].data);
}

#else

TEST(TDataMapMemo, PxlibIsInstalled)
{
    // Without pxlib the cross-check shows up as a failed test and does not silently disappear from
    // the run.
    FAIL() << "pxlib-dev (pkg-config pxlib) is needed for the notes table cross-check";
}

#endif


// Creating and converting linked tables of the three kinds: the decision,
// the records and values kept, untouched columns and Paradox keys kept,
// backups, and every failure leaving the folder byte for byte. Converted
// dBASE and own-format files are read back with dbfread, Paradox files with
// pxlib.

#include "database/query/TableConversion.h"

#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TDataFile.h"
#include "platform/core/CodePage.h"
#include "platform/db/ParadoxTable.h"
#include "platform/db/TableEngines.h"
#include "platform/files/FileSwap.h"
#include "tests/support/PythonTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/stat.h>

#ifdef VORLAN_HAVE_PXLIB
#include "tests/platform/db/PxDoc.h"
#endif

namespace {

// Row i gets kinds[i % 4] followed by i, and each fifth row, where i % 5 is 4, gets an empty text.
// So 0 gives "сад0", 3 gives "лес3", 4 gives "" and 5 gives "огород5". The expected values below
// are rebuilt from this function or written out by hand, so changing it means changing them too.
// The longest text for 300 rows has 9 letters and digits and fits the 10 of KIND.
std::string KindText(int i)
{
    static const char* kinds[] = {"сад", "огород", "дом", "лес"};
    return i % 5 == 4 ? std::string() : kinds[i % 4] + std::to_string(i);
}

// The extension goes with the kind: MakeTable and the table set are given nothing but this file
// name to work from. A value that is neither TABLE_KIND_OWN nor TABLE_KIND_DBASE falls through to
// the Paradox name.
std::string TableName(const std::string& folder, uint8_t kind)
{
    return folder + (kind == TABLE_KIND_OWN ? "/parcels.qz&" : kind == TABLE_KIND_DBASE ? "/parcels.dbf" : "/parcels.db");
}

// KIND string 10, AREA a number, and for dBASE and Paradox a memo NOTE;
// Paradox tables are keyed on a leading ID.
std::string MakeParcels(const std::string& folder, uint8_t kind, int rows, bool keyed = false)
{
    // Row i is the same for each kind: KindText(i) in KIND and i * 10 in AREA. The own format is
    // written through TDataFile and has no NOTE, so tests that look at the memo must leave that
    // kind out.
    const std::string name = TableName(folder, kind);
    if (kind == TABLE_KIND_OWN) {
        TDataFile file(name);
        file.AddDesk("Pole0", "KIND", 10);
        file.AddDesk("Pole1", "AREA", 8);
        file.SetTableName("Участки");
        file.CreateFile();
        for (int i = 0; i < rows; ++i) {
            file.Append();
            file.SetValue(0, KindText(i));
            file.SetValue(1, std::to_string(i * 10));
            file.Post();
        }
        file.Close();
        return name;
    }
    std::vector<FieldDef> defs;
    // The ID must be the first definition, because Create below is told how many leading fields
    // form the key, here 1.
    if (keyed)
        defs.push_back({"ID", FieldKind::Integer, 4, 0});
    defs.push_back({"KIND", FieldKind::String, 10, 0});
    defs.push_back({"AREA", FieldKind::Integer, kind == TABLE_KIND_DBASE ? 8 : 4, 0});
    defs.push_back({"NOTE", FieldKind::Memo, kind == TABLE_KIND_DBASE ? 10 : 15, 0});
    if (kind == TABLE_KIND_PARADOX)
        ParadoxTable::Create(name, defs, keyed ? 1 : 0);
    else
        CreateTable(name, defs);
    std::unique_ptr<Table> table = MakeTable(name);
    table->Open();
    // Shifts the column indexes by one when ID comes first, so KIND, AREA and NOTE are filled
    // correctly in both layouts.
    const int base = keyed ? 1 : 0;
    for (int i = 0; i < rows; ++i) {
        table->Append();
        if (keyed)
            table->SetFieldText(0, std::to_string(i + 1));
        table->SetFieldText(base, KindText(i));
        table->SetFieldText(base + 1, std::to_string(i * 10));
        // Even rows have an empty memo and odd rows a text that grows with i: row 1 ends in one x,
        // row 3 in "xxx", row 299 in 299 of them. Both short and long memos therefore pass through
        // a conversion, and a memo given to the wrong record shows by its length.
        table->SetFieldText(base + 2, i % 2 ? "заметка " + std::string(size_t(i % 300), 'x') : "");
        table->Post();
    }
    table->Close();
    return name;
}

// Keyed by bare file name, so comparing two results also reveals files that were added, removed or
// renamed. The map sorts the names, which matters because directory_iterator promises no order.
// Subfolders are not descended into.
std::map<std::string, std::string> FolderBytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return files;
}

// The folder's files with the size and a hash of their bytes, one a line:
// short enough to read in a failure message.
std::string FolderDigest(const std::string& folder)
{
    // std::hash need only give equal results within one run of the program, so digests are for
    // comparing with each other and must not be stored as expected text.
    std::string digest;
    for (const auto& [name, bytes] : FolderBytes(folder))
        digest += name + " " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>{}(bytes)) + "\n";
    return digest;
}

// The dump has one "field NAME TYPE SIZE DECIMALS" line per column, then "records N", then one
// line per record such as "2: дом2|20|". The tests find their lines by that order. The name is
// quoted because an own-format name ends in an ampersand, which a shell would interpret.
std::string DbfDump(const std::string& name)
{
    return RunPythonTool(std::string(VORLAN_CHECKS_DIR) + "/dbf_dump.py", "'" + name + "'");
}

// A final line break adds no empty line, so "a" and "b" each ended by a break give two entries,
// and an empty text gives none. Blank lines in the middle are kept, which keeps the positions the
// tests index by.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return lines;
}

// Each record's values of the named columns, read by pxlib (alpha and
// long/number fields).
std::vector<std::string> PxRows(const std::string& name, const std::vector<std::string>& columns, int& count)
{
    // Values are joined with a bar, as in "1|сад0|0". A column that is not found, or whose type is
    // not decoded here, such as a memo, shows as "?", while a null value shows as an empty text.
    // If the file cannot be opened, count keeps the caller's value.
    std::vector<std::string> rows;
#ifdef VORLAN_HAVE_PXLIB
    PxDoc px;
    if (PX_open_file(px.Doc, name.c_str()) != 0) {
        ADD_FAILURE() << "pxlib cannot open " << name;
        return rows;
    }
    count = PX_get_num_records(px.Doc);
    pxfield_t* fields = PX_get_fields(px.Doc);
    const int fieldCount = PX_get_num_fields(px.Doc);
    std::vector<char> record(size_t(PX_get_recordsize(px.Doc)));
    for (int r = 0; r < count; ++r) {
        if (!PX_get_record(px.Doc, r, record.data())) {
            ADD_FAILURE() << "pxlib cannot read record " << r;
            return rows;
        }
        std::string line;
        bool first = true;
        for (const std::string& column : columns) {
            // A Paradox record is its fields laid end to end, so a field's place is the sum of the
            // lengths before it. The sum must grow for each field, wanted or not; skipping one
            // would shift the reading of those after it.
            int offset = 0;
            std::string value = "?";
            for (int f = 0; f < fieldCount; ++f) {
                if (column == fields[f].px_fname) {
                    char* data = record.data() + offset;
                    if (fields[f].px_ftype == pxfAlpha) {
                        char* text = nullptr;
                        value = PX_get_data_alpha(px.Doc, data, fields[f].px_flen, &text) > 0 && text
                                    ? BytesToUtf8(text, CodePage::Ansi)
                                    : "";
                        // The text was allocated by pxlib, so it goes back through the document's
                        // own free function rather than the C library's.
                        if (text)
                            px.Doc->free(px.Doc, text);
                    } else if (fields[f].px_ftype == pxfLong) {
                        long v = 0;
                        value = PX_get_data_long(px.Doc, data, 4, &v) > 0 ? std::to_string(v) : "";
                    } else if (fields[f].px_ftype == pxfNumber) {
                        double v = 0;
                        value = PX_get_data_double(px.Doc, data, 8, &v) > 0 ? std::to_string(long(v)) : "";
                    }
                }
                offset += fields[f].px_flen;
            }
            line += (first ? "" : "|") + value;
            first = false;
        }
        rows.push_back(line);
    }
#else
    (void)name;
    (void)columns;
    // Without pxlib the test fails instead of passing unchecked, and -1 can match no real record
    // count.
    count = -1;
    ADD_FAILURE() << "pxlib (pxlib-dev) is not installed: the Paradox cross-check cannot run";
#endif
    return rows;
}

// Name and ColumnName start out equal; a test that needs them to differ changes one afterwards.
// Size and decimals are narrowed to 16 bits, so larger values would not survive.
std::unique_ptr<TDBPole> NewPole(const std::string& column, uint8_t kind, int size, int decimals = 0)
{
    auto pole = std::make_unique<TDBPole>();
    pole->Name = column;
    pole->ColumnName = column;
    pole->Kind = kind;
    pole->Size = int16_t(size);
    pole->Decimals = int16_t(decimals);
    return pole;
}

// The object that Remove hands back goes straight into Add, so the same field stays in the set
// with its properties and only its position changes. Fields behind it move up by one.
void MoveToEnd(TDataBaseSet& set, int index)
{
    set.Add(set.Remove(set.Items(index)));
}

// The result of Remove is dropped here, so the caller must not use the field pointer afterwards.
void DeleteField(TDataBaseSet& set, TObject* field)
{
    set.Remove(field);
}

// Set stands for the table as it is on disk and Work for the user's edited copy of its fields.
// Sources remembers which column each Work field came from. A test calls Open first, edits Work,
// and then passes all three to the conversion.
class Conversion : public ::testing::TestWithParam<uint8_t> {
public:
    // The order matters: the file must exist before the set is attached to it, and the description
    // is saved so that a ".set" file is there to be backed up. Sources is taken last, straight
    // after the copy and before any edit, since a field renamed later can then still be traced to
    // its old column.
    void Open(int rows, bool keyed = false)
    {
        Kind = GetParam();
        TableFile = MakeParcels(Dir.Path(), Kind, rows, keyed);
        Set.AttachDataFile(TableFile);
        Set.ChangeDataFile(TableFile);
        Set.SaveSetFile();
        Work.CopyFrom(Set);
        Sources = SourceColumnsOf(Work);
    }

    // The tests use the result unchecked, so the column must exist at that moment; after
    // EditFields, for instance, KIND can no longer be found and SORT can.
    TDBPole* WorkField(const std::string& column) { return Work.FindFieldByColumnName(column); }

    // The new field NEWF, KIND renamed to SORT and cut to 3 characters.
    void EditFields()
    {
        Work.Add(NewPole("NEWF", POLE_STRING, 12));
        TDBPole* kind = WorkField("KIND");
        kind->ColumnName = "SORT";
        kind->Size = 3;
    }

    // Runs even when a test stops early. The rename hook is not part of the fixture and would
    // reach into the next test, and it holds references to locals of the test that set it. The
    // folder needs its write permission back before its files can be removed.
    void TearDown() override
    {
        SetFileSwapRenameHook({});
        ::chmod(Dir.Path().c_str(), 0755);
    }

    // Declared first and so destroyed last: the sets below, which may still have the table open,
    // go before the folder.
    TempDir Dir;
    RecordingUi Ui;
    uint8_t Kind = 0;
    std::string TableFile;
    TDataBaseSet Set;
    TDataBaseSet Work;
    SourceColumns Sources;
};

TEST_P(Conversion, DecisionFollowsColumnsTypesAndSizesOnly)
{
    Open(3);
    EXPECT_FALSE(ConversionNeeded(Set, Work, Sources));
    // These edits pile up on the same Work, so the check after the removal covers decimals,
    // caption, order and a missing field together.
    WorkField("AREA")->Decimals = 2;
    WorkField("AREA")->Name = "Площадь участка";
    MoveToEnd(Work, 0);
    EXPECT_FALSE(ConversionNeeded(Set, Work, Sources)) << "decimals, names and order";
    DeleteField(Work, WorkField("AREA"));
    EXPECT_FALSE(ConversionNeeded(Set, Work, Sources)) << "a removed field";

    struct Case {
        const char* What;
        std::function<void(Conversion&)> Edit;
    };
    const Case cases[] = {
        {"size", [](Conversion& c) { c.WorkField("KIND")->Size = 4; }},
        {"type", [](Conversion& c) { c.WorkField("KIND")->Kind = POLE_DATE; }},
        {"column renamed", [](Conversion& c) { c.WorkField("KIND")->ColumnName = "SORT"; }},
        {"field added", [](Conversion& c) { c.Work.Add(NewPole("NEWF", POLE_STRING, 5)); }},
    };
    // Each case starts from a fresh copy with its sources taken again, so that one edit alone must
    // be enough to call for a conversion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Work.CopyFrom(Set);
        Sources = SourceColumnsOf(Work);
        c.Edit(*this);
        EXPECT_TRUE(ConversionNeeded(Set, Work, Sources));
    }
    Work.CopyFrom(Set);
    Sources = SourceColumnsOf(Work);
    Work.Add(NewPole("ObjSquare", POLE_SYSTEM, 0));
    EXPECT_FALSE(ConversionNeeded(Set, Work, Sources)) << "a system field has no column";
}

TEST_P(Conversion, KeepsRecordsAndValuesFromTheirSourceColumns)
{
    // 0 tests an empty table, 1 a single record with an empty memo, 3 adds a filled memo, and 300
    // brings long memos and many empty KIND values. Each count has a folder of its own, so backups
    // of one round cannot satisfy the checks of the next.
    for (int rows : {0, 1, 3, 300}) {
        SCOPED_TRACE(rows);
        TempDir dir;
        Kind = GetParam();
        TableFile = MakeParcels(dir.Path(), Kind, rows);
        TDataBaseSet set;
        set.AttachDataFile(TableFile);
        set.ChangeDataFile(TableFile);
        set.SaveSetFile();
        // Taken after SaveSetFile, so that "parcels.set" is among the files the backups are
        // compared with.
        const std::map<std::string, std::string> before = FolderBytes(dir.Path());
        TDataBaseSet work;
        work.CopyFrom(set);
        SourceColumns sources = SourceColumnsOf(work);
        work.Add(NewPole("NEWF", POLE_STRING, 12));
        TDBPole* kindField = work.FindFieldByColumnName("KIND");
        kindField->ColumnName = "SORT";
        kindField->Size = 3;
        ASSERT_TRUE(ConversionNeeded(set, work, sources));

        std::vector<int> reported;
        TableConversionProgress progress;
        // Counts the calls: the conversion must report once per record, and not at all for an
        // empty table.
        progress.Record = [&](int r) { reported.push_back(r); };
        TableConversionResult result = ConvertSetTable(set, work, sources, 1, progress);
        ASSERT_EQ(result.Outcome, TableConversionOutcome::Done);
        EXPECT_EQ(result.Records, rows);
        EXPECT_EQ(int(reported.size()), rows);

        // Backups byte for byte, under "<name>.bak" and "<name>.~<ext>".
        const std::map<std::string, std::string> after = FolderBytes(dir.Path());
        EXPECT_EQ(after.at("parcels.bak"), before.at(std::filesystem::path(TableFile).filename().string()));
        EXPECT_EQ(after.at("parcels.~set"), before.at("parcels.set"));
        if (Kind == TABLE_KIND_DBASE)
            EXPECT_EQ(after.at("parcels.~dbt"), before.at("parcels.dbt"));
        if (Kind == TABLE_KIND_PARADOX)
            EXPECT_EQ(after.at("parcels.~mb"), before.at("parcels.mb"));
        for (const auto& [file, bytes] : after)
            EXPECT_EQ(file.rfind("temp", 0), std::string::npos) << file << " left behind";

        // The values, read by tools of their own.
        std::vector<std::string> expected;
        // Builds "KIND|AREA" as it should be after the cut. Row 5 goes from "огород5" to "ого" and
        // gives "ого|50"; row 4 has no KIND and gives "|40".
        for (int i = 0; i < rows; ++i) {
            std::string kind = KindText(i);
            // Cut to 3 characters (Cyrillic letters are 2 UTF-8 bytes).
            std::string cut;
            int letters = 0;
            for (size_t b = 0; b < kind.size() && letters < 3; ++letters) {
                // Enough for this data, which has only ASCII digits and Cyrillic letters; cutting
                // by bytes instead would split a letter.
                size_t len = (unsigned char)kind[b] < 0x80 ? 1 : 2;
                cut += kind.substr(b, len);
                b += len;
            }
            expected.push_back(cut + "|" + std::to_string(i * 10));
        }
        if (Kind == TABLE_KIND_PARADOX) {
            int count = -2;
            std::vector<std::string> got = PxRows(TableFile, {"SORT", "AREA", "NEWF"}, count);
            EXPECT_EQ(count, rows);
            for (size_t i = 0; i < got.size() && i < expected.size(); ++i)
                EXPECT_EQ(got[i], expected[i] + "|") << i;
        } else {
            std::vector<std::string> lines = Lines(DbfDump(TableFile));
            ASSERT_FALSE(lines.empty());
            // Maps a column name to its position among the values of a record line. When the loop
            // ends, f is the number of columns, so lines[f] is the "records" line and record i
            // stands at f + 1 + i.
            std::map<std::string, int> at;
            int f = 0;
            for (const std::string& line : lines)
                if (line.rfind("field ", 0) == 0)
                    at[line.substr(6, line.find(' ', 6) - 6)] = f++;
            if (Kind == TABLE_KIND_OWN) {
                // dbfread sees the standard names; the long names, by which
                // the set finds its columns, are read by our engine.
                EXPECT_EQ(lines[0], "field Pole0 C 3 0");
                TDataFile own(TableFile);
                own.Open(false);
                ASSERT_EQ(own.DescCount(), 3);
                EXPECT_EQ(own.GetFieldName(0), "SORT");
                EXPECT_EQ(own.GetFieldName(1), "AREA");
                EXPECT_EQ(own.GetFieldName(2), "NEWF");
                EXPECT_EQ(own.TableName(), "Участки");
            } else {
                ASSERT_TRUE(at.count("SORT") && at.count("AREA") && at.count("NEWF") && at.count("NOTE"));
                EXPECT_EQ(lines[size_t(at["AREA"])], "field AREA N 8 0") << "the untouched column as it was";
            }
            EXPECT_EQ(lines[size_t(f)], "records " + std::to_string(rows));
            for (int i = 0; i < rows && size_t(f + 1 + i) < lines.size(); ++i) {
                std::string line = lines[size_t(f + 1 + i)];
                std::vector<std::string> values;
                size_t start = line.find(": ") + 2;
                // Splits what follows the record number at the bars. An empty last value is kept:
                // after a closing bar p equals the line's length, and substr there returns an
                // empty text. This relies on no test value containing a bar.
                for (size_t p = start;; ) {
                    size_t bar = line.find('|', p);
                    values.push_back(line.substr(p, bar == std::string::npos ? std::string::npos : bar - p));
                    if (bar == std::string::npos)
                        break;
                    p = bar + 1;
                }
                // The dump shows an own-format table by its standard names, so the renamed and the
                // new column are looked up as Pole0 and Pole2 there.
                const std::string sortName = Kind == TABLE_KIND_OWN ? "Pole0" : "SORT";
                const std::string areaName = Kind == TABLE_KIND_OWN ? "Pole1" : "AREA";
                const std::string newName = Kind == TABLE_KIND_OWN ? "Pole2" : "NEWF";
                EXPECT_EQ(values[size_t(at[sortName])] + "|" + values[size_t(at[areaName])], expected[size_t(i)]);
                EXPECT_EQ(values[size_t(at[newName])], "");
                if (Kind == TABLE_KIND_DBASE)
                    EXPECT_EQ(values[size_t(at["NOTE"])], i % 2 ? "заметка " + std::string(size_t(i % 300), 'x') : "");
            }
        }

        // The set points at the converted table and its saved description.
        EXPECT_EQ(set.DataFileName(), TableFile);
        // A second set that shares nothing with the converted one, so its fields must come from
        // the files on disk rather than from memory.
        TDataBaseSet reread;
        reread.AttachDataFile(TableFile);
        reread.ChangeDataFile(TableFile);
        reread.SetActive(true);
        ASSERT_NE(reread.FindFieldByColumnName("SORT"), nullptr);
        ASSERT_NE(reread.FindFieldByColumnName("NEWF"), nullptr);
        EXPECT_EQ(reread.GetRecordCount(), rows);
        if (rows >= 3) {
            // Record numbers start at 1, so record 3 is row 2 with an AREA of 20.
            reread.GotoRecord(3);
            EXPECT_EQ(reread.GetFieldText(reread.FindFieldByColumnName("AREA")), "20");
        }
    }
}

TEST_P(Conversion, FailuresLeaveEveryFileAsItWas)
{
    Open(3);
    EditFields();
    const std::string before = FolderDigest(Dir.Path());

    // A folder closed for writing.
    ASSERT_EQ(::chmod(Dir.Path().c_str(), 0555), 0);
    // Mode 0555 takes away the write permission on the folder, which creating or renaming a file
    // in it needs. The type of the exception is left open, unlike that of the failed swap below.
    EXPECT_ANY_THROW(ConvertSetTable(Set, Work, Sources, 1));
    ::chmod(Dir.Path().c_str(), 0755);
    EXPECT_EQ(FolderDigest(Dir.Path()), before);

    // A rename of the swap that fails: the last one, the ".set", so that
    // everything before it is undone.
    for (const char* failing : {".set", ".bak"}) {
        SCOPED_TRACE(failing);
        // The record view may have the table open: it is open again after.
        Set.SetActive(true);
        // Neither the first record nor a closed table, so the checks after the failure can tell a
        // restored position from a default one.
        Set.GotoRecord(2);
        // Only the first such rename fails: the swap's undo must go through.
        bool failed = false;
        // The hook sees each rename before it happens: 0 lets it go ahead and an errno value makes
        // it fail with that error. The target is matched by its ending, so ".set" catches
        // "parcels.set", and the length test keeps shorter names from underflowing the
        // subtraction.
        SetFileSwapRenameHook([&](const std::string&, const std::string& to) {
            const std::string ext = failing;
            if (failed || to.size() < ext.size() || to.compare(to.size() - ext.size(), ext.size(), ext) != 0)
                return 0;
            failed = true;
            return EIO;
        });
        EXPECT_THROW(ConvertSetTable(Set, Work, Sources, 1), EFileSwapError);
        // Must be cleared inside the loop, because the hook refers to failed and failing, which
        // end with this round.
        SetFileSwapRenameHook({});
        EXPECT_EQ(FolderDigest(Dir.Path()), before);
        EXPECT_NE(Set.FindFieldByColumnName("KIND"), nullptr) << "the set keeps its fields";
        EXPECT_TRUE(Set.GetActive());
        EXPECT_EQ(Set.GetRecNo(), 2);
        // The next round opens the set again, so it too starts from a table that was freshly
        // opened.
        Set.SetActive(false);
    }

    // A user of level 0 changes nothing.
    EXPECT_EQ(ConvertSetTable(Set, Work, Sources, 0).Outcome, TableConversionOutcome::Refused);
    // Refused comes back although the table already exists. With level 1 the same situation
    // throws, so the level is what decides here.
    EXPECT_EQ(CreateSetTable(Set, Work, 0), TableConversionOutcome::Refused);
    EXPECT_EQ(FolderDigest(Dir.Path()), before);
}

TEST_P(Conversion, TemporaryNameIsNeverAnExistingFile)
{
    Open(1);
    const std::string ext = std::filesystem::path(TableFile).extension().string();
    EXPECT_EQ(ConversionTemporaryName(TableFile), Dir.File("temp" + ext));
    WriteFileBytes(Dir.File("temp" + ext), "someone's file");
    // Only the description "temp1.set" exists, not a table of that name, and yet number 1 is
    // passed over. A temporary name needs both its table and its ".set" to be free, which is why
    // the next result is temp2.
    WriteFileBytes(Dir.File("temp1.set"), "someone's description");
    EXPECT_EQ(ConversionTemporaryName(TableFile), Dir.File("temp2" + ext));
    EditFields();
    ConvertSetTable(Set, Work, Sources, 1);
    EXPECT_EQ(ReadFileBytes(Dir.File("temp" + ext)), "someone's file");
    EXPECT_EQ(ReadFileBytes(Dir.File("temp1.set")), "someone's description");
    // A second conversion keeps the latest backup under the plain name.
    const std::string converted = ReadFileBytes(TableFile);
    // After the first conversion Set has the columns SORT and NEWF, so both the copy and the
    // sources are taken anew; the old ones describe a table that is no longer there.
    Work.CopyFrom(Set);
    Sources = SourceColumnsOf(Work);
    Work.Add(NewPole("MORE", POLE_STRING, 4));
    ConvertSetTable(Set, Work, Sources, 1);
    // The backup now holds the table as the first conversion left it, so the second one replaced
    // the earlier "parcels.bak".
    EXPECT_EQ(ReadFileBytes(Dir.File("parcels.bak")), converted);
}

// Runs each Conversion test once per kind. The generator gives readable endings such as "/DBase";
// googletest requires them to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, Conversion,
                         ::testing::Values(uint8_t(TABLE_KIND_OWN), uint8_t(TABLE_KIND_DBASE),
                                           uint8_t(TABLE_KIND_PARADOX)),
                         [](const auto& info) {
                             return info.param == TABLE_KIND_OWN     ? std::string("Own")
                                    : info.param == TABLE_KIND_DBASE ? std::string("DBase")
                                                                      : std::string("Paradox");
                         });

TEST(ConversionOfEngineTables, CopyErrorLeavesTheTableAndRemovesTheTemporaryFiles)
{
    // Texts that are no numbers cannot go into a dBASE number column.
    TempDir dir;
    RecordingUi ui;
    const std::string table = MakeParcels(dir.Path(), TABLE_KIND_DBASE, 3);
    TDataBaseSet set;
    set.AttachDataFile(table);
    set.ChangeDataFile(table);
    set.SaveSetFile();
    TDataBaseSet work;
    work.CopyFrom(set);
    SourceColumns sources = SourceColumnsOf(work);
    // The very first record holds "сад0", which cannot be stored as a number, so the copying
    // itself fails rather than a check made before it.
    work.FindFieldByColumnName("KIND")->Kind = POLE_NUMBER;
    const std::string before = FolderDigest(dir.Path());
    EXPECT_THROW(ConvertSetTable(set, work, sources, 1), ETableError);
    EXPECT_EQ(FolderDigest(dir.Path()), before);
}

TEST(ConversionOfEngineTables, DeletedDbaseRecordsStayOutAndNumbersStay)
{
    // A deleted record takes no record number, so the numbers the map's
    // objects carry are those of the converted table too.
    TempDir dir;
    RecordingUi ui;
    const std::string table = MakeParcels(dir.Path(), TABLE_KIND_DBASE, 5);
    {
        // The table is changed and closed in a scope of its own before the set is attached, so the
        // set meets the deletion already written. Record 2 is row 1, "огород1".
        std::unique_ptr<Table> t = MakeTable(table);
        t->Open();
        t->GotoRecord(2);
        t->Delete();
        t->Close();
    }
    TDataBaseSet set;
    set.AttachDataFile(table);
    set.ChangeDataFile(table);
    TDataBaseSet work;
    work.CopyFrom(set);
    SourceColumns sources = SourceColumnsOf(work);
    work.FindFieldByColumnName("KIND")->Size = 12;
    ASSERT_EQ(ConvertSetTable(set, work, sources, 1).Records, 4);
    const std::vector<std::string> lines = Lines(DbfDump(table));
    // Three field lines, the record count and four records. What was record 3, "дом2", is now
    // number 2, and the last record has an empty KIND because row 4 has none.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "field KIND C 12 0");
    EXPECT_EQ(lines[3], "records 4");
    EXPECT_EQ(lines[4], "1: сад0|0|");
    EXPECT_EQ(lines[5], "2: дом2|20|");
    EXPECT_EQ(lines[6], "3: лес3|30|заметка xxx");
    EXPECT_EQ(lines[7], "4: |40|");
}

TEST(ConversionOfEngineTables, KeyedParadoxTableKeepsItsKeyAndRefusesKeyChanges)
{
    TempDir dir;
    RecordingUi ui;
    const std::string table = MakeParcels(dir.Path(), TABLE_KIND_PARADOX, 40, true);
    TDataBaseSet set;
    set.AttachDataFile(table);
    set.ChangeDataFile(table);
    set.SaveSetFile();
    const std::map<std::string, std::string> before = FolderBytes(dir.Path());
    ASSERT_TRUE(before.count("parcels.px"));

    struct Case {
        const char* What;
        std::function<void(TDataBaseSet&)> Edit;
    };
    // Moving or removing a field does not by itself call for a conversion, so those two cases also
    // add NEWF; the refusal must then come from the key and not from there being nothing to do.
    const Case refused[] = {
        {"key size", [](TDataBaseSet& w) { w.FindFieldByColumnName("ID")->Size += 1; }},
        {"key renamed", [](TDataBaseSet& w) { w.FindFieldByColumnName("ID")->ColumnName = "NUM"; }},
        {"key moved", [](TDataBaseSet& w) { MoveToEnd(w, 0); w.Add(NewPole("NEWF", POLE_STRING, 5)); }},
        {"key removed", [](TDataBaseSet& w) { DeleteField(w, w.Items(0)); w.Add(NewPole("NEWF", POLE_STRING, 5)); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.What);
        TDataBaseSet work;
        work.CopyFrom(set);
        SourceColumns sources = SourceColumnsOf(work);
        c.Edit(work);
        // The refusal is a text, empty when the conversion may go ahead. ConvertSetTable must
        // reach the same verdict and throw, even if the caller did not ask first.
        EXPECT_FALSE(ConversionRefusal(set, work, sources).empty());
        EXPECT_THROW(ConvertSetTable(set, work, sources, 1), ETableConversionRefused);
        // Compared as a single true or false, so that a failure does not print the raw bytes of
        // the files.
        EXPECT_EQ(FolderBytes(dir.Path()) == before, true);
    }

    TDataBaseSet work;
    work.CopyFrom(set);
    SourceColumns sources = SourceColumnsOf(work);
    work.Add(NewPole("NEWF", POLE_STRING, 5));
    EXPECT_EQ(ConversionRefusal(set, work, sources), "");
    ASSERT_EQ(ConvertSetTable(set, work, sources, 1).Outcome, TableConversionOutcome::Done);
    {
        ParadoxTable converted(table);
        converted.Open();
        EXPECT_EQ(converted.KeyFieldCount(), 1);
        EXPECT_EQ(converted.Field(0).Kind, FieldKind::Integer);
        // Fields are counted from 0, so 3 is NOTE after ID, KIND and AREA. The integer key and the
        // memo size of 15 are those MakeParcels set.
        EXPECT_EQ(converted.Field(3).Kind, FieldKind::Memo) << "the memo's definition kept";
        EXPECT_EQ(converted.Field(3).Size, 15);
        ASSERT_EQ(converted.RecordCount(), 40);
        // Record 6 is row 5, whose memo ends in five x. PxRows does not decode memos, so the text
        // is read through ParadoxTable.
        converted.GotoRecord(6);
        EXPECT_EQ(converted.FieldText(3), "заметка xxxxx");
    }
    EXPECT_EQ(FolderBytes(dir.Path()).at("parcels.~px"), before.at("parcels.px"));
    int count = 0;
    std::vector<std::string> rows = PxRows(table, {"ID", "KIND", "AREA"}, count);
    EXPECT_EQ(count, 40);
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows[0], "1|сад0|0");
    // Row 38 has 38 % 4 = 2 and so "дом38"; row 39 has 39 % 5 = 4 and so an empty KIND, while its
    // ID of 40 and AREA of 390 remain.
    EXPECT_EQ(rows[38], "39|дом38|380");
    EXPECT_EQ(rows[39], "40||390");
}

TEST(CreatingTables, NewTablesOfEveryKindTakeTheWorkingFields)
{
    for (uint8_t kind : {TABLE_KIND_OWN, TABLE_KIND_DBASE, TABLE_KIND_PARADOX}) {
        SCOPED_TRACE(int(kind));
        TempDir dir;
        RecordingUi ui;
        const std::string table = TableName(dir.Path(), kind);
        TDataBaseSet set;
        // Only the name is given, since no file exists yet. It settles the kind of table that
        // CreateSetTable will make.
        set.ChangeDataFile(table);
        TDataBaseSet work;
        work.CopyFrom(set);
        work.Add(NewPole("Name", POLE_STRING, 20));
        // Placed second on purpose: a system field has no column, so the positions of fields and
        // columns differ from here on. The set still counts it among its five fields.
        work.Add(NewPole("ObjSquare", POLE_SYSTEM, 0));
        work.Add(NewPole("Cost", POLE_NUMBER, 10, 2));
        work.Add(NewPole("When", POLE_DATETIME, 19));
        work.Add(NewPole("Text", POLE_TEXT, 10));
        ASSERT_EQ(CreateSetTable(set, work, 1), TableConversionOutcome::Done);
        EXPECT_EQ(set.GetFieldCount(), 5);
        EXPECT_EQ(set.GetRecordCount(), 0);
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().filename().string().rfind("temp", 0), std::string::npos);
        if (kind == TABLE_KIND_OWN) {
            TDataFile file(table);
            file.Open(false);
            EXPECT_EQ(file.TableName(), "DBStruct");
            ASSERT_EQ(file.DescCount(), 3) << "string, number, date-time; no system or memo column";
            EXPECT_EQ(DeskName(*file.GetDesk(0)), "Pole0");
            // The standard name follows the field's position in the set, not the column's. Cost is
            // column 1 but field 2, since the system field ObjSquare stands between, and so it is
            // called Pole2.
            EXPECT_EQ(DeskName(*file.GetDesk(1)), "Pole2");
            EXPECT_EQ(file.GetFieldName(1), "Cost");
            EXPECT_EQ(file.GetFieldDecimals(1), 2);
            std::vector<std::string> lines = Lines(DbfDump(table));
            ASSERT_GE(lines.size(), 4u);
            EXPECT_EQ(lines[3], "records 0");
        } else {
            std::unique_ptr<Table> t = MakeTable(table);
            t->Open();
            ASSERT_EQ(t->FieldCount(), 4);
            EXPECT_EQ(t->Field(0).Kind, FieldKind::String);
            EXPECT_EQ(t->Field(0).Size, 20);
            EXPECT_EQ(t->Field(1).Kind, FieldKind::Float);
            // In dBASE the date-time is kept as text of the field's size, 19 characters, which the
            // dump below shows as type C; Paradox has a type of its own for it.
            EXPECT_EQ(t->Field(2).Kind, kind == TABLE_KIND_DBASE ? FieldKind::String : FieldKind::DateTime);
            EXPECT_EQ(t->Field(3).Kind, FieldKind::Memo);
            if (kind == TABLE_KIND_DBASE) {
                std::vector<std::string> lines = Lines(DbfDump(table));
                ASSERT_GE(lines.size(), 5u);
                EXPECT_EQ(lines[1], "field Cost N 10 2");
                EXPECT_EQ(lines[2], "field When C 19 0");
            } else {
                // Starts at -2 so that a file pxlib cannot open is not mistaken for an empty
                // table.
                int count = -2;
                PxRows(table, {"Name"}, count);
                EXPECT_EQ(count, 0);
            }
        }
        // An existing table is never replaced.
        EXPECT_ANY_THROW(CreateSetTable(set, work, 1));
    }
}

} // namespace

/*
 * Rewrites a set's table file so that its columns follow an edited field list, or creates an empty
 * table from such a list. Both paths plan the columns, build the table under a free temporary name
 * in the same folder, count its records again and then exchange the files in one swap. Until that
 * swap an existing table is only read, and the set takes over the edited description only
 * afterwards. The source map ties a field to the column it came from, which decides whether a
 * column is kept as it is, filled from old values or left empty.
 */
#include "database/query/TableConversion.h"

#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TDataFile.h"
#include "mapmodel/tables/TDeskObj.h"
#include "mapmodel/tables/TableCompanions.h"
#include "platform/core/TextUtils.h"
#include "platform/db/ParadoxTable.h"
#include "platform/db/Table.h"
#include "platform/db/TableEngines.h"
#include "platform/files/FileSwap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace {

inline constexpr const char* MSG_KEY_CHANGE =
    "Ключевые поля таблицы Paradox изменять нельзя: они должны остаться первыми, в прежнем порядке и без "
    "изменений.";

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

bool IsFree(const std::string& name)
{
    return FreeFileName(name) == name;
}

// The own format holds a column for strings, numbers, dates, times, yes/no
// and pictures; dBASE and Paradox hold the memos too.
bool HasColumn(uint8_t tableKind, uint8_t fieldKind)
{
    // Fields of a kind without a column stay in the description but get no place in the table.
    // Planning, the check for need and creation all filter through this, so a new kind has to be
    // added here and in EngineDef.
    switch (fieldKind) {
    case POLE_STRING:
    case POLE_NUMBER:
    case POLE_DATE:
    case POLE_TIME:
    case POLE_DATETIME:
    case POLE_BOOLEAN:
    case POLE_PICTURE: return true;
    case POLE_TEXT:
    case POLE_FORMATTED_TEXT: return tableKind == TABLE_KIND_DBASE || tableKind == TABLE_KIND_PARADOX;
    default: return false;
    }
}

std::string SourceOf(const SourceColumns& sources, const TDBPole* field)
{
    // The key is the field object itself, not its name, so a renamed field still finds its old
    // column. A field added later is not in the map and yields an empty string, meaning no source.
    auto it = sources.find(field);
    return it == sources.end() ? std::string() : it->second;
}

// The field left alone: the same column, type code, size and decimals as
// the set's field of its source column.
bool Untouched(const TDataBaseSet& set, const TDBPole& field, const std::string& source)
{
    if (source.empty() || field.ColumnName != source)
        return false;
    const TDBPole* old = set.FindFieldByColumnName(source);
    return old && old->Kind == field.Kind && old->Size == field.Size && old->Decimals == field.Decimals;
}

int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

// The engine definition of a field made or changed in the editor.
FieldDef EngineDef(uint8_t tableKind, const TDBPole& field)
{
    const bool paradox = tableKind == TABLE_KIND_PARADOX;
    FieldDef def;
    def.Name = Trim(field.ColumnName);
    const int size = Clamp(field.Size, 1, 254);
    switch (field.Kind) {
    case POLE_STRING:
        def.Kind = FieldKind::String;
        def.Size = paradox ? std::min(size, 255) : size;
        break;
    case POLE_NUMBER:
        // Paradox numbers are 8-byte floats whatever the field's size. Otherwise the decimals
        // choose the kind: Size 30 with 2 decimals becomes Float, size 20, decimals 2; with 0
        // decimals it becomes Integer, size 20.
        if (paradox) {
            def.Kind = FieldKind::Float;
            def.Size = 8;
        } else {
            def.Kind = field.Decimals > 0 ? FieldKind::Float : FieldKind::Integer;
            def.Size = std::min(size, 20);
            def.Decimals = std::max<int>(field.Decimals, 0);
        }
        break;
    case POLE_DATE: def.Kind = FieldKind::Date; break;
    case POLE_TIME:
        // dBASE gets times and date-times as text of fixed width, 8 and 19 characters, where
        // Paradox has kinds of its own.
        def.Kind = paradox ? FieldKind::Time : FieldKind::String;
        def.Size = paradox ? 4 : 8;
        break;
    case POLE_DATETIME:
        def.Kind = paradox ? FieldKind::DateTime : FieldKind::String;
        def.Size = paradox ? 8 : 19;
        break;
    case POLE_BOOLEAN: def.Kind = FieldKind::Boolean; def.Size = 1; break;
    case POLE_TEXT: def.Kind = FieldKind::Memo; def.Size = 10; break;
    case POLE_FORMATTED_TEXT:
        def.Kind = paradox ? FieldKind::FormattedMemo : FieldKind::Memo;
        def.Size = 10;
        break;
    case POLE_PICTURE: def.Kind = FieldKind::String; def.Size = 250; break;
    default: break;
    }
    return def;
}

bool SameDef(const FieldDef& a, const FieldDef& b)
{
    return a.Name == b.Name && a.Kind == b.Kind && a.Size == b.Size && a.Decimals == b.Decimals;
}

// The old table, read through the own engine or the table interface.
class OldTable {
public:
    // Opens the table at once and leaves exactly one of FOwn and FEngine set; the other methods
    // test that to choose their side. An unknown format throws, so a constructed object is an open
    // one.
    OldTable(const std::string& fileName, uint8_t kind) : FKind(kind)
    {
        if (kind == TABLE_KIND_OWN) {
            FOwn = std::make_unique<TDataFile>(fileName);
            FOwn->Open(false);
        } else {
            FEngine = MakeTable(fileName);
            if (!FEngine)
                throw ETableError("Неизвестный формат таблицы", fileName);
            FEngine->Open();
        }
    }

    int ColumnOf(const std::string& name) const
    {
        if (name.empty())
            return -1;
        return FOwn ? FOwn->FieldIndex(name) : FEngine->FieldIndex(name);
    }
    int Count() { return FOwn ? FOwn->GetRecordCount() : FEngine->RecordCount(); }
    int KeyFields() const
    {
        // For an own table FEngine is null and the cast of null gives null, so own and dBASE
        // tables report no key fields.
        auto* paradox = dynamic_cast<ParadoxTable*>(FEngine.get());
        return paradox ? paradox->KeyFieldCount() : 0;
    }
    TDataFile* Own() const { return FOwn.get(); }
    Table* Engine() const { return FEngine.get(); }
    uint8_t Kind() const { return FKind; }

private:
    uint8_t FKind;
    std::unique_ptr<TDataFile> FOwn;
    std::unique_ptr<Table> FEngine;
};

// One column of the new table: the field it stands for, the old column its
// values come from (-1: none) and its definition.
struct PlannedColumn {
    const TDBPole* Field = nullptr;
    int Source = -1;
    // Untouched in the editor and found in the old table; such a column takes over its old
    // definition instead of a derived one.
    bool Kept = false;
    FieldDef Def;              // dBASE and Paradox
    std::optional<DbfDescriptor> Desc; // own format, a kept column
};

std::vector<PlannedColumn> PlanColumns(const TDataBaseSet& set, const TDataBaseSet& work,
                                       const SourceColumns& sources, const OldTable& old)
{
    // The order of the work set's fields becomes the column order of the new table, so plan index
    // c is column c when the records are copied.
    std::vector<PlannedColumn> plan;
    for (int i = 0; i < work.GetFieldCount(); ++i) {
        const TDBPole* field = work.GetField(i);
        if (!HasColumn(old.Kind(), field->Kind))
            continue;
        PlannedColumn column;
        column.Field = field;
        const std::string source = SourceOf(sources, field);
        column.Source = old.ColumnOf(source);
        column.Kept = column.Source >= 0 && Untouched(set, *field, source);
        if (old.Kind() == TABLE_KIND_OWN) {
            if (column.Kept)
                column.Desc = old.Own()->GetDesk(column.Source)->Desc;
        } else {
            // A kept column copies the engine's real definition. Deriving it anew could change it,
            // as EngineDef knows just Float for a Paradox number.
            column.Def = column.Kept ? old.Engine()->Field(column.Source) : EngineDef(old.Kind(), *field);
        }
        plan.push_back(std::move(column));
    }
    return plan;
}

std::string KeyRefusal(const OldTable& old, const std::vector<PlannedColumn>& plan)
{
    const int keys = old.KeyFields();
    if (keys <= 0)
        return {};
    if (int(plan.size()) < keys)
        return MSG_KEY_CHANGE;
    // Key column k must come from old column k, unchanged. With two key fields, sources 0, 1, 5
    // pass, while 1, 0, 5 and 0, 5, 1 are refused.
    for (int k = 0; k < keys; ++k) {
        const PlannedColumn& column = plan[size_t(k)];
        if (!column.Kept || column.Source != k || !SameDef(column.Def, old.Engine()->Field(k)))
            return MSG_KEY_CHANGE;
    }
    return {};
}

// The table file name as the conversion uses it: ".qz&" added to an own
// table named without an extension.
std::string TableFileOf(const TDataBaseSet& set)
{
    std::string name = set.GetTableFileName();
    if (name.empty())
        name = set.DataFileName();
    if (set.TableKind() == TABLE_KIND_OWN && ExtensionPart(name).empty())
        name += ".qz&";
    return name;
}

// A "temp" name in the table's folder with the table's extension whose
// companions and ".set" are free too.
std::string FreeTemporary(const std::string& table, uint8_t kind)
{
    std::string ext = ExtensionPart(table);
    if (ext.empty())
        ext = ".qz&";
    // Staying in the table's folder lets the later swap rename files instead of moving them
    // between drives.
    const std::string base = FolderPart(table) + "temp" + ext;
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        std::string candidate = NumberedFileName(base, n);
        // The whole family must be free, or the companions and the description made later would
        // land on files that belong to something else. Companions are tried in both letter cases
        // because case counts on some file systems.
        bool free = IsFree(candidate) && IsFree(ChangeExtension(candidate, ".set"));
        for (const std::string& companion : CompanionExtensions(kind))
            free = free && IsFree(ChangeExtension(candidate, companion)) &&
                   IsFree(ChangeExtension(candidate, Upper(companion)));
        if (free)
            return candidate;
    }
    throw Exception("Нет свободного имени для файла " + base);
}

void RequireWritable(const std::string& table)
{
    // The folder is tested as well as the file, because the temporary table is made there and
    // files are renamed in it. A bare file name means the current folder.
    std::string folder = FolderPart(table);
    if (folder.empty())
        folder = ".";
    if (WriteProtected(folder))
        throw EFOpenError(folder, "папка закрыта для записи");
    if (FileExists(table) && WriteProtected(table))
        throw EFOpenError(table, "файл закрыт для записи");
}

void Report(const std::function<void(int)>& callback, int value)
{
    // Calling an empty std::function would throw; this test lets a caller leave out either
    // callback.
    if (callback)
        callback(value);
}

// The own format: kept columns take the old descriptor as it is, the others
// a character column "Pole<i>" (i the field's position, the next free
// number when a kept column has it) named by the field's column.
void BuildOwnTable(const std::string& target, const std::vector<PlannedColumn>& plan, const TDataBaseSet& work,
                   const std::string& tableName)
{
    TDataFile fresh(target);
    std::vector<std::string> shortNames;
    // The names of kept columns are gathered first, so that a new column cannot take a name that a
    // kept one further on holds.
    for (const PlannedColumn& column : plan)
        if (column.Desc) {
            TDeskObj desk;
            desk.Desc = *column.Desc;
            shortNames.push_back(Upper(DeskName(desk)));
        }
    for (const PlannedColumn& column : plan) {
        if (column.Desc) {
            auto desk = std::make_unique<TDeskObj>();
            desk->Desc = *column.Desc;
            fresh.Add(std::move(desk));
            continue;
        }
        // The position counts all fields of the work set, those without a column included, so it
        // may differ from the column's index in the table.
        int position = 0;
        while (position < work.GetFieldCount() && work.GetField(position) != column.Field)
            ++position;
        std::string name = "Pole" + std::to_string(position);
        // With position 3 and POLE3 and POLE4 taken, n runs to 5 and the column becomes Pole5.
        // Names are compared in upper case and each new one joins the list, so two new columns
        // cannot clash either.
        for (int n = position; std::find(shortNames.begin(), shortNames.end(), Upper(name)) != shortNames.end();)
            name = "Pole" + std::to_string(++n);
        shortNames.push_back(Upper(name));
        const TDBPole& field = *column.Field;
        fresh.AddDesk(name, Trim(field.ColumnName), Clamp(field.Size, 1, 255), Clamp(field.Decimals, 0, 255));
    }
    fresh.SetTableName(tableName);
    fresh.CreateFile();
    fresh.Close();
}

void CopyOwnRecords(TDataFile& old, const std::string& target, const std::vector<PlannedColumn>& plan,
                    int total, const TableConversionProgress& progress)
{
    TDataFile fresh(target);
    fresh.Open(false);
    for (int r = 1; r <= total; ++r) {
        old.ReadRecord(r);
        fresh.Append();
        // The table was built in plan order, so c is also its column number. Values travel as
        // trimmed text even where the kind has changed, and a column without a source starts
        // empty.
        for (size_t c = 0; c < plan.size(); ++c)
            fresh.SetValue(int(c), plan[c].Source >= 0 ? Trim(old.GetValue(plan[c].Source)) : std::string());
        fresh.Post();
        Report(progress.Record, r);
    }
    fresh.Close();
}

void BuildEngineTable(const std::string& target, uint8_t kind, const std::vector<PlannedColumn>& plan, int keys)
{
    std::vector<FieldDef> defs;
    for (const PlannedColumn& column : plan)
        defs.push_back(column.Def);
    // For a conversion, KeyRefusal has already made sure that the first columns are the old key,
    // in order; a newly created table passes 0.
    if (kind == TABLE_KIND_PARADOX)
        ParadoxTable::Create(target, defs, keys);
    else
        CreateTable(target, defs);
}

bool BytesKind(FieldKind kind)
{
    return IsBlobKind(kind) || kind == FieldKind::Bytes;
}

void CopyEngineRecords(Table& old, const std::string& target, const std::vector<PlannedColumn>& plan, int total,
                       const TableConversionProgress& progress)
{
    std::unique_ptr<Table> fresh = MakeTable(target);
    fresh->Open();
    for (int r = 1; r <= total; ++r) {
        // Landing on another record would copy a wrong row or the same row twice, so the
        // conversion stops here, with the old table still in place.
        if (old.GotoRecord(r) != r)
            throw ETableError("Запись " + std::to_string(r) + " не прочитана", old.FileName());
        fresh->Append();
        for (size_t c = 0; c < plan.size(); ++c) {
            const PlannedColumn& column = plan[c];
            if (column.Source < 0 || column.Def.Kind == FieldKind::AutoInc)
                continue;
            const FieldKind from = old.Field(column.Source).Kind;
            // Kept blob and byte columns go over as raw bytes, untouched by any text conversion.
            // Other columns pass through text, which is how a number turned into a string, or a
            // string turned into a memo, gets its old values.
            if (column.Kept && BytesKind(from))
                fresh->SetBlob(int(c), old.Blob(column.Source));
            else if (!BytesKind(column.Def.Kind) || column.Def.Kind == FieldKind::Memo ||
                     column.Def.Kind == FieldKind::FormattedMemo)
                fresh->SetFieldText(int(c), old.FieldText(column.Source));
        }
        fresh->Post();
        Report(progress.Record, r);
    }
    fresh->Close();
}

int CountRecords(const std::string& fileName, uint8_t kind)
{
    // The file is opened afresh by name, so the count comes from what reached the file, not from
    // the object that wrote it.
    if (kind == TABLE_KIND_OWN) {
        TDataFile file(fileName);
        file.Open(false);
        return file.GetRecordCount();
    }
    std::unique_ptr<Table> table = MakeTable(fileName);
    table->Open();
    return table->RecordCount();
}

// The companions a table file of that kind has now (their names as found).
std::vector<std::string> CompanionsOf(const std::string& table, uint8_t kind)
{
    std::vector<std::string> found;
    // One entry per extension, in the order of CompanionExtensions, empty when there is no such
    // file; SwapItems pairs two such lists by index.
    for (const std::string& ext : CompanionExtensions(kind))
        found.push_back(ExistingCompanion(table, ext));
    return found;
}

// The swap of the old table, its companions and ".set" against the new
// ones; the backups kept under their plain names where free.
std::vector<FileSwapItem> SwapItems(const std::string& table, const std::string& temporary,
                                    const std::string& setFile, const std::string& temporarySet, uint8_t kind)
{
    std::vector<FileSwapItem> items;
    // The table has to stay first: ConvertSetTable reads the table's backup name from item 0.
    items.push_back({table, temporary, ChangeExtension(table, ".bak")});
    const std::vector<std::string> extensions = CompanionExtensions(kind);
    const std::vector<std::string> oldCompanions = CompanionsOf(table, kind);
    const std::vector<std::string> newCompanions = CompanionsOf(temporary, kind);
    for (size_t i = 0; i < extensions.size(); ++i) {
        // Either side may be missing. An old companion without a new one is listed with an empty
        // replacement, so the swap covers it too; a new one without an old one takes the table's
        // name with that extension.
        if (oldCompanions[i].empty() && newCompanions[i].empty())
            continue;
        std::string original = oldCompanions[i].empty() ? ChangeExtension(table, extensions[i]) : oldCompanions[i];
        items.push_back({original, newCompanions[i], CompanionBackupName(original)});
    }
    if (!temporarySet.empty())
        items.push_back({setFile, temporarySet, CompanionBackupName(setFile)});
    return items;
}

// Turns the set's table off for the work and, after a failure, back on at
// the same record when it was on.
class ActiveScope {
public:
    // Must be built before the set is turned off, since it records whether the set was on and at
    // which record; 0 stands for no record to return to.
    explicit ActiveScope(TDataBaseSet& set)
        : FSet(set), FWas(set.GetActive()), FRecNo(FWas ? set.GetRecNo() : 0)
    {
    }
    ~ActiveScope()
    {
        if (!FRestore || !FWas)
            return;
        // A destructor that throws while another exception unwinds ends the program, so a failure
        // to reopen must not leave here.
        try {
            FSet.SetActive(true);
            if (FRecNo > 0)
                FSet.GotoRecord(FRecNo);
        } catch (const std::exception&) {
            // The failure already reported says more than this one.
        }
    }
    void Keep() { FRestore = false; }

private:
    TDataBaseSet& FSet;
    bool FWas;
    int32_t FRecNo;
    bool FRestore = true;
};

} // namespace

SourceColumns SourceColumnsOf(const TDataBaseSet& work)
{
    // Has to be taken before editing begins, while the names are still the old ones. Later renames
    // do not touch the map, but it holds only as long as the work set keeps the same field
    // objects.
    SourceColumns sources;
    for (int i = 0; i < work.GetFieldCount(); ++i)
        sources[work.GetField(i)] = work.GetField(i)->ColumnName;
    return sources;
}

bool ConversionNeeded(const TDataBaseSet& set, const TDataBaseSet& work, const SourceColumns& sources)
{
    // One field that is new, renamed, of another kind or of another size is enough; fields without
    // a column in this format are passed over.
    for (int i = 0; i < work.GetFieldCount(); ++i) {
        const TDBPole* field = work.GetField(i);
        if (!HasColumn(set.TableKind(), field->Kind))
            continue;
        const std::string source = SourceOf(sources, field);
        if (source.empty() || field->ColumnName != source)
            return true;
        const TDBPole* old = set.FindFieldByColumnName(source);
        if (!old || old->Kind != field->Kind || old->Size != field->Size)
            return true;
    }
    return false;
}

std::string ConversionRefusal(TDataBaseSet& set, const TDataBaseSet& work, const SourceColumns& sources)
{
    // An empty answer means no objection. Only Paradox tables have key fields to protect here, so
    // tables of other kinds are not even opened.
    if (set.TableKind() != TABLE_KIND_PARADOX)
        return {};
    OldTable old(TableFileOf(set), set.TableKind());
    return KeyRefusal(old, PlanColumns(set, work, sources, old));
}

std::string ConversionTemporaryName(const std::string& tableFileName)
{
    return FreeTemporary(tableFileName, TableKindOf(tableFileName));
}

TableConversionResult ConvertSetTable(TDataBaseSet& set, TDataBaseSet& work, const SourceColumns& sources,
                                      int userLevel, const TableConversionProgress& progress)
{
    TableConversionResult result;
    if (userLevel < 1)
        return result;
    const uint8_t kind = set.TableKind();
    if (kind != TABLE_KIND_OWN && kind != TABLE_KIND_DBASE && kind != TABLE_KIND_PARADOX)
        throw Exception("Неизвестный формат таблицы " + set.DataFileName());
    const std::string table = TableFileOf(set);
    const std::string setFile = set.SetFileName();
    RequireWritable(table);

    // The order of these objects matters on a failure: destructors run in reverse, so the old
    // table is closed first, the list of temporary files goes next, and the set is turned on again
    // last.
    ActiveScope active(set);
    set.SetActive(false);

    TemporaryFiles temporaries;
    std::string temporary;
    std::string temporarySet;
    {
        // The block around this object closes the old table at its end, before step 5 renames its
        // files.
        OldTable old(table, kind);
        const std::vector<PlannedColumn> plan = PlanColumns(set, work, sources, old);
        if (std::string refusal = KeyRefusal(old, plan); !refusal.empty())
            throw ETableConversionRefused(refusal);

        // (1) the new table beside the old one.
        temporary = FreeTemporary(table, kind);
        temporarySet = ChangeExtension(temporary, ".set");
        // The names go on the list before the files exist, so a failure halfway through finds them
        // all there.
        temporaries.Add(temporary);
        temporaries.Add(temporarySet);
        for (const std::string& ext : CompanionExtensions(kind)) {
            temporaries.Add(ChangeExtension(temporary, ext));
            temporaries.Add(ChangeExtension(temporary, Upper(ext)));
        }
        const int total = old.Count();
        if (kind == TABLE_KIND_OWN)
            BuildOwnTable(temporary, plan, work, old.Own()->TableName());
        else
            BuildEngineTable(temporary, kind, plan, old.KeyFields());

        // (2) the records in order.
        Report(progress.Start, total);
        if (kind == TABLE_KIND_OWN)
            CopyOwnRecords(*old.Own(), temporary, plan, total, progress);
        else
            CopyEngineRecords(*old.Engine(), temporary, plan, total, progress);

        // (3) the new table read again.
        const int copied = CountRecords(temporary, kind);
        // A short or overlong copy is caught here, while the old table still has its name and
        // contents.
        if (copied != total)
            throw ETableError("Преобразованная таблица содержит " + std::to_string(copied) + " записей вместо " +
                                  std::to_string(total),
                              temporary);
        result.Records = total;
    }

    // (4) the description the set will have, to a temporary file.
    TDataBaseSet described;
    // The description is saved from a separate copy, so if a later step fails neither work nor set
    // has been changed to suit the new table.
    described.CopyFrom(work);
    described.CreateDefaultForm();
    described.SaveToFile(temporarySet);

    // (5) one checked swap; it undoes itself when a rename fails.
    const std::vector<FileSwapItem> items = SwapItems(table, temporary, setFile, temporarySet, kind);
    std::vector<std::string> used = SwapFiles(items, true);
    // From here the new files carry the real names; until the swap has returned, the list must
    // stay in force.
    temporaries.Release();
    SettleBackups(items, used);
    result.Backup = FileExists(items[0].Backup) ? items[0].Backup : used[0];

    // With the swap done the old state must not be restored: the set would be turned on with its
    // old fields over the new table.
    active.Keep();
    work.CreateDefaultForm();
    set.CopyFrom(work);
    set.CreateDefaultForm();
    // Comes after the copy, so that the set points at the converted table whatever file name came
    // with work.
    set.ChangeDataFile(table);
    set.SetModified(true);
    result.Outcome = TableConversionOutcome::Done;
    return result;
}

TableConversionOutcome CreateSetTable(TDataBaseSet& set, TDataBaseSet& work, int userLevel)
{
    if (userLevel < 1)
        return TableConversionOutcome::Refused;
    const uint8_t kind = TableKindOf(set.DataFileName());
    std::string table = set.GetTableFileName();
    if (table.empty())
        table = set.DataFileName();
    if (kind == TABLE_KIND_OWN && ExtensionPart(table).empty())
        table += ".qz&";
    if (kind != TABLE_KIND_OWN && kind != TABLE_KIND_DBASE && kind != TABLE_KIND_PARADOX)
        throw Exception("Неизвестный формат таблицы " + table);
    RequireWritable(table);
    if (FileExists(table))
        throw EFOpenError(table, "файл уже существует");

    std::vector<PlannedColumn> plan;
    for (int i = 0; i < work.GetFieldCount(); ++i) {
        const TDBPole* field = work.GetField(i);
        if (!HasColumn(kind, field->Kind))
            continue;
        // There is no old table here: Source stays -1 and Kept false, so each column gets a newly
        // made definition.
        PlannedColumn column;
        column.Field = field;
        if (kind != TABLE_KIND_OWN)
            column.Def = EngineDef(kind, *field);
        plan.push_back(std::move(column));
    }

    TemporaryFiles temporaries;
    const std::string temporary = FreeTemporary(table, kind);
    temporaries.Add(temporary);
    for (const std::string& ext : CompanionExtensions(kind)) {
        temporaries.Add(ChangeExtension(temporary, ext));
        temporaries.Add(ChangeExtension(temporary, Upper(ext)));
    }
    if (kind == TABLE_KIND_OWN)
        BuildOwnTable(temporary, plan, work, "DBStruct");
    else
        BuildEngineTable(temporary, kind, plan, 0);
    if (CountRecords(temporary, kind) != 0)
        throw ETableError("Новая таблица не пуста", temporary);

    // No description takes part in this swap. Companions left over from an earlier table of the
    // same name are still found and listed with a backup name, although the table itself is known
    // not to exist.
    const std::vector<FileSwapItem> items = SwapItems(table, temporary, {}, {}, kind);
    SwapFiles(items, false);
    temporaries.Release();

    // The set takes the new description only once the table stands under its real name; a failure
    // before this leaves the set as it was.
    set.CopyFrom(work);
    set.ChangeDataFile(table);
    return TableConversionOutcome::Done;
}

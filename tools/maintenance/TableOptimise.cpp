#include "tools/maintenance/TableOptimise.h"

#include "mapmodel/layers/StoreLayerFiles.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/StoreWalk.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TDataFile.h"
#include "mapmodel/tables/TDeskObj.h"
#include "mapmodel/tables/TableCompanions.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Table.h"
#include "platform/db/TableEngines.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSwap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

inline constexpr const char* MSG_NOT_ALLOWED = "Операция не допустима!";

// Thrown inside the run when the user stops it; caught by OptimiseTable.
struct OptimiseStop {};

bool Stopping(const TableOptimiseProgress& progress)
{
    return progress.StopRequested && progress.StopRequested();
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

bool IsFree(const std::string& name)
{
    return FreeFileName(name) == name;
}

// --- phase 1 -----------------------------------------------------------------

// A "_tmp" name for the new table whose companions are free too.
std::string FreeTableTemporary(const std::string& table, uint8_t kind)
{
    const std::string base = TemporaryNameOf(table);
    for (int n = 0; n < std::numeric_limits<int>::max(); ++n) {
        std::string candidate = NumberedFileName(base, n);
        bool free = IsFree(candidate);
        for (const std::string& ext : CompanionExtensions(kind))
            free = free && IsFree(ChangeExtension(candidate, ext)) && IsFree(ChangeExtension(candidate, Upper(ext)));
        if (free)
            return candidate;
    }
    throw Exception("Нет свободного имени для файла " + base);
}

bool Blank(const std::string& text)
{
    return Trim(text).empty();
}

// Values copied as raw bytes: their text form is empty or lossy.
bool BlobKind(FieldKind kind)
{
    return IsBlobKind(kind) || kind == FieldKind::Bytes;
}

struct CopyCounters {
    int Processed = 0;
    int Removed = 0;
    int Total = 0;
};

void ReportRecord(const TableOptimiseProgress& progress, const CopyCounters& counters)
{
    if (progress.Record)
        progress.Record(counters.Processed, counters.Removed, counters.Total);
}

// The own format: the fresh file takes the old file's descriptors as they
// are, so its columns keep their names, types and sizes.
void CopyOwnTable(TDataFile& old, const std::string& target, RecordRenumbering& renumbering,
                  CopyCounters& counters, const TableOptimiseProgress& progress, TemporaryFiles& temporaries)
{
    TDataFile fresh(target);
    for (int i = 0; i < old.DescCount(); ++i) {
        auto desk = std::make_unique<TDeskObj>();
        desk->Desc = old.GetDesk(i)->Desc;
        fresh.Add(std::move(desk));
    }
    fresh.SetTableName(old.TableName());
    temporaries.Add(target);
    fresh.CreateFile();
    const int columns = old.DescCount();
    for (int r = 1; r <= counters.Total; ++r) {
        if (Stopping(progress))
            throw OptimiseStop{};
        old.ReadRecord(r);
        bool empty = true;
        for (int i = 0; i < columns && empty; ++i)
            empty = Blank(old.GetValue(i));
        if (empty) {
            ++counters.Removed;
        } else {
            fresh.Append();
            for (int i = 0; i < columns; ++i)
                fresh.SetValue(i, old.GetValue(i));
            fresh.Post();
            renumbering.Keep(r);
        }
        ++counters.Processed;
        ReportRecord(progress, counters);
    }
    fresh.Close();
}

// Paradox and dBASE: an empty table of the same fields (memo files
// included), filled column by column; memos and pictures go as their raw
// bytes. The numbers an auto-increment field gives are no content of the
// user: they neither keep a record nor are copied (the new table numbers
// its records afresh).
void CopyEngineTable(Table& old, const std::string& target, uint8_t kind, RecordRenumbering& renumbering,
                     CopyCounters& counters, const TableOptimiseProgress& progress, TemporaryFiles& temporaries)
{
    std::vector<FieldDef> fields;
    for (int i = 0; i < old.FieldCount(); ++i)
        fields.push_back(old.Field(i));
    temporaries.Add(target);
    for (const std::string& ext : CompanionExtensions(kind)) {
        temporaries.Add(ChangeExtension(target, ext));
        temporaries.Add(ChangeExtension(target, Upper(ext)));
    }
    CreateTable(target, fields);
    std::unique_ptr<Table> fresh = MakeTable(target);
    fresh->Open();
    const int columns = int(fields.size());
    for (int r = 1; r <= counters.Total; ++r) {
        if (Stopping(progress))
            throw OptimiseStop{};
        old.GotoRecord(r);
        bool empty = true;
        for (int i = 0; i < columns && empty; ++i) {
            FieldKind k = fields[size_t(i)].Kind;
            if (k == FieldKind::AutoInc)
                continue;
            empty = BlobKind(k) ? old.Blob(i).empty() : Blank(old.FieldText(i));
        }
        if (empty) {
            ++counters.Removed;
        } else {
            fresh->Append();
            for (int i = 0; i < columns; ++i) {
                FieldKind k = fields[size_t(i)].Kind;
                if (k == FieldKind::AutoInc)
                    continue;
                if (BlobKind(k))
                    fresh->SetBlob(i, old.Blob(i));
                else
                    fresh->SetFieldText(i, old.FieldText(i));
            }
            fresh->Post();
            renumbering.Keep(r);
        }
        ++counters.Processed;
        ReportRecord(progress, counters);
    }
    fresh->Close();
}

// --- phase 2 -----------------------------------------------------------------

// A "_tmp" pair of store names, both free.
StoreFilePair FreeStoreTemporary(const std::string& layerFile)
{
    return FreeStorePair(TemporaryNameOf(ChangeExtension(layerFile, ".&qz")));
}

// The data file of a store held open for the walk, closed again however it
// ends.
class DataOpenScope {
public:
    explicit DataOpenScope(TTalvLayer& store) : FStore(store), FWas(store.DataOpen()) { store.SetDataOpen(true); }
    ~DataOpenScope()
    {
        try {
            FStore.SetDataOpen(FWas);
        } catch (const std::exception&) {
            // Closing a file only read from loses nothing.
        }
    }
    DataOpenScope(const DataOpenScope&) = delete;
    DataOpenScope& operator=(const DataOpenScope&) = delete;

private:
    TTalvLayer& FStore;
    bool FWas;
};

struct LayerWork {
    StoreOutlineLayer* Layer = nullptr;
    int Position = 0;
    StoreFilePair Original;
    StoreFilePair Fresh;
};

void WriteRecordMap(const std::string& name, const std::vector<int32_t>& kept)
{
    std::string bytes;
    bytes.reserve(kept.size() * 8);
    for (int32_t old : kept) {
        for (int s = 0; s < 32; s += 8)
            bytes.push_back(char((uint32_t(old) >> s) & 0xFF));
        bytes.append(4, '\0');
    }
    // Written whole, so a failed write leaves no cut map.
    SafeSaveStream file(name);
    file.WriteBuffer(bytes.data(), bytes.size());
    file.Commit();
}

} // namespace

void RecordRenumbering::Keep(int32_t oldNumber)
{
    FKept.push_back(oldNumber);
    if (oldNumber > 0 && size_t(oldNumber) < FNewOf.size())
        FNewOf[size_t(oldNumber)] = int32_t(FKept.size());
}

bool RenumberedItemType(int itemType)
{
    return itemType >= 3 && itemType <= 6;
}

std::string TemporaryNameOf(const std::string& fileName)
{
    return WithoutExtension(fileName) + "_tmp" + ExtensionPart(fileName);
}

std::string TableBackupName(const std::string& fileName)
{
    std::string ext = ExtensionPart(fileName);
    if (Lower(ext) == ".db" || Lower(ext) == ".dbf" || Lower(ext) == ".qz&")
        return ChangeExtension(fileName, ".~qz");
    // A companion: "~" before its own extension.
    return CompanionBackupName(fileName);
}

std::string LayerBackupName(const std::string& fileName)
{
    return FolderPart(fileName) + "~" + FileNamePart(fileName);
}

std::string RecordMapName(const std::string& tableFileName)
{
    return ChangeExtension(tableFileName, ".ils");
}

bool RenumberStore(TTalvLayer& source, const std::string& target, const RecordRenumbering& renumbering,
                   const TableOptimiseProgress& progress)
{
    const uint16_t kind = source.StoreKind();
    if (!HasRecordReader(kind))
        throw Exception("Не соответствие типа объекта и слоя!");
    TTalvLayer fresh;
    fresh.CreateFiles(target, kind);
    DataOpenScope freshOpen(fresh);
    DataOpenScope sourceOpen(source);
    const int blocks = source.Count();
    for (int b = 0; b < blocks; ++b) {
        source.SelectBlock(b);
        const int records = source.CurrentCount();
        if (progress.Block)
            progress.Block(b, records);
        source.SeekRecord(0);
        for (int r = 0; r < records; ++r) {
            if (Stopping(progress))
                return false;
            TAMObject object;
            ReadRecordAtCursor(source, object);
            object.SetKind(uint8_t(kind));
            object.SetCode(renumbering.Map(object.GetCode()));
            // Each record came out of a block of the same size, so it fits
            // one; a refusal would lose the object.
            if (!fresh.AddObject(object, false))
                throw Exception("Не удается записать объект " + std::to_string(r + 1) + " блока " +
                                std::to_string(b + 1) + " в файл " + target);
            if (progress.Object)
                progress.Object(r);
        }
    }
    return true;
}

TableOptimiseResult OptimiseTable(TDataBaseSet& set, int userLevel, const TableOptimiseProgress& progress)
{
    TableOptimiseResult result;
    if (userLevel < 1) {
        ShowWarning(MSG_NOT_ALLOWED);
        return result;
    }
    const uint8_t kind = set.TableKind();
    const std::string table = set.DataFileName();
    if (table.empty() || !FileExists(table))
        throw Exception("Файл базы данных " + table + " не найден!");
    if (WriteProtected(table))
        throw Exception("Файл базы данных защищён от записи: " + table);

    // The run moves the table under the set: whatever the end, the set is
    // closed and goes back to its own record when next opened.
    struct CloseSet {
        TDataBaseSet& Set;
        ~CloseSet()
        {
            try {
                Set.SetActive(false);
            } catch (const std::exception&) {
                // Nothing was written through the set.
            }
        }
    } closeSet{set};
    TemporaryFiles temporaries;
    try {
        // --- phase 1: the compacted table under its temporary name.
        if (!set.GetActive())
            set.SetActive(true);
        CopyCounters counters;
        counters.Total = set.GetRecordCount();
        ReportRecord(progress, counters);
        RecordRenumbering renumbering(counters.Total);
        const std::string freshTable = FreeTableTemporary(table, kind);
        if (kind == TABLE_KIND_OWN && set.DataFile())
            CopyOwnTable(*set.DataFile(), freshTable, renumbering, counters, progress, temporaries);
        else if ((kind == TABLE_KIND_DBASE || kind == TABLE_KIND_PARADOX) && set.GetTable())
            CopyEngineTable(*set.GetTable(), freshTable, kind, renumbering, counters, progress, temporaries);
        else
            throw Exception("Не удается открыть базу данных " + table);
        result.Records = counters.Total;
        result.Removed = counters.Removed;

        // --- phase 2: each linked store renumbered under temporary names.
        std::vector<LayerWork> works;
        const std::vector<TMapLayer*>& layers = set.Layers();
        for (size_t i = 0; i < layers.size(); ++i) {
            TMapLayer* layer = layers[i];
            auto* storeLayer = dynamic_cast<StoreOutlineLayer*>(layer);
            if (!storeLayer || !RenumberedItemType(layer->ItemType()))
                continue;
            const std::string file = storeLayer->LocalFileName();
            StoreFilePair original = StoreFilesOf(file);
            // A store read by several linked layers is renumbered once.
            bool seen = false;
            for (const LayerWork& done : works)
                seen = seen || SameExistingFile(done.Original.Directory, original.Directory);
            if (seen) {
                result.Rewritten.push_back(layer);
                continue;
            }
            if (!storeLayer->EnsureStoreOpen() || !storeLayer->Store())
                throw Exception("Не удается открыть файл слоя " + file);
            for (const std::string& name : {original.Directory, original.Data})
                if (WriteProtected(name))
                    throw Exception("Файл слоя защищён от записи: " + name);
            TTalvLayer& store = *storeLayer->Store();
            if (progress.Layer)
                progress.Layer(int(i) + 1, *layer, store.Count());
            LayerWork work{storeLayer, int(i) + 1, original, FreeStoreTemporary(file)};
            temporaries.Add(work.Fresh.Directory);
            temporaries.Add(work.Fresh.Data);
            if (!RenumberStore(store, work.Fresh.Directory, renumbering, progress))
                throw OptimiseStop{};
            works.push_back(work);
            result.Rewritten.push_back(layer);
        }

        // --- the swap: table, its companions and every store at once.
        std::vector<FileSwapItem> items;
        items.push_back({table, freshTable, TableBackupName(table)});
        for (const std::string& ext : CompanionExtensions(kind)) {
            std::string fresh = ExistingCompanion(freshTable, ext);
            std::string original = ExistingCompanion(table, ext);
            if (fresh.empty()) {
                // The new table has no such file (a keyed table comes out
                // unkeyed): the old one must not stay beside it, where it
                // would describe records that are no longer there.
                if (!original.empty())
                    items.push_back({original, "", TableBackupName(original)});
                continue;
            }
            if (original.empty())
                original = ChangeExtension(table, ExtensionPart(fresh));
            items.push_back({original, fresh, TableBackupName(original)});
        }
        for (const LayerWork& work : works) {
            items.push_back({work.Original.Directory, work.Fresh.Directory, LayerBackupName(work.Original.Directory)});
            items.push_back({work.Original.Data, work.Fresh.Data, LayerBackupName(work.Original.Data)});
        }

        set.SetActive(false);
        std::vector<std::string> used;
        {
            ClosedStoreLayers closed;
            for (const LayerWork& work : works) {
                closed.Close(*work.Layer);
                for (StoreOutlineLayer* other : LayersOnStore(*work.Layer, work.Original.Directory))
                    closed.Close(*other);
            }
            for (const FileSwapItem& item : items)
                if (!item.Replacement.empty())
                    SyncFile(item.Replacement);
            try {
                used = SwapFiles(items, true);
            } catch (const EFileSwapError& e) {
                // Without a full rollback the fresh files may be the ones in
                // place now: they must not be removed.
                if (!e.Restored())
                    temporaries.Release();
                throw;
            }
            temporaries.Release();
        }
        SettleBackups(items, used);
        set.KeptRecNo = -1;
        set.ClearObjectCache();
        WriteRecordMap(RecordMapName(table), renumbering.Kept());
        result.Outcome = TableOptimiseOutcome::Done;
        return result;
    } catch (const OptimiseStop&) {
        temporaries.RemoveAll();
        result.Outcome = TableOptimiseOutcome::Stopped;
        result.Rewritten.clear();
        return result;
    }
}

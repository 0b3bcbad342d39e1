#include "tools/maintenance/StoreRebuild.h"

#include "mapmodel/layers/StoreLayerFiles.h"
#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/store/ESaveLayer.h"
#include "mapmodel/store/StoreWalk.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/Exception.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSwap.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// A contour record whose size word reaches this is dropped as damaged.
constexpr int32_t CONTOUR_SIZE_LIMIT = 3982;

// A store opened for reading only: the run must not change its source, not
// even by finishing a split found unfinished (read through its staged image
// instead).
class SourceStore : public TTalvLayer {
protected:
    std::unique_ptr<Stream> OpenStoreFile(const std::string& name, FileMode mode) override
    {
        if (mode != FileMode::OpenRead)
            throw EFOpenError(name, "только чтение");
        return TTalvLayer::OpenStoreFile(name, mode);
    }
};

// "temp_file" in the store's folder, with a number added while either file
// of the pair is taken.
StoreFilePair FreeTempPair(const std::string& dataFile)
{
    return FreeStorePair(FolderPart(dataFile) + "temp_file" + ExtensionPart(dataFile));
}

void RequireLevel(int userLevel)
{
    // No user counts as level 0, who may not edit.
    if (userLevel <= 0)
        throw Exception(MSG_REBUILD_NOT_ALLOWED);
}

void RequireFile(const std::string& data)
{
    if (data.empty() || !FileExists(data))
        throw Exception("Файл " + data + " не найден!");
}

// The object codes of the reference store, read once (a search per object
// would be quadratic). Code 0 marks an object without a link and never
// makes a double. A damaged block gives the codes read before the damage.
std::unordered_set<int32_t> ReferenceCodes(const std::string& fileName)
{
    std::unordered_set<int32_t> codes;
    if (fileName.empty() || !FileExists(fileName))
        return codes;
    SourceStore reference;
    reference.Open(fileName);
    if (!HasRecordReader(reference.StoreKind()))
        return codes;
    reference.SetDataOpen(true);
    TAMObject scratch;
    for (int b = 0; b < reference.Count(); ++b) {
        try {
            reference.SelectBlock(b);
            for (int32_t i = 0; i < reference.CurrentCount(); ++i) {
                SkipRecordAtCursor(reference, scratch);
                if (int32_t code = scratch.GetCode())
                    codes.insert(code);
            }
        } catch (const EReadLayer&) {
        }
    }
    return codes;
}

// Reads every record of the source into the target, counting and cleaning.
class RebuildRun {
public:
    RebuildRun(TTalvLayer& source, TTalvLayer& target, RebuildReading reading, const StoreRebuildOptions& options,
               const StoreRebuildProgress& progress)
        : FSource(source), FTarget(target), FReading(reading), FOptions(options), FProgress(progress)
    {
    }

    // False when stopped after a block.
    bool Run();
    const StoreRebuildCounters& Counters() const { return FCounters; }

private:
    // How the walk of a block goes on after a record.
    enum class Next { Record, SkipRestOfBlock };

    Next ReadOne(int32_t index, int32_t count);
    // After a record that failed part-way: on at its end when its size word
    // keeps it inside the block, else the rest of the block is lost.
    Next AfterFailure(int32_t start, int32_t index, int32_t count);
    // False when the fresh store refused the object.
    bool Store(TAMObject& object);
    void CleanOutline(TAMObject& object);

    TTalvLayer& FSource;
    TTalvLayer& FTarget;
    RebuildReading FReading;
    const StoreRebuildOptions& FOptions;
    const StoreRebuildProgress& FProgress;
    std::unordered_set<int32_t> FDoubles;
    StoreRebuildCounters FCounters;
};

bool RebuildRun::Run()
{
    if (FReading == RebuildReading::Contour)
        FDoubles = ReferenceCodes(FOptions.DoublesFile);
    FCounters.Blocks = FSource.Count();
    for (int32_t b = 0; b < FSource.Count(); ++b) {
        FCounters.CurrentBlock = b + 1;
        FSource.SelectBlock(b);
        const int32_t count = FSource.CurrentCount();
        FCounters.BlockObjects = count;
        if (FProgress.BlockStarted)
            FProgress.BlockStarted(FCounters);
        if (count < 0)
            ++FCounters.Errors;
        for (int32_t i = 0; i < count; ++i)
            if (ReadOne(i, count) == Next::SkipRestOfBlock)
                break;
        if (FProgress.StopAfterBlock && FProgress.StopAfterBlock(FCounters))
            return false;
    }
    return true;
}

RebuildRun::Next RebuildRun::ReadOne(int32_t index, int32_t count)
{
    const int32_t start = FSource.Cursor();
    TAMObject object;
    try {
        if (FReading == RebuildReading::Contour && FSource.StoreKind() == STORE_OUTLINE) {
            FSource.ReadOutlineHeader(object);
            const int32_t size = object.Image().Word(OUT_SIZE);
            if (size >= CONTOUR_SIZE_LIMIT) {
                // The header read has checked that the record ends inside
                // the block.
                ++FCounters.Errors;
                FSource.SetCursor(start + size);
                return Next::Record;
            }
            FSource.ReadPoints(object);
            object.SetKind(STORE_OUTLINE);
        } else {
            ReadRecordAtCursor(FSource, object);
        }
    } catch (const EReadLayer&) {
        return AfterFailure(start, index, count);
    } catch (const EStringListError&) {
        // A point real naming a point outside the outline.
        return AfterFailure(start, index, count);
    }

    const int32_t code = object.GetCode();
    if (FReading == RebuildReading::Contour && code != 0 && FDoubles.count(code)) {
        ++FCounters.Objects;
        ++FCounters.Doubles;
    } else {
        if (FReading != RebuildReading::Plain && object.Kind() == STORE_OUTLINE)
            CleanOutline(object);
        if (FOptions.ClearDBLink)
            object.SetCode(0);
        if (Store(object))
            ++FCounters.Objects;
        else
            ++FCounters.Errors;
    }
    if (FProgress.RecordDone)
        FProgress.RecordDone(FCounters);
    return Next::Record;
}

RebuildRun::Next RebuildRun::AfterFailure(int32_t start, int32_t index, int32_t count)
{
    ++FCounters.Errors;
    const int kind = FSource.StoreKind();
    const BlockRecord* block = FSource.CurrentBlock();
    if (block && FixedRecordWords(kind) == 0 && start >= 1 && start < BLOCK_WORDS) {
        const int32_t size = block->Words[size_t(start)];
        if (size >= MinRecordWords(kind) && int64_t(start) + size <= BLOCK_WORDS) {
            FSource.SetCursor(start + size);
            return Next::Record;
        }
    }
    FCounters.Errors += int64_t(count) - index - 1;
    return Next::SkipRestOfBlock;
}

void RebuildRun::CleanOutline(TAMObject& object)
{
    if (FOptions.ExcludeCallout) {
        if (object.GetCardKept() && object.KeptAside()) {
            object.RestoreCardPoints();
            ++FCounters.Callouts;
        }
        object.SetCardKept(false);
        object.SetAuxFlag2(false);
        object.SetCardHidden(false);
    }
    if (FOptions.ClearCallout && object.GetCardKept()) {
        // The closure points held aside are not written.
        object.SetCardKept(false);
        object.SetKeptAside(false);
    }
}

bool RebuildRun::Store(TAMObject& object)
{
    // An object the fresh store refuses (too many points, too large) is
    // lost from the rebuilt store; the ".bak" keeps it, and it counts as an
    // error. A mismatch of kinds is no refusal of one object and ends the
    // run.
    try {
        return FTarget.AddObject(object, false);
    } catch (const ESaveLayer&) {
        return false;
    }
}

StoreRebuildResult RebuildPair(const std::string& dataFile, RebuildReading reading, int newKind,
                               const StoreRebuildOptions& options, const StoreRebuildProgress& progress)
{
    const StoreFilePair original = StoreFilesOf(dataFile);
    SourceStore source;
    source.Open(original.Data);
    source.SetDataOpen(true);
    const uint16_t kind = uint16_t(newKind < 0 ? source.StoreKind() : newKind);

    const StoreFilePair tempPair = FreeTempPair(original.Data);
    TemporaryFiles temp;
    temp.Add(tempPair.Directory);
    temp.Add(tempPair.Data);
    StoreRebuildResult result;
    {
        TTalvLayer target;
        target.CreateFiles(tempPair.Data, kind);
        target.SetDataOpen(true);
        RebuildRun run(source, target, reading, options, progress);
        const bool finished = run.Run();
        result.Counters = run.Counters();
        result.Outcome = finished ? RebuildOutcome::Done : RebuildOutcome::Stopped;
        target.Close();
    }
    source.Close();
    if (result.Outcome == RebuildOutcome::Stopped)
        return result;

    SyncFile(tempPair.Directory);
    SyncFile(tempPair.Data);
    const std::vector<FileSwapItem> items = {
        {original.Directory, tempPair.Directory, original.Directory + ".bak"},
        {original.Data, tempPair.Data, original.Data + ".bak"},
    };
    std::vector<std::string> backups;
    try {
        backups = SwapFiles(items, true);
    } catch (const EFileSwapError& e) {
        // Without a full rollback the fresh files may be the ones in place.
        if (!e.Restored())
            temp.Release();
        throw;
    }
    temp.Release();
    // Only the backup of this run's input is kept, under the plain name.
    SettleBackups(items, backups);
    return result;
}

// The layers of the map on the store (and the layer itself, even when its
// name does not lead to the store's folder the way the others' do), closed
// for the run and opened again when it ends.
void CloseLayersOnStore(ClosedStoreLayers& closed, TMapObj* element, StoreOutlineLayer* layer,
                        const std::string& directory)
{
    if (element)
        for (StoreOutlineLayer* each : LayersOnStore(*element, directory))
            closed.Close(*each, true);
    if (layer)
        closed.Close(*layer, true);
}

} // namespace

bool LayerRebuildSupported(const TMapItem& item)
{
    switch (item.ItemType()) {
    case IT_CONTOUR:
    case IT_LINE:
    case IT_SIGN:
    case IT_TEXT: return true;
    default: return false;
    }
}

StoreRebuildResult RebuildLayer(StoreOutlineLayer& layer, const StoreRebuildOptions& options,
                                const StoreRebuildProgress& progress, int userLevel)
{
    RequireLevel(userLevel);
    if (!LayerRebuildSupported(layer))
        throw Exception(MSG_REBUILD_UNSUPPORTED);
    const std::string local = layer.LocalFileName();
    const StoreFilePair files = StoreFilesOf(local);
    RequireFile(local.empty() ? std::string() : files.Data);

    RebuildReading reading = RebuildReading::Plain;
    int kind = STORE_OUTLINE;
    switch (layer.ItemType()) {
    case IT_CONTOUR: reading = RebuildReading::Contour; break;
    case IT_LINE: {
        auto* line = dynamic_cast<TCADLineLayer*>(&layer);
        const bool segments = line && line->SegmentStore;
        reading = segments ? RebuildReading::Plain : RebuildReading::Outline;
        kind = segments ? STORE_SEGMENT : STORE_OUTLINE;
        break;
    }
    case IT_SIGN: kind = STORE_SIGN; break;
    default: kind = STORE_TEXT; break;
    }
    ClosedStoreLayers closed;
    CloseLayersOnStore(closed, &layer, &layer, files.Directory);
    StoreRebuildResult result = RebuildPair(files.Data, reading, kind, options, progress);
    result.Layers = closed.Layers();
    return result;
}

StoreRebuildResult RebuildStoreFile(const std::string& fileName, const std::string& doublesFile,
                                    const StoreRebuildProgress& progress, int userLevel, TMapObj* map)
{
    RequireLevel(userLevel);
    const StoreFilePair files = StoreFilesOf(fileName);
    RequireFile(files.Data);
    int kind;
    {
        SourceStore probe;
        probe.Open(files.Data);
        kind = probe.StoreKind();
    }
    // Point stores have no reader, and notes are no store of the layers
    // rebuilt here: nothing is created for them.
    if (!HasRecordReader(kind) || kind == STORE_NOTE)
        throw Exception(MSG_REBUILD_KIND_MISMATCH);
    StoreRebuildOptions options;
    options.DoublesFile = doublesFile;
    const RebuildReading reading = kind == STORE_OUTLINE ? RebuildReading::Contour : RebuildReading::Plain;
    StoreRebuildResult result;
    {
        ClosedStoreLayers closed;
        CloseLayersOnStore(closed, map, nullptr, files.Directory);
        result = RebuildPair(files.Data, reading, kind, options, progress);
        result.Layers = closed.Layers();
    }
    if (progress.Log) {
        if (result.Outcome == RebuildOutcome::Stopped)
            progress.Log("Обработка файла " + fileName + " прервана пользователем");
        else
            progress.Log("Обработан файл " + fileName + " - объектов " + std::to_string(result.Counters.Objects) +
                         " - ошибок " + std::to_string(result.Counters.Errors));
    }
    return result;
}

#pragma once
// Rebuilding a layer's object store record by record: every block of the
// store is read, records that cannot be read are counted and dropped, and
// the readable objects (optionally cleaned) are added to a fresh store
// under a temporary name beside the original. Only a run that was not
// stopped puts the fresh files in place, through the checked swap; the old
// files stay behind as ".bak" copies. A stop or any failure removes the
// temporary files and leaves the store's files as they were.
//
// No windows here: the form drives these functions, and tests and fuzzing
// call them directly. Counters, the stop and the log go through
// StoreRebuildProgress.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class StoreOutlineLayer;
class TMapItem;
class TMapObj;

inline constexpr const char* MSG_REBUILD_NOT_ALLOWED = "Операция не допустима!";
inline constexpr const char* MSG_REBUILD_KIND_MISMATCH = "Не соответствие типа объекта и слоя!";
inline constexpr const char* MSG_REBUILD_UNSUPPORTED = "Для данного типа слоя операция не поддерживается!";

// How the records of an outline store are read and cleaned.
enum class RebuildReading {
    // Contour rules: an outline whose size word is 3982 or more is a read
    // error; the doubles search applies.
    Contour,
    // Outline store of a line layer: header and points.
    Outline,
    // Segment, sign and text records: read as stored.
    Plain,
};

struct StoreRebuildOptions {
    // "!!! исключить выноску": closure points kept apart become ordinary
    // last points; the outline is written open.
    bool ExcludeCallout = false;
    // "удалять выноску": a closed outline is written without its closure
    // points.
    bool ClearCallout = false;
    // "Удаление связи с БД": every object's code set to 0.
    bool ClearDBLink = false;
    // The reference store of the doubles search (its data file); empty for
    // none. Only the contour rules search it.
    std::string DoublesFile;
};

struct StoreRebuildCounters {
    int32_t Blocks = 0;
    // From 1; 0 before the first block.
    int32_t CurrentBlock = 0;
    // The record count of the current block as stored.
    int32_t BlockObjects = 0;
    // Records read and written, or left out as doubles.
    int64_t Objects = 0;
    // Records that could not be read, and objects the fresh store refused.
    int64_t Errors = 0;
    int64_t Doubles = 0;
    // Outlines whose closure points were turned into ordinary points.
    int64_t Callouts = 0;
};

struct StoreRebuildProgress {
    // Before the records of a block are read.
    std::function<void(const StoreRebuildCounters&)> BlockStarted;
    // After each record read.
    std::function<void(const StoreRebuildCounters&)> RecordDone;
    // After each block; true asks to stop the run there.
    std::function<bool(const StoreRebuildCounters&)> StopAfterBlock;
    // Lines of the run's log.
    std::function<void(const std::string&)> Log;
};

enum class RebuildOutcome {
    Done,
    // Stopped after a block; every file as it was.
    Stopped,
};

struct StoreRebuildResult {
    RebuildOutcome Outcome = RebuildOutcome::Done;
    StoreRebuildCounters Counters;
    // The layers of the map on the rebuilt store: closed for the run and
    // opened again after it; when Done, their records have moved.
    std::vector<StoreOutlineLayer*> Layers;
};

// The item types whose stores are rebuilt (contour, line, sign, text).
bool LayerRebuildSupported(const TMapItem& item);

// Rebuilds the store of the layer: the layer (and every layer of its map
// on the same store) is closed for the run and opened again afterwards,
// whatever happens. Refuses (Exception) for a user of level 0 or none
// ("Операция не допустима!"), a kind not supported, and a missing file
// ("Файл <name> не найден!"), before anything is created. Any failure of
// the run is raised after the temporary files are removed.
StoreRebuildResult RebuildLayer(StoreOutlineLayer& layer, const StoreRebuildOptions& options,
                                const StoreRebuildProgress& progress, int userLevel);

// Rebuilds store files chosen on disk (either file of the pair names it),
// without the cleaning options; an outline store follows the contour
// rules, the doubles search included. Store kinds without a record reader
// (points, notes, unknown) are refused with "Не соответствие типа объекта
// и слоя!" before anything is created. The log gets "Обработан файл …" or
// "Обработка файла … прервана пользователем". Layers of `map` (when given)
// on the store are closed around the run as for a layer.
StoreRebuildResult RebuildStoreFile(const std::string& fileName, const std::string& doublesFile,
                                    const StoreRebuildProgress& progress, int userLevel, TMapObj* map = nullptr);

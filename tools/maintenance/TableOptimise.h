#pragma once
// Compacting a linked attribute table: every record that is not empty is
// copied, in order, into a fresh table, so that the records are numbered
// without gaps, and every layer store linked to the table is rewritten with
// its objects' codes (record numbers) renumbered the same way; the objects
// of a removed record lose their link (code 0).
//
// Nothing is changed until all the work is done: phase 1 writes the fresh
// table under a "_tmp" name beside the old one, phase 2 a fresh copy of each
// linked store under "_tmp" names beside it. Only then are the table (with
// the memo and index files its format keeps beside it) and every store
// swapped in together by one checked swap, the old files kept as backups;
// then the record map (".ils") is written. A stop or an error in either
// phase, or a failed swap, removes the temporary files and leaves every
// file as it was.
//
// No windows: the dialog drives the run through the callbacks below, tests
// and the benchmark call it directly.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDataBaseSet;
class TMapLayer;

struct TableOptimiseProgress {
    // Polled before every record and every object; true stops the run.
    std::function<bool()> StopRequested;
    // Phase 1: records processed so far, records removed, records in all.
    std::function<void(int processed, int removed, int total)> Record;
    // Phase 2: the layer about to be rewritten (position from 1 in the
    // table's list of layers) and its block count.
    std::function<void(int position, TMapLayer& layer, int blocks)> Layer;
    // Phase 2: a block begins (its index and record count) ...
    std::function<void(int block, int records)> Block;
    // ... and an object of it has been copied (its index in the block).
    std::function<void(int record)> Object;
};

enum class TableOptimiseOutcome {
    Done,
    // Stopped by the user: every file as it was.
    Stopped,
    // The user may not edit: nothing done.
    Refused,
};

struct TableOptimiseResult {
    TableOptimiseOutcome Outcome = TableOptimiseOutcome::Refused;
    int Records = 0;
    int Removed = 0;
    // The layers whose store was swapped (their records moved).
    std::vector<TMapLayer*> Rewritten;
};

// The new number of each old record number (index 0 unused); 0 for a
// removed record. A code outside the table maps to 0.
class RecordRenumbering {
public:
    explicit RecordRenumbering(int oldCount = 0) : FNewOf(size_t(oldCount > 0 ? oldCount : 0) + 1, 0) {}
    void Keep(int32_t oldNumber);
    // Codes of 0 and below stay as they are.
    int32_t Map(int32_t code) const
    {
        if (code <= 0)
            return code;
        return size_t(code) < FNewOf.size() ? FNewOf[size_t(code)] : 0;
    }
    // The kept old numbers in new order.
    const std::vector<int32_t>& Kept() const { return FKept; }

private:
    std::vector<int32_t> FNewOf;
    std::vector<int32_t> FKept;
};

// Kinds of layer the run rewrites (contour, line, sign, text layers).
bool RenumberedItemType(int itemType);

// The whole run over the set's table and the layers registered with it.
// A user of level 0 (or none: NoUserLevel) is refused with "Операция не
// допустима!". A read error, a write error or a failed swap raises its
// exception after the temporary files are gone and every file is as it was
// (the swap's own rollback included).
TableOptimiseResult OptimiseTable(TDataBaseSet& set, int userLevel, const TableOptimiseProgress& progress = {});

// The names the run uses beside a file: "<folder><name>_tmp<ext>" and the
// backup of a table's main file "<name>.~qz" / companion "<name>.~<ext>",
// of a layer file "<folder>~<name><ext>".
std::string TemporaryNameOf(const std::string& fileName);
std::string TableBackupName(const std::string& fileName);
std::string LayerBackupName(const std::string& fileName);
std::string RecordMapName(const std::string& tableFileName);

// Renumbers every object code of one store pair into a fresh store `target`
// (created anew with the source's kind). Used by the run and measured by the
// benchmark. Returns false when stopped.
class TTalvLayer;
bool RenumberStore(TTalvLayer& source, const std::string& target, const RecordRenumbering& renumbering,
                   const TableOptimiseProgress& progress);

#pragma once
// Rewriting every object of a layer's store at once (text sizes, note
// texts, merges and imports) without risking the store: the work runs on a
// copy of the store's two files, and the copy takes the place of the
// originals only when the work has finished. An error or a stop leaves the
// layer's files byte for byte as they were.

#include <cstdint>
#include <functional>
#include <string>

class TMapLayer;

enum class RewriteOutcome {
    Done,
    // The user pressed "Прервать"; the layer is unchanged.
    Stopped,
    // An error, already shown to the user; the layer is unchanged.
    Failed,
};

struct RewriteOptions {
    // The progress window's caption.
    std::string Caption;
    // The backups of the replaced originals get this extension ("bak"
    // gives "<name>.bak"-style names); they are removed after a good swap
    // unless KeepBackups.
    std::string BackupExtension = "bak";
    bool KeepBackups = false;
};

// Runs `work` with the layer's store opened on copies of its files in the
// same folder, the progress window showing and "Прервать" polled between
// blocks (PollRewriteStop). On success every layer of the map on the same
// store is closed, the copies replace the originals, and the layer is
// reopened with its file date remembered. A read-only store or folder, or
// a copy that fails, is an error before anything changes. A stop reports
// "Операция прервана, слой не изменён".
RewriteOutcome RewriteLayerStore(TMapLayer& layer, const RewriteOptions& options,
                                 const std::function<void(TMapLayer&)>& work);

// True while a rewrite runs (the layer manager refuses its own commands
// then, since the progress window lets events run).
bool RewriteRunning();

// Called by store walks between blocks: when a rewrite runs and the user
// has asked to stop, throws the stop that RewriteLayerStore reports as
// Stopped. Does nothing outside a rewrite. The progress bar advances by one
// step, or goes to `position` when one is given.
void PollRewriteStop(int64_t position = -1);

// A walk whose steps are not the layer's own blocks (the blocks of a store
// being appended, the bytes of a file being imported) sets the progress
// range to its own count of steps and starts again from nothing. Does
// nothing outside a rewrite.
void SetRewriteProgressRange(int64_t steps);

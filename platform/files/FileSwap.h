#pragma once
// Putting rebuilt files in place of the files they were made from, so that
// the originals are never lost: each original is renamed to a backup name,
// each replacement renamed to the original's name, and only then are the
// backups removed (or kept, where the caller wants them). A rename that
// fails undoes every rename made before it, in reverse order, and the swap
// reports the error; the originals are then back under their own names.
//
// No rename here ever replaces an existing file: a backup or a temporary
// name already taken gets a number added, and a name taken between the
// check and the rename makes the rename fail (and the swap roll back)
// rather than overwrite it.
//
// Files only, no knowledge of what they hold: layer stores, tables and
// their indexes all go through it. Replacements must be in the same folder
// (a rename does not cross file systems).

#include "platform/core/Exception.h"

#include <functional>
#include <string>
#include <vector>

struct FileSwapItem {
    std::string Original;
    // Empty: the original only goes aside to its backup and nothing takes
    // its place (a companion file the rebuilt set no longer has).
    std::string Replacement;
    // The wanted backup name of the original; a free name near it is taken
    // when it is in use.
    std::string Backup;
};

// A swap that failed. When the rollback succeeded the originals are in
// place and the replacements under their own names again; otherwise the
// message names where each original is.
class EFileSwapError : public Exception {
public:
    EFileSwapError(const std::string& message, bool restored) : Exception(message), FRestored(restored) {}
    bool Restored() const { return FRestored; }

private:
    bool FRestored;
};

// The backup names actually used (one per item, in order; empty for an
// original that did not exist and so had nothing to back up).
std::vector<std::string> SwapFiles(const std::vector<FileSwapItem>& items, bool keepBackups);

// After a good swap that kept its backups (`used` as SwapFiles returned
// them): a backup that had to take a numbered name because an older backup
// was in the way replaces that older one, so that only the latest input is
// kept under the plain name. Where that fails the backup simply stays under
// its numbered name.
void SettleBackups(const std::vector<FileSwapItem>& items, const std::vector<std::string>& used);

// Files a rebuild has written and not yet handed over to a swap: removed
// when this goes, unless released first (after a good swap, or a swap that
// could not roll back and may have left them in place).
class TemporaryFiles {
public:
    TemporaryFiles() = default;
    ~TemporaryFiles() { RemoveAll(); }
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;

    void Add(const std::string& name) { FNames.push_back(name); }
    void Release() { FNames.clear(); }
    // Removes what exists of them now.
    void RemoveAll() noexcept;

private:
    std::vector<std::string> FNames;
};

// `wanted` when no file or folder has that name, else the name with the
// first free number 1, 2, … added before its extension ("roads.bak" →
// "roads1.bak"); names in `reserved` count as taken too.
std::string FreeFileName(const std::string& wanted, const std::vector<std::string>& reserved = {});
// The name with `number` added before its extension; `wanted` itself for 0.
std::string NumberedFileName(const std::string& wanted, int number);

// Copies a file to a new name that must not exist yet (EFOpenError when it
// does), with the source's permission bits, flushed to the device. A copy
// that fails half-way (a full disk) is removed and EWriteError raised.
void CopyFileExclusive(const std::string& source, const std::string& target);

// Flushes a file's data to the device (EWriteError on failure).
void SyncFile(const std::string& name);

// True when the file or folder cannot be written: it has no write
// permission bit for anyone (the read-only attribute of the stored
// formats, which holds even for a user who may write anything) or this
// process may not write it.
bool WriteProtected(const std::string& name);

// For tests: called before every rename the swap makes; an answer other
// than 0 is taken as the errno of a failed rename and the rename is not
// made. An empty function removes the hook.
using FileSwapRenameHook = std::function<int(const std::string& from, const std::string& to)>;
void SetFileSwapRenameHook(FileSwapRenameHook hook);

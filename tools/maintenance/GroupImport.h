#pragma once
// Importing many exchange files in one run into the layers of one group:
// each file's kind of objects is read from the file itself, the layer that
// takes them is found or created (optionally inside a sub-group named by the
// part of the file name before the first "-"), its store is prepared and
// the file is imported. No windows: the form drives it, tests call it.
//
// Every import into a store goes through the layer store rewrite, so a
// failed or stopped import leaves the layer's files as they were; with
// ClearLayer the fresh store takes the old one's place only when the import
// succeeded.

#include <functional>
#include <string>
#include <vector>

class TMapGroup;
class TMapLayer;

struct GroupImportOptions {
    // The folder for the files of new layers, in the stored form; empty
    // gives bare names, resolved in the map's folder.
    std::string NewFilesFolder;
    // "искать существующие слои".
    bool FindExistLayer = true;
    // "удалять существующие данные".
    bool ClearLayer = false;
    // " тип посика ": 0 "по имени слоя", 1 "по имени файла".
    int FindType = 0;
    // "формировать группы файлов".
    bool CreateGroups = true;
};

struct GroupImportResult {
    // Files imported, files skipped for want of a kind.
    int Imported = 0;
    int Skipped = 0;
    // The run ended early: a layer's import was stopped or failed (already
    // told to the user); the files after it were not looked at.
    bool Ended = false;
    // Layers whose store was replaced, each once.
    std::vector<TMapLayer*> Rewritten;
};

// The kind of objects an exchange file holds: the integer after the first
// blank of the first (trimmed) line that contains "240 "; -1 without such a
// line or when the text there is no integer. A file that cannot be opened
// or read raises the input/output error.
int ExchangeFileKind(const std::string& fileName);

// The layer item type a file of the kind goes into (contour, line, text or
// sign layer), by the kind and the file's bare name; 0 for a kind that is
// skipped.
int LayerTypeForKind(int kind, const std::string& fileName);

// The stored file name of a new layer: the folder (a backslash added when
// it lacks one; none when the folder is empty), the name made valid as a
// file name, and ".q&z".
std::string NewLayerFileName(const std::string& folder, const std::string& name);

// The run. `onFile` is told each file (0-based index) before it is read.
// Refuses a user of level 0 (or without a user) and an empty list with the
// message for the user; a file that cannot be read ends the run with the
// input/output error. `result` holds what was done also when the run ends
// with an error.
void ImportFileGroup(TMapGroup& base, const std::vector<std::string>& files, const GroupImportOptions& options,
                     int userLevel, GroupImportResult& result,
                     const std::function<void(int index, const std::string& file)>& onFile = {});

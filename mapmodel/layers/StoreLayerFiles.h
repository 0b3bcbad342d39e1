#pragma once
// The two files of a layer's object store, and the layers of a map that read
// one store: what every command that puts new files in place of a store's
// needs, so that no layer keeps blocks of the old files in its cache.

#include <string>
#include <vector>

class StoreOutlineLayer;
class TMapObj;

struct StoreFilePair {
    std::string Directory; // ".&qz"
    std::string Data;      // ".q&z"
};

// The pair of a store named by either of its files (or any extension).
StoreFilePair StoreFilesOf(const std::string& name);

// The pair of the wanted store name (either file's name), or of that name
// with the first number 1, 2, … added, where neither file of the pair is in
// use; a temporary store never takes an existing file's name.
StoreFilePair FreeStorePair(const std::string& wanted);

// Every store layer of the tree `element` stands in, walked from its root,
// whose block directory is the same file as `directory`.
std::vector<StoreOutlineLayer*> LayersOnStore(TMapObj& element, const std::string& directory);

// Layers closed while their store's files are replaced, opened again when
// this goes, however the replacement ended: each that had its store open,
// and each closed with `reopen`, with its files' dates remembered. An error
// opening one is shown and the rest are still opened.
class ClosedStoreLayers {
public:
    ClosedStoreLayers() = default;
    ~ClosedStoreLayers();
    ClosedStoreLayers(const ClosedStoreLayers&) = delete;
    ClosedStoreLayers& operator=(const ClosedStoreLayers&) = delete;

    // Closes the layer (once, however often it is given).
    void Close(StoreOutlineLayer& layer, bool reopen = false);
    const std::vector<StoreOutlineLayer*>& Layers() const { return FLayers; }

private:
    std::vector<StoreOutlineLayer*> FLayers;
    std::vector<bool> FReopen;
};

#pragma once
// Open read handles of the sheet raster files, so that a tile is read by one
// seek and one read instead of opening the file each time. A handle is
// reopened when its file's last-write time changes. Names are compared
// exactly: two spellings of one file are two entries.
//
// At most MaxOpen files stay open: opening one more closes and forgets the
// least recently used, so that a catalogue of thousands of sheets cannot
// exhaust the process's descriptors. GUI thread only.

#include "foundation/cache/TFileItem.h"
#include "platform/core/TObject.h"

#include <memory>
#include <string>
#include <vector>

class TFileHandleList : public TObject {
public:
    // Well below the usual limit of 1024 descriptors per process, which the
    // rest of the program (maps, stores, tables) shares.
    static constexpr int DEFAULT_MAX_OPEN = 64;

    // The open read handle of the file, or -1 when it cannot be opened. The
    // handle stays owned by the list and valid until the next GetHandle.
    int GetHandle(const std::string& fileName);

    int Count() const { return int(FItems.size()); }
    TFileItem* Items(int index) const { return FItems.at(size_t(index)).get(); }
    int MaxOpen() const { return FMaxOpen; }
    // Below 1 counts as 1.
    void SetMaxOpen(int count);
    // Closes every handle and forgets every file.
    void Clear() { FItems.clear(); }

private:
    void CloseLeastRecent(const TFileItem* keep);

    std::vector<std::unique_ptr<TFileItem>> FItems;
    uint64_t FTick = 0;
    int FMaxOpen = DEFAULT_MAX_OPEN;
};

// The single list; made on first use, its handles closed when the program
// ends.
TFileHandleList& FileHandleList();

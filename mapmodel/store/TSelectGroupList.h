#pragma once
// The selected objects of a layer: entry n for store block n, each the list
// of positions, within that block, of the selected objects.

#include "foundation/persistence/TIntegerList.h"

#include <memory>
#include <vector>

class TSelectGroupList : public TObject {
public:
    // Appends one empty entry when there is no entry n (callers add block
    // entries in order).
    void AddEntry(int block);
    void AddValue(int block, int32_t position);
    int GetCount(int block) const;
    bool Contains(int block, int32_t position) const;
    void Clear() { FEntries.clear(); }
    int EntryCount() const { return int(FEntries.size()); }

private:
    std::vector<std::unique_ptr<TIntegerList>> FEntries;
};

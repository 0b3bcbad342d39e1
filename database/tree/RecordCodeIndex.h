#pragma once
// Record code -> record position of one dataset, so that going to a record by
// its code costs one map lookup and one record read rather than a scan. Built
// by one walk over the records at the first Goto after it was dropped; the
// owner drops it whenever positions or codes may have changed (post, insert,
// delete, refresh, close). With repeated codes the first record in the
// dataset's order wins.

#include "platform/db/DataSet.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class RecordCodeIndex {
public:
    void Drop() { FBuilt = false; FPositions.clear(); }
    bool Built() const { return FBuilt; }
    // True while the walk runs: notices the walk causes are not changes.
    bool Building() const { return FBuilding; }

    // Makes the first record whose `column` holds `code` current; false when
    // none does (the current record then stays). The column must belong to
    // `data`, which is open. A hit whose record no longer holds the code
    // (a change the owner was not told of) rebuilds the map once.
    bool Goto(DataSet& data, DataField& column, int32_t code);

    // The code a record holds in the column: false for a null or a value
    // that is no integer.
    static bool CodeOf(const DataField& column, int32_t& code);

private:
    void Build(DataSet& data, DataField& column);

    std::unordered_map<int32_t, int> FPositions;
    bool FBuilt = false;
    bool FBuilding = false;
    std::string FColumn;
    int FCount = 0;
};

/*
 * Finds records by an integer code through a map from code to record number. Goto builds the map
 * when there is none, or when the column name or record count differs from the last build, and
 * checks the record it lands on before it answers.
 */
#include "database/tree/RecordCodeIndex.h"

#include <cmath>
#include <limits>

bool RecordCodeIndex::CodeOf(const DataField& column, int32_t& code)
{
    if (column.IsNull())
        return false;
    try {
        const double value = column.AsFloat();
        // The range test must precede the cast, which is undefined for values outside int32_t.
        // 12.0 gives 12; 12.5 and NaN give false.
        if (!std::isfinite(value) || value != std::floor(value) ||
            value < double(std::numeric_limits<int32_t>::min()) || value > double(std::numeric_limits<int32_t>::max()))
            return false;
        code = static_cast<int32_t>(value);
        return true;
    } catch (const EDatabaseError&) {
        return false; // a text that is no number
    }
}

void RecordCodeIndex::Build(DataSet& data, DataField& column)
{
    FPositions.clear();
    FBuilt = false;
    FBuilding = true;
    const int kept = data.RecNo();
    data.DisableControls();
    try {
        for (data.First(); !data.Eof(); data.Next()) {
            int32_t code = 0;
            // emplace leaves an existing entry alone, which keeps the first of repeated codes.
            if (CodeOf(column, code))
                FPositions.emplace(code, data.RecNo());
        }
        if (kept > 0)
            data.MoveTo(kept);
    } catch (...) {
        FPositions.clear();
        data.EnableControls();
        FBuilding = false;
        throw;
    }
    FColumn = column.FieldName();
    FCount = data.RecordCount();
    FBuilt = true;
    // FBuilding falls last, so notices sent by EnableControls still count as the walk's.
    data.EnableControls();
    FBuilding = false;
}

bool RecordCodeIndex::Goto(DataSet& data, DataField& column, int32_t code)
{
    const bool fresh = !FBuilt || FColumn != column.FieldName() || FCount != data.RecordCount();
    if (fresh)
        Build(data, column);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto found = FPositions.find(code);
        if (found == FPositions.end())
            return false;
        const int kept = data.RecNo();
        data.MoveTo(found->second);
        int32_t held = 0;
        if (CodeOf(column, held) && held == code)
            return true;
        if (kept > 0)
            data.MoveTo(kept);
        // A map built in this call is not built again; only an older one earns a second attempt.
        if (fresh || attempt > 0)
            return false;
        Build(data, column);
    }
    return false;
}

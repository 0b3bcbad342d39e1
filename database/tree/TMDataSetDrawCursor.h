#pragma once
// The draw cursor of a dataset of the tree: what the map draw, the thematic
// rules and the record conditions move through a dataset's records with, so
// that they never move (and so never post) the record that the record view
// shows and edits. Its rows are a second data-access dataset of the same kind
// over the same table, or the same result rows of a query, made and opened at
// the first use while the dataset is open, read-only. A change posted through
// the dataset (or a delete, a refresh) marks it behind; it catches up, and
// drops its record-code map, at its next use.

#include "database/tree/RecordCodeIndex.h"
#include "mapmodel/draw/DBCardDrawing.h"

#include <memory>
#include <string>

class DataSet;
class TMDataSet;

class TMDataSetDrawCursor : public DBCardDataSet {
public:
    explicit TMDataSetDrawCursor(TMDataSet& owner) : FOwner(owner) {}
    ~TMDataSetDrawCursor() override;

    // Opens the dataset when it is closed (a query without a text stays
    // closed, with no message); then, with link type 2, goes to the first
    // record holding the code. The dataset itself does not move.
    void GotoRecordCode(int32_t code) override;
    // -1 unless the cursor is open with link type 2 (GetRecordCode's rules).
    int32_t GetRecordCode() override;

    // The open rows, caught up with the dataset; null while the dataset is
    // closed or when the rows cannot be opened (e.g. a table the dataset
    // holds exclusively).
    DataSet* Rows();
    // The rows as they are, without catching up; null when not made.
    DataSet* CurrentRows() const { return FRows.get(); }
    void Close();
    // The dataset's rows changed: catch up at the next use.
    void MarkBehind() { FBehind = true; }

private:
    TMDataSet& FOwner;
    std::unique_ptr<DataSet> FRows;
    RecordCodeIndex FCodes;
    bool FBehind = false;
    bool FFailed = false;
    // Why the rows could not be opened, until a draw was told.
    std::string FFailure;
};

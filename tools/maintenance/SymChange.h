#pragma once
// The sign replacement of a sign layer without any window: the table of the
// sign numbers a layer uses (one row each, with the sign to write instead and
// an angle rule), the collection of those numbers from the store, and the
// run that rewrites the store's sign records in place, block by block.
//
// The rewrite is in place, not through copies: a run that stops after some
// blocks keeps the blocks it wrote, the rest of the layer stays as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ProgressSink;
class TFSPoint;
class TStyleFile;
class TSymLayer;
class TTalvLayer;
struct RecordImage;

// One row of the table.
struct TSymChangeItem {
    // The angle as typed, trimmed.
    std::string AngleText;
    int32_t OldSign = -1;
    // Starts equal to OldSign.
    int32_t NewSign = -1;
    // The style file's sign items of the two numbers; not owned, none when
    // the style file has no such sign.
    TFSPoint* OldStyle = nullptr;
    TFSPoint* NewStyle = nullptr;
    // 0 no angle change, 1 absolute angle, 2 turn by the angle, 3 the text is
    // not a number.
    uint8_t AngleMode = 0;
    // Degrees.
    double Angle = 0;

    // Empty text: mode 0; a text starting with "+" or "-": mode 2, else
    // mode 1, the angle read from it with "." as decimal separator; text
    // that is not a (finite) number: mode 3.
    void SetAngleText(const std::string& text);
};

// The rows in the order their sign numbers were first met.
class TSymChangeList {
public:
    // Where sign items are looked up; not owned, may be none.
    TStyleFile* StyleFile = nullptr;

    // The row of the sign number, else a new row for it appended.
    TSymChangeItem& FindOrAdd(int32_t sign);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    TSymChangeItem& Item(int i) { return *FItems.at(size_t(i)); }
    const TSymChangeItem& Item(int i) const { return *FItems.at(size_t(i)); }

    // Applies the table to a 28-byte sign record (angle in radians at byte
    // 8, sign number at byte 16): every row in list order whose old sign
    // equals the record's sign number as the rows before it left it, so a
    // chain of rows (first to second sign, second to third) is followed
    // within one record. True when a sign number was replaced or an angle
    // rule applied.
    bool Apply(RecordImage& record) const;

private:
    std::vector<std::unique_ptr<TSymChangeItem>> FItems;
};

// Sign records a 32000-byte block can hold.
constexpr int32_t SIGN_RECORDS_PER_BLOCK = 1142;

// Adds a row for every sign number of the store's records, in store order
// (blocks in directory order, records in block order), reading the records
// of each block straight from the block. A block whose record count does
// not fit a block is passed over. Nothing for a store that is not an open
// sign store.
void CollectSigns(TTalvLayer& store, TSymChangeList& list);

enum class SymChangeOutcome {
    Done,
    // The abort of the progress window, after a block.
    Stopped,
    // The user may not edit; nothing read or written.
    Refused,
    // No open store of signs; nothing written.
    NoStore,
    // An error ended the run (Error); blocks written before it stay.
    Failed,
};

struct SymChangeRun {
    // The progress window (none: no progress, no stop).
    ProgressSink* Progress = nullptr;
    std::string LayerName;
    // Counters, filled by the run.
    int64_t RecordsDone = 0;
    int64_t RecordsChanged = 0;
    int32_t BlocksWritten = 0;
    // Blocks passed over because their record count does not fit.
    int32_t DamagedBlocks = 0;
    std::string Error;
};

// Rewrites the sign records of an open sign store by the table, with the
// data file held open and write-through off, each changed block written
// once after all its records. With a progress window: caption "Замена
// знаков", one line "Слой " + LayerName, the abort button, range 0 to
// count - 1; after each block the events run and an abort stops the run.
// Write-through and the data file are put back however the run ends. A
// read-only store refuses the first change with the store's message.
SymChangeOutcome ReplaceSigns(TTalvLayer& store, const TSymChangeList& list, SymChangeRun& run);

// The run over a sign layer for a user of the level (NoUserLevel = -1
// counts as 0): level 0 is refused with "Операция не допустима!"; a layer
// without an open store of signs changes nothing. The progress window is
// the shared one, shown only when the layer holds objects; an error is
// shown. Once a block was written the layer forgets its selection and
// keeps its files' date.
SymChangeOutcome RunSymChange(TSymLayer& layer, const TSymChangeList& list, int userLevel, SymChangeRun& run);

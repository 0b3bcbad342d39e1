#pragma once
// The object store of a vector layer: a block directory file <name>.&qz and
// a data block file <name>.q&z, both updated in place. The directory splits
// the map into stripes along X (north): each entry owns one 32000-byte data
// block, whose position in the file is the entry's position in the
// directory. A new object goes into the block of the stripe that holds the
// midpoint of its extent; a full block is split in two at the middle of its
// keys. Coordinates are 32-bit hundredths of the map unit.
//
// The class is split by topic:
//   TTalvLayer.cpp          files, directory, cache, block selection, cursor
//   TTalvLayer_Records.cpp  per-kind record readers and writers
//   TTalvLayer_Place.cpp    ReadObject, AddObject, placement, SplitBlock,
//                           DeleteRecord and the work-block rewrite
// The searches, counts, append, import and export are declared here and
// built in their own files beside these.
//
// The data file is opened and closed around each operation unless a caller
// holds it open with SetDataOpen(true); every operation restores the state
// it found.
//
// Both files are updated in place, in an order that keeps them readable and
// holding every object reported stored whenever the process is stopped: a
// record's words go before the count that takes them in; a split writes the
// new block (and, after its records, the old block's new image with a check
// word) and its directory entry before it cuts the old block, and clears the
// staged image last. A split found unfinished when the store opens is
// finished then (or at the next write, or read through the staged image
// while the store cannot be written), so no record is read twice.

#include "foundation/geometry/TDblPoint.h"
#include "foundation/persistence/TRecList.h"
#include "mapmodel/store/EReadLayer.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/StripeIndex.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TBlockList.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class Stream;
class TFindPolyData;
enum class FileMode;

// One directory entry (20 bytes in the file).
struct DirectoryEntry {
    int32_t KeyLow = KEY_LOW;
    int32_t KeyHigh = KEY_HIGH;
    // Smallest and largest first coordinate of any object ever stored in the
    // block; they only grow (a split recomputes them for each half).
    int32_t XMin = KEY_HIGH;
    int32_t XMax = KEY_LOW;
    int32_t Reserved = 0;
};

constexpr int DIRECTORY_ENTRY_BYTES = 20;

// Where the last add or search put its hit; -1 when none.
struct FoundPosition {
    int32_t Block = -1;
    int32_t Record = -1;
    int32_t Vertex = -1;
};

// The parameters of the last hit search (hundredths), kept for FindNextAt.
struct SearchState {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Tolerance = 0;
    bool InsideMode = false;
    bool ClosingSegmentMode = false;
};

class TTalvLayer : public TRecList<DirectoryEntry> {
public:
    TTalvLayer();
    ~TTalvLayer() override;

    std::unique_ptr<DirectoryEntry> NewRecord() override { return std::make_unique<DirectoryEntry>(); }

    // --- files -----------------------------------------------------------
    // Creates both files anew (replacing existing ones): one entry covering
    // all keys and one zeroed block; a cache of 3 blocks; open, writable.
    void CreateFiles(const std::string& name, uint16_t kind);
    // Opens the directory read-write, or read-only when that fails with a
    // file-open error (EFOpenError when neither works). The cache size
    // follows the ChasheData setting, read at each opening.
    void Open(const std::string& name);
    void Close();
    bool IsOpen() const { return FOpen; }
    bool ReadOnly() const { return FReadOnly; }
    uint16_t StoreKind() const { return FKind; }
    // As given to CreateFiles, or the data file's name when Open was given
    // the directory file's name.
    const std::string& FileName() const { return FFileName; }
    std::string DirectoryFileName() const;
    std::string DataFileName() const;

    // Kind word, then the entries; a short last entry is ignored.
    void ReadDirectory(Stream& stream);
    // From the start of the stream, field by field; the directory never
    // shrinks.
    void WriteDirectory(Stream& stream);
    // True while a split found unfinished waits to be finished.
    bool SplitPending() const { return FPendingSplit >= 0; }
    // None when closed or out of range.
    const DirectoryEntry* GetBlockEntry(int i) const;
    // Least smallest X / greatest largest X over all entries, map units;
    // 1.7e307 / -1.7e307 without entries.
    double GetStripeMin() const;
    double GetStripeMax() const;

    void SetDataOpen(bool open);
    bool DataOpen() const { return FDataOpen; }
    // When on, the per-record writers write the block after each record.
    void SetWriteThrough(bool value) { FWriteThrough = value; }
    bool WriteThrough() const { return FWriteThrough; }
    // Blocks the cache holds at most; 0 while closed.
    int CacheSize() const;
    // Blocks cached for a cache mode and a number of directory entries
    // (before the minimum of 2).
    static int CacheBlocksFor(int mode, int entries);

    // --- blocks and cursor ----------------------------------------------
    void SelectBlock(int32_t b);
    // The current block (a record of the cache), or none.
    BlockRecord* CurrentBlock() { return FCurrent; }
    int32_t CurrentBlockNumber() const { return FCurrentNumber; }
    int32_t CurrentCount() const { return FCurrentCount; }
    // Point count of the last outline header read.
    int32_t LastPointCount() const { return FLastPointCount; }
    // Cursor of the current block (words); 0 without a current block.
    int32_t Cursor() const;
    void SetCursor(int32_t cursor);
    // Puts the cursor on record n of the current block.
    void SeekRecord(int32_t n);
    // Steps over the rest of a variable record whose 8-word header was read.
    void SkipRecordRest(int32_t size);
    // Used words (1 + the record sizes) and 8000 - used; EReadLayer when the
    // block's records do not fit it.
    int32_t GetUsedWords(const BlockRecord& block) const;
    int32_t GetFreeWords(const BlockRecord& block) const;
    // First entry whose key range (both ends included) holds the key; -1.
    int FindStripe(int32_t key) const;
    // Splits the entry's block; returns the number of the new (lower) block.
    int SplitBlock(int entry, int32_t newKey);
    // Removes record n of block b without any check of what it is.
    void DeleteRecord(int32_t b, int32_t n);
    // Removes the record the locator names, after checking that the stored
    // record is still the one the locator was made for (ESaveLayer
    // "Объект в слое изменён или удалён" otherwise, nothing deleted).
    void DeleteRecord(const TFindPolyData& locator);

    // --- batch rewrite of the current block --------------------------------
    void NewWorkBlock();
    BlockRecord* WorkBlock() { return FWorkBlock.get(); }
    void PutHeader(const TAMObject& object);
    void PutSegment(const TAMObject& object);
    void PutSymbol(const TAMObject& object);
    void PutText(const TAMObject& object);
    void PutNote(const TAMObject& object);
    void PutPoints(TAMObject& object);
    void IncRecordCount();
    void CommitWorkBlock();
    void FreeWorkBlock();

    // --- records at the cursor of the current block ----------------------
    void ReadOutlineHeader(TAMObject& object);
    void ReadPoints(TAMObject& object);
    // For an outline without point reals (after ReadOutlineHeader): its
    // point words as the block holds them (Y, X per point, the card points
    // included), checked as ReadPoints checks them, and the cursor past the
    // record; the object is left as it is. Valid until the current block
    // changes.
    std::span<const int32_t> ReadPointWords(const TAMObject& object);
    void ReadPointReals(TAMObject& object, int count);
    void WritePointReals(const TAMObject& object);
    void ReadSegment(TAMObject& object);
    void ReadSymbol(TAMObject& object);
    void WriteSymbol(const TAMObject& object);
    void ReadText(TAMObject& object);
    void WriteText(const TAMObject& object);
    void ReadNoteRecord(TAMObject& object);
    void WriteNoteRecord(const TAMObject& object);
    // Sign record n of the current block (28 bytes of the image), the
    // cursor left where it is.
    RecordImage ReadSymbolAt(int32_t n);
    void WriteSymbolAt(int32_t n, const RecordImage& record);
    // Writes the current block to the data file in one write, for a caller
    // that changed its records with write-through off. A failed write
    // reloads the store as its files hold it, dropping what was not written.
    void WriteCurrentBlock();

    // --- objects -----------------------------------------------------------
    // A new object owned by the caller, or none for a store kind without
    // reader (points and unknown kinds).
    std::unique_ptr<TAMObject> ReadObject(int32_t block, int32_t index);
    // Stores the object; true when it was stored. An outline of more than
    // 3968 points, or one too large for an empty block, is cut into several
    // records when splitting is allowed; otherwise an overlong outline shows
    // "Слишком много точек!" and false is returned, and an object too large
    // for an empty block raises ESaveLayer. Coordinates beyond the 32-bit
    // range of hundredths raise ESaveLayer before anything is stored.
    // Afterwards the found position names the (last) new record.
    bool AddObject(TAMObject& object, bool splitAllowed);

    // --- search state, for the searches ------------------------------------
    FoundPosition& Found() { return FFound; }
    const FoundPosition& Found() const { return FFound; }
    SearchState& Search() { return FSearch; }
    bool ImportPointsAsSigns() const { return FImportPointsAsSigns; }
    void SetImportPointsAsSigns(bool value) { FImportPointsAsSigns = value; }
    int32_t ImportSignNumber() const { return FImportSignNumber; }
    void SetImportSignNumber(int32_t value) { FImportSignNumber = value; }

    // --- searches, counts and transfers (built in their own files) ---------
    std::unique_ptr<TAMObject> FindFirstAt(double x, double y, double tolerance, bool insideMode,
                                           bool closingSegmentMode);
    std::unique_ptr<TAMObject> FindNextAt();
    std::unique_ptr<TDblPoint> FindNearestVertex(double x, double y, double radius);
    std::unique_ptr<TAMObject> FindByCode(int32_t code);
    int64_t GetObjectCount();
    void AppendFile(const std::string& fileName);
    void AppendFileWithValue(const std::string& fileName, int32_t signNumber);
    void ImportExchangeFile(const std::string& fileName, const std::string& layerCaption);
    void ExportExchangeFile(const std::string& fileName, const std::string& layerCaption);

protected:
    // Every file of the store is opened here.
    virtual std::unique_ptr<Stream> OpenStoreFile(const std::string& name, FileMode mode);

private:
    // Opens the data file for one operation and puts back the state it found.
    class DataOpenGuard {
    public:
        explicit DataOpenGuard(TTalvLayer& layer) : FLayer(layer), FWasOpen(layer.FDataOpen)
        {
            layer.SetDataOpen(true);
        }
        ~DataOpenGuard()
        {
            if (!FWasOpen)
                FLayer.SetDataOpen(false);
        }
        DataOpenGuard(const DataOpenGuard&) = delete;
        DataOpenGuard& operator=(const DataOpenGuard&) = delete;

    private:
        TTalvLayer& FLayer;
        bool FWasOpen;
    };

    // Also finishes a split found unfinished before anything else is written.
    void RequireWritable();
    void RequireCurrent() const;
    // The point words of the outline whose header was just read, checked
    // against its count and size word and the block; the cursor stays.
    std::span<const int32_t> PointWordsAtCursor(const TAMObject& object);
    [[noreturn]] void ReadFault(LayerReadCode code, int32_t word) const;
    int64_t OffsetOf(int32_t word) const;
    // The current block again when the cache has dropped it meanwhile.
    void EnsureCurrentCached();
    // Writes the current block when write-through is on.
    void WriteCurrentIfThrough();
    void WriteCurrent();
    void WriteDirectoryEntry(int i);
    // Every change of the directory's keys goes through these, so that the
    // stripe index follows.
    int AddEntry(const DirectoryEntry& entry);
    void SetEntry(int i, const DirectoryEntry& entry);
    void IndexStripes();
    // The staged image of an unfinished split at the end of the last block,
    // taken as the old block's content until the split is finished.
    void DetectUnfinishedSplit();
    void FinishPendingSplit();
    // After a failed write: the directory and blocks again as the files hold
    // them (closes the store when even that fails).
    void ReloadAfterFailure() noexcept;
    // The entry of block `entry` after its split: from the split key on, its
    // X range that of the records of `block`.
    DirectoryEntry NarrowedEntry(int entry, int32_t splitKey, const BlockRecord& block) const;
    // The check word of a staged image of block `entry` (its first `words`
    // words).
    static int32_t StageCheck(int32_t entry, const BlockRecord& image, int32_t words);
    // A text or note record into the work block: the header (sizes and
    // offsets by kind) with its size and length words set, then the text.
    void PutTextRecord(const TAMObject& object, int32_t headerWords, int sizeOffset, int lengthOffset);
    // A record of the store's kind at `cursor` of `block`, as an add writes
    // it (a text or note with its size and length words set to its text);
    // each returns the cursor past what it wrote.
    int32_t RecordInto(BlockRecord& block, int32_t cursor, TAMObject& object) const;
    int32_t TextRecordInto(BlockRecord& block, int32_t cursor, const TAMObject& object, int32_t headerWords,
                           int sizeOffset, int lengthOffset) const;
    int32_t PointRealsInto(BlockRecord& block, int32_t cursor, const TAMObject& object) const;
    // Words of the record at `cursor` of `block`, checked against the block.
    int32_t RecordWordsAt(const BlockRecord& block, int32_t cursor) const;
    int32_t RecordKey(const BlockRecord& block, int32_t cursor) const;
    void RecordXRange(const BlockRecord& block, int32_t cursor, int32_t& xMin, int32_t& xMax) const;
    int32_t RecordSizeOf(const TAMObject& object) const;
    bool Fits(int32_t freeWords, int32_t size) const;
    int AppendEmptyEntry(const DirectoryEntry& entry);
    int PlaceRecord(const TAMObject& object, int32_t size);
    void StoreOne(TAMObject& object);
    void StoreRecord(TAMObject& object);

    uint16_t FKind = 0;
    std::string FFileName;
    bool FOpen = false;
    bool FReadOnly = true;
    bool FDataOpen = false;
    StripeIndex FStripes;
    std::unique_ptr<TBlockList> FCache;
    // A record of the cache, not owned; FCurrentNumber tells which block it
    // should hold (the cache may since have reused the record).
    BlockRecord* FCurrent = nullptr;
    int32_t FCurrentNumber = -1;
    int32_t FCurrentCount = 0;
    int32_t FLastPointCount = 0;
    std::unique_ptr<BlockRecord> FWorkBlock;
    // Where an add to a block that is not cached puts its record together.
    std::unique_ptr<BlockRecord> FScratch;
    bool FWriteThrough = true;
    FoundPosition FFound;
    SearchState FSearch;
    bool FImportPointsAsSigns = false;
    int32_t FImportSignNumber = -1;
    // An unfinished split: the old block, its staged image, and where that
    // image stands in the last block (first word, words).
    int32_t FPendingSplit = -1;
    std::unique_ptr<BlockRecord> FPendingImage;
    int32_t FPendingStageAt = 0;
    int32_t FPendingStageWords = 0;
};

#pragma once
// Paradox tables (.db, memos in .mb, primary index in .px) through our own
// engine. Field types map onto the kinds of Table.h:
//
//   alpha -> String (Size = its length)      short -> SmallInt
//   long -> Integer                          autoincrement -> AutoInc
//   number -> Float                          money -> Currency ("0.00")
//   BCD -> BCD (a number text; Decimals = its decimals, digits past them
//     rounded on writing; 32 digits in all)
//   logical -> Boolean                       date -> Date
//   time -> Time                             timestamp -> DateTime
//   memo -> Memo, formatted memo -> FormattedMemo (Size = the part of the
//     text kept in the record; the field takes Size + 10 record bytes)
//   graphic -> Graphic, binary -> Blob, OLE -> ParadoxOle (kept like memos;
//     no text; Blob gives the bytes)
//   bytes -> Bytes (Size bytes in the record; no text; Blob gives them,
//     all of them, and an all-zero value is empty)
//
// Record numbers follow the table's block chain. The chain is read once at
// Open into a map of blocks, so reaching a record costs one seek and one
// read (while reads are held, a share of a window of blocks read once).
// Texts are kept in the table's code page (CP1251, or CP866 for tables of a
// DOS language driver).
//
// Writing: a changed record is written in place; Append adds the record at
// the end of the chain (a new block when the last one is full), numbers
// autoincrement fields from the highest number the table holds, and
// rewrites the primary index of a keyed table. In a keyed table whose key
// fields are numbers or dates a record whose key does not lie between its
// neighbours' keys is refused, since the index could not find it then.
// Delete closes the gap in the record's block and takes a block left empty
// out of the chain. Secondary indexes are not kept. Since a delete moves the
// records after it, Post and Delete first look whether another open has
// moved records of this table since this one read its chain; when it has,
// the change or delete is refused with ETableError (the record's number may
// stand for another record now) and the chain is read anew.
//
// Besides the text forms of Table, numbers and time stamps can be read and
// set as values: a text form of a time stamp holds whole seconds only, and
// a scan over many records should not go through texts.

#include "platform/core/DateTime.h"
#include "platform/db/ParadoxFormat.h"
#include "platform/db/ParadoxMemoFile.h"
#include "platform/db/Table.h"

#include <map>
#include <memory>
#include <optional>

class ParadoxTable : public Table {
public:
    explicit ParadoxTable(std::string fileName);
    ~ParadoxTable() override;

    void Open() override;
    // Opens the table and its memo file for reading only, whatever the
    // rights: a reader beside a writer of the same table.
    void OpenReadOnly();
    // Paradox secondary indexes (.Xnn, .Ynn, .XGn, .YGn files of the
    // table's name) lie beside the table.
    static bool HasSecondaryIndexes(const std::string& fileName);
    // Points a closed table at another file (ETableError while open).
    void SetFileName(const std::string& fileName);
    // Opens over streams already at hand (memo may be null) instead of the
    // files: damaged data in tests and fuzzing. Nothing is written to a .px.
    void OpenStreams(std::unique_ptr<Stream> data, std::unique_ptr<Stream> memo, bool readOnly);
    void Close() override;
    bool Active() const override { return FActive; }
    bool ReadOnly() const override { return FReadOnly; }

    int FieldCount() const override { return int(FFields.size()); }
    const FieldDef& Field(int index) const override;
    // Number of leading fields that form the primary key (0: none).
    int KeyFieldCount() const { return FHeader.KeyFields; }

    int RecordCount() override;
    int GotoRecord(int n) override;

    std::string FieldText(int index) override;
    void SetFieldText(int index, const std::string& text) override;
    std::string Blob(int index) override;
    void SetBlob(int index, const std::string& bytes) override;

    // The value of a number or money field of the current record; none when
    // it is empty or no record is current. ETableError for other fields.
    std::optional<double> FieldNumber(int index);
    // Sets a number or money field (ETableError for a value that is no
    // finite number, or for other fields).
    void SetFieldNumber(int index, double value);
    // The value of a time stamp field, to the millisecond; none when empty,
    // out of the range the engine shows, or no record is current.
    std::optional<TDateTime> FieldDateTime(int index);
    // Sets a time stamp field, rounded to the millisecond. A value outside
    // 01.01.0001 .. 31.12.9999 raises ETableError.
    void SetFieldDateTime(int index, TDateTime value);

    void Edit() override;
    void Post() override;
    void Cancel() override;
    int Append() override;
    // Closes the gap in the record's block; a block left empty is taken out
    // of the chain (it stays in the file, marked empty). The header's counts
    // and the primary index follow.
    void Delete() override;

    // Creates (or replaces) an empty table of these fields with its memo
    // file (when a field needs one) and, when keyFields > 0, its primary
    // index over the first keyFields fields. Raises ETableError, writing
    // nothing, for a field the format cannot hold (see TableEngines.h).
    static void Create(const std::string& fileName, const std::vector<FieldDef>& fields, int keyFields = 0);

private:
    void OpenFiles(bool readOnly);
    void RequireActive() const;
    void StoreValue(const paradox::Field& f, const uint8_t* value);
    void RequireWritableRecord() const;
    const paradox::Field& Stored(int index) const;
    void ReadRecord(int n);
    int64_t RecordOffset(int n) const;
    std::string StoredBlob(int index);
    void StoreBlob(int index, const std::string& bytes);
    void CheckKeyOrder();
    std::string KeyBytes(int n);
    void ScanAutoInc();
    void LockCurrentRecord();
    // Reads the chain again when another open changed it; true when record
    // numbers of this open may have moved.
    bool CatchUpChanges();
    // Drops the edit state and raises ETableError after CatchUpChanges found
    // the numbers moved.
    [[noreturn]] void DropMovedRecord();
    int32_t NextAutoInc();
    void WriteHeader();
    void WritePrimaryIndex();
    void UpdateLastIndexCount();
    bool FirstOfBlock(int n) const;

    std::unique_ptr<Stream> FData;
    std::unique_ptr<ParadoxMemoFile> FMemo;
    std::string FMemoName;
    std::string FIndexName; // empty: no .px is kept (opened over streams)
    std::optional<paradox::IndexLayout> FIndexLayout; // of the .px this object wrote
    paradox::Header FHeader;
    std::vector<FieldDef> FFields;
    std::vector<paradox::BlockRef> FBlocks;
    int FRecordCount = 0;
    std::vector<uint8_t> FRecord;
    std::map<int, std::string> FPendingBlobs; // field index -> new bytes, until Post
    bool FActive = false;
    bool FReadOnly = false;
    bool FEditing = false;
    bool FAutoIncScanned = false;
};

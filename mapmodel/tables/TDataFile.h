#pragma once
// The system's own attribute tables (".qz&"): dBASE III files whose field
// descriptors also carry a long name of up to 12 characters, by which the
// system finds its columns. Plain dBASE files (".dbf") are read by the same
// engine through their standard names (the street base of the address
// search). Every field the system writes is a character field; values are
// texts in the OEM page.
//
// The table works record by record on the file itself (or on a copy of it in
// memory), takes no locks and shares the file with other programs. The
// record count is always derived from the file size; another program's
// change is noticed by the file's modification time in GetRecordCount.
//
// The descriptors are the list's items (TDeskObj, owned). The header and
// descriptor layout and its checks are shared with the dBASE engine
// (platform/db/DbfLayout.h).
//
// Record numbers are 1-based. Writes never reach the header: a record number
// below 1 is refused, and Post with no record read on an empty table appends
// a record instead.

#include "foundation/persistence/TObjList.h"
#include "mapmodel/tables/TDeskObj.h"
#include "platform/db/DbfLayout.h"
#include "platform/db/ReadAhead.h"
#include "platform/files/Stream.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDataFile : public TObjList {
public:
    // The name is kept (cut to 128 characters); the table stays closed.
    explicit TDataFile(const std::string& fileName);
    // Closes an open table; a failing header write is dropped here.
    ~TDataFile() override;

    const std::string& FileName() const { return FFileName; }
    // For a closed table: the name is cut and LongNames chosen anew.
    void SetFileName(const std::string& fileName);
    bool LongNames() const { return FLongNames; }
    bool Active() const { return FActive; }
    bool ReadOnly() const { return FReadOnly; }
    int DescCount() const { return FDescCount; }
    // -1 right after opening (no record read), 0 when closed.
    int CurRec() const { return FCurRec; }
    // The file's modification time (Unix seconds) when last opened; none when
    // the file was missing or the table never opened.
    std::optional<double> FileDate() const { return FFileDate; }
    const DbfHeader& Header() const { return FHeader; }
    // The table name kept in the header (bytes 15..27, up to a NUL), UTF-8.
    std::string TableName() const;

    // InMemory: the whole file is copied into memory and read from there
    // (read-only). Otherwise the file is opened for reading and writing, or
    // read-only when that is refused. Nothing when already open.
    void Open(bool inMemory);
    void Close();
    // Creates (or replaces) the file from the descriptors held, then opens it
    // for reading and writing. Refuses (ETableError, nothing written) a field
    // length of 0 or a record longer than 65535 bytes.
    void CreateFile();
    // Header bytes 15..28: at most 13 characters (OEM page) and a NUL.
    void SetTableName(const std::string& name);
    void CalcRecordSize();
    // Adds a character descriptor ('C' or another type) for a table to be
    // created. Names are UTF-8 (stored in the OEM page; the standard name cut
    // to 10 bytes, the long name to 12). A length outside 1..255 or decimals
    // outside 0..255 raise ETableError instead of wrapping in their byte.
    TDeskObj& AddDesk(const std::string& name, const std::string& longName, int length,
                      int decimals = 0, char type = 'C');

    TDeskObj* GetDesk(int index) const; // nullptr out of range
    // Standard or (".qz&") long name, trimmed, UTF-8, at most 12 characters;
    // empty out of range.
    std::string GetFieldName(int index) const;
    // Name trimmed and cut to 40 characters, compared exactly; -1 when none.
    int FieldIndex(const std::string& name) const;
    char GetFieldType(int index) const;
    int GetFieldLength(int index) const;
    int GetFieldDecimals(int index) const;

    void ClearRecord();
    // N above the record count is taken as the record count; CurRec is the
    // record actually read. With no record to read (an empty table, N below
    // 1) the buffer is blanked and CurRec is -1.
    void ReadRecord(int n);
    // N above the record count + 1 is taken as the count + 1; N below 1 is
    // refused.
    void SeekRecord(int n);
    void WriteRecord(int n);
    void Post();
    void Append();
    void First();
    void Next();
    void Last();
    bool Bof() const { return FCurRec == 1; }
    bool Eof() const;

    std::string GetValue(int index) const;
    void SetValue(int index, const std::string& text);
    std::string GetValueByName(const std::string& name) const;
    void SetValueByName(const std::string& name, const std::string& text);

    // Held reads (one map draw): while on, ReadRecord takes records from
    // runs of consecutive records, each run read from the file once (the
    // record count too); writes and closing drop what was read. Turning it
    // off forgets everything, so a record changed afterwards is read anew.
    void HoldReads(bool on);
    bool ReadsHeld() const { return FReadAhead.Held(); }
    // Reads of records from the file (or the memory copy) since the object
    // was made: one per ReadRecord, one per run while reads are held.
    long RecordFileReads() const { return FReadAhead.FileReads(); }

    // Reopens the table when another program changed the file (or it was
    // never opened), then counts the whole records after the header.
    int GetRecordCount();
    void WriteHeader();
    // Writes the descriptors held over the start of the file; only for
    // renaming (ETableError when the held descriptors no longer match the
    // header's lengths, which would make the file unreadable).
    void RewriteStructure();
    void ResetFieldNames();

private:
    void RequireOpen() const;
    void RequireWritable() const;
    int RecordsInStream() const;
    int64_t RecordOffset(int n) const;
    void ComputeOffsets();
    void ReleaseStream();
    void ReadStructure();
    // Reads the structure from the stream just opened and makes the table
    // active; on failure the stream is released and the table stays closed.
    void Activate();
    void OpenFileStream();
    std::vector<DbfDescriptor> Descriptors() const;
    // ReadRecord's record count: counted once while reads are held.
    int RecordsToRead();
    void DropHeldRecords();

    std::string FFileName;
    bool FLongNames = false;
    std::unique_ptr<Stream> FStream;
    bool FInMemory = false;
    DbfHeader FHeader;
    int FDescCount = 0;
    int FCurRec = 0;
    std::string FBuffer;
    std::vector<int> FOffsets; // of each field inside the record
    bool FActive = false;
    bool FReadOnly = true;
    std::optional<double> FFileDate;
    int FHeldCount = -1;
    ReadAhead FReadAhead;
};

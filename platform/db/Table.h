#pragma once
// The table interface: one open attribute table of some engine, record by
// record, with field texts in the forms the user and the map see. Linked-table
// sets, record conditions and the record view reach Paradox and dBASE tables
// only through this class; the engines live beside it in platform/db and are
// chosen by the file's extension (TableEngines.h).
//
// How each engine maps onto the field kinds of a linked-table set:
//
//   dBASE III, IV and V (.dbf, memos in .dbt; texts in the OEM page, CP866):
//     C -> String (size = field length)
//     N with no decimals -> Integer, N with decimals -> Float
//     F (dBASE IV) -> Float
//     D -> Date ("dd.mm.yyyy"; stored as "yyyymmdd")
//     L -> Boolean ("True" / "False"; blank or "?" reads empty)
//     M -> Memo (the text of the memo)
//     B (dBASE V binary) -> Blob, G (dBASE V OLE) -> DBaseOle: no text,
//       Blob gives the bytes
//     any other type character -> Unknown (its stored text, trimmed)
//     Records flagged deleted ("*") are hidden: they take no record number,
//     so numbers stay those under which links to map objects were made.
//
//   Paradox (.db, memos in .mb, primary index .px): each Paradox field type
//     maps onto the kind of the same name (alpha -> String, short ->
//     SmallInt, long -> Integer, number -> Float, money -> Currency, date,
//     time, timestamp -> DateTime, logical -> Boolean, autoincrement ->
//     AutoInc, memo, formatted memo, graphic -> Graphic, binary -> Blob,
//     OLE -> ParadoxOle, bytes -> Bytes, BCD -> BCD); the Paradox engine's
//     header gives the details.
//
//   The system's own ".qz&" tables are not opened through this interface:
//   they are read by TDataFile, which shares the dBASE header code
//   (DbfLayout.h). Every one of their fields is a character field.
//
// Texts of non-character fields: dates "dd.mm.yyyy", times "hh:nn:ss",
// date-times "dd.mm.yyyy hh:nn:ss", numbers with "." as the decimal separator
// and no thousands separator (dBASE numbers as stored, trimmed; binary
// numbers in their shortest exact form, Paradox money with two decimals),
// yes/no as "True" / "False". An empty (null) value reads as an empty text.
//
// Record numbers are 1-based positions in the table's order. A closed table
// raises ETableError from every record operation.

#include "platform/core/Exception.h"
#include "platform/db/ReadAhead.h"
#include "platform/db/TableLock.h"

#include <cstdint>
#include <string>
#include <vector>

// A table that cannot be opened as its engine's format, a value that does
// not fit its field, an operation on a closed or read-only table.
class ETableError : public Exception {
public:
    ETableError(const std::string& message, const std::string& fileName = {})
        : Exception(message), FFileName(fileName)
    {
    }
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

enum class FieldKind {
    Unknown,
    String,        // fixed-width text
    SmallInt,      // signed 16-bit
    Integer,       // signed 32-bit (dBASE: N without decimals)
    Word,          // unsigned 16-bit
    Boolean,
    Float,         // a real (dBASE: N with decimals, F)
    Currency,
    Date,
    Time,
    DateTime,
    AutoInc,       // numbered by the table on append; read-only to callers
    Memo,          // text kept outside the record (.dbt, .mb)
    FormattedMemo,
    Graphic,       // a picture kept outside the record (Paradox graphic)
    Bytes,         // fixed-length bytes in the record (Paradox bytes); no text
    Blob,          // binary data kept outside the record (Paradox binary, dBASE B)
    ParadoxOle,    // an OLE object of a Paradox table, kept like a Blob
    DBaseOle,      // an OLE object of a dBASE table (G), kept like a Blob
    BCD,           // a packed decimal (Paradox BCD), as a number text
};

// Kinds whose value lives outside the record and is read and written whole
// through Blob and SetBlob (a copy of a table goes through them).
inline bool IsBlobKind(FieldKind kind)
{
    return kind == FieldKind::Memo || kind == FieldKind::FormattedMemo || kind == FieldKind::Graphic ||
           kind == FieldKind::Blob || kind == FieldKind::ParadoxOle || kind == FieldKind::DBaseOle;
}

struct FieldDef {
    std::string Name; // UTF-8, as the table stores it (case kept)
    FieldKind Kind = FieldKind::Unknown;
    int Size = 0;     // bytes in the record; for memos the part kept in the record (dBASE: 10)
    int Decimals = 0;
};

class Table {
public:
    explicit Table(std::string fileName) : FFileName(std::move(fileName)) {}
    virtual ~Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& FileName() const { return FFileName; }

    // Opens for reading and writing; when the file cannot be written (rights,
    // read-only medium) it opens read-only and ReadOnly() turns true. A file
    // that is no table of the engine raises ETableError; a missing file
    // EFOpenError. Opening positions on record 1 (RecNo() 0 on an empty
    // table). Nothing happens when already open.
    //
    // A table with secondary indexes beside it (Paradox .X??/.Y?? files,
    // dBASE .mdx/.ndx files or the dBASE production-index flag) opens
    // read-only: these indexes are not kept, and writing would leave them
    // stale for the programs that use them.
    //
    // Locks between programs and processes (advisory, on the table file):
    // an open table holds a shared lock, an exclusive one (SetExclusive
    // before Open) the only lock; a table held exclusively elsewhere, or
    // asked exclusively while open elsewhere, raises ETableError naming the
    // file. The edit state holds a lock on the current record until Post or
    // Cancel (a record locked elsewhere refuses Edit and field changes with
    // ETableError naming the file); Append and Delete hold the header while
    // they write.
    virtual void Open() = 0;
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool exclusive) { FExclusive = exclusive; }
    // Posts pending changes first (as moving to another record does).
    virtual void Close() = 0;
    virtual bool Active() const = 0;
    virtual bool ReadOnly() const = 0;

    // The structure, valid while open.
    virtual int FieldCount() const = 0;
    virtual const FieldDef& Field(int index) const = 0; // ERangeError out of range
    // Case-insensitive (Cyrillic too), as the old engine found its fields;
    // -1 when none.
    int FieldIndex(const std::string& name) const;

    // Number of record positions (deleted dBASE records excluded).
    virtual int RecordCount() = 0;

    // Makes record n current and returns the record actually reached: n is
    // taken into 1..RecordCount(); on an empty table nothing is current and
    // the result is 0. RecNo() is always set to the result, so a caller asking
    // for a record past the end sees that it did not get it. Pending changes
    // of the record left are posted first.
    virtual int GotoRecord(int n) = 0;
    // The current record number; 0 when no record is current.
    int RecNo() const { return FRecNo; }
    int First() { return GotoRecord(1); }
    int Last() { return GotoRecord(RecordCount()); }
    // Moves one record on; at the last record it stays and Eof() turns true.
    int Next();
    int Prior();
    // Eof: a Next() found no further record, or the table is empty.
    // Bof: a Prior() found no earlier record, or the table is empty.
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }

    // The text of a field of the current record (forms above); empty when no
    // record is current. Memo fields give their whole text.
    virtual std::string FieldText(int index) = 0;
    std::string FieldTextByName(const std::string& name); // unknown name: empty
    // Sets a field of the current record from its text form and enters the
    // edit state; Post() writes it. A text that is no value of the field's
    // kind (a letter in a number, an impossible date) or does not fit it
    // raises ETableError; an empty text clears the field. A text longer than
    // a String field is cut. AutoInc fields cannot be set.
    virtual void SetFieldText(int index, const std::string& text) = 0;
    void SetFieldTextByName(const std::string& name, const std::string& text); // unknown name: nothing

    // Raw bytes of a field of a blob kind (IsBlobKind; memo texts in the
    // table's code page) or of a Bytes field; SetBlob enters the edit state
    // (a Bytes field takes at most its size, the rest filled with zeros).
    virtual std::string Blob(int index) = 0;
    virtual void SetBlob(int index, const std::string& bytes) = 0;

    // Edit enters the edit state on the current record (ETableError when none
    // is current or the table is read-only). Post writes the changed record
    // in place and leaves the edit state; nothing when nothing changed.
    // Cancel drops unposted changes.
    virtual void Edit() = 0;
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    bool Modified() const { return FModified; }
    // Adds a blank record at the end at once (AutoInc fields numbered),
    // makes it current and enters the edit state; returns its number.
    virtual int Append() = 0;
    // Removes the current record from the table at once; its unposted
    // changes go with it. The record after it takes its number and becomes
    // current, or the new last record when the last one went; RecNo() is 0
    // when the table is left empty. ETableError when no record is current
    // or the table is read-only. Numbers of AutoInc fields are not given out
    // again.
    virtual void Delete() = 0;

    // Held reads over one map draw (ReadAhead.h): while on, records come from
    // windows of the table file, each window read once; turning the hold on
    // or off forgets them, and so do the table's own writes. Memo texts are
    // read as always.
    void HoldReads(bool on) { FReadAhead.Hold(on); }
    bool ReadsHeld() const { return FReadAhead.Held(); }
    // Reads of record bytes from the file since the object was made.
    long RecordFileReads() const { return FReadAhead.FileReads(); }

protected:
    // Engines call these. AcquireLock takes the whole-file lock of Open
    // (shared, or exclusive with the flag) and raises ETableError when
    // another open holds a conflicting one. LockRecordRange locks the
    // current record's bytes for the edit state, raising ETableError when
    // the record is locked elsewhere.
    void AcquireLock();
    void LockRecordRange(int64_t offset, int64_t length);

    // Engines call this from GotoRecord (and Open, Close, Append): it sets the
    // current number and, with no record current, Bof and Eof.
    void SetCurrent(int recNo)
    {
        FRecNo = recNo;
        FEof = FBof = recNo <= 0;
    }

    // Engines keep these in step: SetFieldText and SetBlob set FModified,
    // Post and Cancel clear it.
    std::string FFileName;
    int FRecNo = 0;
    bool FModified = false;
    bool FEof = true;
    bool FBof = true;
    // Engines read records through it and set its windows when they open.
    ReadAhead FReadAhead;
    bool FExclusive = false;
    // The table's locks; engines take them on Open, Edit, Append and Delete.
    TableLock FLock;
};

// The extensions (lower case, with the dot) of the files in a table's folder
// whose name without extension is the table's own, letter case ignored; the
// table's file itself included.
std::vector<std::string> SiblingExtensions(const std::string& fileName);

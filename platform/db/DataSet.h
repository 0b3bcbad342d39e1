#pragma once
// The dataset interface of the data-access layer: rows of a table or of a
// query's result, walked one current record at a time, with typed fields,
// an edit buffer, locate and lookup, bookmarks and one data-change notice.
// Every kind (tables of our engines, SQL tables, query snapshots) derives
// from DataSet and supplies the protected Internal* operations; the state
// machine, the edit buffer, events, notices, Locate and Lookup live here.
//
// Values are QVariants; each type group reads as one QVariant type:
//   text types (String, FixedChar, WideString, Memo, FmtMemo, Guid) QString
//   Smallint, Integer, Word, AutoInc: int; Largeint: qlonglong
//   Float, Currency, BCD, FMTBcd: double;  Boolean: bool
//   Date: QDate; Time: QTime; DateTime, TimeStamp: QDateTime (UTC time spec:
//     the stored date and time as they are, no zone is applied)
//   binary types (Bytes, VarBytes, Blob, Graphic, ParadoxOle, DBaseOle, ...): QByteArray
// A null value is an invalid QVariant (QVariant()).
//
// Texts (DataField::AsText, FormatFieldValue) are the table interface's forms
// (Table.h): dates "dd.mm.yyyy", times "hh:mm:ss", date-times
// "dd.mm.yyyy hh:mm:ss", numbers with "." and no thousands separator in their
// shortest exact form, Currency with two decimals, yes/no "True" / "False",
// a null value an empty text. Texts are UTF-8.
//
// Record numbers (RecNo) are 1-based positions; 0 when no record is current.
// Errors raise EDatabaseError (a closed dataset, a wrong state, a missing
// field, a value of the wrong form); a kind's own errors (ETableError of the
// engines) pass through unchanged.

#include "platform/core/Exception.h"
#include "platform/db/FieldTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

class DataSet;

enum class FieldAlignment : std::uint8_t { Left = 0, Right = 1, Center = 2 };

// What a kind tells about one column when it opens.
struct FieldDesc {
    std::string Name;                 // column name as the source keeps it
    FieldType Type = FieldType::Unknown;
    int Size = 0;                     // characters, bytes or digits by type
    int Precision = -1;               // digits after the point; -1 none
    bool ReadOnly = false;            // e.g. AutoInc columns
};

class DataField {
public:
    DataField(DataSet& owner, int index, FieldDesc desc);
    DataField(const DataField&) = delete;
    DataField& operator=(const DataField&) = delete;

    DataSet& Owner() const { return FOwner; }
    int Index() const { return FIndex; }
    const std::string& FieldName() const { return FDesc.Name; }
    // The caption shown for the column; the field name until one is set.
    const std::string& DisplayLabel() const { return FDisplayLabel.empty() ? FDesc.Name : FDisplayLabel; }
    void SetDisplayLabel(const std::string& label) { FDisplayLabel = label; }
    FieldType DataType() const { return FDesc.Type; }
    int TypeNumber() const { return static_cast<int>(FDesc.Type); }
    int Size() const { return FDesc.Size; }
    int Precision() const { return FDesc.Precision; }
    // Right for numbers, left for everything else until one is set.
    FieldAlignment Alignment() const { return FAlignment; }
    void SetAlignment(FieldAlignment alignment) { FAlignment = alignment; }
    bool ReadOnly() const { return FDesc.ReadOnly; }

    // Reads give the current record's value (the edit buffer's in the edit
    // and insert states); a closed dataset or no current record reads null.
    bool IsNull() const;
    QVariant AsVariant() const;
    std::string AsText() const;
    // Conversions: a null reads 0 / 0.0 / false / an invalid QDateTime; a
    // value that is no number (or date) raises EDatabaseError. Texts read as
    // booleans by their first letter (T, Y, 1 true; Cyrillic Д too).
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;

    // Setters need the edit or insert state (EDatabaseError otherwise, and for
    // a read-only field); each raises FieldChanged. A text is read in the
    // field's text form (ParseFieldValue); an empty text clears the field.
    void SetAsVariant(const QVariant& value);
    void SetAsText(const std::string& text);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime& value);
    void Clear();

private:
    DataSet& FOwner;
    int FIndex;
    FieldDesc FDesc;
    std::string FDisplayLabel;
    FieldAlignment FAlignment;
};

// The text form of a value of a type (forms above); empty for null.
std::string FormatFieldValue(FieldType type, const QVariant& value);
// A text in its type's form as a value of the type (QVariant types above);
// an empty text is null; a text that is no such value raises EDatabaseError
// naming the text. Dates also read "yyyy-mm-dd", booleans "True"/"False"
// without case, "T"/"F", "Y"/"N", "1"/"0".
QVariant ParseFieldValue(FieldType type, const std::string& text);
// A value of any QVariant type converted to the type's QVariant type
// (EDatabaseError when it does not convert); null stays null.
QVariant CoerceFieldValue(FieldType type, const QVariant& value);

enum class DataSetState { Inactive, Browse, Edit, Insert };

// Why the data shown from a dataset changed.
enum class DataChangeReason {
    RecordMoved,    // another record is current
    FieldChanged,   // a field of the current record was set (Field says which)
    Posted,         // the edited or inserted record was written
    Cancelled,      // the edit or insert was dropped
    StateChanged,   // the state changed otherwise (edit or insert began)
    DataSetChanged, // opened, closed, refreshed, a record deleted, or notices
                    // held while controls were disabled
    UpdateRecord,   // data sources only (the dataset's UpdateRecord event
                    // passed on): the edited or inserted record is about to
                    // be written or left, controls hand what was typed to
                    // their fields now
};

struct DataChangeNotice {
    DataChangeReason Reason;
    DataField* Field = nullptr; // FieldChanged only
};

// UpdateRecord: the edited or inserted record is about to be written (Post)
// or left (a move, Refresh, Insert): data links put what was typed into the
// fields now. It runs before the dataset decides whether anything was set,
// and also while controls are disabled, since typed text must reach the
// record whether it is shown or not.
enum class DataSetEvent { BeforeOpen, AfterOpen, BeforeClose, AfterClose, UpdateRecord };

// Locate options; none means an exact, case-sensitive match of whole values.
enum LocateOption : unsigned {
    LocateCaseInsensitive = 1, // texts compared without letter case (Cyrillic too)
    LocatePartialKey = 2,      // a text key matches the start of the value
};
using LocateOptions = unsigned;

// An opaque record position; empty for none. Only the dataset that made it
// reads it.
using DataSetBookmark = QByteArray;

class DataSet {
public:
    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // --- opening ---------------------------------------------------------
    // Open runs the BeforeOpen handlers (an exception from one stops the
    // open), opens the source, makes the fields, goes to the first record
    // and runs AfterOpen. Nothing when already open.
    void Open();
    // Close drops an unposted edit or insert (as Cancel), runs BeforeClose,
    // closes the source, frees the fields and runs AfterClose. Nothing when
    // closed. DataField pointers are valid only while the dataset is open.
    void Close();
    bool Active() const { return FState != DataSetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    DataSetState State() const { return FState; }

    // Handlers of the events, run in the order added; the id removes one.
    int AddHandler(DataSetEvent event, std::function<void(DataSet&)> handler);
    void RemoveHandler(int id);

    // ReadOnly refuses changes whatever the source allows; it may be set at
    // any time. CanModify: open, not read-only, and the source writable.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    bool CanModify() const;

    // --- walking (EDatabaseError on a closed dataset) -------------------
    // Moving (and Locate, Lookup, GotoBookmark, Refresh) in the edit or
    // insert state runs UpdateRecord, then posts the record; a record with
    // no field set is dropped instead.
    void First();
    void Last();
    void Next();  // at the last record it stays and Eof turns true
    void Prior(); // at the first record it stays and Bof turns true
    // Goes to record n taken into 1..RecordCount(); returns the record reached.
    int MoveTo(int n);
    bool Eof() const { return FEof; }  // true also when closed or empty
    bool Bof() const { return FBof; }
    int RecordCount() const;           // 0 when closed
    int RecNo() const { return FRecNo; }
    bool IsEmpty() const { return RecordCount() == 0; }

    // --- changing (EDatabaseError when closed or !CanModify) ------------
    // Edit enters the edit state on the current record; on an empty dataset
    // it starts an insert.
    void Edit();
    // Insert and Append start a new record in a buffer, all fields null
    // (a kind may give defaults); nothing is written before Post. The source
    // decides where the record goes (our tables: at the end).
    void Insert();
    void Append();
    // Runs UpdateRecord, then writes the edited or inserted record and
    // makes it current; in the browse state nothing. On an error the state
    // and buffer stay.
    void Post();
    // Drops the buffer; the current record stays the one before the edit.
    void Cancel();
    // Deletes the current record (an insert is cancelled instead); the
    // record after it becomes current, or the new last one.
    void Delete();
    // Posts an edit, then re-reads the source: record count and values; the
    // current record stays by number (taken into the new count).
    void Refresh();

    // --- fields --------------------------------------------------------
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    DataField& Fields(int index) const;                 // ERangeError out of range
    DataField* FindField(const std::string& name) const; // case-insensitive; nullptr when none
    DataField& FieldByName(const std::string& name) const; // EDatabaseError when none
    std::vector<std::string> FieldNames() const;

    // --- searching -----------------------------------------------------
    // keyFields: one or several names separated by ";". keyValues: one value,
    // or a QVariantList with one value per field. Locate scans from the
    // first record and makes the first match current (RecordMoved); when
    // none matches the current record stays and the answer is false. A null
    // key matches a null value only. Text keys compare with the values' text
    // form; other keys are converted to the field's type first (a key that
    // does not convert matches nothing). PartialKey applies to text fields.
    bool Locate(const std::string& keyFields, const QVariant& keyValues, LocateOptions options = 0);
    // The values of resultFields (one value, or a QVariantList for several
    // names) of the first record matching exactly; null when none. The
    // current record does not change.
    QVariant Lookup(const std::string& keyFields, const QVariant& keyValues, const std::string& resultFields);

    // --- bookmarks -----------------------------------------------------
    DataSetBookmark GetBookmark() const;            // empty when no record is current
    bool BookmarkValid(const DataSetBookmark& bookmark) const;
    void GotoBookmark(const DataSetBookmark& bookmark); // EDatabaseError when not valid

    // --- notices -------------------------------------------------------
    int Subscribe(std::function<void(const DataChangeNotice&)> subscriber);
    void Unsubscribe(int id);
    // Nested: while disabled no notice goes out; the last EnableControls
    // sends one DataSetChanged when any notice was held.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

protected:
    // The edit buffer: one value per field and whether it was set.
    struct RecordBuffer {
        std::vector<QVariant> Values;
        std::vector<bool> Modified;
    };

    // Opens the source and describes its columns (order = field index).
    virtual std::vector<FieldDesc> InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual int InternalRecordCount() const = 0;
    // Makes record n (1..count) current in the source; returns the record
    // reached (0 on an empty source).
    virtual int InternalGoto(int n) = 0;
    // The stored value of a field of the current record.
    virtual QVariant InternalValue(int field) const = 0;
    // The text of a stored value; by default FormatFieldValue.
    virtual std::string InternalText(int field) const;
    // Whether the source can be written at all.
    virtual bool InternalCanModify() const = 0;
    // Called when an edit begins (a kind may lock the record; an exception
    // keeps the browse state) and when an edit or insert is dropped.
    virtual void InternalEdit() {}
    virtual void InternalCancel(bool inserting) { (void)inserting; }
    // Gives defaults to a new record's buffer (unmodified entries).
    virtual void InternalInitRecord(RecordBuffer& buffer) { (void)buffer; }
    // Writes the buffer (Modified marks what was set): in place of the
    // current record, or as a new record when inserting. Returns the
    // number of the record written.
    virtual int InternalPost(const RecordBuffer& buffer, bool inserting) = 0;
    // Deletes the current record; returns the record to make current.
    virtual int InternalDelete() = 0;
    // Re-reads the source (a query runs again); by default nothing.
    virtual void InternalRefresh() {}
    // Bookmarks: by default the record number, valid until a delete or
    // refresh may have moved the numbers; kinds with stable keys may give
    // their own.
    virtual DataSetBookmark InternalBookmark() const;
    virtual bool InternalBookmarkValid(const DataSetBookmark& bookmark) const;
    virtual int InternalBookmarkRecNo(const DataSetBookmark& bookmark) const;

    // For kinds' destructors (the base cannot reach InternalClose from its
    // own): closes without running handlers or sending notices, since their
    // owners may be gone already, and swallows errors.
    void CloseOnDestroy() noexcept;
    // For kinds: raise a notice (held while controls are disabled).
    void Notify(DataChangeReason reason, DataField* field = nullptr);
    // For kinds that must leave the open state on their own errors.
    void CheckActive() const;

private:
    friend class DataField;
    bool FromBuffer(int index) const;
    QVariant CurrentFieldValue(int index) const;
    std::string CurrentFieldText(int index) const;
    void SetCurrentFieldValue(int index, const QVariant& value);
    void CheckBrowseMode();   // posts an edit or insert
    void NotifyUpdateRecord();
    void WriteRecord();       // Post after UpdateRecord went out
    void CheckCanModify() const;
    void SetPosition(int recNo);
    void GoTo(int n, bool bof, bool eof);
    void SetState(DataSetState state);
    int FindRecord(const std::string& keyFields, const QVariant& keyValues, LocateOptions options);

    DataSetState FState = DataSetState::Inactive;
    bool FReadOnly = false;
    int FRecNo = 0;
    bool FEof = true;
    bool FBof = true;
    std::vector<std::unique_ptr<DataField>> FFields;
    RecordBuffer FBuffer;
    struct Handler {
        int Id;
        DataSetEvent Event;
        std::function<void(DataSet&)> Fn;
    };
    std::vector<Handler> FHandlers;
    struct Subscriber {
        int Id;
        std::function<void(const DataChangeNotice&)> Fn;
    };
    std::vector<Subscriber> FSubscribers;
    int FNextId = 1;
    int FDisableCount = 0;
    int FGeneration = 0; // grows when record numbers may have moved (delete, refresh, open)
    bool FNoticeHeld = false;
};

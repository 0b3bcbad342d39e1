#pragma once
// The link between one data-aware control and one column of a data source's
// dataset, without any widget: every control that shows and edits a field
// (the notes window's memo among them) keeps one.
//
// The link shows the field (OnDataChange) when the record moves, the field
// changes, the dataset opens, closes or is refreshed, or the source points
// elsewhere; a dataset whose controls are disabled, or a disabled source,
// sends nothing, so the control stays as it is until they are enabled.
//
// When the user changes the control's value the control calls Modified: the
// dataset enters the edit state on the shown record, and before the dataset
// posts or leaves the record (its UpdateRecord notice) the link asks the
// control to write its value into the field (OnUpdateData). Typed values
// are never dropped silently:
//   - a post that fails raises and the control keeps its value;
//   - should the dataset have been closed, reopened or moved without the
//     value being collected, the control keeps it, and UpdateRecord writes
//     it into the record it was typed on (reopening the dataset, and putting
//     it back on the record it stood on), or raises when that record is gone;
//   - only an explicit Cancel of the edit (or Reset) drops it.
//
// The source is not owned: it must outlive the link, or be unset first.

#include <functional>
#include <string>

class DataField;
class DataSet;
class DataSource;

class FieldDataLink {
public:
    FieldDataLink();
    ~FieldDataLink();
    FieldDataLink(const FieldDataLink&) = delete;
    FieldDataLink& operator=(const FieldDataLink&) = delete;

    // Rebinding shows the new binding's field at once; a value typed on the
    // old binding is not posted (controls call UpdateRecord first).
    void SetDataSource(DataSource* source);
    DataSource* GetDataSource() const { return FSource; }
    void SetFieldName(const std::string& name);
    const std::string& FieldName() const { return FFieldName; }

    DataSet* GetDataSet() const;
    // The bound column of the open dataset; null when closed or missing.
    DataField* Field() const;
    // The control's own read-only switch (the field's and the dataset's
    // apply anyway).
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    // Whether the control may be changed now: a bound, writable field of a
    // modifiable dataset with a current (or new) record, and not read-only.
    bool CanModify() const;

    // The control's value changed by the user: the dataset enters the edit
    // state on the shown record (errors of that reach the caller; the value
    // is kept whatever happens).
    void Modified();
    bool IsModified() const { return FModified; }
    // Drops what was typed and shows the field again.
    void Reset();
    // Writes a typed value into its record and posts it; nothing when
    // nothing was typed. Raises when the value cannot be written; it is
    // kept then.
    void UpdateRecord();
    // Lets the binding go without posting (its dataset is about to go after
    // a failed post has been reported).
    void Release();
    // The record the control shows (0: none).
    int ShownRecNo() const { return FRecNo; }

    // Show the field's value (Field() may be null: show nothing).
    std::function<void()> OnDataChange;
    // Write the control's value into the field.
    std::function<void(DataField&)> OnUpdateData;
    // CanModify may have changed (state, read-only, binding).
    std::function<void()> OnEditingChange;

private:
    void Notice(int reason, DataField* field);
    void Show();
    void WriteField();
    bool OnTypedRecord() const;
    void EditingChanged();

    DataSource* FSource = nullptr;
    int FSubscription = 0;
    std::string FFieldName;
    bool FReadOnly = false;
    bool FModified = false;
    bool FWritten = false;      // the typed value is in the dataset's buffer
    bool FTypedInInsert = false;
    bool FBusy = false;         // the link itself is moving or writing
    DataSet* FShownDataSet = nullptr;
    int FRecNo = 0;
};

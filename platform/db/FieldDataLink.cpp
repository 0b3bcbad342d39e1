/*
 * Ties a control to one dataset field and works to bring a typed value to the record it was typed
 * on. Show notes the dataset and record on display; Modified marks a value as typed and starts the
 * edit; OnUpdateData collects it, when the dataset asks by notice or when UpdateRecord is called.
 * FModified means a typed value is pending, FWritten that it has been collected but not yet
 * posted. FBusy marks the time in which notices come from the link's own actions.
 */
#include "platform/db/FieldDataLink.h"

#include "platform/db/DataSource.h"

namespace {

// Sets a flag for the length of a scope, whichever way the scope is left.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : FFlag(flag), FWas(flag) { FFlag = true; }
    // Restores the earlier value rather than false, so leaving an inner scope does not clear the
    // flag of an outer one.
    ~BusyScope() { FFlag = FWas; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& FFlag;
    bool FWas;
};

bool Editing(const DataSet& ds)
{
    return ds.State() == DataSetState::Edit || ds.State() == DataSetState::Insert;
}

} // namespace

FieldDataLink::FieldDataLink() = default;

// The subscribed callback holds this, so it must be removed before the object goes.
FieldDataLink::~FieldDataLink()
{
    if (FSource)
        FSource->Unsubscribe(FSubscription);
}

void FieldDataLink::SetDataSource(DataSource* source)
{
    if (source != FSource) {
        if (FSource)
            FSource->Unsubscribe(FSubscription);
        FSource = source;
        FSubscription = 0;
        if (FSource)
            FSubscription = FSource->Subscribe(
                [this](const DataChangeNotice& notice) { Notice(int(notice.Reason), notice.Field); });
    }
    FModified = FWritten = false;
    Show();
}

void FieldDataLink::SetFieldName(const std::string& name)
{
    FFieldName = name;
    FModified = FWritten = false;
    Show();
}

void FieldDataLink::Release()
{
    SetDataSource(nullptr);
}

DataSet* FieldDataLink::GetDataSet() const
{
    return FSource ? FSource->GetDataSet() : nullptr;
}

// Looked up by name on each call, so the link keeps no field pointer across a close and reopen of
// the dataset.
DataField* FieldDataLink::Field() const
{
    DataSet* ds = GetDataSet();
    if (!ds || !ds->Active() || FFieldName.empty())
        return nullptr;
    return ds->FindField(FFieldName);
}

void FieldDataLink::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    EditingChanged();
}

bool FieldDataLink::CanModify() const
{
    DataField* field = Field();
    if (FReadOnly || !field || field->ReadOnly())
        return false;
    const DataSet& ds = field->Owner();
    return ds.CanModify() && (ds.State() == DataSetState::Insert || ds.RecNo() > 0);
}

// Tells whether the dataset is still editing the record the value belongs to. A value typed on
// record 5 does not match an edit on 7; during an insert FTypedInInsert decides instead of the
// number.
bool FieldDataLink::OnTypedRecord() const
{
    DataSet* ds = GetDataSet();
    if (!ds || ds != FShownDataSet || !ds->Active())
        return false;
    if (ds->State() == DataSetState::Insert)
        return FTypedInInsert;
    return ds->State() == DataSetState::Edit && !FTypedInInsert && ds->RecNo() == FRecNo;
}

void FieldDataLink::Modified()
{
    DataSet* ds = GetDataSet();
    if (!FModified) {
        FModified = true;
        FWritten = false;
        FTypedInInsert = ds && ds->Active() && ds->State() == DataSetState::Insert;
    }
    // The edit begins on the record the value was typed on, never on
    // another one the dataset has moved to meanwhile.
    if (ds && ds == FShownDataSet && ds->Active() && ds->State() == DataSetState::Browse && FRecNo > 0 &&
        ds->RecNo() == FRecNo && !FTypedInInsert && CanModify()) {
        BusyScope busy(FBusy);
        ds->Edit();
    }
}

void FieldDataLink::Reset()
{
    FModified = FWritten = false;
    Show();
}

void FieldDataLink::WriteField()
{
    DataField* field = Field();
    if (!field)
        throw EDatabaseError("Введённое значение не записано: поле \"" + FFieldName + "\" недоступно");
    {
        BusyScope busy(FBusy);
        if (OnUpdateData)
            OnUpdateData(*field);
    }
    // Set only after the handler returns, so a value whose handler throws still counts as not
    // collected.
    FWritten = true;
}

void FieldDataLink::UpdateRecord()
{
    if (!FModified)
        return;
    DataSet* ds = GetDataSet();
    if (OnTypedRecord()) {
        if (!FWritten)
            WriteField();
        ds->Post();
        return;
    }
    // The dataset was closed, reopened or moved without the value being
    // collected: it goes to the record it was typed on.
    const std::string lost =
        "Введённое значение не записано: запись " + std::to_string(FRecNo) + " набора данных недоступна";
    if (!ds || ds != FShownDataSet || FRecNo <= 0 || FTypedInInsert)
        throw EDatabaseError(lost);
    if (!ds->Active())
        ds->Open();
    if (!ds->FindField(FFieldName))
        throw EDatabaseError(lost);
    // Typed on record 5 with the dataset now on 8, the value is posted on 5 and the dataset goes
    // back to 8. FRecNo survives the move because Notice does not call Show while FModified is
    // set.
    const int was = ds->RecNo();
    if (ds->MoveTo(FRecNo) != FRecNo)
        throw EDatabaseError(lost);
    ds->Edit();
    WriteField();
    ds->Post();
    if (was > 0 && was != FRecNo)
        ds->MoveTo(was);
}

// Records what is on display before calling the handlers; OnTypedRecord and Modified compare with
// it later. This overwrites the target record of a pending value, so callers clear FModified
// first.
void FieldDataLink::Show()
{
    DataSet* ds = GetDataSet();
    FShownDataSet = ds;
    FRecNo = ds && ds->Active() ? ds->RecNo() : 0;
    FTypedInInsert = false;
    if (OnDataChange)
        OnDataChange();
    EditingChanged();
}

void FieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

void FieldDataLink::Notice(int reasonValue, DataField* field)
{
    const auto reason = DataChangeReason(reasonValue);
    DataSet* ds = GetDataSet();
    switch (reason) {
    case DataChangeReason::UpdateRecord:
        if (FModified && !FWritten && OnTypedRecord())
            WriteField();
        return;
    case DataChangeReason::FieldChanged:
        if (FBusy || (field && field != Field()))
            return;
        break;
    case DataChangeReason::StateChanged:
        if (FBusy) { // the edit the link began itself
            EditingChanged();
            return;
        }
        break;
    // A value not yet collected stays pending, since the post did not include it.
    case DataChangeReason::Posted:
        if (FWritten)
            FModified = FWritten = false;
        break;
    case DataChangeReason::Cancelled:
        // An explicit cancel of the edit drops what was typed for it.
        if (FModified && ds && ds == FShownDataSet && (FWritten || FTypedInInsert || ds->RecNo() == FRecNo))
            FModified = FWritten = false;
        break;
    case DataChangeReason::RecordMoved:
    case DataChangeReason::DataSetChanged:
        if (FWritten && !(ds && ds->Active() && Editing(*ds) && OnTypedRecord())) {
            // The buffer holding the value is gone: posted while notices
            // were held, or the record deleted (both leave nothing to keep),
            // or the dataset closed (the value waits for UpdateRecord).
            FWritten = false;
            if (ds && ds->Active())
                FModified = false;
        }
        break;
    }
    // While a value is pending, Show would overwrite the record number it belongs to, so only the
    // editing state is refreshed.
    if (FModified)
        EditingChanged();
    else
        Show();
}

#include "database/controls/TRxDBLookupCombo.h"

#include "platform/core/Exception.h"
#include "platform/db/DataSource.h"

namespace {

// Gives back what DisableControls took, however the walk ends.
class ControlsHeld {
public:
    explicit ControlsHeld(DataSet& ds) : FDataSet(ds) { FDataSet.DisableControls(); }
    ~ControlsHeld() { FDataSet.EnableControls(); }
    ControlsHeld(const ControlsHeld&) = delete;
    ControlsHeld& operator=(const ControlsHeld&) = delete;

private:
    DataSet& FDataSet;
};

} // namespace

TRxDBLookupCombo::TRxDBLookupCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setEnabled(false);
    FLink.OnDataChange = [this] { ShowValue(); };
    FLink.OnUpdateData = [this](DataField& field) {
        // No choice (or a value no record has) leaves the field as it is.
        if (currentIndex() >= 0)
            field.SetAsText(currentData().toString().toStdString());
    };
    FLink.OnEditingChange = [this] { setEnabled(FLink.CanModify()); };
    connect(this, &QComboBox::activated, this, [this] {
        if (!FLoading)
            UserModified();
    });
}

TRxDBLookupCombo::~TRxDBLookupCombo()
{
    disconnect(this, nullptr, this, nullptr);
    if (FLookupSource)
        FLookupSource->Unsubscribe(FLookupSubscription);
    PostOnDestroy();
}

void TRxDBLookupCombo::SetLookupSource(DataSource* source)
{
    if (FLookupSource)
        FLookupSource->Unsubscribe(FLookupSubscription);
    FLookupSource = source;
    FLookupSubscription = 0;
    if (FLookupSource)
        FLookupSubscription = FLookupSource->Subscribe([this](const DataChangeNotice& notice) {
            // The walk's own notices come back as one DataSetChanged when it
            // gives the controls back: FLoading keeps it from walking again.
            if (!FLoading && (notice.Reason == DataChangeReason::DataSetChanged ||
                              notice.Reason == DataChangeReason::Posted))
                FillList();
        });
    FillList();
}

void TRxDBLookupCombo::SetLookupField(const std::string& column)
{
    FLookupField = column;
    FillList();
}

void TRxDBLookupCombo::SetLookupDisplay(const std::string& column)
{
    FLookupDisplay = column;
    FillList();
}

void TRxDBLookupCombo::FillList()
{
    FLoading = true;
    clear();
    DataSet* ds = FLookupSource ? FLookupSource->GetDataSet() : nullptr;
    DataField* key = ds && ds->Active() && !FLookupField.empty() ? ds->FindField(FLookupField) : nullptr;
    DataField* shown = ds && ds->Active() ? ds->FindField(FLookupDisplay.empty() ? FLookupField : FLookupDisplay) : nullptr;
    // A lookup dataset in the middle of an edit is not walked: a walk
    // would post it.
    if (key && shown && ds->State() == DataSetState::Browse) {
        try {
            ControlsHeld held(*ds);
            const DataSetBookmark back = ds->GetBookmark();
            for (ds->First(); !ds->Eof(); ds->Next())
                addItem(QString::fromStdString(shown->AsText()), QString::fromStdString(key->AsText()));
            if (!back.isEmpty())
                ds->GotoBookmark(back);
        } catch (const Exception&) {
            // an unreadable lookup dataset lists what was read
        }
    }
    FLoading = false;
    ShowValue();
}

void TRxDBLookupCombo::ShowValue()
{
    if (FLink.IsModified())
        return;
    DataField* field = FLink.Field();
    FLoading = true;
    setCurrentIndex(field && !field->IsNull() ? findData(QString::fromStdString(field->AsText())) : -1);
    FLoading = false;
}

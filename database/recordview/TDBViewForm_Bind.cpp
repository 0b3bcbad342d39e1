// The record view: binding to the layer's link, a set or a dataset, the
// record display, navigation, the step of ten and refreshing.
#include "database/recordview/TDBViewForm.h"

#include "database/controls/TLabel.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TFormList.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDataBaseSet.h"

#include "ui_TDBViewForm.h"

#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The file name part of a stored path ("\" or "/" separated).
std::string FileNamePart(const std::string& path)
{
    // Either separator counts, so "C:\maps\a.bmp" and "maps/a.bmp" both give "a.bmp". A path
    // without one is returned whole, and a path ending in one gives an empty name.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The range test relies on the numeric order of the POLE_ constants: a kind placed between
// POLE_SYSTEM and POLE_BOOLEAN counts as text at once. POLE_COMPUTED is tested on its own, and
// pictures go through the file label in ShowCurrentRecord.
bool ShowsAsText(uint8_t kind)
{
    return (kind >= POLE_SYSTEM && kind <= POLE_BOOLEAN) || kind == POLE_COMPUTED;
}

// The order gives the values 0 to 3 that Navigate documents for its int parameter, so it must not
// change.
enum NavigateAction { NAV_FIRST, NAV_PRIOR, NAV_NEXT, NAV_LAST };

} // namespace

void TDBViewForm::SetLinkList(TDBLinkList* links)
{
    if (GetEditMode() || links == FLinkList)
        return;
    // The list is stored first because BindCurrentLink reads it from the field. A change inside
    // the list already held does not get past the test above; it needs a direct call of
    // BindCurrentLink.
    FLinkList = links;
    BindCurrentLink();
    FillDataBaseList();
}

// Chooses what to bind from the list: a dataset link binds the dataset, otherwise the current
// link's set is bound. A null or empty list, a missing link or an object of another class ends in
// the "no data" state. Nothing is rebound while a record is being edited.
void TDBViewForm::BindCurrentLink()
{
    if (GetEditMode())
        return;
    auto noData = [this] {
        FreeControls();
        ui->tcPagesData->hide();
    };
    if (FLinkList && FLinkList->Count() > 0 && FLinkList->IsDataSetLink()) {
        if (auto* dataSet = dynamic_cast<TMDataSet*>(FLinkList->GetDataSet())) {
            BindDataSet(dataSet);
            return;
        }
        noData();
        BindDataSet(nullptr);
        setWindowTitle(QString::fromUtf8(DATA_VIEW_NO_DATA));
        return;
    }
    if (FLinkList && FLinkList->Count() > 0) {
        if (TDBLink* link = FLinkList->GetCurrentLink()) {
            BindDataBaseSet(dynamic_cast<TDataBaseSet*>(link->Set()));
            // A failed cast has bound no set, and there is nothing to show. Otherwise FRecNo now
            // holds the set's own number: a negative one means no position yet, so the first
            // record is taken.
            if (FDataBaseSet) {
                if (FRecNo < 0)
                    Navigate(NAV_FIRST);
                else
                    ShowCurrentRecord();
            }
            return;
        }
        noData();
        BindDataBaseSet(nullptr);
        setWindowTitle(QString::fromUtf8(DATA_VIEW_NO_DATA));
        return;
    }
    noData();
    BindDataBaseSet(nullptr);
}

void TDBViewForm::BindDataBaseSet(TDataBaseSet* set)
{
    // The dataset goes first, so that a set and a dataset are not bound together and ChooseSetForm
    // below finds no dataset.
    ReleaseDataSet();
    // Only a change of set closes the old one and forgets its record. Binding the same set again
    // leaves it open at its place.
    if (FDataBaseSet && FDataBaseSet != set) {
        FDataBaseSet->SetActive(false);
        FRecNo = -1;
        ui->lbNomRec->setText(QString::fromUtf8(DATA_VIEW_NO_RECORD));
    }
    FDataBaseSet = set;
    // This must follow the assignment above, because the address batch button depends on whether a
    // set is bound.
    ApplyUserRights();
    const bool mayChange = UserMayEdit();
    ui->sbEditOn->setEnabled(mayChange);
    ui->sbAddRec->setEnabled(mayChange);
    ui->sbDelRec->setEnabled(mayChange);
    if (set) {
        setWindowTitle(QString::fromUtf8("Просмотр: ") + Q(set->DisplayName()));
        set->SetActive(true);
        // The number is brought into range before it is read, so FRecNo starts from the clamped
        // position.
        set->ClampRecNo();
        FRecNo = set->GetRecNo();
        ui->lbNomRec->setText(FRecNo < 1 ? QString::fromUtf8(DATA_VIEW_NO_RECORD) : QString::number(FRecNo));
        // The form comes before the record: ShowCurrentRecord returns at once without a current
        // form and writes into the controls built for it.
        ChooseSetForm();
        ShowCurrentRecord();
        return;
    }
    setWindowTitle(QString::fromUtf8(DATA_VIEW_NO_DATA));
    BuildControls(nullptr);
}

void TDBViewForm::ReleaseMapData()
{
    // Editing must end before the binding is dropped, because BuildControls does nothing while
    // editing and the old controls would stay.
    SetFindMode(false);
    SetEditMode(false);
    FLinkList = nullptr;
    // Binding no set also lets a dataset go and frees the controls built on
    // the set's form.
    BindDataBaseSet(nullptr);
    FillDataBaseList();
}

void TDBViewForm::ApplyUserRights()
{
    // Linking writes into the stored object, a blank into the record.
    const bool mayChange = UserMayEdit();
    ui->sbLinkObject->setEnabled(mayChange);
    ui->sbGetBlank->setEnabled(mayChange);
    // Unlink is only switched off here. UpdateRecordLabel switches it on, once a dataset record is
    // shown and the user may edit.
    if (!mayChange)
        ui->sbUnlinkObject->setEnabled(false);
    UpdateAddressBatchButton(); // card
}

void TDBViewForm::ChooseSetForm()
{
    if (!FDataBaseSet)
        return;
    TDataBaseSet& set = *FDataBaseSet;
    // The chosen form's name is kept on the set itself, so the choice outlives a change to another
    // set and back. The first form is taken only when no name is kept yet.
    if (set.Forms().Count() > 0) {
        ui->cbForms->setEnabled(true);
        if (set.CurrentFormName.empty())
            if (TDBDataForm* first = set.GetForm(0))
                set.CurrentFormName = first->Name;
        BuildControls(set.FindForm(set.CurrentFormName));
        // Clearing, filling and selecting in a combo box emit index-change signals. FUpdating
        // reads the other way round from its name: it is true in the normal state and false during
        // this refill.
        FUpdating = false;
        ui->cbForms->clear();
        for (int i = 0; i < set.Forms().Count(); ++i)
            if (TDBDataForm* form = set.GetForm(i))
                ui->cbForms->addItem(Q(form->Name));
        ui->cbForms->setCurrentIndex(ui->cbForms->findText(Q(set.CurrentFormName), Qt::MatchExactly));
        FUpdating = true;
        return;
    }
    ui->cbForms->clear();
    ui->cbForms->setEnabled(false);
    if (FDataSet)
        GenerateViewForm();
    else
        BuildControls(nullptr);
}

void TDBViewForm::BindDataSet(TMDataSet* dataSet)
{
    if (FDataBaseSet && dataSet) {
        FDataBaseSet->SetActive(false);
        FDataBaseSet = nullptr;
    }
    // Binding the dataset already held rebuilds nothing, so its controls and position stay.
    if (dataSet != FDataSet) {
        ReleaseDataSet();
        FDataSet = dataSet;
        ApplyUserRights();
        if (dataSet) {
            // Only a closed dataset is opened and put on its first record; one that is already
            // open keeps the record it stands on.
            if (!dataSet->GetActive()) {
                dataSet->SetActive(true);
                dataSet->First();
            }
            // A dataset that cannot be changed (read-only, a query, a table
            // file opened read-only) is shown but not edited.
            const bool writable = UserMayEdit() && !dataSet->GetReadOnly() && dataSet->CanModify();
            ui->sbEditOn->setEnabled(writable);
            ui->sbAddRec->setEnabled(writable && !dataSet->GetNoInsert());
            ui->sbDelRec->setEnabled(writable && !dataSet->GetNoDelete());
            // The handler captures this window, so it must not outlive it. RefreshDataSetValues
            // also removes it from a dataset that is no longer bound.
            dataSet->OnFieldChange = [this](TMDataSet& sender, TMField* field) { RefreshDataSetValues(sender, field); };
            setWindowTitle(QString::fromUtf8("Просмотр: ") + Q(dataSet->GetFullName()));
            // The controls are generated first, because UpdateRecordLabel colours the captions
            // found in FPlaced.
            GenerateViewForm();
            UpdateRecordLabel();
        }
    }
    if (!dataSet) {
        FreeControls();
        ui->tcPagesData->hide();
        setWindowTitle(QString::fromUtf8(DATA_VIEW_NO_DATA));
    }
}

// Rereads all placed fields whichever field changed. Only file labels and TLabel values are
// written here; other kinds of value control are passed over.
void TDBViewForm::RefreshDataSetValues(TMDataSet& sender, TMField* field)
{
    (void)field;
    if (&sender != FDataSet) {
        // A dataset the window no longer shows stops telling it.
        sender.OnFieldChange = nullptr;
        return;
    }
    // Only the generated form ties placed controls to dataset fields, so any other form has
    // nothing to refresh.
    if (!FCurrentForm || FCurrentForm != FOwnForm.get())
        return;
    for (PlacedControls& placed : FPlaced) {
        if (!placed.Field)
            continue;
        if (placed.FileLabel) {
            placed.FileLabel->setText(Q(placed.Field->GetLinkText()));
            placed.FileLabel->setToolTip(Q(placed.Field->GetLinkAddress()));
        } else if (auto* label = dynamic_cast<TLabel*>(placed.Value)) {
            label->setText(Q(placed.Field->GetAsString()));
        }
    }
}

// Fills the controls of a set's own form from the record FRecNo. A dataset, a generated form or a
// missing form is left alone. SetRecNo, Navigate and the binding methods all end here for a set.
void TDBViewForm::ShowCurrentRecord()
{
    if (!FCurrentForm || FCurrentForm == FOwnForm.get() || !FDataBaseSet)
        return;
    TDataBaseSet& set = *FDataBaseSet;
    if (!set.GetActive())
        set.SetActive(true);
    // The controls were freed while their form stayed current. BuildControls skips the current
    // form, so it is reset first to force a rebuild.
    if (FPlaced.empty()) {
        FCurrentForm = nullptr;
        BuildControls(set.GetCurrentForm());
    }
    QWidget* browsing[] = {ui->sbDelRec, ui->sbCopyRec, ui->sbFindOn, ui->sbFindPlan, ui->pnNavigator};
    // An empty set has nothing to edit, delete, copy or find, so those controls go off with the
    // navigator. The add button is not touched, so a first record can still be added.
    if (set.GetRecordCount() <= 0) {
        set.ClearObjectCache();
        ClearValues();
        ui->sbEditOn->setEnabled(false);
        for (QWidget* w : browsing)
            w->setEnabled(false);
        return;
    }
    // The set may stand elsewhere: with 7 shown and the set at 3, it is moved to 7 before any
    // field is read. A number below 1 moves nothing.
    if (FRecNo >= 1 && set.GetRecNo() != FRecNo)
        set.GotoRecord(FRecNo);
    set.ClearObjectCache();
    for (PlacedControls& placed : FPlaced) {
        TDBPole* field = SetFieldOf(placed);
        // A placed field whose name the set does not know keeps its present content.
        if (!field)
            continue;
        if (ShowsAsText(field->Kind) && placed.Value && !placed.FileLabel) {
            SetControlText(placed.Value, set.GetFieldTextByName(placed.Pole->FieldName));
        } else if (field->Kind == POLE_PICTURE && placed.FileLabel) {
            const std::string path = set.GetFieldTextByName(placed.Pole->FieldName);
            // The label shows only the file name, so the hint is where the full path is kept.
            placed.FileLabel->setToolTip(Q(path));
            placed.FileLabel->setText(Q(FileNamePart(path)));
        }
    }
    set.ClearObjectCache();
    const bool mayChange = UserMayEdit();
    ui->sbEditOn->setEnabled(mayChange);
    // Browsing comes back for everyone once there is a record; only deletion also needs the right
    // to edit.
    for (QWidget* w : browsing)
        w->setEnabled(w != ui->sbDelRec || mayChange);
}

TDBPole* TDBViewForm::SetFieldOf(const PlacedControls& placed) const
{
    return FDataBaseSet && placed.Pole ? FDataBaseSet->FindField(placed.Pole->FieldName) : nullptr;
}

void TDBViewForm::ClearValues()
{
    for (PlacedControls& placed : FPlaced) {
        if (placed.FileLabel) {
            placed.FileLabel->setText({});
            placed.FileLabel->setToolTip({});
        } else if (placed.Value) {
            SetControlText(placed.Value, {});
        }
    }
}

// Stores the number and shows it, anything below 1 meaning no record. Only Paradox and dBASE sets
// are moved and redisplayed here; for other kinds the caller follows with ShowCurrentRecord, as
// Navigate does. FRecNo must be assigned first, since ShowCurrentRecord moves the set to it.
void TDBViewForm::SetRecNo(int32_t n)
{
    FRecNo = n;
    ui->lbNomRec->setText(n < 1 ? QString::fromUtf8(DATA_VIEW_NO_RECORD) : QString::number(n));
    if (n >= 1 && FDataBaseSet &&
        (FDataBaseSet->TableKind() == TABLE_KIND_PARADOX || FDataBaseSet->TableKind() == TABLE_KIND_DBASE)) {
        FDataBaseSet->GotoRecord(n);
        ShowCurrentRecord();
    }
}

// The code means different things by binding: a dataset looks it up as a record code, a set takes
// it as a record number.
void TDBViewForm::ShowRecord(int32_t code)
{
    if (GetEditMode())
        return;
    if (FDataSet) {
        ShowRecordByCode(code);
        return;
    }
    if (!FDataBaseSet || !FCurrentForm || code <= 0) {
        ClearValues();
        SetRecNo(-1);
        return;
    }
    // SetRecNo does not move a set of this kind, so the explicit ShowCurrentRecord goes to the
    // record and fills the controls.
    if (FDataBaseSet->TableKind() == TABLE_KIND_OWN) {
        FDataBaseSet->SetActive(true);
        SetRecNo(code);
        ShowCurrentRecord();
    }
    SetRecNo(code);
}

void TDBViewForm::ShowRecordByCode(int32_t code)
{
    if (!FDataSet) {
        SetRecNo(code);
        return;
    }
    // No linked record: only the display is emptied and dimmed, and the dataset stays where it is.
    if (code <= 0) {
        ClearValues();
        ui->lbNomRec->setText(QString::fromUtf8(DATA_VIEW_NO_RECORD));
        ui->sbUnlinkObject->setEnabled(false);
        SetCaptionsActive(false);
        return;
    }
    FDataSet->GotoRecordCode(code);
    // The label is read back from the dataset rather than set from the code, so it names the
    // record the dataset really stands on.
    UpdateRecordLabel();
}

void TDBViewForm::UpdateRecordLabel()
{
    if (!FDataSet) {
        ui->lbNomRec->setText(FRecNo < 1 ? QString::fromUtf8(DATA_VIEW_NO_RECORD) : QString::number(FRecNo));
        return;
    }
    // One test drives all three signs of a shown record. An id of 12 gives the label "12", black
    // captions and, with the right to edit, an enabled unlink button; an id below 1 gives the
    // reverse.
    const int32_t id = GetRecordId();
    const bool shown = id >= 1;
    ui->lbNomRec->setText(shown ? QString::number(id) : QString::fromUtf8(DATA_VIEW_NO_RECORD));
    ui->sbUnlinkObject->setEnabled(shown && UserMayEdit());
    SetCaptionsActive(shown);
}

void TDBViewForm::SetCaptionsActive(bool active)
{
    // Dimmed captions are teal.
    const QColor color = active ? QColor(0, 0, 0) : QColor(0, 0x80, 0x80);
    for (PlacedControls& placed : FPlaced)
        if (placed.Caption) {
            // The caption's own palette is copied and changed, so its other colours are kept.
            QPalette palette = placed.Caption->palette();
            palette.setColor(QPalette::WindowText, color);
            placed.Caption->setPalette(palette);
        }
}

// Moves the set back to the shown record when something else has moved it, for example from 9 to a
// shown 5. A dataset needs none of this, because its own position is the shown one. An empty set
// resets the number to 0.
void TDBViewForm::SyncRecNo()
{
    if (!FDataBaseSet)
        return;
    if (!FDataBaseSet->GetActive())
        FDataBaseSet->SetActive(true);
    if (FDataBaseSet->GetRecordCount() <= 0) {
        FRecNo = 0;
        ui->lbNomRec->setText(QString::fromUtf8(DATA_VIEW_NO_RECORD));
        return;
    }
    if (FRecNo >= 1 && FDataBaseSet->GetRecNo() != FRecNo)
        FDataBaseSet->GotoRecord(FRecNo);
}

int32_t TDBViewForm::GetRecordCount()
{
    // The set's own count for every table kind: Paradox and dBASE sets
    // count their records too.
    if (FDataSet)
        return FDataSet->GetRecordCount();
    if (FDataBaseSet)
        return FDataBaseSet->GetRecordCount();
    return 0;
}

// For a set the target number is worked out first and shown afterwards; a dataset moves its own
// position and only the label is updated here. With neither, the values are emptied.
void TDBViewForm::Navigate(int action)
{
    if (FDataBaseSet && FCurrentForm) {
        TDataBaseSet& set = *FDataBaseSet;
        if (!set.GetActive())
            set.SetActive(true);
        const int32_t count = set.GetRecordCount();
        int32_t n = FRecNo;
        switch (action) {
        case NAV_FIRST:
            set.First();
            n = count > 0 ? 1 : 0;
            break;
        case NAV_PRIOR:
            // Prior and next change only the number and stop at the ends: with 20 records, next
            // from 20 stays at 20 and prior from 1 stays at 1. The set itself moves when the
            // record is shown below.
            if (!set.GetBof() && n > 1)
                n = n - 1;
            break;
        case NAV_NEXT:
            if (!set.GetEof() && n < count)
                n = n + 1;
            break;
        case NAV_LAST:
            set.Last();
            // The number is taken from the set after the move, not from the count.
            n = set.GetRecNo();
            break;
        }
        SetRecNo(n);
        ShowCurrentRecord();
        return;
    }
    if (FDataSet) {
        switch (action) {
        case NAV_FIRST: FDataSet->First(); break;
        case NAV_PRIOR: FDataSet->Prior(); break;
        case NAV_NEXT: FDataSet->Next(); break;
        case NAV_LAST: FDataSet->Last(); break;
        }
        UpdateRecordLabel();
        return;
    }
    ClearValues();
}

void TDBViewForm::sbFirstClick()
{
    SyncRecNo();
    Navigate(NAV_FIRST);
}

void TDBViewForm::sbPriorClick()
{
    // Navigate also asks the set for its beginning mark. If the set stood at its start while
    // record 5 is shown, the step to 4 would be refused without this.
    SyncRecNo();
    Navigate(NAV_PRIOR);
}

void TDBViewForm::sbNextClick()
{
    SyncRecNo();
    Navigate(NAV_NEXT);
}

void TDBViewForm::sbLastClick()
{
    SyncRecNo();
    Navigate(NAV_LAST);
}

void TDBViewForm::StepOfTen(bool forward)
{
    if (!FDataBaseSet && !FDataSet)
        return;
    // For a set GetRecordId gives the set's own current number, so the set must first stand on the
    // shown record.
    SyncRecNo();
    const int32_t id = GetRecordId();
    // The target is held within 1 and the record count: with 100 records, forward from 95 gives
    // 100, and back from 7 gives 1. ShowRecord ignores the step while editing.
    if (forward)
        ShowRecord(std::min(id + 10, GetRecordCount()));
    else
        ShowRecord(std::max(id - 10, 1));
}

void TDBViewForm::sbPriorMouseDown()
{
    StepOfTen(false);
}

void TDBViewForm::sbNextMouseDown()
{
    StepOfTen(true);
}

void TDBViewForm::sbRefreshClick()
{
    if (!FDataSet)
        return;
    FDataSet->Refresh();
    // The record under the dataset's position may differ after the refresh, so label, captions and
    // unlink button are set again.
    UpdateRecordLabel();
}

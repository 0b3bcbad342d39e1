// The record view's commands: editing, saving (with the offer to link the
// record to the object under edit), adding, deleting, blanks, the searches,
// finding a record's object on the map, linking and unlinking, the file
// groups' actions and the popup menu.
//
// Every command that changes a record or a stored map object is refused here
// for a user who may not edit, whatever enabled the button; a command that
// writes into a stored object is also refused, with the main window's
// message, when the object's layer is read-only or closed to the user.

#include "database/recordview/TDBViewForm.h"

#include "database/recordview/TfmGraphView.h"
#include "database/tree/TMDataSet.h"
#include "database/tree/TMField.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBPoleForm.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/TStringList.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/db/DataSet.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include "ui_TDBViewForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolButton>

namespace {

const char* const MSG_NOT_LINKED_LAYER = "База не связана со слоем выбранного объекта!";
const char* const MSG_OBJECT_NOT_FOUND = "Объект на карте не найден!";
const char* const MSG_NO_OBJECT = "Объект карты не выбран!";
const char* const MSG_FINISH_EDIT = "Завершите редактирование записи!";
const char* const MSG_NOT_SUPPORTED = "Операция не поддерживается!";
const char* const MSG_NOTHING_FOUND = "Ни одной записи не найдено!";
const char* const MSG_END_REACHED = "Достигнут конец базы. \n\rНи одной записи не найдено!";
const char* const ASK_LINK = "Связать запись с выбранным объектом?";
const char* const ASK_CANCEL = "Отменить изменения?";
const char* const ASK_DELETE = "Удалить текущую запись?";
const char* const ASK_UNLINK = "Разорвать связь с объектом?";

bool IsTextKind(uint8_t kind)
{
    return kind >= POLE_STRING && kind <= POLE_BOOLEAN;
}

// The user's own edit controls, to which the popup's edit entries apply.
bool IsEditControl(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

// --- helpers ------------------------------------------------------------------

TDBViewForm::PlacedControls* TDBViewForm::PlacedFor(const TDBPoleForm* pole)
{
    for (PlacedControls& placed : FPlaced)
        if (placed.Pole == pole)
            return &placed;
    return nullptr;
}

void TDBViewForm::SetPlacedText(PlacedControls& placed, const std::string& text)
{
    if (placed.FileLabel) {
        placed.FileLabel->setToolTip(QString::fromStdString(text));
        placed.FileLabel->setText(QString::fromStdString(FileNamePart(text)));
    } else if (placed.Value) {
        SetControlText(placed.Value, text);
    }
}

std::string TDBViewForm::PlacedText(const PlacedControls& placed)
{
    if (placed.FileLabel)
        return placed.FileLabel->toolTip().toStdString();
    return placed.Value ? ControlText(placed.Value) : std::string();
}

bool TDBViewForm::DeleteAllowed() const
{
    if (!UserMayEdit())
        return false;
    if (FDataSet)
        return !FDataSet->GetReadOnly() && !FDataSet->GetNoDelete() && FDataSet->CanModify();
    return FDataBaseSet != nullptr;
}

void TDBViewForm::EnableBrowseButtons()
{
    ui->sbDelRec->setEnabled(DeleteAllowed());
    ui->sbCopyRec->setEnabled(true);
    ui->sbFindOn->setEnabled(true);
    ui->sbFindPlan->setEnabled(true);
    ui->pnNavigator->setEnabled(true);
    for (QToolButton* button : {ui->sbFirst, ui->sbPrior, ui->sbNext, ui->sbLast})
        button->setEnabled(true);
}

// The local file a label's hint names: stored names may use "\" and be
// relative to the set's folder.
std::string TDBViewForm::LocalFileOf(const std::string& stored) const
{
    if (Trim(stored).empty())
        return {};
    const std::string folder = FDataBaseSet ? FolderPart(FDataBaseSet->DataFileName()) : std::string();
    return ResolveStoredPath(stored, folder);
}

// --- edit, save, cancel ---------------------------------------------------------

void TDBViewForm::sbEditOnClick()
{
    if ((!FDataBaseSet && !FDataSet) || !UserMayEdit() || !ui->sbEditOn->isEnabled() || GetEditMode())
        return;
    ShowingErrors([&] {
        FAppending = false;
        SyncRecNo();
        if (RecordLabelText() == DATA_VIEW_NO_RECORD)
            return;
        SetEditMode(true);
    });
}

void TDBViewForm::WriteRecord()
{
    if (!UserMayEdit())
        return;
    if (FDataSet) {
        FDataSet->Post();
        return;
    }
    if (!FDataBaseSet || !FCurrentForm || FCurrentForm == FOwnForm.get())
        return;
    TDataBaseSet& set = *FDataBaseSet;
    if (!set.GetActive())
        set.SetActive(true);
    if (FAppending) {
        // The record an add promised is made only now, so that a cancelled
        // add leaves nothing behind (a set cannot delete records).
        set.Append();
        FAppending = false;
        FRecNo = set.GetRecNo();
    } else {
        if (set.GetRecNo() != FRecNo)
            set.GotoRecord(FRecNo);
        set.Edit();
    }
    for (PlacedControls& placed : FPlaced) {
        if (!placed.Pole)
            continue;
        TDBPole* field = set.FindField(placed.Pole->FieldName);
        if (!field)
            continue;
        if (IsTextKind(field->Kind) && !placed.FileLabel)
            set.SetFieldTextByName(field->Name, PlacedText(placed));
        else if (field->Kind == POLE_PICTURE && placed.FileLabel)
            set.SetFieldTextByName(field->Name, PlacedText(placed));
    }
    set.Post();
}

void TDBViewForm::SaveAndOfferLink()
{
    WriteRecord();
    bool linked = false;
    const int32_t id = GetRecordId();
    if (id >= 0 && id != GetObjectLink() &&
        AskQuestion(ASK_LINK, DialogButtons::YesNo, MessageKind::Information) == DialogResult::Yes) {
        SetObjectLink(id);
        linked = true;
    }
    SetEditMode(false);
    if (linked && FDataSet)
        FDataSet->SetRecordLink(true);
}

void TDBViewForm::sbUpdateRecClick()
{
    if (!GetEditMode() || !UserMayEdit())
        return;
    ShowingErrors([&] {
        TEditObj* obj = LocatedEditObj();
        // The object's layer may refuse writing: the record is still saved,
        // without linking or marking the object.
        if (obj && (FDataSet || FDataBaseSet) && FHost && !FHost->MayWriteObject(*obj, true))
            obj = nullptr;
        if (obj && FDataSet) {
            if (!BoundDataHasLayer(*obj)) {
                ShowWarning(MSG_NOT_LINKED_LAYER);
                return;
            }
            obj->SetCardKept(true);
            SaveAndOfferLink();
            FHost->RedrawMap();
        } else if (obj && FDataBaseSet) {
            if (!BoundDataHasLayer(*obj)) {
                ShowWarning(MSG_NOT_LINKED_LAYER);
                return;
            }
            SaveAndOfferLink();
            FHost->RedrawMap();
        } else {
            WriteRecord();
            SetEditMode(false);
        }
        // A new record has its code only now.
        if (FDataSet)
            UpdateRecordLabel();
        EnableBrowseButtons();
    });
}

void TDBViewForm::sbCancelEditClick()
{
    if (!GetEditMode())
        return;
    if (!ConfirmOkCancel(ASK_CANCEL))
        return;
    ShowingErrors([&] {
        if (FDataSet) {
            const ::DataSet* records = FDataSet->GetDataSet();
            if (records && (records->State() == DataSetState::Edit || records->State() == DataSetState::Insert))
                FDataSet->Cancel();
        }
        if (FAppending) {
            FAppending = false;
            FRecNo = FRecNoBeforeAdd;
        }
        SetEditMode(false);
        if (FDataSet) {
            RefreshDataSetValues(*FDataSet, nullptr);
            UpdateRecordLabel();
        } else if (FDataBaseSet) {
            SetRecNo(FRecNo);
            ShowCurrentRecord();
        }
    });
}

// --- add, delete --------------------------------------------------------------------

void TDBViewForm::sbAddRecClick()
{
    if (!UserMayEdit() || !ui->sbAddRec->isEnabled() || GetEditMode() || GetFindMode())
        return;
    ShowingErrors([&] {
        if (FDataSet) {
            FDataSet->Insert();
            UpdateRecordLabel();
            SetCaptionsActive(true);
            SetEditMode(true);
            return;
        }
        if (!FDataBaseSet || !FCurrentForm)
            return;
        TDataBaseSet& set = *FDataBaseSet;
        SyncRecNo();
        // Nothing is appended yet: the controls take the texts a new record
        // would get, and the record is made when it is saved.
        FRecNoBeforeAdd = FRecNo;
        for (PlacedControls& placed : FPlaced) {
            if (!placed.Pole)
                continue;
            TDBPole* field = set.FindField(placed.Pole->FieldName);
            std::string text;
            if (field && field->Kind != POLE_SYSTEM && field->GetAutoInput())
                text = field->AutoInputText;
            SetPlacedText(placed, text);
        }
        SetCaptionsActive(true);
        FRecNo = set.GetRecordCount() + 1;
        ui->lbNomRec->setText(QString::number(FRecNo));
        FAppending = true;
        SetEditMode(true);
    });
}

void TDBViewForm::sbDelRecClick()
{
    if (!UserMayEdit() || !ui->sbDelRec->isEnabled() || GetEditMode() || GetFindMode())
        return;
    if (FDataBaseSet) {
        ShowMessage(MSG_NOT_SUPPORTED);
        return;
    }
    if (!FDataSet || !DeleteAllowed())
        return;
    if (!ConfirmOkCancel(ASK_DELETE))
        return;
    ShowingErrors([&] {
        FDataSet->Delete();
        UpdateRecordLabel();
    });
}

// --- blanks -----------------------------------------------------------------------

void TDBViewForm::sbSetBlankClick()
{
    if (!FDataBaseSet || !FCurrentForm || FCurrentForm == FOwnForm.get())
        return;
    ShowingErrors([&] {
        SyncRecNo();
        FBlankNames.clear();
        FBlankTexts.clear();
        TDataBaseSet& set = *FDataBaseSet;
        for (int i = 0; i < FCurrentForm->Count(); ++i) {
            TDBPoleForm* placed = FCurrentForm->GetPoleForm(i);
            TDBPole* field = placed ? set.FindField(placed->FieldName) : nullptr;
            if (!field || field->Kind == POLE_SYSTEM)
                continue;
            std::string text = Trim(set.GetFieldText(field));
            if (text.empty())
                continue;
            FBlankNames.push_back(placed->FieldName);
            FBlankTexts.push_back(std::move(text));
        }
    });
}

void TDBViewForm::sbGetBlankClick()
{
    if (!FDataBaseSet || !FCurrentForm || FCurrentForm == FOwnForm.get() || !UserMayEdit())
        return;
    ShowingErrors([&] {
        TDataBaseSet& set = *FDataBaseSet;
        for (size_t i = 0; i < FBlankNames.size(); ++i) {
            TDBPoleForm* pole = FCurrentForm->FindPoleForm(FBlankNames[i]);
            TDBPole* field = pole ? set.FindField(pole->FieldName) : nullptr;
            if (!field || field->Kind == POLE_SYSTEM)
                continue;
            if (PlacedControls* placed = PlacedFor(pole))
                SetPlacedText(*placed, FBlankTexts[i]);
        }
        // A record still to be added does not exist yet: posting would
        // write the set's current record, or append one to an empty table.
        if (!FAppending)
            set.Post();
    });
}

// --- find mode and the searches ------------------------------------------------------

void TDBViewForm::sbFindOnClick()
{
    if ((!FDataBaseSet && !FDataSet) || !FCurrentForm || GetEditMode() || GetFindMode())
        return;
    ShowingErrors([&] {
        SetFindMode(true);
        if (FDataSet) {
            GenerateFindForm();
        } else {
            for (PlacedControls& placed : FPlaced)
                if (placed.Pole)
                    SetPlacedText(placed, placed.Pole->KeptText);
        }
        SetEditState(true);
        {
            const QSignalBlocker blocker(ui->edNomRec);
            ui->edNomRec->setText(QString::number(GetRecordId()));
        }
        ui->edNomRec->setFocus();
    });
}

void TDBViewForm::sbFindRecClick()
{
    if (!GetFindMode())
        return;
    ShowingErrors([&] {
        if (ui->cbFindNom->isChecked()) {
            // A text that is no number is refused before anything changes.
            const int n = StrToInt(Trim(ui->edNomRec->text().toStdString()));
            SetFindMode(false);
            if (FDataSet) {
                ShowRecordByCode(n);
            } else {
                SetRecNo(n);
                ShowCurrentRecord();
            }
            ui->cbFindNom->setChecked(false);
            return;
        }
        if (FDataSet)
            FindDataSetRecord();
        else if (FDataBaseSet)
            FindSetRecord();
    });
}

void TDBViewForm::FindDataSetRecord()
{
    if (!FDataSet)
        return;
    TMDataSet& dataSet = *FDataSet;
    const int32_t r = GetRecordId();
    dataSet.First();
    for (PlacedControls& placed : FPlaced) {
        if (!placed.Pole || !placed.Value)
            continue;
        if (TMField* field = dataSet.FieldByName(placed.Pole->FieldName))
            field->FilterText = ControlText(placed.Value);
    }
    const bool found = dataSet.FindNext();
    SetFindMode(false);
    if (!found) {
        ShowRecordByCode(r);
        ShowMessage(MSG_END_REACHED);
    }
    UpdateRecordLabel();
}

// From the set's current record on (the current one itself only when asked),
// the next record the kept texts match. The own format stands at its end on
// the last record; the engine tables one step later, after a Next that found
// nothing (their counter then runs past the count).
bool TDBViewForm::NextSetMatch(bool testCurrent)
{
    TDataBaseSet& set = *FDataBaseSet;
    const int32_t count = set.GetRecordCount();
    if (count <= 0)
        return false;
    if (testCurrent && set.MatchesForm())
        return true;
    for (;;) {
        if (set.GetEof())
            return false;
        const int32_t before = set.GetRecNo();
        set.Next();
        const int32_t now = set.GetRecNo();
        if (now == before || now < 1 || now > count)
            return false;
        if (set.MatchesForm())
            return true;
    }
}

void TDBViewForm::ShowSetSearchResult(bool found, int32_t r)
{
    if (!found)
        ShowMessage(MSG_NOTHING_FOUND);
    SetFindMode(false);
    SetRecNo(found ? FDataBaseSet->GetRecNo() : r);
    ShowCurrentRecord();
}

void TDBViewForm::FindSetRecord()
{
    if (!FDataBaseSet)
        return;
    TDataBaseSet& set = *FDataBaseSet;
    const int32_t r = FRecNo;
    for (PlacedControls& placed : FPlaced)
        if (placed.Pole)
            placed.Pole->KeptText = Utf8Left(PlacedText(placed), FORM_KEPT_TEXT_CAPACITY);
    set.First();
    ShowSetSearchResult(NextSetMatch(true), r);
}

void TDBViewForm::FindNextRecord()
{
    if (FDataSet) {
        TMDataSet& dataSet = *FDataSet;
        const int32_t r = GetRecordId();
        // Find next starts after the current record: at the end there is
        // nothing after it.
        bool found = false;
        if (!dataSet.GetEof()) {
            dataSet.Next();
            found = !dataSet.GetEof() && dataSet.FindNext();
        }
        if (!found) {
            ShowMessage(MSG_NOTHING_FOUND);
            ShowRecordByCode(r);
        }
        UpdateRecordLabel();
    } else if (FDataBaseSet) {
        const int32_t r = FRecNo;
        SyncRecNo();
        ShowSetSearchResult(NextSetMatch(false), r);
    }
}

void TDBViewForm::sbFindOnMouseDown()
{
    if ((!FDataBaseSet && !FDataSet) || GetEditMode())
        return;
    ShowingErrors([&] { FindNextRecord(); });
}

void TDBViewForm::sbCancelFindClick()
{
    if (!GetFindMode())
        return;
    ShowingErrors([&] {
        ui->cbFindNom->setChecked(false);
        SetFindMode(false);
        if (FDataSet) {
            UpdateRecordLabel();
        } else if (FDataBaseSet) {
            SetRecNo(FRecNo);
            ShowCurrentRecord();
        }
    });
}

void TDBViewForm::sbClearClick()
{
    ui->cbFindNom->setChecked(false);
    for (PlacedControls& placed : FPlaced)
        SetPlacedText(placed, {});
}

// --- the number controls -----------------------------------------------------------------

void TDBViewForm::edNomRecEnter()
{
    ui->cbFindNom->setChecked(true);
}

void TDBViewForm::edNomRecChange()
{
    ui->cbFindNom->setChecked(true);
}

void TDBViewForm::sbNomRecDownClick()
{
    int n = 0;
    if (TryStrToInt(Trim(ui->edNomRec->text().toStdString()), n) && n > 1)
        ui->edNomRec->setText(QString::number(n - 1));
    ui->cbFindNom->setChecked(true);
}

void TDBViewForm::sbNomRecUpClick()
{
    int n = 0;
    if (TryStrToInt(Trim(ui->edNomRec->text().toStdString()), n) && n < GetRecordCount())
        ui->edNomRec->setText(QString::number(n + 1));
    ui->cbFindNom->setChecked(true);
}

// --- the map -------------------------------------------------------------------------------

// The dataset's first object of the code over its bound layers, skipping
// layers that are hidden or closed to the user's level.
TEditObjPtr TDBViewForm::FindDataSetObject(int32_t code)
{
    for (TMapLayer* layer : FDataSet->Layers()) {
        if (!layer || !layer->GetVisible() || !layer->AccessOpen())
            continue;
        if (TEditObjPtr found = layer->FindByCode(code))
            return found;
    }
    return nullptr;
}

void TDBViewForm::sbFindPlanClick()
{
    if ((!FDataBaseSet && !FDataSet) || !FHost)
        return;
    ShowingErrors([&] {
        TEditObjPtr found;
        if (FDataSet) {
            found = FindDataSetObject(GetRecordId());
        } else {
            SyncRecNo();
            found = FDataBaseSet->FindObjectByCode(FRecNo);
        }
        if (!found) {
            ShowWarning(MSG_OBJECT_NOT_FOUND);
            return;
        }
        FHost->SetEditObj(std::move(found));
        FHost->ShowEditObj();
    });
}

void TDBViewForm::SetObjectLink(int32_t code)
{
    if (code == GetObjectLink() || !FHost)
        return;
    TEditObj* obj = LocatedEditObj();
    if (!obj || !BoundDataHasLayer(*obj) || !FHost->MayWriteObject(*obj, false))
        return;
    obj->SetObjectCode(code);
}

void TDBViewForm::sbLinkObjectClick()
{
    if ((!FDataBaseSet && !FDataSet) || !FHost || !UserMayEdit())
        return;
    ShowingErrors([&] {
        TEditObj* obj = LocatedEditObj();
        if (!obj) {
            ShowWarning(MSG_NO_OBJECT);
            return;
        }
        if (!FHost->MayWriteObject(*obj, true))
            return;
        if (!BoundDataHasLayer(*obj)) {
            ShowWarning(MSG_NOT_LINKED_LAYER);
            return;
        }
        const int32_t id = GetRecordId();
        if (FDataSet) {
            // A dataset that does not link by record code has no record id:
            // nothing is linked, so neither the object nor the record is
            // marked as linked.
            if (id >= 0) {
                obj->SetCardKept(true);
                SetObjectLink(id);
                ui->sbUnlinkObject->setEnabled(true);
                FDataSet->SetRecordLink(true);
                SetCaptionsActive(true);
                if (FHost->AfterLinkOnEdit())
                    FHost->StartObjectEdit();
            }
        } else if (id >= 0) {
            SetObjectLink(id);
        }
        FHost->RedrawMap();
    });
}

void TDBViewForm::sbUnlinkObjectClick()
{
    if ((!FDataBaseSet && !FDataSet) || !FHost || !UserMayEdit())
        return;
    if (GetObjectLink() <= 0)
        return;
    TEditObj* obj = LocatedEditObj();
    if (!obj || !FHost->MayWriteObject(*obj, true))
        return;
    if (!ConfirmOkCancel(ASK_UNLINK))
        return;
    ShowingErrors([&] {
        SetObjectLink(0);
        if (FDataSet)
            FDataSet->SetRecordLink(false);
        FHost->RedrawMap();
    });
}

// --- file groups -------------------------------------------------------------------------------

void TDBViewForm::sbViewClick(int tag)
{
    if (tag < 0 || tag >= int(FPlaced.size()) || !FPlaced[size_t(tag)].FileLabel)
        return;
    PlacedControls& placed = FPlaced[size_t(tag)];
    const std::string path = LocalFileOf(PlacedText(placed));
    if (path.empty() || !FileExists(path)) {
        if (placed.SelectButton && placed.SelectButton->isEnabled())
            sbSelClick(tag);
        return;
    }
    if (GetEditMode()) {
        ShowWarning(MSG_FINISH_EDIT);
        return;
    }
    ShowingErrors([&] { ViewRecordFile(path); });
}

void TDBViewForm::ViewRecordFile(const std::string& path)
{
    std::vector<std::string> names;
    std::vector<std::string> paths;
    if (FDataSet) {
        ::DataSet* records = FDataSet->GetDataSet();
        const DataSetBookmark bookmark = records ? records->GetBookmark() : DataSetBookmark();
        // The viewer lists the record's files: the addresses of its link
        // fields (the value also carries the display text).
        TStringList linkNames;
        TStringList linkValues;
        FDataSet->GetLinkFiles(linkNames, linkValues);
        for (int i = 0; i < linkNames.Count(); ++i) {
            TMField* field = FDataSet->FieldByName(linkNames[i]);
            std::string address = field ? field->GetLinkAddress() : std::string();
            names.push_back(linkNames[i]);
            paths.push_back(LocalFileOf(address.empty() ? linkValues[i] : address));
        }
        struct Back {
            ::DataSet* Data;
            const DataSetBookmark& Mark;
            ~Back()
            {
                if (Data && !Mark.isEmpty() && Data->BookmarkValid(Mark))
                    Data->GotoBookmark(Mark);
            }
        } back{records, bookmark};
        TfmGraphView::ViewFile(this, path, names, paths);
        return;
    }
    if (!FDataBaseSet)
        return;
    TDataBaseSet& set = *FDataBaseSet;
    const int32_t kept = set.GetRecNo();
    TStringList pictureNames;
    TStringList pictureValues;
    set.GetPictureFields(pictureNames, pictureValues);
    for (int i = 0; i < pictureNames.Count(); ++i) {
        names.push_back(pictureNames[i]);
        paths.push_back(LocalFileOf(pictureValues[i]));
    }
    struct Back {
        TDataBaseSet& Set;
        int32_t Kept;
        ~Back()
        {
            if (Kept >= 1 && Set.GetRecNo() != Kept)
                Set.GotoRecord(Kept);
        }
    } back{set, kept};
    TfmGraphView::ViewFile(this, path, names, paths);
}

void TDBViewForm::sbSelClick(int tag)
{
    if (tag < 0 || tag >= int(FPlaced.size()) || !UserMayEdit())
        return;
    PlacedControls& placed = FPlaced[size_t(tag)];
    if (!placed.FileLabel || !placed.SelectButton || !placed.SelectButton->isEnabled())
        return;
    ShowingErrors([&] {
        if (FDataBaseSet)
            SyncRecNo();
        std::string initial = LocalFileOf(PlacedText(placed));
        if (!initial.empty() && !FileExists(initial))
            initial.clear();
        if (!ChooseFile)
            return;
        const std::optional<std::string> chosen = ChooseFile(initial);
        if (!chosen)
            return;
        if (!GetEditMode())
            SetEditMode(true);
        SetPlacedText(placed, *chosen);
        if (FDataSet && placed.Field && !placed.Field->GetReadOnly())
            placed.Field->SetLinkFile(*chosen);
    });
}

void TDBViewForm::sbLinkClearClick(int tag)
{
    if (tag < 0 || tag >= int(FPlaced.size()) || !UserMayEdit())
        return;
    PlacedControls& placed = FPlaced[size_t(tag)];
    if (!placed.FileLabel || !placed.ClearButton || !placed.ClearButton->isEnabled())
        return;
    ShowingErrors([&] {
        if (FDataBaseSet)
            SyncRecNo();
        if (!GetEditMode())
            SetEditMode(true);
        SetPlacedText(placed, {});
        if (FDataSet && placed.Field && !placed.Field->GetReadOnly())
            placed.Field->SetAsString({});
    });
}

// --- the popup menu ------------------------------------------------------------------------------

void TDBViewForm::pmDBViewPopup()
{
    TEditObj* obj = LocatedEditObj();
    const bool mayChange = obj && UserMayEdit();
    if (miViewMapDBForm) {
        miViewMapDBForm->setEnabled(mayChange);
        if (obj)
            miViewMapDBForm->setChecked(!obj->GetCardHidden());
    }
    if (miViewDBLink) {
        miViewDBLink->setEnabled(mayChange);
        if (obj)
            miViewDBLink->setChecked(obj->GetShowLinkLine());
    }
    QWidget* focus = QApplication::focusWidget();
    const bool editing = GetEditMode() && IsEditControl(focus) && isAncestorOf(focus);
    for (QAction* action : {miUndo, miCut, miCopy, miPaste, miSelectAll, miEditSeparator})
        if (action)
            action->setVisible(editing);
}

// Both switches toggle the object's own state, whatever the menu item's
// check mark did on the way.
void TDBViewForm::miViewMapDBFormClick()
{
    TEditObj* obj = LocatedEditObj();
    if (!obj || !FHost || !UserMayEdit() || !FHost->MayWriteObject(*obj, true))
        return;
    obj->SetCardHidden(!obj->GetCardHidden());
    if (miViewMapDBForm)
        miViewMapDBForm->setChecked(!obj->GetCardHidden());
}

void TDBViewForm::miViewDBLinkClick()
{
    TEditObj* obj = LocatedEditObj();
    if (!obj || !FHost || !UserMayEdit() || !FHost->MayWriteObject(*obj, true))
        return;
    obj->SetShowLinkLine(!obj->GetShowLinkLine());
    if (miViewDBLink)
        miViewDBLink->setChecked(obj->GetShowLinkLine());
}

namespace {

template <typename F>
void OnFocusedEdit(const QWidget* window, F&& apply)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus))
        return;
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        apply(*line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        apply(*text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        apply(*plain);
}

} // namespace

void TDBViewForm::miUndoClick()
{
    OnFocusedEdit(this, [](auto& edit) { edit.undo(); });
}

void TDBViewForm::miCutClick()
{
    OnFocusedEdit(this, [](auto& edit) { edit.cut(); });
}

void TDBViewForm::miCopyClick()
{
    OnFocusedEdit(this, [](auto& edit) { edit.copy(); });
}

void TDBViewForm::miPasteClick()
{
    OnFocusedEdit(this, [](auto& edit) { edit.paste(); });
}

void TDBViewForm::miSelectAllClick()
{
    OnFocusedEdit(this, [](auto& edit) { edit.selectAll(); });
}

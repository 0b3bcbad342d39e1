// The record view: creation, activation, closing and placement, the modes
// and the input state, the database chooser, and the shared helpers of the
// controls' texts.
#include "database/recordview/TDBViewForm.h"

#include "database/tree/TMDBGroupList.h"
#include "database/tree/TMDataSet.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TFindPolyData.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/TStringList.h"
#include "platform/core/UiHooks.h"

#include "ui_TDBViewForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

// The order of the pairs matters: RunPictureDialog preselects the ninth, "*.*", by its index.
const char* const DATA_VIEW_PICTURE_FILTER =
    "All (*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
    "CompuServe GIF Image (*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
    "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|"
    "*.*|*.*";

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// "Description|mask;mask|..." pairs as the file dialog's name filters: the
// description keeps its text, the masks follow in the dialog's notation.
QStringList DialogFilters(const std::string& filter)
{
    const QStringList parts = Q(filter).split('|');
    QStringList filters;
    // The parts are taken two at a time; a last description without masks is left out.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int open = description.indexOf('(');
        // The masks in the description are cut off because they are appended again below: "Bitmaps
        // (*.bmp)" is cut to "Bitmaps" and ends as "Bitmaps (*.bmp)".
        if (open > 0)
            description = description.left(open).trimmed();
        QString masks = parts[i + 1];
        masks.replace(';', ' ');
        filters << description + " (" + masks + ")";
    }
    return filters;
}

// Returns the chosen path, or no value when the dialog is cancelled, so a caller can tell a cancel
// from a choice.
std::optional<std::string> RunPictureDialog(QWidget* parent, const std::string& initialFile)
{
    QFileDialog dialog(parent, QString::fromUtf8("Выбор файла"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("jpg");
    const QStringList filters = DialogFilters(DATA_VIEW_PICTURE_FILTER);
    dialog.setNameFilters(filters);
    // The size test guards the index should the filter list become shorter than nine entries.
    if (filters.size() >= 9)
        dialog.selectNameFilter(filters[8]);
    if (!initialFile.empty())
        dialog.selectFile(Q(initialFile));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

// The order of the body matters. The widgets have to exist before anything uses them, the menu
// before ConnectActions connects its actions, and FormCreate sets the starting state once all is
// in place. The host may be null; the methods here that use it test for that.
TDBViewForm::TDBViewForm(QWidget* parent, DataViewHost* host)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ui(std::make_unique<Ui::TDBViewForm>()), FHost(host)
{
    ui->setupUi(this);
    setWindowTitle(QString::fromUtf8("Просмотр данных"));
    ui->tcPagesData->addTab(QString::fromUtf8("Страница 1"));
    ui->tcPagesData->addTab(QString::fromUtf8("Страница 2"));
    ui->sbView->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->sbSel->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ui->sbLinkClear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    // The function captures this form as the dialog's parent, so a copy of it must not be called
    // after the form is gone.
    ChooseFile = [this](const std::string& initialFile) { return RunPictureDialog(this, initialFile); };
    BuildPopupMenu();
    ConnectActions();
    // Key preview: the window sees the keys of its controls first.
    qApp->installEventFilter(this);
    FormCreate();
}

TDBViewForm::~TDBViewForm()
{
    // The filter goes first, so that no event reaches eventFilter while FormDestroy takes the
    // controls apart. The ui object is still alive here, since members are destroyed after this
    // body.
    qApp->removeEventFilter(this);
    FormDestroy();
}

QToolButton* TDBViewForm::sbFindPlan() const
{
    return ui->sbFindPlan;
}

QToolButton* TDBViewForm::sbLinkObject() const
{
    return ui->sbLinkObject;
}

void TDBViewForm::BuildPopupMenu()
{
    pmDBView = new QMenu(this);
    pmDBView->setObjectName("pmDBView");
    // The object name is set along with the text, so an action can be found by name whatever its
    // caption.
    auto add = [this](const char* name, const char* text) {
        QAction* action = pmDBView->addAction(QString::fromUtf8(text));
        action->setObjectName(name);
        return action;
    };
    miUndo = add("miUndo", "Отменить");
    miCut = add("miCut", "Вырезать");
    miCopy = add("miCopy", "Копировать");
    miPaste = add("miPaste", "Вставить");
    miSelectAll = add("miSelectAll", "Выделить всё");
    miEditSeparator = pmDBView->addSeparator();
    miEditRecord = add("miEditRecord", "редактировать запись");
    miFindRecord = add("miFindRecord", "поиск записи");
    miFindObject = add("miFindObject", "поиск объекта на карте");
    pmDBView->addSeparator();
    miLinkObject = add("miLinkObject", "Связать запись с объектом");
    miUnlinkObject = add("miUnlinkObject", "Удалить связь с объектом");
    pmDBView->addSeparator();
    miViewMapDBForm = add("miViewMapDBForm", "показывать карточку на карте");
    miViewMapDBForm->setCheckable(true);
    miViewDBLink = add("miViewDBLink", "показывать линию связи");
    miViewDBLink->setCheckable(true);

    ui->sbData->setContextMenuPolicy(Qt::CustomContextMenu);
    // pmDBViewPopup runs before the menu opens, so that what it changes in the menu is in place
    // when the user sees it.
    connect(ui->sbData, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        pmDBViewPopup();
        pmDBView->popup(ui->sbData->mapToGlobal(pos));
    });
}

void TDBViewForm::ConnectActions()
{
    // The clicked signal carries a checked flag; the lambda drops it, so handlers without
    // parameters can be connected. The trigger helper below does the same for actions.
    auto click = [this](QAbstractButton* button, void (TDBViewForm::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(ui->sbFirst, &TDBViewForm::sbFirstClick);
    click(ui->sbPrior, &TDBViewForm::sbPriorClick);
    click(ui->sbNext, &TDBViewForm::sbNextClick);
    click(ui->sbLast, &TDBViewForm::sbLastClick);
    click(ui->sbRefresh, &TDBViewForm::sbRefreshClick);
    click(ui->sbAddRec, &TDBViewForm::sbAddRecClick);
    click(ui->sbDelRec, &TDBViewForm::sbDelRecClick);
    // Shares its handler with sbSetBlank, so a change to sbSetBlankClick affects both buttons.
    click(ui->sbCopyRec, &TDBViewForm::sbSetBlankClick);
    click(ui->sbEditOn, &TDBViewForm::sbEditOnClick);
    click(ui->sbFindOn, &TDBViewForm::sbFindOnClick);
    click(ui->sbFindPlan, &TDBViewForm::sbFindPlanClick);
    click(ui->sbLinkObject, &TDBViewForm::sbLinkObjectClick);
    click(ui->sbUnlinkObject, &TDBViewForm::sbUnlinkObjectClick);
    click(ui->sbPrintRec, &TDBViewForm::sbPrintRecClick);
    click(ui->sbShowAddSet, &TDBViewForm::sbShowAddSetClick);
    click(ui->sbHideAddSet, &TDBViewForm::sbHideAddSetClick);
    click(ui->sbUpdateRec, &TDBViewForm::sbUpdateRecClick);
    click(ui->sbCancelEdit, &TDBViewForm::sbCancelEditClick);
    click(ui->sbSetBlank, &TDBViewForm::sbSetBlankClick);
    click(ui->sbGetBlank, &TDBViewForm::sbGetBlankClick);
    click(ui->sbFindRec, &TDBViewForm::sbFindRecClick);
    click(ui->sbCancelFind, &TDBViewForm::sbCancelFindClick);
    click(ui->sbClear, &TDBViewForm::sbClearClick);
    click(ui->sbNomRecDown, &TDBViewForm::sbNomRecDownClick);
    click(ui->sbNomRecUp, &TDBViewForm::sbNomRecUpClick);
    click(ui->SpeedButton1, &TDBViewForm::SpeedButton1Click);
    // textEdited comes only from the user's typing, so setting the number from code does not call
    // the handler.
    connect(ui->edNomRec, &QLineEdit::textEdited, this, [this] { edNomRecChange(); });
    // Unlike textEdited, this signal also comes when code changes the index. SelectDataBase relies
    // on that, and FillDataBaseList holds it off through FUpdating.
    connect(ui->cbDataBases, &QComboBox::currentIndexChanged, this, [this] { cbDataBasesChange(); });

    auto trigger = [this](QAction* action, void (TDBViewForm::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    trigger(miUndo, &TDBViewForm::miUndoClick);
    trigger(miCut, &TDBViewForm::miCutClick);
    trigger(miCopy, &TDBViewForm::miCopyClick);
    trigger(miPaste, &TDBViewForm::miPasteClick);
    trigger(miSelectAll, &TDBViewForm::miSelectAllClick);
    // The record and object items run the same handlers as the toolbar buttons, so both ways share
    // one behaviour.
    trigger(miEditRecord, &TDBViewForm::sbEditOnClick);
    trigger(miFindRecord, &TDBViewForm::sbFindOnClick);
    trigger(miFindObject, &TDBViewForm::sbFindPlanClick);
    trigger(miLinkObject, &TDBViewForm::sbLinkObjectClick);
    trigger(miUnlinkObject, &TDBViewForm::sbUnlinkObjectClick);
    trigger(miViewMapDBForm, &TDBViewForm::miViewMapDBFormClick);
    trigger(miViewDBLink, &TDBViewForm::miViewDBLinkClick);
}

void TDBViewForm::FormCreate()
{
    // True means that changes in the database chooser are acted on; FillDataBaseList sets it to
    // false while it refills the list.
    FUpdating = true;
    FDataBaseSet = nullptr;
    FDataSet = nullptr;
    FCurrentForm = nullptr;
    FRecNo = -1;
    ui->lbNomRec->setText(QString::fromUtf8(DATA_VIEW_NO_RECORD));
    ui->nbControl->setCurrentIndex(0);
    FBlankNames.clear();
    FBlankTexts.clear();
    ApplyUserRights();
    ApplyPlacement();
}

void TDBViewForm::FormDestroy()
{
    // The data set is let go first, so its field-change callback cannot reach controls that are
    // about to be freed. FCurrentForm is cleared before FOwnForm is freed, so it is not left
    // pointing at a destroyed form.
    ReleaseDataSet();
    FBlankNames.clear();
    FBlankTexts.clear();
    FreeControls();
    StorePlacement();
    FCurrentForm = nullptr;
    FOwnForm.reset();
}

void TDBViewForm::ReleaseDataSet()
{
    // The callback is taken off before the pointer is dropped, as the form could not reach it
    // afterwards. The data set itself is not deleted here.
    if (FDataSet)
        FDataSet->OnFieldChange = nullptr;
    FDataSet = nullptr;
}

void TDBViewForm::ApplyPlacement()
{
    if (!FHost)
        return;
    // A negative value stands for "not set" and keeps the window's present one: X -1 with Y 40
    // moves the window only vertically.
    const DataViewPlacement p = FHost->GetDataViewPlacement();
    // Left and top are the frame's, as the settings keep them.
    move(p.X >= 0 ? p.X : x(), p.Y >= 0 ? p.Y : y());
    resize(p.W >= 0 ? p.W : width(), p.H >= 0 ? p.H : height());
}

void TDBViewForm::StorePlacement()
{
    if (!FHost)
        return;
    // Position and size are read in the same terms in which ApplyPlacement sets them, the position
    // with the frame and the size without it, so storing and applying again does not shift the
    // window.
    FHost->SetDataViewPlacement({x(), y(), width(), height()});
}

void TDBViewForm::KeepOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Leaves a strip of 38 pixels at the right: with an area 1920 wide, an x of 2500 becomes 1882.
    int left = std::max(0, std::min(x(), area.width() - 38));
    // The outer max wins when the window is taller than the area, so the top edge is kept in
    // preference to the bottom.
    int top = std::max(0, std::min(y(), area.height() - height() - 8));
    if (left != x() || top != y())
        move(left, top);
}

// Runs both when the window is shown and at each activation, so it has to bear being repeated. The
// flag stops a nested call when a step in it causes another activation.
void TDBViewForm::FormActivate()
{
    if (FActivating)
        return;
    FActivating = true;
    // Data already bound is kept; only a form with neither a table set nor a data set binds the
    // current link.
    if (!FDataBaseSet && !FDataSet)
        BindCurrentLink();
    ui->cbFindNom->setChecked(false);
    ApplyUserRights();
    FillDataBaseList();
    KeepOnScreen();
    FActivating = false;
}

bool TDBViewForm::FormCloseQuery()
{
    // An unfinished edit refuses the close with a warning, whereas a search is simply cancelled,
    // as it holds no record changes to lose.
    if (GetEditMode()) {
        ShowWarning(DATA_VIEW_EDIT_UNFINISHED);
        return false;
    }
    if (GetFindMode())
        sbCancelFindClick();
    return true;
}

void TDBViewForm::FormClose()
{
    auto* registry = dynamic_cast<TDBSetList*>(Switches().TableSets);
    // The set is switched off but stays bound, so the next FormActivate finds FDataBaseSet and
    // does not bind the current link again.
    if (registry && registry->Count() > 0 && FDataBaseSet)
        FDataBaseSet->SetActive(false);
}

void TDBViewForm::closeEvent(QCloseEvent* event)
{
    // FormClose runs only after the query has agreed, so a refused close leaves the table set
    // active.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TDBViewForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

bool TDBViewForm::event(QEvent* event)
{
    // The event still goes on to QWidget, which does its own work on activation.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

bool TDBViewForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sits on the application and sees the events of all its objects; those outside
    // this form are passed on at once.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // A key reaches the application filter once per widget it is
        // offered to; only the widget that has it first is previewed.
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        QWidget* first = focus && (focus == this || isAncestorOf(focus)) ? focus : this;
        // Returning true keeps a key that FormKeyDown has handled from reaching the control.
        if (widget == first && FormKeyDown(key->key(), key->modifiers()))
            return true;
    } else if (event->type() == QEvent::Resize && watched == ui->pnData) {
        // Controls anchored right follow the data area's right edge.
        auto* resize = static_cast<QResizeEvent*>(event);
        // Only the change since the last resize is applied, so FAnchorWidth has to be updated at
        // each one, including those that move nothing.
        const int delta = resize->size().width() - FAnchorWidth;
        FAnchorWidth = resize->size().width();
        if (delta != 0)
            for (QWidget* control : FControls) {
                if (!control->property("anchorRight").toBool())
                    continue;
                // Where the control stands for the area's width; it is shown
                // at least one pixel wide and never left of the area.
                if (control->property("changesRecord").toBool()) {
                    // The property keeps the position before clamping, so narrowing can be undone:
                    // from 50, a change of -80 stores -30 and shows the control at 0, and +80
                    // brings it back to 50.
                    const int x = control->property("anchorX").toInt() + delta;
                    control->setProperty("anchorX", x);
                    control->move(std::max(0, x), control->y());
                } else {
                    // The same holds for the width: 100 less 120 stores -20 and shows 1 pixel, and
                    // widening by 120 restores 100.
                    const int width = control->property("anchorWidth").toInt() + delta;
                    control->setProperty("anchorWidth", width);
                    control->resize(std::max(1, width), control->height());
                }
            }
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A right press on these three buttons has an action of its own and is consumed. Left
        // presses go on to the buttons and end in their click handlers.
        if (mouse->button() == Qt::RightButton) {
            if (widget == ui->sbNext) {
                sbNextMouseDown();
                return true;
            }
            if (widget == ui->sbPrior) {
                sbPriorMouseDown();
                return true;
            }
            if (widget == ui->sbFindOn) {
                sbFindOnMouseDown();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The page of nbControl is the mode itself: 0 views, 1 edits, 2 searches. No separate flag exists,
// so switching the page anywhere switches the mode.
bool TDBViewForm::GetEditMode() const
{
    return ui->nbControl->currentIndex() == 1;
}

bool TDBViewForm::GetFindMode() const
{
    return ui->nbControl->currentIndex() == 2;
}

namespace {

bool InEditOrInsert(TMDataSet& dataSet)
{
    // A data set object without an underlying DataSet counts as not being edited.
    DataSet* data = dataSet.GetDataSet();
    return data && (data->State() == DataSetState::Edit || data->State() == DataSetState::Insert);
}

} // namespace

void TDBViewForm::SetEditMode(bool on)
{
    if (on) {
        // A repeated call changes nothing, so the edit is not started twice and the focus is not
        // moved.
        if (GetEditMode())
            return;
        ui->nbControl->setCurrentIndex(1);
        SetEditState(true);
        // A record already in Insert state is left in it; Edit is called only when neither state
        // holds.
        if (FDataSet && !InEditOrInsert(*FDataSet))
            FDataSet->Edit();
        if (!FPlaced.empty() && FPlaced.front().Value) {
            QWidget* first = FPlaced.front().Value;
            // With a data set, only a line edit takes the focus; without one, the first control
            // takes it whatever its kind. The controls are enabled before this, as a disabled
            // widget does not accept focus.
            if (!FDataSet || qobject_cast<QLineEdit*>(first))
                first->setFocus();
        }
        // Copied once on entry; later changes of lbNomRec do not reach it while editing goes on.
        ui->lbEditInfo->setText(ui->lbNomRec->text());
        return;
    }
    if (!GetEditMode())
        return;
    // Posts only a record still being edited, so nothing is posted when the edit has already
    // ended. The page changes after the post: if Post throws, the form stays in edit mode.
    if (FDataSet && InEditOrInsert(*FDataSet))
        FDataSet->Post();
    ui->nbControl->setCurrentIndex(0);
    SetEditState(false);
}

void TDBViewForm::SetFindMode(bool on)
{
    if (on) {
        if (GetFindMode())
            return;
        ui->nbControl->setCurrentIndex(2);
        ui->edNomRec->setFocus();
        return;
    }
    if (!GetFindMode())
        return;
    // The page goes back first, so GetFindMode is already false when GenerateViewForm runs.
    // SetEditState comes last and thus covers the controls that FControls holds after the rebuild.
    ui->nbControl->setCurrentIndex(0);
    if (FDataSet)
        GenerateViewForm();
    SetEditState(false);
}

// Switches the record's controls between input and viewing. Navigation and the chooser go the
// opposite way, so the user cannot leave the record by them while its fields are open.
void TDBViewForm::SetEditState(bool on)
{
    const bool mayChange = UserMayEdit();
    for (QWidget* control : FControls) {
        if (auto* button = qobject_cast<QToolButton*>(control)) {
            // Choosing or clearing a file changes the record.
            const bool changes = button->property("changesRecord").toBool();
            // With input on and no right to edit, a button that changes the record stays disabled
            // while the others work.
            button->setEnabled(on && (!changes || mayChange));
        } else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control) ||
                   qobject_cast<QTextEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                   qobject_cast<QCheckBox*>(control)) {
            // Other kinds of control, labels among them, keep their state.
            control->setEnabled(on);
        }
    }
    for (QWidget* w : {static_cast<QWidget*>(ui->sbFirst), static_cast<QWidget*>(ui->sbPrior),
                       static_cast<QWidget*>(ui->sbNext), static_cast<QWidget*>(ui->sbLast),
                       static_cast<QWidget*>(ui->cbForms), static_cast<QWidget*>(ui->cbDataBases)})
        w->setEnabled(!on);
}

void TDBViewForm::FillDataBaseList()
{
    // Clearing, adding the first item and setting the index all signal a change. With the flag off
    // cbDataBasesChange ignores them, so refilling the list does not rebind the data.
    FUpdating = false;
    ui->cbDataBases->clear();
    // Table sets come first and data sets after them; a registry that is absent or of another type
    // adds no entries.
    if (auto* registry = dynamic_cast<TDBSetList*>(Switches().TableSets))
        for (int i = 0; i < registry->Count(); ++i)
            ui->cbDataBases->addItem(Q(registry->GetSetName(i)));
    if (auto* tree = dynamic_cast<TMDBGroupList*>(Switches().DataSets)) {
        TStringList names;
        tree->ListDataSets(names, 0);
        for (int i = 0; i < names.Count(); ++i)
            ui->cbDataBases->addItem(Q(names[i]));
    }
    // Nothing is chosen unless the held list names an entry.
    ui->cbDataBases->setCurrentIndex(
        FLinkList ? ui->cbDataBases->findText(Q(FLinkList->CurrentName()), Qt::MatchExactly) : -1);
    FUpdating = true;
}

void TDBViewForm::cbDataBasesChange()
{
    if (!FUpdating)
        return;
    const std::string name = ui->cbDataBases->currentText().toStdString();
    auto* registry = dynamic_cast<TDBSetList*>(Switches().TableSets);
    // Table sets are looked up first, so a data set of the same name is tried only when no set was
    // bound. The test below relies on BindDataBaseSet having updated FDataBaseSet.
    BindDataBaseSet(registry ? registry->FindByName(name) : nullptr);
    if (!FDataBaseSet)
        if (auto* tree = dynamic_cast<TMDBGroupList*>(Switches().DataSets))
            BindDataSet(tree->FindDataSetObject(name));
}

void TDBViewForm::SelectDataBase(const std::string& name)
{
    // The name is kept even when it is empty or the list does not have it.
    FRequestedDataBase = name;
    if (name.empty())
        return;
    const int index = ui->cbDataBases->findText(Q(name), Qt::MatchExactly);
    // An entry that is already current is not chosen again, so its data is not bound anew.
    if (index < 0 || index == ui->cbDataBases->currentIndex())
        return;
    // The index change signals cbDataBasesChange, which does the binding.
    ui->cbDataBases->setCurrentIndex(index);
}

bool TDBViewForm::LocateRecord(const std::string& fieldName, const std::string& value)
{
    // Field and value are remembered before the test, so they are kept even when no data set is
    // bound. A bound table set is not searched here.
    FLocatedField = fieldName;
    FLocatedValue = value;
    if (!FDataSet)
        return false;
    const bool found = FDataSet->LocateByText(fieldName, value);
    // The label is refreshed whether or not the record was found.
    UpdateRecordLabel();
    return found;
}

void TDBViewForm::sbShowAddSetClick()
{
    // The panel and the two buttons change together, so that just one button shows: the one that
    // reverses the present state.
    ui->pnAddSet->show();
    ui->sbShowAddSet->hide();
    ui->sbHideAddSet->show();
}

void TDBViewForm::sbHideAddSetClick()
{
    ui->pnAddSet->hide();
    ui->sbHideAddSet->hide();
    ui->sbShowAddSet->show();
}

bool TDBViewForm::UserMayEdit() const
{
    // Without a host no one may edit.
    return FHost && FHost->UserMayEdit();
}

bool TDBViewForm::EditAllowed() const
{
    // The answer is the button's own enabled state, so whatever enables or disables sbEditOn also
    // decides this.
    return ui->sbEditOn->isEnabled();
}

TEditObj* TDBViewForm::LocatedEditObj() const
{
    TEditObj* obj = FHost ? FHost->EditObj() : nullptr;
    // An object without a locator counts as no object, so callers need only one null test.
    return obj && obj->Locator() ? obj : nullptr;
}

bool TDBViewForm::BoundDataHasLayer(const TEditObj& obj) const
{
    TMapLayer* layer = obj.Locator() ? obj.Locator()->Layer : nullptr;
    // An object without a layer matches nothing, whatever is bound.
    if (!layer)
        return false;
    // When a data set is bound its layers alone decide; the table set is asked only without one.
    if (FDataSet) {
        const auto& layers = FDataSet->Layers();
        return std::find(layers.begin(), layers.end(), layer) != layers.end();
    }
    return FDataBaseSet && FDataBaseSet->HasLayer(layer);
}

// The meaning of the number depends on what is bound: a data set gives its record code, a table
// set its record number. With neither it is -1.
int32_t TDBViewForm::GetRecordId()
{
    if (FDataSet)
        return FDataSet->GetRecordCode();
    if (FDataBaseSet)
        return FDataBaseSet->GetRecNo();
    return -1;
}

int32_t TDBViewForm::GetObjectLink()
{
    TEditObj* obj = LocatedEditObj();
    // The object's code is given only when its layer belongs to the bound data, so an object
    // selected on an unrelated layer yields -1.
    return obj && BoundDataHasLayer(*obj) ? obj->GetObjectCode() : -1;
}

std::string TDBViewForm::RecordLabelText() const
{
    return ui->lbNomRec->text().toStdString();
}

// Reads the value of a control of the kinds listed. A null control or another kind gives an empty
// text, as the casts then fail.
std::string TDBViewForm::ControlText(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text().toStdString();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText().toStdString();
    // Only the characters are taken; the formats of rich text are lost.
    if (auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText().toStdString();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText().toStdString();
    if (auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked() ? "1" : "0";
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text().toStdString();
    return {};
}

// The counterpart of ControlText for the same kinds of control; a null or other control is left
// alone. A check box is cleared by an empty text or "0" and set by anything else. Rich text is set
// as plain text, so markup in the value shows as typed. A combo box that is not editable changes
// only when an item has this text.
void TDBViewForm::SetControlText(QWidget* control, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(Q(text));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        memo->setPlainText(Q(text));
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setPlainText(Q(text));
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentText(Q(text));
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        check->setChecked(!text.empty() && text != "0");
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(Q(text));
}

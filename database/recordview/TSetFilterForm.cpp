/*
 * Lets the user edit a map layer's filters and the conditions in each, working on a private copy
 * that reaches the layer only on OK. Execute runs one use of the dialog: FormActivate copies the
 * filters and fills the lists, the dialog runs, and Forget drops every pointer into the layer. Row
 * n of lvSelDBField stands for condition n of the current filter, so both are changed together.
 * FFilling is raised while code fills the widgets, so that their signals do not write back into
 * the conditions.
 */
#include "database/recordview/TSetFilterForm.h"

#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/DateTime.h"
#include "platform/core/TextUtils.h"

#include "ui_TSetFilterForm.h"

#include <QDateTime>

#include <cmath>

namespace {

// Pages of pcFilter in their order, and the condition kind each one sets.
constexpr int PAGE_TEXT = 0;
constexpr int PAGE_NUMBER = 1;
constexpr int PAGE_DATE = 2;
// Mask and filter names are stored as string[255].
constexpr int TEXT_CAPACITY = 255;

// Items of the field lists keep the set's field they stand for (or none).
constexpr int POLE_ROLE = Qt::UserRole;

// Stores the bare address as a number. The item does not own the field, so it may be used only
// while the set and its fields exist; Forget empties the lists for that reason.
void KeepPole(QListWidgetItem& item, TDBPole* pole)
{
    item.setData(POLE_ROLE, QVariant::fromValue(reinterpret_cast<quintptr>(pole)));
}

// Gives null both for no item and for an item whose field was not found in the set.
TDBPole* PoleOf(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<TDBPole*>(item->data(POLE_ROLE).value<quintptr>()) : nullptr;
}

// Gives a new condition its starting kind from the field's type; the user can change it later by
// switching the page. Other field types start with COND_NONE, for which PageOfKind shows the text
// page.
uint8_t ConditionKindOf(uint8_t poleKind)
{
    switch (poleKind) {
    case POLE_STRING:
        return COND_TEXT;
    case POLE_NUMBER:
        return COND_NUMBER;
    case POLE_DATETIME:
        return COND_DATETIME;
    default:
        return COND_NONE;
    }
}

int PageOfKind(uint8_t kind)
{
    switch (kind) {
    case COND_NUMBER:
        return PAGE_NUMBER;
    case COND_DATETIME:
        return PAGE_DATE;
    default:
        return PAGE_TEXT;
    }
}

QDateTime ToQDateTime(TDateTime value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

// The inverse of ToQDateTime. A TDateTime holds days in its whole part and the time of day in its
// fraction: 06:00 on day 2 is 2 + 0.25 = 2.25, while 06:00 on day -2 is -2 - 0.25 = -2.25.
TDateTime FromQDateTime(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    const TDateTime date = EncodeDate(d.year(), d.month(), d.day());
    const TDateTime time = EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
    // Days before the zero date count backwards while their time runs forwards.
    return date < 0 ? date - time : date + time;
}

QString NumberText(double value)
{
    return QString::fromStdString(FloatToStr(value));
}

// A text that is no number (yet, while it is typed) keeps the value.
void ReadNumber(const QLineEdit& edit, double& value)
{
    // Parsed into a local first, so a failed or non-finite reading never touches the condition.
    double read = 0;
    if (TryStrToFloat(edit.text().toStdString(), read) && std::isfinite(read))
        value = read;
}

} // namespace

TSetFilterForm::TSetFilterForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TSetFilterForm>())
{
    ui->setupUi(this);
    setObjectName("SetFilterForm");
    // The value pages stay hidden until a condition is selected.
    ui->pcFilter->hide();

    connect(ui->sbAdd, &QToolButton::clicked, this, [this] { sbAddClick(); });
    connect(ui->sbDel, &QToolButton::clicked, this, [this] { sbDelClick(); });
    connect(ui->lvSelDBField, &QListWidget::itemSelectionChanged, this, [this] { lvSelDBFieldSelectItem(); });
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    // textChanged, currentChanged and dateTimeChanged also fire when code sets the value, so their
    // handlers have to test FFilling.
    connect(ui->EdMask, &QLineEdit::textChanged, this, [this] { EdMaskChange(); });
    connect(ui->EdMinValue, &QLineEdit::textChanged, this, [this] { EdMinValueChange(); });
    connect(ui->EdMaxValue, &QLineEdit::textChanged, this, [this] { EdMaxValueChange(); });
    connect(ui->pcFilter, &QTabWidget::currentChanged, this, [this] { pcFilterChange(); });
    connect(ui->deMinDateTime, &QDateTimeEdit::dateTimeChanged, this, [this] { deMinDateTimeChange(); });
    connect(ui->deMaxDateTime, &QDateTimeEdit::dateTimeChanged, this, [this] { deMaxDateTimeChange(); });
    // activated comes only from the user's choice in the list, and textEdited only from typing.
    // The index tells cbFilterChange which it was: -1 means that the filter's name is being
    // edited.
    connect(ui->cbFilter, qOverload<int>(&QComboBox::activated), this, [this](int index) { cbFilterChange(index); });
    connect(ui->cbFilter->lineEdit(), &QLineEdit::textEdited, this, [this] { cbFilterChange(-1); });
    connect(ui->sbAddFilter, &QToolButton::clicked, this, [this] { sbAddFilterClick(); });
    connect(ui->sbDelFilter, &QToolButton::clicked, this, [this] { sbDelFilterClick(); });
    connect(ui->cbUpperCase, &QCheckBox::clicked, this, [this] { cbUpperCaseClick(); });
    connect(ui->cbAccordance, &QCheckBox::clicked, this, [this] { cbAccordanceClick(); });
}

TSetFilterForm::~TSetFilterForm()
{
    FormDestroy();
}

// The layer is only borrowed and has to live until Forget clears the pointer.
void TSetFilterForm::SetLayer(TMapLayer* layer, int32_t filterIndex)
{
    FLayer = layer;
    FCurrentFilter = filterIndex;
}

// Returns true only after OK, and only then changes filterIndex. ShowModal, if set, runs in place
// of exec and has to return the dialog's result code. When FormActivate fails, no dialog is shown
// and the call counts as cancelled.
bool TSetFilterForm::Execute(TMapLayer& layer, int32_t& filterIndex)
{
    SetLayer(&layer, filterIndex);
    bool accepted = false;
    if (FormActivate()) {
        const int result = ShowModal ? ShowModal(*this) : exec();
        accepted = result == QDialog::Accepted;
    }
    if (accepted)
        filterIndex = FCurrentFilter;
    // Comes after FCurrentFilter is read, and on the cancelled path too, so no pointer into the
    // layer is kept between uses.
    Forget();
    return accepted;
}

void TSetFilterForm::Forget()
{
    // The layer and its sets may go while the form waits for its next use.
    FFilling = true;
    ui->lvDBField->clear();
    ui->lvSelDBField->clear();
    ui->cbDBList->clear();
    ui->pcFilter->hide();
    FFilling = false;
    FLayer = nullptr;
    FCurrentLink = nullptr;
}

// Prepares the dialog for one use and returns false if the layer is missing or has no links, since
// there is then no field to filter on.
bool TSetFilterForm::FormActivate()
{
    // Clears the result of an earlier use, so an old acceptance cannot be mistaken for a new one.
    setResult(QDialog::Rejected);
    if (!FFilters)
        FFilters = std::make_unique<TFilterList>();
    FFilters->clear();
    if (FLayer && FLayer->Filters()) {
        // Edits go to this copy, so cancelling leaves the layer's filters as they were.
        CopyFilterList(FLayer->Filters(), FFilters);
        FCurrentFilter = FLayer->CurrentFilter();
    } else {
        FCurrentFilter = -1;
    }
    // An index the list does not have chooses no filter.
    if (FCurrentFilter < -1 || FCurrentFilter >= int32_t(FFilters->size()))
        FCurrentFilter = -1;

    FFilling = true;
    ui->cbDBList->clear();
    FFilling = false;
    FCurrentLink = nullptr;
    TDBLinkList* links = FLayer ? &FLayer->Links() : nullptr;
    if (!links || links->Count() == 0) {
        ShowFilterList();
        reject();
        return false;
    }
    FFilling = true;
    for (int i = 0; i < links->Count(); ++i)
        if (TDBLink* link = links->GetLink(i))
            ui->cbDBList->addItem(QString::fromStdString(link->Name()));
    FCurrentLink = links->GetCurrentLink();
    // Found by name and not by position, because null links are skipped above and the rows of the
    // combo box may not match the link indexes.
    ui->cbDBList->setCurrentIndex(FCurrentLink ? ui->cbDBList->findText(QString::fromStdString(FCurrentLink->Name()))
                                               : -1);
    FFilling = false;
    ShowFilterList();
    ui->pcFilter->hide();
    return true;
}

void TSetFilterForm::FormDestroy()
{
    FFilters.reset();
}

// The one place that checks FCurrentFilter against the list; -1 means no filter. The pointer
// belongs to FFilters and is good until that filter is erased or the list is reset.
TFilters* TSetFilterForm::CurrentFilterSet() const
{
    if (!FFilters || FCurrentFilter < 0 || FCurrentFilter >= int32_t(FFilters->size()))
        return nullptr;
    return (*FFilters)[size_t(FCurrentFilter)].get();
}

// Null when no link is chosen or when the link's set is not a TDataBaseSet; the field lists then
// stay empty.
TDataBaseSet* TSetFilterForm::CurrentSet() const
{
    return FCurrentLink ? dynamic_cast<TDataBaseSet*>(FCurrentLink->Set()) : nullptr;
}

// Qt can keep a current item after the selection is cleared, so isSelected is tested as well. The
// result points into the Conditions vector and must not be kept across an insertion or removal
// there.
TFilterCondition* TSetFilterForm::ChosenCondition() const
{
    TFilters* filter = CurrentFilterSet();
    QListWidgetItem* item = ui->lvSelDBField->currentItem();
    if (!filter || !item || !item->isSelected())
        return nullptr;
    const int row = ui->lvSelDBField->row(item);
    if (row < 0 || row >= int(filter->Conditions.size()))
        return nullptr;
    return &filter->Conditions[size_t(row)];
}

// Rebuilds the filter combo box from FFilters, selects FCurrentFilter and then refreshes the field
// lists. Call it after a filter is added or removed.
void TSetFilterForm::ShowFilterList()
{
    FFilling = true;
    ui->cbFilter->clear();
    const bool any = FFilters && !FFilters->empty();
    ui->cbFilter->setEnabled(any);
    if (any) {
        for (const auto& filter : *FFilters)
            ui->cbFilter->addItem(QString::fromStdString(filter->FilterName));
        ui->cbFilter->setCurrentIndex(FCurrentFilter);
    }
    // FFilling is a plain flag and not a counter, so it is lowered before FillFieldLists raises
    // and lowers it for itself.
    FFilling = false;
    FillFieldLists();
}

void TSetFilterForm::FillFieldLists()
{
    FFilling = true;
    ui->lvDBField->clear();
    ui->lvSelDBField->clear();
    FFilling = false;
    // The selection handler was silenced while the lists were cleared, so the pages are hidden
    // here directly.
    ui->pcFilter->hide();
    TDataBaseSet* set = CurrentSet();
    TFilters* filter = CurrentFilterSet();
    if (!set || !filter)
        return;
    FFilling = true;
    for (int i = 0; i < set->GetFieldCount(); ++i) {
        TDBPole* pole = set->GetField(i);
        if (!pole)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(pole->Name), ui->lvDBField);
        KeepPole(*item, pole);
    }
    // Adds exactly one row per condition, in order, which is what lets ChosenCondition use the row
    // as an index. A field the set no longer has still gets its row, with a null pole, so the rows
    // below do not shift.
    for (const TFilterCondition& condition : filter->Conditions) {
        auto* item = new QListWidgetItem(QString::fromStdString(condition.FieldName), ui->lvSelDBField);
        KeepPole(*item, set->FindField(condition.FieldName));
    }
    FFilling = false;
}

// Appends a condition for the selected field to the current filter. Duplicates are not refused, so
// one field can carry several conditions.
void TSetFilterForm::sbAddClick()
{
    QListWidgetItem* chosen = ui->lvDBField->currentItem();
    TDBPole* pole = chosen && chosen->isSelected() ? PoleOf(chosen) : nullptr;
    TFilters* filter = CurrentFilterSet();
    if (!pole || !filter)
        return;
    TFilterCondition condition;
    condition.Kind = ConditionKindOf(pole->Kind);
    condition.FieldName = pole->Name;
    filter->Conditions.push_back(condition);
    FFilling = true;
    // Appended at the end, like the condition itself, so row and index still agree.
    auto* item = new QListWidgetItem(QString::fromStdString(pole->Name), ui->lvSelDBField);
    KeepPole(*item, pole);
    FFilling = false;
}

void TSetFilterForm::sbDelClick()
{
    TFilterCondition* condition = ChosenCondition();
    if (!condition)
        return;
    TFilters* filter = CurrentFilterSet();
    // The position comes from pointer arithmetic: the third condition minus the start of the array
    // gives 2. It has to be taken before the erase, which moves the later elements and leaves the
    // pointer stale.
    const int row = int(condition - filter->Conditions.data());
    filter->Conditions.erase(filter->Conditions.begin() + row);
    FFilling = true;
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete ui->lvSelDBField->takeItem(row);
    // Qt may move the selection to a neighbour when a row goes; clearing it leaves no condition
    // chosen.
    ui->lvSelDBField->clearSelection();
    FFilling = false;
    // Called by hand because the selection signals were ignored while FFilling was up; with
    // nothing selected it hides the pages.
    lvSelDBFieldSelectItem();
}

// The condition passed in is the one the handlers write to. Without FFilling, each setter here
// would store its value straight back, and changing the page would overwrite Kind, turning
// COND_NONE into the kind of the page shown.
void TSetFilterForm::ShowCondition(const TFilterCondition& condition)
{
    FFilling = true;
    ui->EdMask->setText(QString::fromStdString(condition.Pattern));
    ui->EdMinValue->setText(NumberText(condition.MinValue));
    ui->EdMaxValue->setText(NumberText(condition.MaxValue));
    ui->deMinDateTime->setDateTime(ToQDateTime(condition.MinDate));
    ui->deMaxDateTime->setDateTime(ToQDateTime(condition.MaxDate));
    ui->cbUpperCase->setChecked(condition.CaseSensitive != 0);
    ui->cbAccordance->setChecked(condition.MatchFromStart != 0);
    ui->pcFilter->setCurrentIndex(PageOfKind(condition.Kind));
    FFilling = false;
}

void TSetFilterForm::lvSelDBFieldSelectItem()
{
    if (FFilling)
        return;
    TFilterCondition* condition = ChosenCondition();
    // A condition on a field the set no longer has shows no values.
    if (!condition || !PoleOf(ui->lvSelDBField->currentItem())) {
        ui->pcFilter->hide();
        return;
    }
    ShowCondition(*condition);
    ui->pcFilter->show();
}

// Copies the edited list into the layer and then sets the current index, which refers to that new
// list. The dialog keeps its own list, because it is a copy that is moved into the layer.
// FCurrentFilter is left for Execute to return, and is -1 when there are no filters.
void TSetFilterForm::btnOKClick()
{
    if (FLayer && FFilters) {
        std::unique_ptr<TFilterList> copy;
        CopyFilterList(FFilters.get(), copy);
        FLayer->EnsureFilters() = std::move(*copy);
    }
    FCurrentFilter = ui->cbFilter->currentIndex();
    if (FLayer)
        FLayer->SetCurrentFilter(FCurrentFilter);
    accept();
}

// Stores the mask as it is typed, cut to 255 characters; while FFilling is up the condition is
// taken as null and nothing is stored.
void TSetFilterForm::EdMaskChange()
{
    TFilterCondition* condition = FFilling ? nullptr : ChosenCondition();
    if (condition)
        condition->Pattern = ui->EdMask->text().left(TEXT_CAPACITY).toStdString();
}

void TSetFilterForm::EdMinValueChange()
{
    if (TFilterCondition* condition = FFilling ? nullptr : ChosenCondition())
        ReadNumber(*ui->EdMinValue, condition->MinValue);
}

void TSetFilterForm::EdMaxValueChange()
{
    if (TFilterCondition* condition = FFilling ? nullptr : ChosenCondition())
        ReadNumber(*ui->EdMaxValue, condition->MaxValue);
}

// The page the user opens decides the kind of the condition. Only Kind changes: a mask typed
// before switching to the number page stays in the condition and is there again on return.
void TSetFilterForm::pcFilterChange()
{
    TFilterCondition* condition = FFilling ? nullptr : ChosenCondition();
    if (!condition)
        return;
    switch (ui->pcFilter->currentIndex()) {
    case PAGE_TEXT:
        condition->Kind = COND_TEXT;
        break;
    case PAGE_NUMBER:
        condition->Kind = COND_NUMBER;
        break;
    case PAGE_DATE:
        condition->Kind = COND_DATETIME;
        break;
    default:
        break;
    }
}

void TSetFilterForm::deMinDateTimeChange()
{
    TFilterCondition* condition = FFilling ? nullptr : ChosenCondition();
    if (condition)
        condition->MinDate = FromQDateTime(ui->deMinDateTime->dateTime());
}

void TSetFilterForm::deMaxDateTimeChange()
{
    TFilterCondition* condition = FFilling ? nullptr : ChosenCondition();
    if (condition)
        condition->MaxDate = FromQDateTime(ui->deMaxDateTime->dateTime());
}

// Serves two events. Another filter's index switches to that filter and to the link it names; any
// other call renames the current filter to the text in the box.
void TSetFilterForm::cbFilterChange(int chosen)
{
    if (FFilling || !FFilters)
        return;
    if (chosen >= 0 && chosen != FCurrentFilter && chosen < int(FFilters->size())) {
        FCurrentFilter = chosen;
        const TFilters* filter = CurrentFilterSet();
        // Fields are looked up in the set of the filter's own link. If the layer has no link of
        // that name, FCurrentLink becomes null and the field lists are shown empty.
        FCurrentLink = FLayer ? FLayer->Links().FindByName(filter->LinkName) : nullptr;
        FFilling = true;
        ui->cbDBList->setCurrentIndex(
            FCurrentLink ? ui->cbDBList->findText(QString::fromStdString(FCurrentLink->Name())) : -1);
        FFilling = false;
        FillFieldLists();
        return;
    }
    TFilters* filter = CurrentFilterSet();
    if (!filter)
        return;
    const QString text = ui->cbFilter->currentText();
    filter->FilterName = text.left(TEXT_CAPACITY).toStdString();
    FFilling = true;
    // Updating the item rewrites the line edit and would throw the cursor to the end after each
    // key, so its position is saved and put back.
    const int cursor = ui->cbFilter->lineEdit()->cursorPosition();
    ui->cbFilter->setItemText(FCurrentFilter, text);
    ui->cbFilter->setCurrentIndex(FCurrentFilter);
    ui->cbFilter->lineEdit()->setCursorPosition(cursor);
    FFilling = false;
}

void TSetFilterForm::sbAddFilterClick()
{
    if (!FFilters || !FLayer || FLayer->Links().Count() == 0)
        return;
    auto filter = std::make_unique<TFilters>();
    filter->LinkName = ui->cbDBList->currentText().toStdString();
    // The size before the insertion is also the new index: with two filters present, the new one
    // is called "Фильтр 2" and becomes index 2.
    filter->FilterName = "Фильтр " + std::to_string(FFilters->size());
    FFilters->push_back(std::move(filter));
    FCurrentFilter = int32_t(FFilters->size()) - 1;
    ShowFilterList();
}

void TSetFilterForm::sbDelFilterClick()
{
    if (!CurrentFilterSet())
        return;
    FFilters->erase(FFilters->begin() + FCurrentFilter);
    // The last remaining filter becomes current: after deleting one of three, the index is 1. The
    // cast to a signed type comes before the subtraction, so an empty list gives -1, meaning no
    // filter.
    FCurrentFilter = int32_t(FFilters->size()) - 1;
    ShowFilterList();
}

// Bound to clicked, which setChecked does not raise, so only the user's own click gets here.
void TSetFilterForm::cbUpperCaseClick()
{
    TFilterCondition* condition = FFilling ? nullptr : ChosenCondition();
    if (condition)
        condition->CaseSensitive = ui->cbUpperCase->isChecked() ? 1 : 0;
}

void TSetFilterForm::cbAccordanceClick()
{
    TFilterCondition* condition = FFilling ? nullptr : ChosenCondition();
    if (condition)
        condition->MatchFromStart = ui->cbAccordance->isChecked() ? 1 : 0;
}

/*
 * Edits one query through dialog widgets, writing each change straight into the held query. Data
 * runs both ways: the Fill, Load and Show methods copy the query into the widgets, and the widget
 * handlers copy edits back. FUpdating separates the two directions: handlers write only while it
 * is true, so filling code turns it off and then restores the value it found. FCurrent and the
 * addresses kept in the condition lines point into FQuery without owning anything, so they must be
 * dropped or rebuilt whenever conditions are freed or the query is replaced.
 */
#include "database/query/TQueryForm.h"

#include "database/query/TQStruct.h"
#include "database/tree/TMDBGroupList.h"
#include "platform/core/TStringList.h"
#include "foundation/ui/FileChoice.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/UiHooks.h"

#include "ui_TQueryForm.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Reads the bytes as UTF-8, the encoding toStdString() writes on the way back, so Cyrillic names
// survive the round trip.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Looked up afresh at each use instead of being kept. The result is null when no registry of this
// type is installed, so callers test it before use.
TDBSetList* Registry()
{
    return dynamic_cast<TDBSetList*>(Switches().TableSets);
}

// The condition a line stands for travels with the line, so that a click,
// a delete or a move acts on that condition even when conditions whose
// field is gone have no line.
constexpr int CONDITION_ROLE = Qt::UserRole;

} // namespace

TQueryForm::TQueryForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TQueryForm>())
{
    ui->setupUi(this);
    setObjectName("QueryForm");
    connect(ui->btOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(ui->sbNewQuery, &QToolButton::clicked, this, [this] { sbNewQueryClick(); });
    connect(ui->sbLoadQuery, &QToolButton::clicked, this, [this] { sbLoadQueryClick(); });
    connect(ui->sbSaveQuery, &QToolButton::clicked, this, [this] { sbSaveQueryClick(); });
    // The text signals of the chooser and the line edits also fire when code changes the widget,
    // so their handlers need the FUpdating test. The clicked signal of the buttons and boxes comes
    // from the user only; setChecked() does not raise it.
    connect(ui->cbDBaseList, &QComboBox::currentTextChanged, this, [this] { cbDBaseListChange(); });
    connect(ui->QName, &QLineEdit::textChanged, this, [this] { QNameChange(); });
    connect(ui->cbNotEmpty, &QCheckBox::clicked, this, [this] { cbNotEmptyClick(); });
    connect(ui->cbInSelContur, &QCheckBox::clicked, this, [this] { cbInSelConturClick(); });
    connect(ui->sbAddPole, &QToolButton::clicked, this, [this] { sbAddPoleClick(); });
    connect(ui->sbDelQPole, &QToolButton::clicked, this, [this] { sbDelQPoleClick(); });
    connect(ui->sbUpQPole, &QToolButton::clicked, this, [this] { sbUpQPoleClick(); });
    connect(ui->sbDownQPole, &QToolButton::clicked, this, [this] { sbDownQPoleClick(); });
    connect(ui->lbQPole, &QListWidget::itemClicked, this, [this] { lbQPoleClick(); });
    // Catches selection changes made without a mouse click, such as with the arrow keys. It is
    // tested here because lbQPoleClick itself has no FUpdating test.
    connect(ui->lbQPole, &QListWidget::itemSelectionChanged, this, [this] {
        if (FUpdating)
            lbQPoleClick();
    });
    // The arrow names run against the order: sbDown stands for ascending and sbUp for descending.
    // ShowCondition uses the same pairing, so change both together.
    connect(ui->sbNotSorted, &QToolButton::clicked, this, [this] { SortClick(QSORT_NONE); });
    connect(ui->sbDown, &QToolButton::clicked, this, [this] { SortClick(QSORT_ASCENDING); });
    connect(ui->sbUp, &QToolButton::clicked, this, [this] { SortClick(QSORT_DESCENDING); });
    // The same pairs stand in ShowCondition; an option added to one table needs adding to the
    // other. The lambda copies the bit, since this array is gone once the constructor returns.
    const std::pair<QCheckBox*, uint32_t> options[] = {
        {ui->cbLayers, QPOLE_LAYERS},     {ui->cbSumMaps, QPOLE_SUM_MAPS}, {ui->cbSumGroup, QPOLE_SUM_GROUP},
        {ui->cbSumAll, QPOLE_SUM_ALL},    {ui->cbFiltr, QPOLE_FILTER},     {ui->cbAllWord, QPOLE_ALL_WORD},
        {ui->cbFirstStr, QPOLE_FIRST_STR}, {ui->cbUpCase, QPOLE_CASE_SENSITIVE},
    };
    for (const auto& [box, bit] : options)
        connect(box, &QCheckBox::clicked, this, [this, bit](bool on) { OptionClick(bit, on); });
    connect(ui->edTestStr, &QLineEdit::textChanged, this, [this] { edTestStrChange(); });
    connect(ui->sbNotEqu, &QToolButton::clicked, this, [this] { sbNotEquClick(); });
    connect(ui->sbMin, &QToolButton::clicked, this, [this] { sbMinClick(); });
    connect(ui->sbEqu, &QToolButton::clicked, this, [this] { sbEquClick(); });
    connect(ui->sbMax, &QToolButton::clicked, this, [this] { sbMaxClick(); });
    // Brings the visibility of the filter widgets in line with the box's initial state, before any
    // query is loaded.
    UpdateFilterControls();
}

TQueryForm::~TQueryForm() = default;

void TQueryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Subtracting the dialog's own centre turns the screen's centre into a top left corner: a 600
    // by 400 dialog on a 1920 by 1040 area goes to (959-299, 519-199) = (660, 320).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormActivate();
}

// FCurrent is cleared first because the assignment frees the old query together with the condition
// it points to. LoadFromQuery then replaces the lines that carried addresses of the old
// conditions.
void TQueryForm::SetQuery(std::unique_ptr<TQStruct> query)
{
    FCurrent = nullptr;
    FQuery = std::move(query);
    LoadFromQuery();
}

// The edited condition leaves with its query, so FCurrent must not outlive the call. FQuery is
// null afterwards, which makes FormActivate create a new query at the next showing.
std::unique_ptr<TQStruct> TQueryForm::TakeQuery()
{
    FCurrent = nullptr;
    return std::move(FQuery);
}

// A row of -1 is stopped here and a row past the end gives no item, so callers may pass either and
// get null. The address is stored in the item as an integer and is good only while the condition
// stays in the query.
TQPole* TQueryForm::LineCondition(int row) const
{
    const QListWidgetItem* line = row >= 0 ? ui->lbQPole->item(row) : nullptr;
    return line ? reinterpret_cast<TQPole*>(line->data(CONDITION_ROLE).value<quintptr>()) : nullptr;
}

// The list can have a current item that is not highlighted, for instance after the selection was
// cleared; such an item does not count.
int TQueryForm::SelectedConditionRow() const
{
    const QListWidgetItem* line = ui->lbQPole->currentItem();
    return line && line->isSelected() ? ui->lbQPole->row(line) : -1;
}

// The selection handler is held back, so FCurrent and the editing controls do not follow. A caller
// that needs them changed sets FCurrent and calls ShowCondition itself.
void TQueryForm::SelectConditionRow(int row)
{
    const bool updating = FUpdating;
    FUpdating = false;
    ui->lbQPole->setCurrentRow(row);
    if (row < 0)
        ui->lbQPole->clearSelection();
    FUpdating = updating;
}

// The chooser is filled before the query is loaded because LoadFromQuery looks up the set's name
// among the chooser's items.
void TQueryForm::FormActivate()
{
    if (!FQuery) {
        auto query = std::make_unique<TQStruct>();
        query->SetName(NEW_QUERY_NAME);
        SetQuery(std::move(query));
    }
    FillDataBaseList();
    LoadFromQuery();
}

void TQueryForm::FillDataBaseList()
{
    const bool updating = FUpdating;
    FUpdating = false;
    ui->cbDBaseList->clear();
    TDBSetList* registry = Registry();
    const int setCount = registry ? registry->Count() : 0;
    // Open sets are added first, so a chooser index below setCount is also the registry index. The
    // tree's names follow, and the code below relies on that order.
    for (int i = 0; i < setCount; ++i)
        ui->cbDBaseList->addItem(Q(registry->GetSetName(i)));
    if (auto* tree = dynamic_cast<TMDBGroupList*>(Switches().DataSets)) {
        TStringList names;
        tree->ListDataSets(names, 1);
        for (int i = 0; i < names.Count(); ++i)
            ui->cbDBaseList->addItem(Q(names[i]));
    }
    // Starts from the first entry and moves to the open set with the query's data file. With three
    // open sets and a match on the third, chosen is 2; with no match it stays 0 and the query is
    // bound to the first open set. When no set is open but the tree lists names, 0 is not below
    // setCount, so the query gets no set.
    int chosen = ui->cbDBaseList->count() > 0 ? 0 : -1;
    if (FQuery) {
        for (int i = 0; i < setCount; ++i)
            if (registry->GetSet(i)->DataFileName() == FQuery->DataFileName())
                chosen = i;
        FQuery->SetDataBaseSet(chosen >= 0 && chosen < setCount ? registry->GetSet(chosen) : nullptr);
    }
    ui->cbDBaseList->setCurrentIndex(chosen);
    FillFieldList();
    FUpdating = updating;
}

// Fields are listed in set order with none skipped, so a row number is also the field index that
// sbAddPoleClick passes to GetField. When the chosen name has no open set, the list keeps its
// former content.
void TQueryForm::FillFieldList()
{
    TDBSetList* registry = Registry();
    TDataBaseSet* set = registry ? registry->FindByName(ui->cbDBaseList->currentText().toStdString()) : nullptr;
    if (!set)
        return;
    ui->lbDBPole->clear();
    for (int i = 0; i < set->GetFieldCount(); ++i)
        ui->lbDBPole->addItem(Q(set->GetField(i)->Name));
}

void TQueryForm::SelectSetName(const std::string& displayName)
{
    const bool updating = FUpdating;
    FUpdating = false;
    // findText gives -1 for a name that is not listed, and index -1 leaves the chooser without a
    // choice.
    ui->cbDBaseList->setCurrentIndex(ui->cbDBaseList->findText(Q(displayName), Qt::MatchExactly));
    FUpdating = updating;
}

// Writing is off throughout, otherwise filling the name edit would mark the query as modified
// merely by showing it. A query without a data file name leaves the chooser and the field list as
// they stand.
void TQueryForm::LoadFromQuery()
{
    const bool updating = FUpdating;
    FUpdating = false;
    if (FQuery) {
        if (!FQuery->DataFileName().empty()) {
            TDataBaseSet* set = FQuery->GetDataBaseSet();
            SelectSetName(set ? set->DisplayNameText() : std::string());
            FillFieldList();
        }
        ui->QName->setText(Q(FQuery->Name()));
        ui->cbNotEmpty->setChecked(FQuery->GetIgnoreEmpty());
        ui->cbInSelContur->setChecked(FQuery->GetInContour());
    } else {
        ui->QName->clear();
        ui->cbNotEmpty->setChecked(false);
        ui->cbInSelContur->setChecked(false);
    }
    FillConditionList();
    FUpdating = updating;
}

// Rows and condition indexes can differ: if the second of three conditions has lost its field, the
// third stands on row 1 but has index 2. Code that goes from a line to the query therefore uses
// the stored address and IndexOf, not the row.
void TQueryForm::FillConditionList()
{
    const bool updating = FUpdating;
    FUpdating = false;
    ui->lbQPole->clear();
    // Finding the set resolves every condition's field again by its column
    // name; a condition whose column is gone keeps its place in the query
    // but gets no line.
    TDataBaseSet* set = FQuery ? FQuery->GetDataBaseSet() : nullptr;
    int currentRow = -1;
    if (set) {
        for (int i = 0; i < FQuery->ConditionCount(); ++i) {
            TQPole* condition = FQuery->GetCondition(i);
            if (!condition->Field())
                continue;
            auto* line = new QListWidgetItem(Q(condition->Field()->Name));
            line->setData(CONDITION_ROLE, QVariant::fromValue(reinterpret_cast<quintptr>(condition)));
            ui->lbQPole->addItem(line);
            // Only addresses are compared, so the edited condition is found again after the lines
            // are rebuilt.
            if (condition == FCurrent)
                currentRow = ui->lbQPole->count() - 1;
        }
    }
    // An edited condition that got no line is no longer edited. The first line is then highlighted
    // without becoming FCurrent, because SelectConditionRow holds the handler back.
    if (currentRow < 0)
        FCurrent = nullptr;
    if (FCurrent)
        SelectConditionRow(currentRow);
    else if (ui->lbQPole->count() > 0)
        SelectConditionRow(0);
    ShowCondition();
    FUpdating = updating;
}

// Shows FCurrent, or the defaults when there is none. Writing is off because setting the value
// edit raises its change signal, which would store the text back into the condition.
void TQueryForm::ShowCondition()
{
    const bool updating = FUpdating;
    FUpdating = false;
    const std::pair<QCheckBox*, uint32_t> options[] = {
        {ui->cbLayers, QPOLE_LAYERS},      {ui->cbSumMaps, QPOLE_SUM_MAPS}, {ui->cbSumGroup, QPOLE_SUM_GROUP},
        {ui->cbSumAll, QPOLE_SUM_ALL},     {ui->cbFiltr, QPOLE_FILTER},     {ui->cbAllWord, QPOLE_ALL_WORD},
        {ui->cbFirstStr, QPOLE_FIRST_STR}, {ui->cbUpCase, QPOLE_CASE_SENSITIVE},
    };
    if (FCurrent) {
        (FCurrent->SortOrder == QSORT_DESCENDING  ? ui->sbUp
         : FCurrent->SortOrder == QSORT_ASCENDING ? ui->sbDown
                                                  : ui->sbNotSorted)
            ->setChecked(true);
        // A combined operator lights two buttons: QOP_LESS_EQUAL checks sbMin and sbEqu,
        // QOP_GREATER_EQUAL checks sbMax and sbEqu. The click handlers read the same pairs back
        // into an operator.
        const uint8_t op = FCurrent->Operator;
        ui->sbNotEqu->setChecked(op == QOP_NOT_EQUAL);
        ui->sbMin->setChecked(op == QOP_LESS || op == QOP_LESS_EQUAL);
        ui->sbEqu->setChecked(op == QOP_EQUAL || op == QOP_LESS_EQUAL || op == QOP_GREATER_EQUAL);
        ui->sbMax->setChecked(op == QOP_GREATER || op == QOP_GREATER_EQUAL);
        ui->edTestStr->setText(Q(FCurrent->Value()));
        for (const auto& [box, bit] : options)
            box->setChecked(FCurrent->HasOption(bit));
    } else {
        ui->sbNotSorted->setChecked(true);
        ui->sbNotEqu->setChecked(false);
        ui->sbMin->setChecked(false);
        ui->sbEqu->setChecked(true);
        ui->sbMax->setChecked(false);
        ui->edTestStr->clear();
        // "от начала строки" and "различать строчные" keep their state.
        for (const auto& [box, bit] : options)
            if (bit != QPOLE_FIRST_STR && bit != QPOLE_CASE_SENSITIVE)
                box->setChecked(false);
    }
    // setChecked() above does not run OptionClick, so the visibility has to follow the filter box
    // here.
    UpdateFilterControls();
    FUpdating = updating;
}

// Goes by the box, not by the condition, so it also works when nothing is edited. Hiding a control
// changes neither its content nor the condition's stored value.
void TQueryForm::UpdateFilterControls()
{
    const bool filter = ui->cbFiltr->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(ui->edTestStr), static_cast<QWidget*>(ui->lbIfFiltr),
                             static_cast<QWidget*>(ui->sbNotEqu), static_cast<QWidget*>(ui->sbMin),
                             static_cast<QWidget*>(ui->sbEqu), static_cast<QWidget*>(ui->sbMax),
                             static_cast<QWidget*>(ui->cbAllWord)})
        control->setVisible(filter);
}

void TQueryForm::cbDBaseListChange()
{
    if (!FUpdating)
        return;
    FillFieldList();
    if (!FQuery)
        return;
    TDBSetList* registry = Registry();
    // A name taken from the tree may have no open set; the query is then left without one.
    FQuery->SetDataBaseSet(registry ? registry->FindByName(ui->cbDBaseList->currentText().toStdString()) : nullptr);
    // The conditions named fields of the other set.
    FCurrent = nullptr;
    // From here until FillConditionList the lines still carry addresses of the former conditions,
    // so nothing in between may read them.
    FQuery->FreeItems();
    FQuery->SetModified();
    FillConditionList();
}

void TQueryForm::QNameChange()
{
    if (!FUpdating || !FQuery)
        return;
    FQuery->SetName(ui->QName->text().toStdString());
    FQuery->SetModified();
}

void TQueryForm::cbNotEmptyClick()
{
    if (!FUpdating || !FQuery)
        return;
    FQuery->SetIgnoreEmpty(ui->cbNotEmpty->isChecked());
    FQuery->SetModified();
}

void TQueryForm::cbInSelConturClick()
{
    if (!FUpdating || !FQuery)
        return;
    FQuery->SetInContour(ui->cbInSelContur->isChecked());
}

// Adds the selected field as a condition after the selected line and makes it the edited one. The
// field row is checked against the query's set, since the field list is filled separately.
void TQueryForm::sbAddPoleClick()
{
    TDataBaseSet* set = FQuery ? FQuery->GetDataBaseSet() : nullptr;
    if (!set)
        return;
    const QListWidgetItem* fieldLine = ui->lbDBPole->currentItem();
    const int fieldRow = fieldLine && fieldLine->isSelected() ? ui->lbDBPole->row(fieldLine) : -1;
    if (fieldRow < 0 || fieldRow >= set->GetFieldCount()) {
        ShowWarning("Ни одного поля базы не выбрано!");
        return;
    }
    TDBPole* field = set->GetField(fieldRow);
    auto made = std::make_unique<TQPole>();
    made->BindField(field);
    // One past the selected line's condition; at the top without one.
    const int row = SelectedConditionRow();
    const TQPole* after = LineCondition(row);
    // With lines on conditions 0 and 2 and the second line selected, the condition goes to index 3
    // and its line to row 2. Without a selection the row is -1, giving index 0 and row 0.
    const int index = after ? FQuery->IndexOf(after) + 1 : 0;
    // The query takes ownership; the returned pointer serves the line and FCurrent from here on.
    TQPole* condition = FQuery->InsertCondition(index, std::move(made));
    auto* line = new QListWidgetItem(Q(field->Name));
    line->setData(CONDITION_ROLE, QVariant::fromValue(reinterpret_cast<quintptr>(condition)));
    const int newRow = row + 1;
    {
        // Inserting may change the list's selection, and the handler would then set FCurrent
        // before the new line is selected.
        const bool updating = FUpdating;
        FUpdating = false;
        ui->lbQPole->insertItem(newRow, line);
        FUpdating = updating;
    }
    SelectConditionRow(newRow);
    // Steps to the next field so that repeated presses add the fields one after another; on the
    // last field it stays.
    if (fieldRow < ui->lbDBPole->count() - 1)
        ui->lbDBPole->setCurrentRow(fieldRow + 1);
    FCurrent = condition;
    ShowCondition();
    condition->SetModified();
}

// FCurrent and the line go before the condition is freed, so neither is left pointing at it.
// Nothing is selected afterwards, and a further press does nothing until a line is chosen.
void TQueryForm::sbDelQPoleClick()
{
    const int row = SelectedConditionRow();
    TQPole* condition = LineCondition(row);
    if (!FQuery || !condition)
        return;
    FCurrent = nullptr;
    const bool updating = FUpdating;
    FUpdating = false;
    // takeItem hands the item to the caller, who must delete it. It may also move the selection,
    // hence the switched-off writing.
    delete ui->lbQPole->takeItem(row);
    FUpdating = updating;
    FQuery->DeleteItem(FQuery->IndexOf(condition));
    FQuery->SetModified();
    SelectConditionRow(-1);
    ShowCondition();
}

// At either end of the list LineCondition finds no neighbour and nothing moves. Without a
// selection the row is -1, so there is no condition even when the target is row 0.
void TQueryForm::MoveCondition(int delta)
{
    const int row = SelectedConditionRow();
    const int target = row + delta;
    TQPole* condition = LineCondition(row);
    TQPole* neighbour = LineCondition(target);
    if (!FQuery || !condition || !neighbour)
        return;
    // The two conditions trade places in the query; conditions without a
    // line between them stay where they are.
    const int from = FQuery->IndexOf(condition);
    const int to = FQuery->IndexOf(neighbour);
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    // The higher index is taken out first so that the lower one stays valid, and the lower is
    // filled first so that the higher is right again. For a, b, c, d with 1 and 3: taking d and b
    // leaves a, c; putting d at 1 and b at 3 gives a, d, c, b.
    std::unique_ptr<TObject> upper = FQuery->Delete(high);
    std::unique_ptr<TObject> lower = FQuery->Delete(low);
    FQuery->Insert(low, std::move(upper));
    FQuery->Insert(high, std::move(lower));
    FQuery->SetModified();
    const bool updating = FUpdating;
    FUpdating = false;
    QListWidgetItem* line = ui->lbQPole->takeItem(row);
    ui->lbQPole->insertItem(target, line);
    FUpdating = updating;
    // FCurrent needs no change, since the condition objects only changed places and kept their
    // addresses.
    SelectConditionRow(target);
}

void TQueryForm::sbUpQPoleClick()
{
    MoveCondition(-1);
}

void TQueryForm::sbDownQPoleClick()
{
    MoveCondition(1);
}

// When no line is selected this ends the editing, and ShowCondition puts up the defaults.
void TQueryForm::lbQPoleClick()
{
    FCurrent = LineCondition(SelectedConditionRow());
    ShowCondition();
}

void TQueryForm::SortClick(uint8_t order)
{
    if (!FUpdating || !FCurrent)
        return;
    FCurrent->SortOrder = order;
    FCurrent->SetModified();
}

void TQueryForm::OptionClick(uint32_t bit, bool on)
{
    // Done before the test below, so the filter controls appear and vanish even when no condition
    // is being edited.
    if (bit == QPOLE_FILTER)
        UpdateFilterControls();
    if (!FUpdating || !FCurrent)
        return;
    FCurrent->SetOption(bit, on);
    FCurrent->SetModified();
}

void TQueryForm::edTestStrChange()
{
    if (!FUpdating || !FCurrent)
        return;
    // The limit counts QString characters before the conversion to UTF-8, so the stored text may
    // take more bytes than that number.
    FCurrent->SetValue(ui->edTestStr->text().left(TQPole::VALUE_CAPACITY).toStdString());
    FCurrent->SetModified();
}

// Common last step of the comparison buttons. Each handler first releases the buttons that
// conflict with it, then passes the operator that the remaining ones spell.
void TQueryForm::SetOperator(uint8_t op)
{
    if (!FUpdating || !FQuery)
        return;
    if (FCurrent)
        FCurrent->Operator = op;
    FQuery->SetModified();
}

// Inequality combines with no other comparison, so the other three buttons are released.
void TQueryForm::sbNotEquClick()
{
    for (QToolButton* button : {ui->sbEqu, ui->sbMin, ui->sbMax})
        button->setChecked(false);
    SetOperator(QOP_NOT_EQUAL);
}

// Less and greater exclude each other, but equality may stay down: with sbEqu checked the result
// is QOP_LESS_EQUAL, otherwise QOP_LESS.
void TQueryForm::sbMinClick()
{
    ui->sbNotEqu->setChecked(false);
    ui->sbMax->setChecked(false);
    SetOperator(ui->sbEqu->isChecked() ? QOP_LESS_EQUAL : QOP_LESS);
}

// Joins whichever of sbMin and sbMax is down, and stands for plain equality when neither is. The
// order of the two tests does not matter, as those buttons release each other.
void TQueryForm::sbEquClick()
{
    ui->sbNotEqu->setChecked(false);
    SetOperator(ui->sbMin->isChecked()   ? QOP_LESS_EQUAL
                : ui->sbMax->isChecked() ? QOP_GREATER_EQUAL
                                         : QOP_EQUAL);
}

// Mirror of sbMinClick: with sbEqu checked the result is QOP_GREATER_EQUAL, otherwise QOP_GREATER.
void TQueryForm::sbMaxClick()
{
    ui->sbNotEqu->setChecked(false);
    ui->sbMin->setChecked(false);
    SetOperator(ui->sbEqu->isChecked() ? QOP_GREATER_EQUAL : QOP_GREATER);
}

// The held query is replaced at once, without asking about unsaved changes.
void TQueryForm::sbNewQueryClick()
{
    auto query = std::make_unique<TQStruct>();
    query->SetName(NEW_QUERY_NAME);
    // The new query reads the set chosen now.
    TDBSetList* registry = Registry();
    query->SetDataBaseSet(registry ? registry->FindByName(ui->cbDBaseList->currentText().toStdString()) : nullptr);
    SetQuery(std::move(query));
}

// The button passes no name and so gets the dialog; a caller that gives a name skips it.
// Cancelling the dialog changes nothing.
void TQueryForm::sbLoadQueryClick(const std::string& fileName)
{
    std::string name = fileName;
    if (name.empty()) {
        FileDialogRequest request;
        request.Title = "Открыть файл запроса";
        request.Filter = QUERY_FILE_FILTER;
        request.DefaultExt = "qry";
        request.MustExist = true;
        const std::optional<QString> chosen = ChooseFile(request, this);
        if (!chosen)
            return;
        name = chosen->toStdString();
    }
    // Read into a query of its own: a damaged file leaves the held query
    // as it was.
    auto loaded = std::make_unique<TQStruct>();
    if (!ShowingErrors([&] { loaded->LoadFromFile(name); }))
        return;
    // Unlike FillDataBaseList, this does not fall back to the first open set: a query whose data
    // file is not open shows no conditions and no chosen set.
    SetQuery(std::move(loaded));
}

void TQueryForm::sbSaveQueryClick(const std::string& fileName)
{
    if (!FQuery)
        return;
    std::string name = fileName;
    if (name.empty()) {
        FileDialogRequest request;
        request.Title = "Сохранить файл запроса";
        request.Filter = QUERY_FILE_FILTER;
        request.DefaultExt = "qry";
        // Proposes the file name the query already carries.
        request.StartPath = Q(FQuery->FileName());
        request.OverwritePrompt = true;
        const std::optional<QString> chosen = ChooseFile(request, this);
        if (!chosen)
            return;
        name = chosen->toStdString();
    }
    // The form and its query stay in use after a failed write, as the error is shown here and not
    // passed on.
    ShowingErrors([&] { FQuery->SaveToFile(name); });
}

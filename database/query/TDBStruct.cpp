/*
 * Edits a table description on a private copy, FWork, and carries it back to the caller's set,
 * FSet, on OK; sbSetBasePoleClick writes to the set earlier. SetDataBaseSet makes the copy and
 * takes FSources, keyed by field, from it; the handlers then change FWork and call Changed.
 * ApplyStructure picks the way back: create a new table, convert the present one or replace the
 * description only. Handlers of the field controls return early while FUpdating is false, which
 * marks a fill by the program. FCurrentField and FCurrentForm point into FWork, so replacing its
 * content makes them stale.
 */
#include "database/query/TDBStruct.h"

#include "database/recordview/TfmEditForms.h"
#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TFontDesc.h"
#include "foundation/ui/FileChoice.h"
#include "mapmodel/tables/TDBDataForm.h"
#include "mapmodel/tables/TDBPole.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "mapmodel/tables/TFormList.h"
#include "platform/core/UiHooks.h"
#include "tools/styleeditor/TSetTextStyle.h"
#include "ui_TDBStruct.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

const char* const MSG_NOT_ALLOWED = "Операция не допустима!";
const char* const MSG_CONVERT = "Необходимо изменить структуру базы данных\nВыполнить операцию преобразования?";

// Limits the names of fields and forms and the display name of the set.
constexpr int NAME_CAPACITY = 60;
constexpr int AUTO_INPUT_CAPACITY = 250;
// Index of POLE_SYSTEM in TYPE_ENTRIES, counted from 0; it has to follow if the entries are
// reordered.
constexpr int SYSTEM_TYPE_ENTRY = 5;
constexpr int PICTURE_SIZE = 250;

enum Column { colNo, colName, colBaseName, colType };

// The type list's entries in their order, with the grid's abbreviations.
struct TypeEntry {
    uint8_t Code;
    const char* Abbreviation;
};
// Positions must agree with the items of cbTypeData, whose index is used here directly: item 1
// stores POLE_NUMBER. TypeEntryOf goes the other way.
constexpr std::array<TypeEntry, 11> TYPE_ENTRIES{{
    {POLE_STRING, "стр"},
    {POLE_NUMBER, "чсл"},
    {POLE_DATE, "дат"},
    {POLE_TIME, "врм"},
    {POLE_DATETIME, "д+в"},
    {POLE_SYSTEM, "сис"},
    {POLE_BOOLEAN, "д/н"},
    {POLE_TEXT, "ткс"},
    {POLE_FORMATTED_TEXT, "фт"},
    {POLE_PICTURE, "рис"},
    {POLE_COMPUTED, "рсч"},
}};

// The system fields in the order of their list.
constexpr std::array<const char*, 5> SYSTEM_NAMES{"ObjSquare", "ObjPerim", "ObjLen", "ObjPoints", "ObjLayer"};

int TypeEntryOf(uint8_t code)
{
    for (size_t i = 0; i < TYPE_ENTRIES.size(); ++i)
        if (TYPE_ENTRIES[i].Code == code)
            return int(i);
    // An unlisted code leaves the type combo without a choice and the grid's type cell empty.
    return -1;
}

QString Abbreviation(uint8_t code)
{
    const int entry = TypeEntryOf(code);
    return entry < 0 ? QString() : QString::fromUtf8(TYPE_ENTRIES[size_t(entry)].Abbreviation);
}

int SystemEntryOf(const std::string& columnName)
{
    for (size_t i = 0; i < SYSTEM_NAMES.size(); ++i)
        if (columnName == SYSTEM_NAMES[i])
            return int(i);
    return -1;
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Cut(const QString& text, int capacity)
{
    // The cut counts UTF-16 units before the conversion, so the result can hold more bytes than
    // the capacity: 60 Cyrillic letters become 120 bytes of UTF-8.
    return text.left(capacity).toStdString();
}

TDBStruct::OpenHook& Hook()
{
    // One hook shared by all dialogs of this class, created on first use.
    static TDBStruct::OpenHook hook;
    return hook;
}

// The fields of the set, taken out in order (the set keeps none).
std::vector<std::unique_ptr<TObject>> TakeFields(TDataBaseSet& set)
{
    std::vector<std::unique_ptr<TObject>> fields;
    // The returned owners keep the fields alive, so FCurrentField and the keys of FSources stay
    // valid until PutFields hands the same objects back.
    while (set.Count() > 0)
        fields.push_back(set.Remove(set.Items(0)));
    return fields;
}

void PutFields(TDataBaseSet& set, std::vector<std::unique_ptr<TObject>>& fields)
{
    for (std::unique_ptr<TObject>& field : fields)
        set.Add(std::move(field));
    fields.clear();
}

} // namespace

TDBStruct::TDBStruct(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TDBStruct>())
{
    ui->setupUi(this);
    setObjectName("DBStruct");
    FWork = std::make_unique<TDataBaseSet>();

    QTableWidget& grid = *ui->sgPoleList;
    const std::array<const char*, 4> headers{"No", "Название в форме,", "в базе данных", "тип"};
    const std::array<int, 4> widths{25, 219, 118, 40};
    for (int c = 0; c < int(headers.size()); ++c) {
        // Row 0 holds the headings as ordinary cells, so field i stands in grid row i + 1
        // throughout.
        SetCell(0, c, QString::fromUtf8(headers[size_t(c)]));
        grid.setColumnWidth(c, widths[size_t(c)]);
    }
    // The heading and one blank row, the same shape RefreshFields gives an empty set.
    grid.setRowCount(2);
    ui->cbProperty->setCurrentIndex(0);
    ui->pcProperty->setCurrentIndex(0);
    ui->cbTypeData->setCurrentIndex(0);
    ui->cbCurIndex->setCurrentIndex(0);
    ui->sbSetBasePole->setVisible(false);

    // The three dialogs opened from here are held as replaceable functions; the handlers test each
    // for being empty before they call it.
    EditForm = [this](TDBDataForm& form, const QString& caption) {
        TfmEditForms editor(this);
        editor.setWindowTitle(caption);
        editor.Form = &form;
        editor.exec();
    };
    AskFormName = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QString::fromUtf8("Создание формы"),
                                                   QString::fromUtf8("Название формы"), QLineEdit::Normal,
                                                   QString(), &ok);
        // Cancel gives no value, while OK on an empty line gives an empty name; sbAddFormClick
        // drops both.
        if (!ok)
            return std::nullopt;
        return name;
    };
    EditNumberFont = [this](TFontDesc& font) {
        TSetTextStyle dialog(this);
        dialog.FontDesc = font;
        dialog.SetPalette(ProgramPalette());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The dialog works on its own copy, so the caller's font changes only when the dialog is
        // accepted.
        font = dialog.FontDesc;
        return true;
    };

    // Connects a button to a member handler run inside ShowingErrors, so these buttons share one
    // way of handling errors.
    auto clicked = [this](QAbstractButton* button, void (TDBStruct::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { ShowingErrors([&] { (this->*handler)(); }); });
    };
    clicked(ui->btOk, &TDBStruct::btOkClick);
    connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
    clicked(ui->btFromSet, &TDBStruct::btFromSetClick);
    clicked(ui->sbAddPole, &TDBStruct::sbAddPoleClick);
    clicked(ui->sbDelPole, &TDBStruct::sbDelPoleClick);
    clicked(ui->sbUpPole, &TDBStruct::sbUpPoleClick);
    clicked(ui->sbDownPole, &TDBStruct::sbDownPoleClick);
    clicked(ui->sbSetBasePole, &TDBStruct::sbSetBasePoleClick);
    clicked(ui->cbAutoInput, &TDBStruct::cbAutoInputClick);
    clicked(ui->cbMin, &TDBStruct::cbMinClick);
    clicked(ui->cbMax, &TDBStruct::cbMaxClick);
    clicked(ui->rbSquareMetres, &TDBStruct::SquareSetClick);
    clicked(ui->rbHectares, &TDBStruct::SquareSetClick);
    clicked(ui->cbViewNumber, &TDBStruct::cbViewNumberClick);
    clicked(ui->btNumberFont, &TDBStruct::btNumberFontClick);
    clicked(ui->sbAddForm, &TDBStruct::sbAddFormClick);
    clicked(ui->sbDelForm, &TDBStruct::sbDelFormClick);
    clicked(ui->sbFormProperty, &TDBStruct::sbFormPropertyClick);
    clicked(ui->sbAutoForm, &TDBStruct::sbAutoFormClick);
    connect(ui->sgPoleList, &QTableWidget::cellClicked, this, [this](int row, int) { sgPoleListClick(row); });
    // textEdited comes from typing only. The spin boxes below use valueChanged, which also fires
    // on setValue, so filling them needs blockers or FUpdating.
    connect(ui->edNamePole, &QLineEdit::textEdited, this, [this] { edNamePoleChange(); });
    connect(ui->edBaseName, &QLineEdit::textEdited, this, [this] { edBaseNameChange(); });
    connect(ui->edAutoInput, &QLineEdit::textEdited, this, [this] { edAutoInputChange(); });
    connect(ui->edNameBase, &QLineEdit::textEdited, this, [this] { edNameBaseChange(); });
    connect(ui->seSize, &QSpinBox::valueChanged, this, [this] { seSizeChange(); });
    connect(ui->sePrec, &QSpinBox::valueChanged, this, [this] { sePrecChange(); });
    connect(ui->cbTypeData, &QComboBox::activated, this, [this] { ShowingErrors([&] { cbTypeDataChange(); }); });
    connect(ui->cbSystemName, &QComboBox::activated, this, [this] { ShowingErrors([&] { cbSystemNameChange(); }); });
    // Item n of the property list shows page n of the stack, so their orders must agree.
    connect(ui->cbProperty, &QComboBox::currentIndexChanged, ui->pcProperty, &QStackedWidget::setCurrentIndex);
    connect(ui->lbForm, &QListWidget::itemClicked, this, [this] { lbFormClick(); });
    connect(ui->lbForm, &QListWidget::itemDoubleClicked, this, [this] {
        // Makes the double-clicked form current before its editor opens.
        lbFormClick();
        ShowingErrors([&] { sbFormPropertyClick(); });
    });
}

TDBStruct::~TDBStruct() = default;

void TDBStruct::SetDataBaseSet(TDataBaseSet* set)
{
    // Only the pointer is kept, so the set has to live as long as the dialog works on it.
    FSet = set;
    FCurrentField = nullptr;
    FCurrentForm = nullptr;
    FModified = false;
    if (!FWork)
        FWork = std::make_unique<TDataBaseSet>();
    if (set) {
        // Copying saves the set to a buffer, which clears its modified mark;
        // a change not yet written must still reach its file.
        const bool modified = set->Modified();
        FWork->CopyFrom(*set);
        set->SetModified(modified);
    }
    // Taken while the copy still names the columns as the set does; ApplyStructure hands it to the
    // conversion checks after the user's edits.
    FSources = SourceColumnsOf(*FWork);
}

int TDBStruct::exec()
{
    // With a hook set no window opens: the hook works the dialog itself, and the result stays
    // Rejected unless the hook changes it, for example through accept.
    if (Hook()) {
        setResult(QDialog::Rejected);
        Hook()(*this);
        return result();
    }
    return QDialog::exec();
}

TDBStruct::OpenHook TDBStruct::SetOpenHook(OpenHook hook)
{
    // The former hook is returned so that the caller can put it back.
    OpenHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

void TDBStruct::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // they must not refill the grid.
    if (!event->spontaneous())
        FormActivate();
}

void TDBStruct::FormActivate()
{
    RefreshFields();
}

// --- the field grid --------------------------------------------------------------

void TDBStruct::SetCell(int row, int column, const QString& text)
{
    QTableWidget& grid = *ui->sgPoleList;
    if (QTableWidgetItem* item = grid.item(row, column))
        item->setText(text);
    else
        grid.setItem(row, column, new QTableWidgetItem(text));
}

void TDBStruct::SetGridRow(int row, const TDBPole& field)
{
    // Shows the field's index counted from 0: the first field, in row 1, gets 0.
    SetCell(row, colNo, QString::number(row - 1));
    SetCell(row, colName, Text(field.Name));
    SetCell(row, colBaseName, Text(field.ColumnName));
    SetCell(row, colType, Abbreviation(field.Kind));
}

int TDBStruct::FieldIndex() const
{
    // Gives -1 without a current field; callers add 1 to get the grid row.
    return FCurrentField ? FWork->IndexOf(FCurrentField) : -1;
}

void TDBStruct::RefreshFields()
{
    FUpdating = false;
    QTableWidget& grid = *ui->sgPoleList;
    const int count = FWork->GetFieldCount();
    if (count == 0) {
        // An empty set has no current field and shows one blank row in a disabled grid.
        FCurrentField = nullptr;
        grid.setRowCount(2);
        for (int c = colNo; c <= colType; ++c)
            SetCell(1, c, QString());
        grid.setEnabled(false);
    }
    FillForms();
    {
        const QSignalBlocker blocker(ui->edNameBase);
        ui->edNameBase->setText(Text(FWork->DisplayNameText()));
    }
    if (count > 0) {
        grid.setRowCount(count + 1);
        grid.setEnabled(true);
        for (int i = 0; i < count; ++i)
            SetGridRow(i + 1, *FWork->GetField(i));
        // The current field is kept if FWork still holds it; otherwise the first one is taken and
        // its controls are loaded.
        if (FieldIndex() < 0) {
            FCurrentField = FWork->GetField(0);
            ShowField();
            // ShowField leaves FUpdating true, but the fill is still going on.
            FUpdating = false;
        }
        grid.selectRow(FieldIndex() + 1);
    }
    {
        const QSignalBlocker blocker(ui->cbViewNumber);
        ui->cbViewNumber->setChecked(FWork->ShowRecordNumbers != 0);
    }
    FUpdating = true;
}

void TDBStruct::ShowNameControls(const TDBPole& field)
{
    // A system field takes its name from a fixed list: the combo replaces the free-text edit, the
    // column name is locked, and automatic input and limits are hidden.
    const bool system = field.Kind == POLE_SYSTEM;
    ui->edNamePole->setVisible(!system);
    ui->cbSystemName->setVisible(system);
    ui->edBaseName->setEnabled(!system);
    for (QWidget* w : {static_cast<QWidget*>(ui->cbAutoInput), static_cast<QWidget*>(ui->edAutoInput),
                       static_cast<QWidget*>(ui->cbMin), static_cast<QWidget*>(ui->edMin),
                       static_cast<QWidget*>(ui->cbMax), static_cast<QWidget*>(ui->edMax)})
        w->setVisible(!system);
    // The choice between square metres and hectares shows only for ObjSquare.
    ui->SquareSet->setVisible(system && field.ColumnName == SYSTEM_NAMES[0]);
}

void TDBStruct::ShowField()
{
    if (!FCurrentField)
        return;
    FUpdating = false;
    const TDBPole& field = *FCurrentField;
    // A second guard beside FUpdating, held until the method returns: setValue on the spin boxes
    // emits valueChanged, and a pass through their handlers would mark the description as changed.
    const QSignalBlocker b1(ui->edNamePole), b2(ui->edBaseName), b3(ui->cbSystemName), b4(ui->cbTypeData),
        b5(ui->seSize), b6(ui->sePrec), b7(ui->edAutoInput), b8(ui->cbAutoInput), b9(ui->cbMin),
        b10(ui->cbMax), b11(ui->rbHectares), b12(ui->rbSquareMetres);
    ui->edNamePole->setText(Text(field.Name));
    ui->edBaseName->setText(Text(field.ColumnName));
    ShowNameControls(field);
    if (field.Kind == POLE_SYSTEM) {
        const bool hectares = (field.Flags & POLE_FLAG_HECTARES) != 0;
        ui->rbHectares->setChecked(hectares);
        ui->rbSquareMetres->setChecked(!hectares);
        // A column name outside the list leaves the combo's choice as it was.
        if (const int entry = SystemEntryOf(field.ColumnName); entry >= 0)
            ui->cbSystemName->setCurrentIndex(entry);
    }
    ui->cbTypeData->setCurrentIndex(TypeEntryOf(field.Kind));
    ui->seSize->setValue(field.Size);
    ui->sePrec->setValue(field.Decimals);
    ui->edAutoInput->setText(Text(field.AutoInputText));
    ui->cbAutoInput->setChecked((field.Flags & POLE_FLAG_AUTO_INPUT) != 0);
    ui->edAutoInput->setEnabled(ui->cbAutoInput->isChecked());
    // Minimum and maximum keep only their switches: the values are not kept.
    ui->edMin->clear();
    ui->edMax->clear();
    ui->cbMin->setChecked((field.Flags & POLE_FLAG_MIN_CHECK) != 0);
    ui->cbMax->setChecked((field.Flags & POLE_FLAG_MAX_CHECK) != 0);
    ui->edMin->setEnabled(ui->cbMin->isChecked());
    ui->edMax->setEnabled(ui->cbMax->isChecked());
    FUpdating = true;
}

void TDBStruct::sgPoleListClick(int row)
{
    // Skips the heading in row 0 and the blank row 1 of an empty set.
    if (row < 1 || row > FWork->GetFieldCount())
        return;
    FCurrentField = FWork->GetField(row - 1);
    ShowField();
}

// --- field edits ----------------------------------------------------------------

void TDBStruct::edNamePoleChange()
{
    if (!FCurrentField || !FUpdating)
        return;
    const int index = FieldIndex();
    FWork->SetFieldName(index, Cut(ui->edNamePole->text(), NAME_CAPACITY));
    // Read back from the field, so the grid shows the name as it was stored after the cut.
    SetCell(index + 1, colName, Text(FCurrentField->Name));
    Changed();
}

void TDBStruct::edBaseNameChange()
{
    if (!FCurrentField || !FUpdating)
        return;
    const int index = FieldIndex();
    FWork->SetFieldColumnName(index, Cut(ui->edBaseName->text(), POLE_COLUMN_CAPACITY));
    SetCell(index + 1, colBaseName, Text(FCurrentField->ColumnName));
    Changed();
}

void TDBStruct::seSizeChange()
{
    if (!FCurrentField || !FUpdating)
        return;
    // The field keeps 16 bits, so the spin box's range has to stay within 32767.
    FCurrentField->Size = int16_t(ui->seSize->value());
    FCurrentField->SetModified(true);
    Changed();
}

void TDBStruct::sePrecChange()
{
    if (!FCurrentField || !FUpdating)
        return;
    FCurrentField->Decimals = int16_t(ui->sePrec->value());
    FCurrentField->SetModified(true);
    Changed();
}

namespace {

void SetFlag(TDBPole& field, int32_t bit, bool on)
{
    // Changes one bit and keeps the rest: flags 5 with bit 4 switched off become 1. The field is
    // marked modified even if the bit already had that value.
    field.Flags = on ? (field.Flags | bit) : (field.Flags & ~bit);
    field.SetModified(true);
}

} // namespace

void TDBStruct::cbAutoInputClick()
{
    if (!FCurrentField || !FUpdating)
        return;
    SetFlag(*FCurrentField, POLE_FLAG_AUTO_INPUT, ui->cbAutoInput->isChecked());
    ui->edAutoInput->setEnabled(ui->cbAutoInput->isChecked());
    Changed();
}

void TDBStruct::cbMinClick()
{
    if (!FCurrentField || !FUpdating)
        return;
    SetFlag(*FCurrentField, POLE_FLAG_MIN_CHECK, ui->cbMin->isChecked());
    ui->edMin->setEnabled(ui->cbMin->isChecked());
    Changed();
}

void TDBStruct::cbMaxClick()
{
    if (!FCurrentField || !FUpdating)
        return;
    SetFlag(*FCurrentField, POLE_FLAG_MAX_CHECK, ui->cbMax->isChecked());
    ui->edMax->setEnabled(ui->cbMax->isChecked());
    Changed();
}

void TDBStruct::edAutoInputChange()
{
    if (!FCurrentField || !FUpdating)
        return;
    FCurrentField->AutoInputText = Cut(ui->edAutoInput->text(), AUTO_INPUT_CAPACITY);
    FCurrentField->SetModified(true);
    Changed();
}

void TDBStruct::SquareSetClick()
{
    if (!FCurrentField || !FUpdating)
        return;
    // Both radio buttons lead here; the state of the hectares button alone decides the flag.
    SetFlag(*FCurrentField, POLE_FLAG_HECTARES, ui->rbHectares->isChecked());
    Changed();
}

void TDBStruct::cbTypeDataChange()
{
    const int entry = ui->cbTypeData->currentIndex();
    if (!FCurrentField || !FUpdating || entry < 0 || entry >= int(TYPE_ENTRIES.size()))
        return;
    TDBPole& field = *FCurrentField;
    const int index = FieldIndex();
    field.Kind = TYPE_ENTRIES[size_t(entry)].Code;
    field.SetModified(true);
    // A picture field has a fixed size. The spin box is blocked so that the value does not come
    // back through seSizeChange.
    if (field.Kind == POLE_PICTURE) {
        field.Size = PICTURE_SIZE;
        const QSignalBlocker blocker(ui->seSize);
        ui->seSize->setValue(PICTURE_SIZE);
    }
    if (entry == SYSTEM_TYPE_ENTRY) {
        // A column name already in the system list is kept, and another one gives way to the first
        // entry: a field with column "Pole3" becomes "ObjSquare" and takes the combo's first title
        // as its name.
        int system = SystemEntryOf(field.ColumnName);
        if (system < 0)
            system = 0;
        FUpdating = false;
        ui->cbSystemName->setCurrentIndex(system);
        FWork->SetFieldColumnName(index, SYSTEM_NAMES[size_t(system)]);
        ui->edBaseName->setText(Text(field.ColumnName));
        FWork->SetFieldName(index, Cut(ui->cbSystemName->itemText(system), NAME_CAPACITY));
        ui->edNamePole->setText(Text(field.Name));
        const bool hectares = (field.Flags & POLE_FLAG_HECTARES) != 0;
        ui->rbHectares->setChecked(hectares);
        ui->rbSquareMetres->setChecked(!hectares);
        FUpdating = true;
        // Name and column were replaced as well, so the whole row is rewritten; for other types
        // the type cell below is enough.
        SetGridRow(index + 1, field);
    }
    ShowNameControls(field);
    SetCell(index + 1, colType, Abbreviation(field.Kind));
    Changed();
}

void TDBStruct::cbSystemNameChange()
{
    const int entry = ui->cbSystemName->currentIndex();
    if (!FCurrentField || !FUpdating || entry < 0 || entry >= int(SYSTEM_NAMES.size()))
        return;
    FUpdating = false;
    const int index = FieldIndex();
    // The title comes from the combo and the column from SYSTEM_NAMES under the same index, so the
    // two lists must keep the same order.
    FWork->SetFieldName(index, Cut(ui->cbSystemName->itemText(entry), NAME_CAPACITY));
    FWork->SetFieldColumnName(index, SYSTEM_NAMES[size_t(entry)]);
    SetCell(index + 1, colName, Text(FCurrentField->Name));
    SetCell(index + 1, colBaseName, Text(FCurrentField->ColumnName));
    {
        const QSignalBlocker blocker(ui->edBaseName);
        ui->edBaseName->setText(Text(FCurrentField->ColumnName));
    }
    // Moving to or from ObjSquare shows or hides the choice of area unit.
    ShowNameControls(*FCurrentField);
    Changed();
    FUpdating = true;
}

// --- the field list ---------------------------------------------------------------

void TDBStruct::sbAddPoleClick()
{
    // Names are numbered from the field count: with four fields the new one is "Поле 5" with
    // column "Pole5".
    const int n = FWork->GetFieldCount() + 1;
    auto created = std::make_unique<TDBPole>();
    created->Name = "Поле " + std::to_string(n);
    created->ColumnName = "Pole" + std::to_string(n);
    created->Kind = POLE_STRING;
    created->Size = 20;
    created->Decimals = 0;
    created->Flags = 0;
    // Kept because ownership moves into the vector and then into the set, while FCurrentField
    // needs the address.
    TDBPole* field = created.get();
    // After the field of the grid's current row; appended without one.
    const int after = FieldIndex();
    std::vector<std::unique_ptr<TObject>> fields = TakeFields(*FWork);
    // With field 1 current the new field lands at index 2 and the later ones move up. FSources
    // gets no entry for it.
    fields.insert(after < 0 ? fields.end() : fields.begin() + after + 1, std::move(created));
    PutFields(*FWork, fields);
    FCurrentField = field;
    Changed();
    RefreshFields();
    // RefreshFields loads the controls only when it has to choose a field itself, so the new
    // current field is shown here.
    ShowField();
}

void TDBStruct::MoveCurrentField(int by)
{
    const int from = FieldIndex();
    const int to = from + by;
    // Moving the first field up or the last one down does nothing, nor does a move without a
    // current field, where the index is -1.
    if (from < 0 || to < 0 || to >= FWork->GetFieldCount())
        return;
    std::vector<std::unique_ptr<TObject>> fields = TakeFields(*FWork);
    // Only the owners change places, not the objects, so FCurrentField still points to the moved
    // field and RefreshFields selects its new row.
    std::swap(fields[size_t(from)], fields[size_t(to)]);
    PutFields(*FWork, fields);
    Changed();
    RefreshFields();
}

void TDBStruct::sbUpPoleClick()
{
    MoveCurrentField(-1);
}

void TDBStruct::sbDownPoleClick()
{
    MoveCurrentField(1);
}

void TDBStruct::sbDelPoleClick()
{
    // The last remaining field cannot be deleted.
    if (!FCurrentField || FWork->GetFieldCount() <= 1)
        return;
    if (!ConfirmOkCancel("Удалить поле " + FCurrentField->Name + "?"))
        return;
    // FSources is keyed by the field's address, so the entry goes before the field is freed: left
    // behind, it could match a later field placed at the same address.
    FSources.erase(FCurrentField);
    FWork->Remove(FCurrentField);
    // With no current field left, RefreshFields takes the first one.
    FCurrentField = nullptr;
    Changed();
    RefreshFields();
}

void TDBStruct::edNameBaseChange()
{
    if (!FUpdating)
        return;
    FWork->SetDisplayName(Cut(ui->edNameBase->text(), NAME_CAPACITY));
    Changed();
}

void TDBStruct::cbViewNumberClick()
{
    if (!FUpdating)
        return;
    FWork->ShowRecordNumbers = ui->cbViewNumber->isChecked() ? 1 : 0;
    Changed();
}

void TDBStruct::btNumberFontClick()
{
    // Edited as a copy, so a cancelled dialog leaves FWork unchanged.
    TFontDesc font = FWork->NumberFont.Font;
    if (!EditNumberFont || !EditNumberFont(font))
        return;
    FWork->NumberFont.Font = font;
    Changed();
}

// --- input forms ----------------------------------------------------------------

void TDBStruct::FillForms()
{
    const QSignalBlocker blocker(ui->lbForm);
    ui->lbForm->clear();
    TFormList& forms = FWork->Forms();
    for (int i = 0; i < forms.Count(); ++i)
        ui->lbForm->addItem(Text(forms.GetForm(i)->Name));
    // A form no longer in the list, as after another description was loaded, must not stay
    // current.
    if (FCurrentForm && forms.IndexOf(FCurrentForm) < 0)
        FCurrentForm = nullptr;
}

void TDBStruct::lbFormClick()
{
    const int row = ui->lbForm->currentRow();
    TFormList& forms = FWork->Forms();
    // List rows follow the order of the forms, so the row is the index; without a selected row no
    // form is current and sbFormPropertyClick does nothing.
    FCurrentForm = row >= 0 && row < forms.Count() ? forms.GetForm(row) : nullptr;
}

void TDBStruct::OpenFormEditor(TDBDataForm& form)
{
    if (!EditForm)
        return;
    EditForm(form, Text(form.Name) + QString::fromUtf8(" - редактирование формы"));
    // The editor changes the form in place.
    Changed();
}

void TDBStruct::sbFormPropertyClick()
{
    if (FCurrentForm)
        OpenFormEditor(*FCurrentForm);
}

void TDBStruct::sbAutoFormClick()
{
    FWork->CreateDefaultForm();
    Changed();
    FillForms();
}

void TDBStruct::sbAddFormClick()
{
    if (!AskFormName)
        return;
    const std::optional<QString> name = AskFormName();
    if (!name || name->isEmpty())
        return;
    auto created = std::make_unique<TDBDataForm>();
    created->Name = Cut(*name, NAME_CAPACITY);
    TDBDataForm* form = created.get();
    FWork->Forms().Add(std::move(created));
    Changed();
    ui->lbForm->addItem(Text(form->Name));
    ui->lbForm->setCurrentRow(ui->lbForm->count() - 1);
    // setCurrentRow does not emit itemClicked, so lbFormClick does not run and the current form is
    // set here.
    FCurrentForm = form;
    OpenFormEditor(*form);
}

void TDBStruct::sbDelFormClick()
{
    // Goes by the selected row and not by FCurrentForm, so several forms can be deleted one after
    // another without a click between them.
    const int row = ui->lbForm->currentRow();
    TFormList& forms = FWork->Forms();
    if (row < 0 || row >= forms.Count())
        return;
    TDBDataForm* form = forms.GetForm(row);
    if (!ConfirmOkCancel("Удалить форму " + form->Name))
        return;
    forms.Remove(form);
    FCurrentForm = nullptr;
    Changed();
    // takeItem passes the item to the caller, which has to delete it.
    delete ui->lbForm->takeItem(row);
    // Selects the form that moved into the freed row, or the new last one: after deleting row 2 of
    // rows 0 to 2, min(2, 1) selects row 1.
    if (ui->lbForm->count() > 0)
        ui->lbForm->setCurrentRow(std::min(row, ui->lbForm->count() - 1));
}

// --- whole descriptions ----------------------------------------------------------

void TDBStruct::btFromSetClick()
{
    FileDialogRequest request;
    request.Title = QString::fromUtf8("Загрузить структуру базы данных");
    request.DefaultExt = "set";
    request.Filter = QString::fromUtf8("файлы описания структуры базы (*.set)|*.set|все файлы (*.*)|*.*");
    request.MustExist = true;
    const std::optional<QString> chosen = ChooseFile(request, this);
    if (!chosen)
        return;
    FWork->LoadFromFile(chosen->toStdString());
    FWork->SetActive(false);
    // A loaded description names the table's columns as they are.
    FSources = SourceColumnsOf(*FWork);
    // Loading replaced the fields and forms these pointed to.
    FCurrentField = nullptr;
    FCurrentForm = nullptr;
    Changed();
    RefreshFields();
}

void TDBStruct::sbSetBasePoleClick()
{
    if (!FSet)
        return;
    if (UserLevel < 1) {
        ShowWarning(MSG_NOT_ALLOWED);
        return;
    }
    if (FSet->TableKind() == TABLE_KIND_OWN) {
        // The set's own table object rewrites the column names, so that no
        // second handle on the file is open meanwhile.
        TDataBaseSet& set = *FSet;
        // The edits go into the set first, so that the names are reset on the fields as edited
        // here.
        set.CopyFrom(*FWork);
        set.ResetFieldNames();
        set.SaveSetFile();
        // Brings the new column names back into FWork. The copy also replaces its fields, which is
        // why FSources and FCurrentField are renewed below.
        FWork->CopyFrom(set);
    }
    FSources = SourceColumnsOf(*FWork);
    FCurrentField = nullptr;
    RefreshFields();
}

void TDBStruct::btOkClick()
{
    // The dialog stays open when the structure was not applied, so the user can correct it.
    if (ApplyStructure())
        accept();
}

// Takes over only what needs no change of fields; the forms and the saving follow at the end of
// ApplyStructure.
void TDBStruct::ApplyDescriptionOnly()
{
    TDataBaseSet& set = *FSet;
    set.SetDisplayName(FWork->DisplayNameText());
    set.ShowRecordNumbers = FWork->ShowRecordNumbers;
    set.NumberFont = FWork->NumberFont;
}

// Returns true when the dialog may close. A false return leaves FModified set, so a later OK tries
// again. A finished conversion returns on its own; a new table, a declined conversion and a change
// of description alone go on to the common ending, which stores the forms and saves.
bool TDBStruct::ApplyStructure()
{
    // Tested before the user's level, so an unchanged dialog closes with OK even for a user who
    // may not change tables.
    if (!FSet || !FModified)
        return true;
    if (UserLevel < 1) {
        ShowWarning(MSG_NOT_ALLOWED);
        return false;
    }
    TDataBaseSet& set = *FSet;
    if (NewTable) {
        if (CreateSetTable(set, *FWork, UserLevel) == TableConversionOutcome::Refused) {
            ShowWarning(MSG_NOT_ALLOWED);
            return false;
        }
    } else if (ConversionNeeded(set, *FWork, FSources)) {
        // Checked before the question, so the user is not asked to confirm a conversion that would
        // be refused.
        if (const std::string refusal = ConversionRefusal(set, *FWork, FSources); !refusal.empty()) {
            ShowWarning(refusal);
            return false;
        }
        if (!ConfirmOkCancel(MSG_CONVERT)) {
            // The table and the fields stay; the rest of the description
            // and the forms go in.
            ApplyDescriptionOnly();
        } else {
            ProgressSink* progress = Progress();
            TableConversionProgress steps;
            if (progress) {
                steps.Start = [&](int total) {
                    progress->Begin("Преобразование базы данных", 1);
                    progress->SetText("обработано записей из базы " + set.DisplayNameText());
                    progress->SetRange(0, total);
                };
                steps.Record = [&](int record) { progress->SetPosition(record); };
            }
            bool started = false;
            if (progress) {
                // Wraps the Start set above to note that the progress display was opened. The
                // earlier function is captured by copy, since steps.Start itself is being
                // replaced; a reference would make it call itself.
                steps.Start = [&, begin = steps.Start](int total) {
                    begin(total);
                    started = true;
                };
            }
            // Closes the progress display on each way out, exceptions included, but only if Start
            // ran. Started is a reference because the flag is still false when this object is
            // made.
            struct EndProgress {
                ProgressSink* Sink;
                const bool& Started;
                ~EndProgress()
                {
                    if (Sink && Started)
                        Sink->End();
                }
            } end{progress, started};
            if (ConvertSetTable(set, *FWork, FSources, UserLevel, steps).Outcome == TableConversionOutcome::Refused) {
                ShowWarning(MSG_NOT_ALLOWED);
                return false;
            }
            // The conversion gave the set the description and the forms and
            // wrote its ".set".
            FModified = false;
            return true;
        }
    } else {
        const bool active = set.GetActive();
        // Noted before the set is replaced and reopened; -1 stands for a closed set, and only a
        // number above 0 is gone back to.
        const int32_t record = active ? set.GetRecNo() : -1;
        set.CopyFrom(*FWork);
        set.CreateDefaultForm();
        // FWork needs the default form too, because its forms are assigned over the set's below.
        FWork->CreateDefaultForm();
        if (active) {
            // Column lookups of the old description are dropped.
            set.SetActive(false);
            set.SetActive(true);
            if (record > 0)
                set.GotoRecord(record);
        }
    }
    set.Forms().Assign(FWork->Forms());
    if (set.Forms().Count() == 0)
        set.CreateDefaultForm();
    set.SetModified(true);
    set.SaveSetFile();
    // Cleared only after the save, so an exception on the way leaves the changes marked as
    // pending.
    FModified = false;
    return true;
}

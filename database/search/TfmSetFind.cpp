/*
 * Edits the attribute-search settings of a TDBFindList directly: names, table sets and fields go
 * into the setting as the user changes them, and OK just saves the list. Cancel therefore closes
 * the dialog without taking the changes back. FCurrent is the setting on show, and the line
 * numbers of the settings box equal the positions in the list, so both have to be changed
 * together. While the code fills controls FUpdating is false, which keeps their change signals
 * from writing into a setting.
 */
#include "database/search/TfmSetFind.h"

#include "database/search/TDBFindList.h"
#include "database/tree/TListSelect.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include "ui_TfmSetFind.h"

#include <QSignalBlocker>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

void FillList(QListWidget* box, const std::vector<std::string>& names)
{
    box->clear();
    for (const std::string& name : names)
        box->addItem(Q(name));
}

// The selected line of a list box, or -1.
int SelectedRow(const QListWidget* box)
{
    const QListWidgetItem* item = box->currentItem();
    // Qt keeps the current item apart from the selection, so a line can be current without being
    // selected. Both are asked for, so that nothing is deleted that the user does not see marked.
    return item && item->isSelected() ? box->row(item) : -1;
}

} // namespace

TfmSetFind::TfmSetFind(TDBFindList* list, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfmSetFind>()), FList(list)
{
    ui->setupUi(this);
    setObjectName("fmSetFind");
    connect(ui->btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(ui->sbFindAdd, &QToolButton::clicked, this, [this] { sbFindAddClick(); });
    connect(ui->sbFindDel, &QToolButton::clicked, this, [this] { sbFindDelClick(); });
    connect(ui->edNameItem, &QLineEdit::textChanged, this, [this] { edNameItemChange(); });
    // Covers a click on the line that is already current, where the row does not change and the
    // signal below stays silent.
    connect(ui->lbxDBFindItem, &QListWidget::itemClicked, this, [this] { lbxDBFindItemClick(); });
    connect(ui->lbxDBFindItem, &QListWidget::currentRowChanged, this, [this] {
        if (FUpdating)
            lbxDBFindItemClick();
    });
    connect(ui->cbxDBSet, &QComboBox::currentIndexChanged, this, [this] { cbxDBSetChange(); });
    connect(ui->sbPoleFindAdd, &QToolButton::clicked, this, [this] { sbPoleFindAddClick(); });
    connect(ui->sbPoleViewAdd, &QToolButton::clicked, this, [this] { sbPoleViewAddClick(); });
    connect(ui->sbPoleFindDel, &QToolButton::clicked, this, [this] { sbPoleFindDelClick(); });
    connect(ui->sbPoleViewDel, &QToolButton::clicked, this, [this] { sbPoleViewDelClick(); });
    // "выше" and "ниже" of the pages and of both field lists have no action.
}

TfmSetFind::~TfmSetFind() = default;

void TfmSetFind::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Reads everything anew at each showing and chooses the first setting, if there is one.
void TfmSetFind::FormActivate()
{
    // Adding to the empty combo box of sets makes its first entry current; unsilenced, that could
    // give the current setting the first table set.
    FUpdating = false;
    ui->lbxDBFindItem->clear();
    FCurrent = nullptr;
    if (FList) {
        for (int i = 0; i < FList->Count(); ++i)
            ui->lbxDBFindItem->addItem(Q(FList->GetItem(i)->Name()));
        if (FList->Count() > 0) {
            ui->lbxDBFindItem->setCurrentRow(0);
            // Set by hand, as the row change above is silenced and does not reach
            // lbxDBFindItemClick.
            FCurrent = FList->GetItem(0);
        }
    }
    ui->cbxDBSet->clear();
    FSetNames.clear();
    // The cast gives null for a missing list or one of another type; the box of sets then stays
    // empty.
    if (auto* sets = dynamic_cast<TDBSetList*>(Switches().TableSets)) {
        for (int i = 0; i < sets->Count(); ++i) {
            TDataBaseSet* set = sets->GetSet(i);
            // Kept in step with the combo box: entry i shows name and file, while FSetNames[i]
            // holds the bare name that a setting stores.
            FSetNames.push_back(set->DisplayNameText());
            ui->cbxDBSet->addItem(Q(set->DisplayNameText() + " / " + set->DataFileName()));
        }
    }
    ShowCurrent();
    FUpdating = true;
}

// Copies FCurrent into the controls, or empties and disables them when it is null. Changing
// FCurrent has to be followed by this call, or the controls would show one setting and write into
// another.
void TfmSetFind::ShowCurrent()
{
    // The former value is put back at the end instead of true, so a call from FormActivate leaves
    // the signals silenced.
    const bool updating = FUpdating;
    FUpdating = false;
    const bool has = FCurrent != nullptr;
    if (!has) {
        ui->edNameItem->clear();
        ui->cbxDBSet->setCurrentIndex(-1);
        ui->lbxPoleFind->clear();
        ui->lbxPoleView->clear();
    } else {
        ui->edNameItem->setText(Q(FCurrent->Name()));
        int chosen = -1;
        // The first set with the stored name wins. For names "Дома", "Улицы" and a stored "Улицы"
        // the result is 1; an unknown name leaves -1, an empty choice, and the stored name
        // untouched.
        for (size_t i = 0; i < FSetNames.size() && chosen < 0; ++i) {
            if (FSetNames[i] == FCurrent->DataSetName())
                chosen = int(i);
        }
        ui->cbxDBSet->setCurrentIndex(chosen);
        FillList(ui->lbxPoleFind, FCurrent->SearchFields());
        FillList(ui->lbxPoleView, FCurrent->VisibleFields());
        // AddField asks the setting for its Set(), so the name is resolved as soon as the setting
        // is shown.
        FCurrent->ResolveSet();
    }
    ui->edNameItem->setEnabled(has);
    ui->cbxDBSet->setEnabled(has);
    ui->pnPoleFind->setEnabled(has);
    ui->pnPoleView->setEnabled(has);
    ui->lbDefault->setEnabled(has);
    FUpdating = updating;
}

// Moves the marked line without running lbxDBFindItemClick; the caller sets FCurrent and calls
// ShowCurrent itself. A negative row leaves no line marked.
void TfmSetFind::SelectItemLine(int row)
{
    const bool updating = FUpdating;
    FUpdating = false;
    if (row < 0) {
        ui->lbxDBFindItem->setCurrentRow(-1);
        ui->lbxDBFindItem->clearSelection();
    } else {
        ui->lbxDBFindItem->setCurrentRow(row);
    }
    FUpdating = updating;
}

void TfmSetFind::lbxDBFindItemClick()
{
    const int row = SelectedRow(ui->lbxDBFindItem);
    // No selected line, or a row outside the list, gives null, and ShowCurrent then disables the
    // controls.
    FCurrent = FList && row >= 0 && row < FList->Count() ? FList->GetItem(row) : nullptr;
    ShowCurrent();
}

void TfmSetFind::sbFindAddClick()
{
    if (!FList)
        return;
    auto item = std::make_unique<TDBFindItem>(FList);
    item->SetName(TDBFindItem::NEW_ITEM_NAME);
    // The list takes over the item, and FCurrent keeps the pointer that AddItem returns, since
    // `item` is empty after the move.
    FCurrent = FList->AddItem(std::move(item));
    ui->lbxDBFindItem->addItem(Q(FCurrent->Name()));
    SelectItemLine(ui->lbxDBFindItem->count() - 1);
    ShowCurrent();
}

// Deletes the selected setting after a confirmation, then chooses a neighbour.
void TfmSetFind::sbFindDelClick()
{
    const int row = SelectedRow(ui->lbxDBFindItem);
    if (!FList || !FCurrent || row < 0 || row >= FList->Count())
        return;
    if (!ConfirmOkCancel("Удалить " + FCurrent->Name() + "?"))
        return;
    // Dropped before the item is deleted, so that FCurrent never points to a deleted setting.
    FCurrent = nullptr;
    FList->DeleteItem(row);
    {
        const bool updating = FUpdating;
        FUpdating = false;
        // takeItem gives the line to the caller, who must delete it. It can also move the current
        // row, which is why the signals are silenced here.
        delete ui->lbxDBFindItem->takeItem(row);
        FUpdating = updating;
    }
    const int count = ui->lbxDBFindItem->count();
    // The line that moved up into the gap is chosen, or the last one. Of three lines, deleting row
    // 0 gives 0 and deleting row 2 gives 1; deleting a sole line gives -1.
    const int next = count == 0 ? -1 : (row < count ? row : count - 1);
    SelectItemLine(next);
    FCurrent = next >= 0 ? FList->GetItem(next) : nullptr;
    ShowCurrent();
}

void TfmSetFind::edNameItemChange()
{
    // ShowCurrent puts the name into the edit as well; the guard lets only changes made by the
    // user through.
    if (!FUpdating || !FCurrent)
        return;
    FCurrent->SetName(ui->edNameItem->text().toStdString());
    if (QListWidgetItem* line = ui->lbxDBFindItem->currentItem())
        line->setText(ui->edNameItem->text());
}

void TfmSetFind::cbxDBSetChange()
{
    const int index = ui->cbxDBSet->currentIndex();
    // An index of -1 is an empty choice and must not replace the stored set name.
    if (!FUpdating || !FCurrent || index < 0 || size_t(index) >= FSetNames.size())
        return;
    FCurrent->SetDataSetName(FSetNames[size_t(index)]);
    // The setting has to be resolved again after the name change, so that AddField offers the
    // fields of the new set.
    FCurrent->ResolveSet();
}

// Needs a non-null FCurrent, and `names` and `box` must be the same field list in the setting and
// on the screen. Without a resolved set there are no fields to offer, and nothing opens.
void TfmSetFind::AddField(std::vector<std::string>& names, QListWidget* box)
{
    TDataBaseSet* set = FCurrent->Set();
    if (!set)
        return;
    TListSelect select(this);
    select.SetTitle("Поля для поиска");
    for (int i = 0; i < set->GetFieldCount(); ++i)
        select.AddLine(set->GetFieldName(i));
    const int result = ShowDialog ? ShowDialog(select) : select.exec();
    if (result != QDialog::Accepted || select.GetSelectedIndex() < 0)
        return;
    const std::string name = select.GetSelectedText();
    // The new field goes below the selected line: row 1 gives 2. With none selected, -1 + 1 = 0
    // puts it at the top.
    const int at = SelectedRow(box) + 1;
    // Vector and box get the field at the same position, as DeleteField uses the box row as an
    // index into the vector.
    names.insert(names.begin() + at, name);
    box->insertItem(at, Q(name));
    box->setCurrentRow(at);
}

// Removes the selected field from the vector and the box together, after a confirmation; with no
// selection it does nothing.
void TfmSetFind::DeleteField(std::vector<std::string>& names, QListWidget* box)
{
    const int row = SelectedRow(box);
    if (row < 0 || size_t(row) >= names.size())
        return;
    if (!ConfirmOkCancel("Удалить " + box->item(row)->text().toStdString()))
        return;
    names.erase(names.begin() + row);
    delete box->takeItem(row);
}

void TfmSetFind::sbPoleFindAddClick()
{
    if (FCurrent)
        AddField(FCurrent->SearchFields(), ui->lbxPoleFind);
}

void TfmSetFind::sbPoleViewAddClick()
{
    if (FCurrent)
        AddField(FCurrent->VisibleFields(), ui->lbxPoleView);
}

void TfmSetFind::sbPoleFindDelClick()
{
    if (FCurrent)
        DeleteField(FCurrent->SearchFields(), ui->lbxPoleFind);
}

void TfmSetFind::sbPoleViewDelClick()
{
    if (FCurrent)
        DeleteField(FCurrent->VisibleFields(), ui->lbxPoleView);
}

// The edits are already in the list, so all that is left is to save it. Without a list the dialog
// simply closes as accepted.
void TfmSetFind::btOkClick()
{
    // A failed write is shown and the dialog stays open, so the user does
    // not take the settings for saved.
    if (FList) {
        try {
            FList->Save();
        } catch (const Exception& e) {
            ShowError(e.what());
            return;
        }
    }
    accept();
}

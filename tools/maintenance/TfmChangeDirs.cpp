/*
 * Edits a list of folder replacements: the grid shows PathList, and the controls below it edit the
 * item of the current row. Selecting a row loads its item into those controls, and each edit there
 * goes straight back into the item and, for the new path, into the grid's third column.
 * FEditsEnabled separates the user's edits from the changes the dialog makes while loading.
 * PathList has to be filled before the first showing, which fills the grid once. OK stores only
 * the two options, as the items hold their edits by then.
 */
#include "tools/maintenance/TfmChangeDirs.h"

#include "ui_TfmChangeDirs.h"

#include "foundation/ui/FileChoice.h"
#include "platform/files/Path.h"

#include <QHeaderView>
#include <QTableWidgetItem>

namespace {

QString U(const std::string& text)
{
    return QString::fromStdString(text);
}

constexpr int NUMBER_COLUMN_WIDTH = 35;
constexpr int COUNT_COLUMN_WIDTH = 50;

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment)
{
    // The item has no owner yet; setItem hands it to the table, which deletes it later.
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(alignment | Qt::AlignVCenter);
    return cell;
}

} // namespace

TfmChangeDirs::TfmChangeDirs(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfmChangeDirs>())
{
    ui->setupUi(this);
    setObjectName("fmChangeDirs");
    ui->dgrPathList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui->dgrPathList->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(ui->dgrPathList, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { SelectRow(row); });
    // toggled also fires for setChecked in code, and deNewPathChange relies on that to set Replace
    // through the check box.
    connect(ui->cbxChangeDir, &QCheckBox::toggled, this, [this] { cbxChangeDirClick(); });
    // textChanged also fires for setText, so a folder chosen in ChooseNewPath is stored by the
    // same handler as a typed one.
    connect(ui->deNewPath, &QLineEdit::textChanged, this, [this](const QString& text) { deNewPathChange(text); });
    connect(ui->deNewPathButton, &QToolButton::clicked, this, [this] { ChooseNewPath(); });
    connect(ui->btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A table's usable width is that of its viewport, so the resize events are watched there and
    // not on the grid itself.
    ui->dgrPathList->viewport()->installEventFilter(this);
    FitColumns();
}

// Defined here, where the Ui class is complete, because unique_ptr needs the full type to delete
// it.
TfmChangeDirs::~TfmChangeDirs() = default;

FileNameOptions& TfmChangeDirs::RememberedOptions()
{
    static FileNameOptions options;
    return options;
}

void TfmChangeDirs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be hidden and shown again; the flag keeps the later showings from resetting the
    // options and the current row.
    if (!FActivated)
        FormActivate();
}

bool TfmChangeDirs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->dgrPathList->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    return QDialog::eventFilter(watched, event);
}

void TfmChangeDirs::FitColumns()
{
    QTableWidget& grid = *ui->dgrPathList;
    // The two path columns share what the fixed columns leave. A viewport of 400 leaves 315, split
    // into 157 and 158, so the odd pixel goes to the second one. A very narrow grid gives 0 and
    // never a negative width.
    const int rest = std::max(0, grid.viewport()->width() - NUMBER_COLUMN_WIDTH - COUNT_COLUMN_WIDTH);
    grid.setColumnWidth(0, NUMBER_COLUMN_WIDTH);
    grid.setColumnWidth(1, rest / 2);
    grid.setColumnWidth(2, rest - rest / 2);
    grid.setColumnWidth(3, COUNT_COLUMN_WIDTH);
}

void TfmChangeDirs::FormActivate()
{
    FActivated = true;
    FEditsEnabled = false;
    ui->cbxCreateNew->setChecked(RememberedOptions().CreateMissing);
    ui->cbxChangeBase->setChecked(RememberedOptions().ChangeDatabasePaths);
    FillGrid();
    FEditsEnabled = true;
    SelectRow(PathList.Count() > 0 ? 0 : -1);
}

void TfmChangeDirs::FillGrid()
{
    QTableWidget& grid = *ui->dgrPathList;
    // Changing the row count can move the current cell, which would call SelectRow while the rows
    // are half filled.
    const QSignalBlocker quiet(grid);
    // Without folders one empty row stays, and the grid is off.
    grid.setRowCount(std::max(1, PathList.Count()));
    grid.setEnabled(PathList.Count() > 0);
    if (PathList.Count() == 0) {
        for (int column = 0; column < grid.columnCount(); ++column)
            grid.setItem(0, column, Cell(QString(), Qt::AlignLeft));
        return;
    }
    for (int row = 0; row < PathList.Count(); ++row) {
        const TCDItem& item = *PathList.GetItem(row);
        grid.setItem(row, 0, Cell(QString::number(row + 1), Qt::AlignHCenter));
        grid.setItem(row, 1, Cell(U(item.OldPath), Qt::AlignLeft));
        grid.setItem(row, 2, Cell(U(item.NewPath), Qt::AlignLeft));
        grid.setItem(row, 3, Cell(QString::number(item.Count), Qt::AlignLeft));
    }
}

void TfmChangeDirs::SelectRow(int row)
{
    FCurrentItem = PathList.GetItem(row);
    // The rows differ when the call did not come from the grid. The grid then follows with its
    // signals blocked, so that SelectRow is not entered again.
    if (FCurrentItem && ui->dgrPathList->currentRow() != row) {
        const QSignalBlocker quiet(ui->dgrPathList);
        ui->dgrPathList->setCurrentCell(row, 1);
    }
    ShowCurrentItem();
}

void TfmChangeDirs::ShowCurrentItem()
{
    // Without the flag, loading would count as typing: showing an item that has a NewPath but
    // Replace off would run deNewPathChange and tick its box.
    FEditsEnabled = false;
    const bool shown = FCurrentItem != nullptr;
    for (QWidget* control : {static_cast<QWidget*>(ui->lbOldPath), static_cast<QWidget*>(ui->cbxChangeDir),
                             static_cast<QWidget*>(ui->deNewPath), static_cast<QWidget*>(ui->deNewPathButton)})
        control->setEnabled(shown);
    ui->lbOldPath->setText(shown ? U(FCurrentItem->OldPath) : QString());
    ui->cbxChangeDir->setChecked(shown && FCurrentItem->Replace);
    ui->deNewPath->setText(shown ? U(FCurrentItem->NewPath) : QString());
    FEditsEnabled = true;
}

void TfmChangeDirs::cbxChangeDirClick()
{
    if (FEditsEnabled && FCurrentItem)
        FCurrentItem->Replace = ui->cbxChangeDir->isChecked();
}

void TfmChangeDirs::deNewPathChange(const QString& text)
{
    if (!FEditsEnabled || !FCurrentItem)
        return;
    FCurrentItem->NewPath = text.toStdString();
    // Typing a folder means replacing with it.
    if (!FCurrentItem->Replace)
        ui->cbxChangeDir->setChecked(true);
    // The grid row is looked up by OldPath, and item() returns null for a row outside the table,
    // hence the test before the cell is written.
    const int row = PathList.IndexOfPath(FCurrentItem->OldPath);
    if (QTableWidgetItem* cell = ui->dgrPathList->item(row, 2))
        cell->setText(text);
}

void TfmChangeDirs::ChooseNewPath()
{
    if (!FCurrentItem)
        return;
    const std::string start = FCurrentItem->NewPath.empty() ? FCurrentItem->OldPath : FCurrentItem->NewPath;
    const std::string local = start.empty() ? BaseFolder : ExactStoredPath(start, BaseFolder);
    const std::optional<QString> chosen =
        ChooseFolder(QString::fromUtf8("Новый путь"), U(local), this);
    // Setting the text is enough: deNewPathChange then updates the item, its Replace mark and the
    // grid cell.
    if (chosen)
        ui->deNewPath->setText(U(ToStoredPath(chosen->toStdString())));
}

void TfmChangeDirs::btOkClick()
{
    // The options are written nowhere else, so Cancel leaves the remembered ones as they were.
    RememberedOptions().CreateMissing = ui->cbxCreateNew->isChecked();
    RememberedOptions().ChangeDatabasePaths = ui->cbxChangeBase->isChecked();
    accept();
}

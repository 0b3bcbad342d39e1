/*
 * Edits a list of database links in place: a change of name, type or active mark goes into the
 * current link at once and is copied to its grid row, without waiting for the dialog to close.
 * FCurrent joins the grid to the detail controls: FillGrid rebuilds the rows and settles FCurrent,
 * and ShowDetails loads the controls from it. The list has to be set before the dialog is shown,
 * because showing it fills the grid. A chosen file goes through SetDataFile, which may change the
 * link's type and name and opens the structure editor for a new table.
 */
#include "database/links/TDBLinkSetup.h"

#include "database/query/TDBStruct.h"
#include "foundation/ui/FileChoice.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"

#include "ui_TDBLinkSetup.h"

#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <exception>

namespace {

enum Column { colNumber = 0, colName = 1, colFile = 2, colLinkType = 3, colActive = 4 };

// One bit of LinkFlags; cbActivClick changes it alone and keeps the others.
constexpr uint16_t LINK_ACTIVE = 0x0001;

const char* const NEW_LINK_NAME = "База данных";

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString LinkTypeText(uint8_t type)
{
    static const char* const TEXTS[] = {"1>1", "1>N", "N>1", "N>N"};
    // Cardinality is the index: 0 gives "1>1", 2 gives "N>1", and 4 or more gives an empty cell.
    return type < 4 ? QString::fromLatin1(TEXTS[type]) : QString();
}

QString ActiveText(const TDBLink& link)
{
    return QString::fromLatin1(link.LinkFlags & LINK_ACTIVE ? " *" : " -");
}

TDataBaseSet* DataBaseSetOf(const TDBLink& link)
{
    // Null when the link has no set or one of another class, so callers test the result.
    return dynamic_cast<TDataBaseSet*>(link.Set());
}

} // namespace

TDBLinkSetup::TDBLinkSetup(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TDBLinkSetup>())
{
    ui->setupUi(this);
    setObjectName("DBLinkSetup");
    ui->sbSetBasePole->setVisible(false);
    ui->sgDBList->setColumnWidth(colNumber, 32);
    ui->sgDBList->setColumnWidth(colName, 150);
    ui->sgDBList->setColumnWidth(colFile, 150);
    ui->sgDBList->setColumnWidth(colLinkType, 50);
    ui->sgDBList->setColumnWidth(colActive, 40);

    FLinkTypes = new QButtonGroup(this);
    // The button ids equal the Cardinality values, so a checked id is stored as it is and
    // ShowDetails can compare ids with the link.
    FLinkTypes->addButton(ui->rbLink11, 0);
    FLinkTypes->addButton(ui->rbLink1N, 1);
    FLinkTypes->addButton(ui->rbLinkN1, 2);
    FLinkTypes->addButton(ui->rbLinkNN, 3);
    ui->lbFileName->installEventFilter(this);

    connect(ui->sbAddDBLink, &QToolButton::clicked, this, [this] { sbAddDBLinkClick(); });
    connect(ui->sbDBLinkDel, &QToolButton::clicked, this, [this] { sbDBLinkDelClick(); });
    // This signal covers moves by keyboard; cellClicked below also covers a click on the cell that
    // is already current. When both fire, the details are merely loaded twice.
    connect(ui->sgDBList, &QTableWidget::currentCellChanged, this, [this] { sgDBListClick(); });
    connect(ui->sgDBList, &QTableWidget::cellClicked, this, [this] { sgDBListClick(); });
    connect(ui->edNameDB, &QLineEdit::textChanged, this, [this] { edNameDBChange(); });
    connect(FLinkTypes, &QButtonGroup::idClicked, this, [this] { rgLinkTypeClick(); });
    connect(ui->cbActiv, &QCheckBox::clicked, this, [this] { cbActivClick(); });
    connect(ui->btSetFile, &QToolButton::clicked, this, [this] { btSetFileClick(); });
    connect(ui->btSetField, &QPushButton::clicked, this, [this] { btSetFieldClick(); });
    connect(ui->sbSetBasePole, &QPushButton::clicked, this, [this] { sbSetBasePoleClick(); });
    connect(ui->btExit, &QPushButton::clicked, this, [this] { accept(); });
    // No link is current yet, so this blanks and disables the details.
    ShowDetails();
}

TDBLinkSetup::~TDBLinkSetup() = default;

void TDBLinkSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

bool TDBLinkSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lbFileName && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && ui->lbFileName->isEnabled()) {
        btSetFileClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDBLinkSetup::FormActivate()
{
    if (FLinkList)
        FillGrid();
}

void TDBLinkSetup::SetCell(int row, int column, const QString& text)
{
    QTableWidget* grid = ui->sgDBList;
    // An existing item is reused; a new one is made only for an empty cell, and the table then
    // owns it.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

void TDBLinkSetup::SetRow(int row, const TDBLink& link)
{
    SetCell(row, colNumber, QString::number(row + 1));
    SetCell(row, colName, Text(link.Name()));
    SetCell(row, colFile, Text(FileNamePart(link.FileName())));
    SetCell(row, colLinkType, LinkTypeText(link.Cardinality));
    SetCell(row, colActive, ActiveText(link));
}

int TDBLinkSetup::RowOf(const TDBLink* link) const
{
    // A link's index in the list is also its grid row; -1 stands for no list or no link.
    return FLinkList && link ? FLinkList->IndexOf(link) : -1;
}

void TDBLinkSetup::FillGrid()
{
    QTableWidget* grid = ui->sgDBList;
    // Without the blocker, setting the current cell would run sgDBListClick in the middle of the
    // fill.
    const QSignalBlocker blocker(grid);
    grid->clearContents();
    const int count = FLinkList ? FLinkList->Count() : 0;
    if (count == 0) {
        // The grid keeps one empty row.
        grid->setRowCount(1);
        FCurrent = nullptr;
    } else {
        grid->setRowCount(count);
        for (int row = 0; row < count; ++row)
            SetRow(row, *FLinkList->GetLink(row));
        // A current link that has left the list is replaced by the first one before the details
        // read it.
        if (RowOf(FCurrent) < 0)
            FCurrent = FLinkList->GetLink(0);
        grid->setCurrentCell(RowOf(FCurrent), colName);
    }
    ShowDetails();
}

void TDBLinkSetup::ShowDetails()
{
    // Ends as true whatever it was on entry, so a caller that still needs it false has to set it
    // again.
    FUpdating = false;
    const bool on = FCurrent != nullptr;
    {
        const QSignalBlocker nameBlocker(ui->edNameDB);
        ui->edNameDB->setText(on ? Text(FCurrent->Name()) : QString());
    }
    ui->lbFileName->setText(on ? Text(FCurrent->FileName()) : QString());
    // A radio group without choice: the group must let go of its button.
    FLinkTypes->setExclusive(false);
    for (QAbstractButton* button : FLinkTypes->buttons())
        button->setChecked(on && FLinkTypes->id(button) == FCurrent->Cardinality);
    FLinkTypes->setExclusive(true);
    ui->cbActiv->setChecked(on && (FCurrent->LinkFlags & LINK_ACTIVE));
    for (QWidget* widget : {static_cast<QWidget*>(ui->edNameDB), static_cast<QWidget*>(ui->lbFileName),
                            static_cast<QWidget*>(ui->rgLinkType), static_cast<QWidget*>(ui->cbActiv),
                            static_cast<QWidget*>(ui->btSetField), static_cast<QWidget*>(ui->btSetFile),
                            static_cast<QWidget*>(ui->sbDBLinkDel), static_cast<QWidget*>(ui->sbDBParam)})
        widget->setEnabled(on);
    FUpdating = true;
}

void TDBLinkSetup::sbAddDBLinkClick()
{
    if (!FLinkList)
        return;
    std::unique_ptr<TObject> item = FLinkList->NewItem();
    auto* link = dynamic_cast<TDBLink*>(item.get());
    if (!link)
        return;
    link->SetName(NEW_LINK_NAME);
    link->LinkType = DB_LINK_TABLE;
    link->Cardinality = 0;
    link->LinkFlags = LINK_ACTIVE;
    link->SetModified(true);
    // The list owns the link from here on; the raw pointer taken earlier becomes the current link,
    // so FillGrid selects its row.
    FLinkList->Add(std::move(item));
    FCurrent = link;
    FillGrid();
    ui->edNameDB->setFocus();
}

void TDBLinkSetup::sgDBListClick()
{
    if (!FLinkList)
        return;
    const int row = ui->sgDBList->currentRow();
    // FillGrid keeps one blank row for an empty list, so the row is checked against the list and
    // not against the grid.
    if (row < 0 || row >= FLinkList->Count())
        return;
    FCurrent = FLinkList->GetLink(row);
    ShowDetails();
}

void TDBLinkSetup::edNameDBChange()
{
    if (!FUpdating || !FCurrent)
        return;
    FCurrent->SetName(ui->edNameDB->text().left(DB_LINK_NAME_CAPACITY).toStdString());
    FCurrent->SetModified(true);
    // Read back from the link, so the cell shows the name as stored after the cut.
    SetCell(RowOf(FCurrent), colName, Text(FCurrent->Name()));
}

void TDBLinkSetup::rgLinkTypeClick()
{
    if (!FUpdating || !FCurrent)
        return;
    const int type = FLinkTypes->checkedId();
    // checkedId gives -1 when no button is checked.
    if (type < 0 || type > 3)
        return;
    FCurrent->Cardinality = uint8_t(type);
    SetCell(RowOf(FCurrent), colLinkType, LinkTypeText(FCurrent->Cardinality));
    FCurrent->SetModified(true);
}

void TDBLinkSetup::cbActivClick()
{
    if (!FUpdating || !FCurrent)
        return;
    if (ui->cbActiv->isChecked())
        FCurrent->LinkFlags |= LINK_ACTIVE;
    else
        FCurrent->LinkFlags &= uint16_t(~LINK_ACTIVE);
    SetCell(RowOf(FCurrent), colActive, ActiveText(*FCurrent));
    FCurrent->SetModified(true);
}

void TDBLinkSetup::btSetFileClick()
{
    if (!FCurrent)
        return;
    FileDialogRequest request;
    request.Title = QString::fromUtf8("Выбор файла базы данных");
    request.Filter = QString::fromUtf8("Формат тальвиров (*.qz&)|*.qz&|Формат DBF (*.dbf)|*.dbf|"
                                       "Формат Paradox (*.db)|*.db|Все файлы (*.*)|*.*");
    request.DefaultExt = QStringLiteral("qz&");
    request.StartPath = Text(FCurrent->FileName());
    // A name without a file is accepted here; SetDataFile treats it as a new table.
    request.CreatePrompt = true;
    const std::optional<QString> chosen = ChooseFile(request, this);
    if (!chosen)
        return;
    // The folder must exist; only the file may be new.
    const QString folder = QFileInfo(*chosen).absolutePath();
    if (!QDir(folder).exists()) {
        ShowWarning(("Папка " + folder + " не найдена.").toStdString());
        return;
    }
    SetDataFile(chosen->toStdString());
}

void TDBLinkSetup::SetDataFile(const std::string& path)
{
    if (!FCurrent)
        return;
    TDBLink* link = FCurrent;
    ShowingErrors([&] {
        // Asked before the link changes its file, as the answer steers the steps below: only for a
        // new file is the set given the path and the structure editor opened.
        const bool existed = FileExists(path);
        // The set of the new file is acquired before the present one is let
        // go: a table that cannot be opened leaves the link as it was.
        link->ChangeDataFile(path);
        // A file of no known table kind leaves the link's type as it was.
        if (const uint8_t kind = TableKindOf(link->FileName()); kind != TABLE_KIND_NONE)
            link->LinkType = kind;
        TDataBaseSet* set = DataBaseSetOf(*link);
        if (!existed && set)
            set->ChangeDataFile(link->FileName());
        link->SetModified(true);
        if (link->LinkType == TABLE_KIND_OWN)
            link->TakeSetName();
        const int row = RowOf(link);
        // Row and details are brought up to date before the structure editor opens, so they
        // already show the new file behind it.
        SetCell(row, colName, Text(link->Name()));
        SetCell(row, colFile, Text(FileNamePart(link->FileName())));
        ShowDetails();
        if (!existed)
            EditStructure(true);
    });
}

void TDBLinkSetup::EditStructure(bool newTable)
{
    TDBLink* link = FCurrent;
    TDataBaseSet* set = link ? DataBaseSetOf(*link) : nullptr;
    if (!set)
        return;
    {
        // The inner block destroys the editor before the link takes the set's name.
        TDBStruct editor(this);
        editor.SetDataBaseSet(set);
        editor.NewTable = newTable;
        editor.UserLevel = UserLevel;
        editor.exec();
    }
    // The editor runs its own event loop; if another link is current when it returns, the name and
    // the row are left alone.
    if (FCurrent != link)
        return;
    // The name comes from the set here and must not return through edNameDBChange as typing.
    FUpdating = false;
    link->TakeSetName();
    {
        const QSignalBlocker blocker(ui->edNameDB);
        ui->edNameDB->setText(Text(link->Name()));
    }
    SetCell(RowOf(link), colName, Text(link->Name()));
    FUpdating = true;
}

void TDBLinkSetup::btSetFieldClick()
{
    if (!FCurrent)
        return;
    ShowingErrors([&] { EditStructure(false); });
}

void TDBLinkSetup::sbSetBasePoleClick()
{
    if (!FCurrent)
        return;
    TDataBaseSet* set = DataBaseSetOf(*FCurrent);
    if (!set)
        return;
    ShowingErrors([&] {
        set->ResetFieldNames();
        set->SaveSetFile();
    });
}

void TDBLinkSetup::sbDBLinkDelClick()
{
    if (!FCurrent || !FLinkList)
        return;
    if (!ConfirmOkCancel("Удалить " + FCurrent->Name() + "?"))
        return;
    // Read before Remove, after which the link can no longer be found in the list.
    const int row = RowOf(FCurrent);
    // Freeing the link releases its set.
    std::unique_ptr<TObject> removed = FLinkList->Remove(FCurrent);
    // Cleared before the link is freed, so FCurrent never points to a dead object.
    FCurrent = nullptr;
    removed.reset();
    // removeRow can move the current cell; unblocked, that would run sgDBListClick and make a
    // neighbouring link current.
    const QSignalBlocker blocker(ui->sgDBList);
    if (row >= 0)
        ui->sgDBList->removeRow(row);
    // No row stays selected, as no link is current.
    ui->sgDBList->setCurrentCell(-1, -1);
    // Rows below the deleted one have moved up: deleting the third of five leaves 1, 2, 4, 5,
    // which become 1 to 4.
    for (int r = 0; r < FLinkList->Count(); ++r)
        SetCell(r, colNumber, QString::number(r + 1));
}

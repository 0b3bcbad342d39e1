/*
 * Lets the user pick a database table either from the files of a folder or from the tables of a
 * database alias, and previews the pick. A row move in the alias list reaches AliasChange through
 * its data link and reloads the table list; a row move there reaches TableChange, and a new
 * current row in the file list reaches FileListChange. The last two share one preview dataset
 * through OpenPreview, so a table chosen on either page replaces the other page's preview.
 * btOkClick reads the choice from the page then showing and leaves it in the public result fields.
 */
#include "database/tree/TfmOpenBase.h"

#include "database/tree/DataSetTableModel.h"
#include "database/tree/DatabaseConnection.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbAliases.h"
#include "platform/db/SnapshotDataSet.h"
#include "platform/db/TableDataSet.h"

#include "ui_TfmOpenBase.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

QString U(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

// Caption fills the filter box and Mask goes to QDir::entryList as a wildcard; the box index is
// the row index, which ties the two together.
struct FileFilter {
    const char* Caption;
    const char* Mask;
};

// The file-type box, in its order; the file list starts with the first.
constexpr FileFilter FILE_FILTERS[] = {
    {"Файлы баз данных PARADOX", "*.db"},
    {"Файлы баз данных DBF", "*.dbf"},
    {"Файлы настроек баз данных", "*.set"},
    {"Файлы баз данных Vorlan", "*.qz&"},
    {"Все файлы (*.*)", "*"},
};

constexpr int FOLDER_ROLE = Qt::UserRole;

// The extension of a path as the file name gives it: from the last "." after
// the last separator (drive letters and both kinds of slash count), else
// none.
std::string PathExtension(const std::string& path)
{
    // Looking for separators along with the dot keeps a dot in a folder name from counting:
    // "C:/a.b/roads" stops at the last "/" and gives none, "C:/a.b/roads.db" gives ".db".
    const size_t dot = path.find_last_of(".\\/:");
    if (dot == std::string::npos || path[dot] != '.')
        return {};
    return path.substr(dot);
}

// The row texts of a table-list column of the current record; empty when
// closed or empty.
std::string CurrentText(const DataSet& data, const char* column)
{
    if (!data.Active() || data.IsEmpty())
        return {};
    const DataField* field = data.FindField(column);
    return field ? field->AsText() : std::string();
}

// The tables of a database folder with the facts of their files.
SnapshotData TableListOf(const std::string& folder)
{
    SnapshotData data;
    data.Columns = {{"NAME", FieldType::String, 64},      {"FILENAME", FieldType::String, 255},
                    {"EXTENSION", FieldType::String, 8},  {"TYPE", FieldType::String, 16},
                    {"DATE", FieldType::Date, 0},         {"TIME", FieldType::Time, 0},
                    {"SIZE", FieldType::Integer, 0},      {"VIEW", FieldType::Boolean, 0},
                    {"SYNONYM", FieldType::Boolean, 0}};
    for (const std::string& name : DatabaseTableNames(folder)) {
        // Folder and name are joined with nothing between them, so the folder has to end in a
        // separator.
        const QFileInfo info(U(folder) + U(name));
        const QDateTime written = info.lastModified();
        // Capitals let "roads.Db" match "DB" below; every other suffix is listed as DBASE.
        const QString suffix = info.suffix().toUpper();
        // The values stand in the order of data.Columns, so a change there needs the same change
        // here. SIZE is a 32-bit column: a file of 3,000,000,000 bytes is listed as 2147483647.
        data.Rows.push_back({U(name), info.absoluteFilePath(), suffix,
                             suffix == "DB" ? QString("PARADOX") : QString("DBASE"), written.date(), written.time(),
                             QVariant(int(std::min<qint64>(info.size(), INT32_MAX))), false, false});
    }
    return data;
}

// Only the named columns of the grid's dataset are shown.
void ShowOnlyColumns(QTableView& grid, const DataSetTableModel& model, std::initializer_list<const char*> names)
{
    // Everything is hidden first, so a column shown by an earlier layout does not stay; a name the
    // model lacks is skipped.
    for (int c = 0; c < model.columnCount(); ++c)
        grid.setColumnHidden(c, true);
    for (const char* name : names)
        if (const int column = model.ColumnOfField(name); column >= 0)
            grid.setColumnHidden(column, false);
}

} // namespace

bool IsBDETableFile(const std::string& path)
{
    // all_of is true for an empty range, so an empty path is turned away here together with one of
    // spaces and control characters.
    const bool blank = std::all_of(path.begin(), path.end(), [](unsigned char c) { return c <= ' '; });
    if (blank)
        return false;
    std::string extension = PathExtension(path);
    // The unsigned char parameter keeps toupper defined for bytes above 127, such as those of
    // UTF-8 Cyrillic names.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return extension == ".DB" || extension == ".DBF";
}

// Qt does not support exceptions thrown out of a slot, so the handlers that open datasets run
// inside this. Only the platform's Exception is caught; other types still pass through.
template <class F> void TfmOpenBase::Guarded(F handler)
{
    try {
        handler();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

// Members are built in the order the class declares them, so each dataset exists before the source
// that takes its pointer.
TfmOpenBase::TfmOpenBase(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfmOpenBase>()), FPreview(std::make_unique<TableDataSet>()),
      FPreviewSource(std::make_unique<DataSource>(FPreview.get())),
      FAliases(std::make_unique<SnapshotDataSet>(
          [] { return DbAliases(BdeDatabase::AliasFileName()).AliasList()->Data(); })),
      FAliasSource(std::make_unique<DataSource>(FAliases.get())), FTables(std::make_unique<SnapshotDataSet>()),
      FTableSource(std::make_unique<DataSource>(FTables.get()))
{
    ui->setupUi(this);
    setObjectName("fmOpenBase");
    FPreview->SetReadOnly(true);
    // The loader reads FTableDatabaseName when it runs, not here, which is why AliasChange sets
    // the name before it opens FTables.
    FTables->SetLoader([this] { return TableListOf(BdeDatabase::FolderOfDatabaseName(FTableDatabaseName)); });

    // The signal that refills the file list is connected further down, so the first caption
    // becoming current does not read a folder yet.
    for (const FileFilter& filter : FILE_FILTERS)
        ui->fcbFilter->addItem(QString::fromUtf8(filter.Caption));

    FPreviewModel = new DataSetTableModel(this);
    FPreviewModel->SetDataSource(FPreviewSource.get());
    BindTableView(*ui->dbgPreview, *FPreviewModel);
    FNavigator = new DataSetNavigator(ui->pnlNavigator);
    auto* navigatorLayout = new QVBoxLayout(ui->pnlNavigator);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    navigatorLayout->addWidget(FNavigator);
    FNavigator->SetDataSource(FPreviewSource.get());

    FAliasModel = new DataSetTableModel(this);
    FAliasModel->SetDataSource(FAliasSource.get());
    BindTableView(*ui->dbgAliases, *FAliasModel);
    FTableModel = new DataSetTableModel(this);
    FTableModel->SetDataSource(FTableSource.get());
    BindTableView(*ui->dbgTables, *FTableModel);

    FAliasLink = std::make_unique<DataSourceLink>();
    FAliasLink->Set(FAliasSource.get(), [this](const DataChangeNotice& notice) {
        if (notice.Reason == DataChangeReason::DataSetChanged)
            ShowOnlyColumns(*ui->dbgAliases, *FAliasModel, {"NAME", "DBTYPE"});
        // Only a move: a grid reading its rows ends with a DataSetChanged
        // that must not reopen the table list.
        if (isVisible() && FAliases->State() == DataSetState::Browse && notice.Reason == DataChangeReason::RecordMoved)
            Guarded([this] { AliasChange(); });
    });
    FTableLink = std::make_unique<DataSourceLink>();
    FTableLink->Set(FTableSource.get(), [this](const DataChangeNotice& notice) {
        if (notice.Reason == DataChangeReason::DataSetChanged)
            ShowOnlyColumns(*ui->dbgTables, *FTableModel, {"NAME"});
        ShowTableFacts();
        if (isVisible() && FTables->State() == DataSetState::Browse && notice.Reason == DataChangeReason::RecordMoved)
            Guarded([this] { TableChange(); });
    });
    FPreviewLink = std::make_unique<DataSourceLink>();
    FPreviewLink->Set(FPreviewSource.get(), [this](const DataChangeNotice&) { ShowPreviewStatus(); });

    connect(ui->sbFileSelect, &QToolButton::clicked, this, [this] { ShowPage(0); });
    connect(ui->sbAliasSelect, &QToolButton::clicked, this, [this] { ShowPage(1); });
    connect(ui->fcbFilter, &QComboBox::currentIndexChanged, this, [this] { FillFileList(); });
    connect(ui->flbFiles, &QListWidget::currentRowChanged, this, [this] {
        // ChooseFile can move the row while the form is hidden; the file is then chosen, but no
        // preview opens.
        if (isVisible())
            Guarded([this] { FileListChange(); });
    });
    connect(ui->dlbFolders, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // The path is copied out of the item first, because SetFolder clears the tree and so
        // deletes the item.
        if (item)
            SetFolder(S(item->data(0, FOLDER_ROLE).toString()));
    });
    connect(ui->btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });

    SetNewTableMode(false);
    SetFolder(S(QDir::currentPath()));
    // Opened once the links are in place, so that its notices reach them. A failure is shown as a
    // message and the form is still built.
    Guarded([this] { FAliases->Open(); });
    ShowPreviewStatus();
}

TfmOpenBase::~TfmOpenBase()
{
    // The models and the navigator are freed with the form, after the data
    // sources: they let go of them now.
    FPreviewModel->SetDataSource(nullptr);
    FAliasModel->SetDataSource(nullptr);
    FTableModel->SetDataSource(nullptr);
    FNavigator->SetDataSource(nullptr);
}

void TfmOpenBase::SetNewTableMode(bool on)
{
    FNewTableMode = on;
    ui->edNewTable->setVisible(on);
    ui->lbNewTable->setVisible(on);
}

// A showing that finds the table list open leaves it alone; one that finds it closed, for instance
// after a failed open, tries the current alias again.
void TfmOpenBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The alias list was opened while the form was hidden: the table list
    // of its current alias opens with the first showing.
    if (!FTables->Active() && FAliases->Active() && !FAliases->IsEmpty())
        Guarded([this] { AliasChange(); });
    if (FNewTableMode)
        ui->edNewTable->setFocus();
}

void TfmOpenBase::ShowPage(int page)
{
    // A number other than 1 counts as page 0 here and for both buttons, so the page and the
    // pressed button agree.
    ui->nbPages->setCurrentIndex(page == 1 ? 1 : 0);
    ui->sbFileSelect->setChecked(page != 1);
    ui->sbAliasSelect->setChecked(page == 1);
}

void TfmOpenBase::SetFolder(const std::string& folder)
{
    // A relative folder is resolved against the process's current directory once, so a later
    // change of that directory does not move the page.
    FFolder = S(QDir(U(folder)).absolutePath());
    ui->lbFolder->setText(U(FFolder));
    FillFolderTree();
    FillFileList();
}

// The file list is read again through the box's change signal, so setting the index it already has
// rereads nothing.
void TfmOpenBase::SetFilterIndex(int index)
{
    ui->fcbFilter->setCurrentIndex(index);
}

// The way down to the folder, each folder under its parent, and the
// folder's own sub-folders under it.
void TfmOpenBase::FillFolderTree()
{
    QTreeWidget& tree = *ui->dlbFolders;
    tree.clear();
    QDir dir(U(FFolder));
    // cdUp fails at the root and ends the walk, and prepending puts the root first: "/data/maps"
    // gives "/", "/data", "/data/maps".
    QStringList chain;
    do
        chain.prepend(dir.absolutePath());
    while (dir.cdUp());
    QTreeWidgetItem* parent = nullptr;
    for (const QString& path : chain) {
        // The file name of a root such as "/" is empty, so the whole path serves as its text.
        const QString name = QFileInfo(path).fileName();
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        node->setText(0, name.isEmpty() ? path : name);
        node->setData(0, FOLDER_ROLE, path);
        node->setExpanded(true);
        parent = node;
    }
    // Only one level is read; activating a sub-folder calls SetFolder, which builds the tree anew
    // for it. The chain has at least one entry, so parent is the node of FFolder and not null.
    const QDir current(U(FFolder));
    for (const QString& sub : current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* node = new QTreeWidgetItem(parent);
        node->setText(0, sub);
        node->setData(0, FOLDER_ROLE, current.absoluteFilePath(sub));
    }
    tree.setCurrentItem(parent);
}

void TfmOpenBase::FillFileList()
{
    // A box without a selection reports -1, which would index before the array; the first filter
    // is used instead.
    const int index = std::max(ui->fcbFilter->currentIndex(), 0);
    const QDir dir(U(FFolder));
    const QStringList files =
        dir.entryList({QString::fromUtf8(FILE_FILTERS[index].Mask)}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Refilling can change the current row, which would run FileListChange on a half-built list.
    // With the signal blocked, an open preview stays until a file is chosen.
    const QSignalBlocker blocker(ui->flbFiles);
    ui->flbFiles->clear();
    ui->flbFiles->addItems(files);
}

std::string TfmOpenBase::ChosenFile() const
{
    const QListWidgetItem* item = ui->flbFiles->currentItem();
    return item ? S(QDir(U(FFolder)).absoluteFilePath(item->text())) : std::string();
}

bool TfmOpenBase::ChooseFile(const std::string& name)
{
    const QList<QListWidgetItem*> found = ui->flbFiles->findItems(U(name), Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    // Making the item current emits the row signal that opens the preview on a visible form; a row
    // that is already current emits nothing.
    ui->flbFiles->setCurrentItem(found.front());
    return true;
}

void TfmOpenBase::FileListChange()
{
    const std::string path = ChosenFile();
    // The path is empty when no row is current. That case and files of other kinds stop here and
    // leave the earlier preview open.
    if (!IsBDETableFile(path))
        return;
    FPreview->Close();
    // The path is absolute, so OpenPreview takes it as the file itself and looks up no database.
    // If it throws, the name box keeps its old text.
    OpenPreview(FFolder, path);
    ui->edNewTable->setText(U(path));
}

void TfmOpenBase::AliasChange()
{
    // Both are closed before the name changes because their rows belong to the former alias; if
    // opening then fails, none of its tables remain on show.
    FTables->Close();
    FPreview->Close();
    FTableDatabaseName = CurrentText(*FAliases, "NAME");
    ui->lbAliasPath->setText(U(CurrentText(*FAliases, "PHYNAME")));
    if (FTableDatabaseName.empty())
        return;
    FTables->Open();
}

void TfmOpenBase::TableChange()
{
    // Closed before the new table is tried, so a table that cannot be opened does not leave the
    // preceding one in the preview.
    FPreview->Close();
    const std::string table = CurrentText(*FTables, "NAME");
    if (table.empty())
        return;
    OpenPreview(CurrentText(*FAliases, "NAME"), table);
    ui->edNewTable->setText(U(table));
}

// A table name with a folder in it is that file; a bare name is looked up
// in the database's folder.
void TfmOpenBase::OpenPreview(const std::string& databaseName, const std::string& tableName)
{
    std::string file = tableName;
    if (tableName.find_first_of("/\\") == std::string::npos) {
        const std::string folder = BdeDatabase::FolderOfDatabaseName(databaseName);
        file = DatabaseTableFile(folder, tableName);
        // Thrown rather than returned: both callers run under Guarded, which shows the message,
        // and the rest of the caller is skipped.
        if (file.empty())
            throw ETableError("Таблица " + tableName + " не найдена в базе данных " + databaseName,
                              folder + tableName);
    }
    // Both callers have closed FPreview by now, so the name is set on a closed dataset.
    FPreview->SetTableName(file);
    FPreview->Open();
}

void TfmOpenBase::ShowTableFacts()
{
    // Without a current row CurrentText gives empty strings, which blanks all the boxes.
    const DataSet& tables = *FTables;
    ui->edFileName->setText(U(CurrentText(tables, "FILENAME")));
    ui->edDate->setText(U(CurrentText(tables, "DATE")));
    ui->edTime->setText(U(CurrentText(tables, "TIME")));
    ui->edSize->setText(U(CurrentText(tables, "SIZE")));
    ui->edType->setText(U(CurrentText(tables, "TYPE")));
    ui->edView->setText(U(CurrentText(tables, "VIEW")));
    ui->edSynonym->setText(U(CurrentText(tables, "SYNONYM")));
}

void TfmOpenBase::ShowPreviewStatus()
{
    // An open preview at RecNo 3 with a RecordCount of 20 shows "3 / 20"; a closed one clears both
    // labels.
    const bool open = FPreview->Active();
    ui->lbStatus1->setText(open ? U(FPreview->TableName()) : QString());
    ui->lbStatus2->setText(open ? QString("%1 / %2").arg(FPreview->RecNo()).arg(FPreview->RecordCount())
                                : QString());
}

void TfmOpenBase::btOkClick()
{
    // Cleared first, so results of an earlier showing do not survive. The dialog is accepted even
    // when no table is chosen, so the caller has to test for an empty OpenTableName.
    OpenDatabaseName.clear();
    OpenTableName.clear();
    OpenType = ui->nbPages->currentIndex();
    if (OpenType == 0) {
        const std::string path = ChosenFile();
        // The file page returns a full path with its folder as the database name; the alias page
        // returns the two names from its lists.
        if (IsBDETableFile(path)) {
            OpenDatabaseName = FFolder;
            OpenTableName = path;
        }
    } else {
        OpenDatabaseName = CurrentText(*FAliases, "NAME");
        OpenTableName = CurrentText(*FTables, "NAME");
    }
    accept();
}

#include "app/dialogs/TFormMapOpen.h"

#include "platform/core/CodePage.h"
#include "platform/core/UiHooks.h"

#include "ui_TFormMapOpen.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <dirent.h>

namespace {

// The name label holds a blank and the map name, at most 31 characters.
constexpr size_t NAME_LABEL_CHARS = 31;
const QString PARENT_ENTRY = QStringLiteral("..");

// "*.map" as the system's folders match it: without regard to letter case.
bool IsMapFileName(const std::string& name)
{
    return name.size() >= 4 && AnsiSameText(name.substr(name.size() - 4), ".map");
}

std::string WithSeparator(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

} // namespace

TFormMapOpen::TFormMapOpen(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TFormMapOpen>())
{
    FUi->setupUi(this);
    lbMapName = FUi->lbMapName;
    sgMap = FUi->sgMap;
    meMap = FUi->meMap;
    dlbSelectPath = FUi->dlbSelectPath;
    lbDir = FUi->lbDir;
    DriveComboBox1 = FUi->DriveComboBox1;
    btOk = FUi->btOk;
    btCancel = FUi->btCancel;
    btHelp = FUi->btHelp;

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);

    connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
    // The grid's click follows the current row, from the mouse or the keys.
    connect(sgMap, &QTableWidget::currentCellChanged, this, [this] { sgMapClick(); });
    connect(sgMap, &QTableWidget::cellDoubleClicked, this, [this] { sgMapDblClick(); });
    connect(dlbSelectPath, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { FolderEntryChosen(item->text()); });
    for (const QFileInfo& drive : QDir::drives())
        DriveComboBox1->addItem(drive.absolutePath());
    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int index) { SetFolder(DriveComboBox1->itemText(index).toStdString()); });

    // Fixed size as laid out in the form; the grid's columns are measured
    // against the grid's laid-out width.
    setFixedSize(size());
    layout()->activate();
    FormCreate();
    FFolder = QDir::currentPath().toStdString();
    FillFolderList();
}

TFormMapOpen::~TFormMapOpen()
{
    FormDestroy();
}

void TFormMapOpen::FormCreate()
{
    int w = sgMap->fontMetrics().horizontalAdvance(QLatin1Char('W'));
    sgMap->setColumnWidth(0, 3 * w);
    sgMap->setColumnWidth(1, std::max(w, sgMap->width() - 25 * w - 5));
    sgMap->setColumnWidth(2, 12 * w);
    sgMap->setColumnWidth(3, 10 * w);
    sgMap->verticalHeader()->setDefaultSectionSize(20);
    sgMap->setRowCount(0);
    FMaps.clear();
    FCurrent = nullptr;
}

void TFormMapOpen::FormDestroy()
{
    FCurrent = nullptr;
    FMaps.clear();
}

void TFormMapOpen::FormActivate()
{
    Rescan();
}

void TFormMapOpen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a window manager the dialog may never be told it became
    // active, so the first showing counts as an activation.
    FormActivate();
}

void TFormMapOpen::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormMapOpen::SetFolder(const std::string& folder)
{
    QDir dir(QString::fromStdString(folder));
    if (!dir.exists())
        return;
    FFolder = dir.absolutePath().toStdString();
    FillFolderList();
    dlbSelectPathChange();
}

void TFormMapOpen::FillFolderList()
{
    dlbSelectPath->clear();
    QDir dir(QString::fromStdString(FFolder));
    if (!dir.isRoot())
        dlbSelectPath->addItem(PARENT_ENTRY);
    dlbSelectPath->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name));
    lbDir->setText(QString::fromStdString(FFolder));
    lbDir->setToolTip(lbDir->text());
}

void TFormMapOpen::FolderEntryChosen(const QString& entry)
{
    QDir dir(QString::fromStdString(FFolder));
    if (entry == PARENT_ENTRY ? dir.cdUp() : dir.cd(entry))
        SetFolder(dir.absolutePath().toStdString());
}

void TFormMapOpen::dlbSelectPathChange()
{
    QDir::setCurrent(QString::fromStdString(FFolder));
    Rescan();
}

void TFormMapOpen::ClearList()
{
    FCurrent = nullptr;
    FMaps.clear();
    ShowCurrent();
}

void TFormMapOpen::ScanFolder()
{
    // Directory order, as the file system returns the entries; a file that
    // cannot be read as a map (no access, a folder, too short, another list
    // code) is left out without a message.
    DIR* dir = ::opendir(FFolder.c_str());
    if (!dir)
        return;
    std::string folder = WithSeparator(FFolder);
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (!IsMapFileName(name))
            continue;
        auto record = std::make_unique<TMapParam>();
        try {
            record->ReadHeader(name, folder);
        } catch (const std::exception&) {
            continue;
        }
        FMaps.push_back(std::move(record));
    }
    ::closedir(dir);
}

void TFormMapOpen::Rescan()
{
    ClearList();
    ScanFolder();
    sgMap->setEnabled(false);
    sgMap->setRowCount(int(FMaps.size()));
    for (int row = 0; row < int(FMaps.size()); ++row) {
        const TMapParam& map = *FMaps[size_t(row)];
        const QString cells[4] = {QString::number(row + 1), QString::fromStdString(map.MapName),
                                  QString::fromStdString(map.FileName),
                                  QString::fromStdString(AccessLevelText(map.AccessLevel))};
        for (int column = 0; column < 4; ++column)
            sgMap->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    if (!FMaps.empty()) {
        sgMap->setCurrentCell(0, 0);
        sgMap->setEnabled(true);
        sgMapClick();
    }
    sgMap->viewport()->update();
}

void TFormMapOpen::sgMapClick()
{
    // Rows count from 1 after the header row.
    int row = sgMap->currentRow() + 1;
    if (row >= 1 && int(FMaps.size()) >= row) {
        FCurrent = FMaps[size_t(row - 1)].get();
        ShowCurrent();
    }
}

void TFormMapOpen::ShowCurrent()
{
    meMap->clear();
    lbMapName->clear();
    if (!FCurrent)
        return;
    QStringList lines;
    for (int i = 0; i < FCurrent->Description.Count(); ++i)
        lines << QString::fromStdString(FCurrent->Description[i]);
    meMap->setPlainText(lines.join(QLatin1Char('\n')));
    lbMapName->setText(QString::fromStdString(Utf8Left(" " + FCurrent->MapName, NAME_LABEL_CHARS)));
}

void TFormMapOpen::sgMapDblClick()
{
    btOkClick();
}

void TFormMapOpen::btOkClick()
{
    if (!FCurrent) {
        ShowWarning("Не выбрана ни одна карта!");
        return;
    }
    // The whole path: a cut one would name a file that does not exist.
    FChosenPath = WithSeparator(FFolder) + FCurrent->FileName;
    accept();
}

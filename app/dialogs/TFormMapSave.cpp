/*
 * Lets the user choose where and under which names a map is saved. SetMap fills the fields from a
 * map, the folder and file lists help to pick a name, and GetFileName turns the typed name into a
 * full path. OK checks the name, asks before another file is replaced, and copies name and
 * description into the map. It writes no file itself. The map is only borrowed and is let go on a
 * successful OK, while the file name field keeps its text.
 */
#include "app/dialogs/TFormMapSave.h"

#include "app/dialogs/MemoLines.h"
#include "app/dialogs/TMapProperty.h"
#include "mapmodel/map/TMap.h"
#include "platform/core/CodePage.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"

#include "ui_TFormMapSave.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <system_error>

namespace {

constexpr size_t FILE_NAME_CHARS = 128;
constexpr size_t MAP_NAME_CHARS = 60;
// Pairs of label and mask separated by "|"; the constructor splits them into two filter entries.
const char* const MAP_FILTER = "Файлы карты (*.map)|*.map|Все файлы (*.*)|*.*";
const QString PARENT_ENTRY = QStringLiteral("..");

bool HasSeparator(const std::string& name)
{
    for (char c : name) {
        if (IsSeparator(c))
            return true;
    }
    return false;
}

// Both name the same file: the same path, or one file reached two ways.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    // With an error code the comparison does not throw. If a file is missing it yields false, and
    // the paths are compared as text: "/m/a/../b.map" equals "/m/b.map".
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

// The file meant by `path`: itself when it exists, else an existing file of
// the same folder and name whose extension differs only in letter case
// ("Kvartal.MAP" for "Kvartal.map"), as the stored names treat them.
std::string ExistingByExtensionCase(const std::string& path)
{
    if (FileExists(path))
        return path;
    const std::string folder = FolderPart(path);
    const std::string base = WithoutExtension(FileNamePart(path));
    const std::string extension = ExtensionPart(path);
    QDir dir(QString::fromStdString(folder.empty() ? std::string(".") : folder));
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const std::string name = entry.toStdString();
        // The base name must match exactly; only the extension is compared without regard to case.
        if (WithoutExtension(name) == base && AnsiSameText(ExtensionPart(name), extension))
            return folder + name;
    }
    // Nothing matched, so the path is returned as given and names a new file.
    return path;
}

} // namespace

TFormMapSave::TFormMapSave(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::TFormMapSave>())
{
    FUi->setupUi(this);
    edFileName = FUi->edFileName;
    lbDir = FUi->lbDir;
    FileListBox1 = FUi->FileListBox1;
    DirectoryListBox1 = FUi->DirectoryListBox1;
    DriveComboBox1 = FUi->DriveComboBox1;
    FilterComboBox1 = FUi->FilterComboBox1;
    edMapName = FUi->edMapName;
    meMapPrim = FUi->meMapPrim;
    btMapProperty = FUi->btMapProperty;
    btOk = FUi->btOk;
    BitBtn3 = FUi->BitBtn3;
    BitBtn4 = FUi->BitBtn4;

    QStringList filter = QString::fromUtf8(MAP_FILTER).split(QLatin1Char('|'));
    // Steps over label and mask together; the bound drops a label that has no mask.
    for (int i = 0; i + 1 < filter.size(); i += 2)
        FilterComboBox1->addItem(filter[i], filter[i + 1]);
    for (const QFileInfo& drive : QDir::drives())
        DriveComboBox1->addItem(drive.absolutePath());

    connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { reject(); });
    // Help has no action.
    connect(btMapProperty, &QPushButton::clicked, this, [this] { btMapPropertyClick(); });
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this, [this] { FileListBox1Change(); });
    connect(DirectoryListBox1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { FolderEntryChosen(item->text()); });
    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int index) { SetFolder(DriveComboBox1->itemText(index).toStdString()); });
    connect(FilterComboBox1, &QComboBox::activated, this, [this](int index) { FilterChosen(index); });

    setFixedSize(size());
    // A map without a file name is saved in the current folder.
    SetFolder(CurrentFolder());
    FormCreate();
}

TFormMapSave::~TFormMapSave() = default;

void TFormMapSave::FormCreate()
{
    SetMap(nullptr);
}

void TFormMapSave::SetMap(TMap* map)
{
    // Not owned. With null the fields are disabled but keep their texts, so GetFileName still
    // gives the chosen path after btOkClick has let the map go.
    FMap = map;
    edFileName->setEnabled(map != nullptr);
    edMapName->setEnabled(map != nullptr);
    meMapPrim->setEnabled(map != nullptr);
    if (map) {
        SetFileName(map->FileName());
        ShowMapTexts();
    }
}

void TFormMapSave::SetFileName(const std::string& fullName)
{
    // A map not yet saved has no name; the folder shown before stays.
    if (Trim(fullName).empty()) {
        edFileName->clear();
        return;
    }
    // The field shows the name without extension, and GetFileName adds ".map" again:
    // "/maps/Kvartal.map" is shown as "Kvartal".
    edFileName->setText(QString::fromStdString(WithoutExtension(FileNamePart(fullName))));
    std::string folder = FolderPart(fullName);
    if (!folder.empty())
        SetFolder(folder);
}

void TFormMapSave::ShowMapTexts()
{
    if (!FMap) {
        edMapName->clear();
        meMapPrim->clear();
        return;
    }
    edMapName->setText(QString::fromStdString(FMap->Name()));
    ShowMemoLines(*meMapPrim, FMap->Description());
}

void TFormMapSave::SetFolder(const std::string& folder)
{
    QDir dir(QString::fromStdString(ResolveStoredPath(folder, CurrentFolder())));
    // A folder that does not exist leaves the current one and both lists as they were.
    if (!dir.exists())
        return;
    // Stored as an absolute path, so later changes of the program's current folder do not move it.
    FFolder = dir.absolutePath().toStdString();
    FillFolderList();
    FillFileList();
}

void TFormMapSave::FillFolderList()
{
    DirectoryListBox1->clear();
    QDir dir(QString::fromStdString(FFolder));
    // The root has no parent to go up to.
    if (!dir.isRoot())
        DirectoryListBox1->addItem(PARENT_ENTRY);
    DirectoryListBox1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name));
    lbDir->setText(QString::fromStdString(FFolder));
    lbDir->setToolTip(lbDir->text());
}

void TFormMapSave::FillFileList()
{
    FileListBox1->clear();
    QDir dir(QString::fromStdString(FFolder));
    // The folders of this system match masks without regard to letter case,
    // as the stored names do.
    dir.setNameFilters(FMask.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    FileListBox1->addItems(dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
}

void TFormMapSave::FolderEntryChosen(const QString& entry)
{
    QDir dir(QString::fromStdString(FFolder));
    // Both calls report whether the move worked; an entry that cannot be entered is ignored.
    if (entry == PARENT_ENTRY ? dir.cdUp() : dir.cd(entry))
        SetFolder(dir.absolutePath().toStdString());
}

void TFormMapSave::FilterChosen(int index)
{
    QString mask = FilterComboBox1->itemData(index).toString();
    // "*.*" means every file, also those without an extension.
    FMask = mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask;
    // Only the files depend on the mask, so the folder list is left alone.
    FillFileList();
}

void TFormMapSave::FileListBox1Change()
{
    const QList<QListWidgetItem*> selected = FileListBox1->selectedItems();
    // Refilling the list can clear the selection; the typed name must survive that.
    if (selected.isEmpty())
        return;
    const QString name = selected.front()->text();
    if (name.isEmpty() || name.contains(QLatin1Char('*')))
        return;
    // Only the exact ".map" is dropped: "Kvartal.MAP" stays as it stands.
    if (name.endsWith(QStringLiteral(".map")) && name.size() > 4)
        edFileName->setText(name.left(name.size() - 4));
    else
        edFileName->setText(name);
}

std::string TFormMapSave::GetFileName() const
{
    // An empty field would come out as ".map", which is why btOkClick refuses empty names before
    // it calls this.
    std::string name = Trim(edFileName->text().toStdString());
    if (ExtensionPart(name).empty())
        name += ".map";
    if (!name.empty() && IsSeparator(name.front())) {
        // A full name typed by the user stands for itself.
        for (char& c : name) {
            // Both separators are accepted in a typed full name, but the file system here knows
            // only "/".
            if (c == '\\')
                c = '/';
        }
        return name;
    }
    // Sub-folders are matched as stored names are; of the file itself only
    // the extension's case is, so that "kvartal" never means "Kvartal.MAP".
    const std::string base = IncludeTrailingSeparator(FFolder);
    // A typed sub-folder is taken relative to the shown folder: with "/maps" shown, "old/Kvartal"
    // means "Kvartal.map" in the folder "old" below it.
    const std::string subFolder = FolderPart(name);
    const std::string folder = subFolder.empty() ? base : IncludeTrailingSeparator(ResolveStoredPath(subFolder, base));
    return ExistingByExtensionCase(folder + FileNamePart(name));
}

void TFormMapSave::btMapPropertyClick()
{
    if (!FMap)
        return;
    // The typed texts go into the map first, so the property dialog starts from them and not from
    // older values. They stay in the map even if this dialog is cancelled later.
    FMap->SetName(Utf8Left(edMapName->text().toStdString(), MAP_NAME_CHARS));
    TakeMemoLines(*meMapPrim, FMap->Description());
    {
        // The block ends the property dialog before the fields are read back from the map.
        TMapProperty dialog(this);
        dialog.SetMap(FMap);
        dialog.exec();
    }
    ShowMapTexts();
}

void TFormMapSave::btOkClick()
{
    // With no map there is nothing to check or store.
    if (!FMap) {
        accept();
        return;
    }
    // Cut first, then trimmed, so a blank left at the cut does not stay at the end.
    const std::string name = Trim(Utf8Left(edFileName->text().toStdString(), FILE_NAME_CHARS));
    // Saving would otherwise write a file called ".map".
    if (name.empty()) {
        ShowWarning("Задайте имя файла карты.");
        edFileName->setFocus();
        return;
    }
    // Kept because the field is rewritten below; a refused replacement gives the user back the
    // original input.
    const QString typed = edFileName->text();
    // A name with a folder in it stays as typed; GetFileName adds ".map".
    if (HasSeparator(name))
        edFileName->setText(QString::fromStdString(name));
    else
        SetFileName(IncludeTrailingSeparator(FFolder) + (name.find('.') == std::string::npos ? name + ".map" : name));

    // Worked out from the rewritten field, so the question below names the same file that
    // GetFileName returns to the caller.
    const std::string target = GetFileName();
    // Saving a map over its own file needs no question, even when the path is spelled differently.
    // The question is asked only for an existing file that is not the map's own.
    if (FileExists(target) && !SameFile(target, FMap->FileName()) &&
        AskQuestion("Файл " + target + " уже существует. Заменить?", DialogButtons::OkCancel, MessageKind::Warning) !=
            DialogResult::Ok) {
        edFileName->setText(typed);
        return;
    }

    // The map is changed only once the target is settled, so a refused replacement leaves its name
    // and description untouched.
    FMap->SetName(Utf8Left(edMapName->text().toStdString(), MAP_NAME_CHARS));
    TakeMemoLines(*meMapPrim, FMap->Description());
    // Must follow the two copies above, which still need the map.
    SetMap(nullptr);
    accept();
}

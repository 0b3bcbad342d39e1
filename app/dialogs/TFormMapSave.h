#pragma once
// The map save dialog "Сохранить карту": chooses the folder and the file
// name under which a map is saved, and lets the user edit the map's name and
// description lines on the way; "Параметры..." opens the map properties.
// It only chooses: the caller saves the map under GetFileName() after OK.
//
// Made by its caller for one use: SetMap, show modally, GetFileName.

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TFormMapSave;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TMap;

class TFormMapSave : public QDialog {
public:
    explicit TFormMapSave(QWidget* parent = nullptr);
    ~TFormMapSave() override;

    // Remembers the map (not owned). With a map the file name, folder, name
    // and description fields show it; none disables those fields.
    void SetMap(TMap* map);
    TMap* Map() const { return FMap; }
    // Blank after trimming: clears the name field. Otherwise the name field
    // gets the file's name without folder and extension and the folder list
    // moves to the file's folder (when that folder exists).
    void SetFileName(const std::string& fullName);
    // The map's name and description lines into their fields; cleared
    // without a map.
    void ShowMapTexts();
    // The name field after the folder, ".map" appended when it has no
    // extension. A relative name holding a separator ("sub\plan") is taken
    // relative to the folder. An existing file whose name differs only in
    // letter case is the file meant, as the stored names treat it.
    std::string GetFileName() const;

    // The folder the folder list shows, without a trailing separator.
    const std::string& Folder() const { return FFolder; }
    void SetFolder(const std::string& folder);
    // The file list's mask, as the filter list chose it ("*.map" at first).
    const QString& FileMask() const { return FMask; }

    // Event handlers.
    void FormCreate();
    void FileListBox1Change();
    void btMapPropertyClick();
    void btOkClick();

    QLineEdit* edFileName = nullptr;
    QLabel* lbDir = nullptr;
    QListWidget* FileListBox1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QComboBox* FilterComboBox1 = nullptr;
    QLineEdit* edMapName = nullptr;
    QPlainTextEdit* meMapPrim = nullptr;
    QPushButton* btMapProperty = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;

private:
    void FillFolderList();
    void FillFileList();
    void FolderEntryChosen(const QString& entry);
    void FilterChosen(int index);

    std::unique_ptr<Ui::TFormMapSave> FUi;
    TMap* FMap = nullptr;
    std::string FFolder;
    QString FMask = QStringLiteral("*.map");
};

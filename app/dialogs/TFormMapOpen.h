#pragma once
// The map open dialog ("Открыть карту"): lists the maps of a folder by what
// they call themselves, read from the header of every "*.map" file there,
// and hands the full path of the chosen file back to its caller. It only
// chooses: opening the map is the caller's job.
//
// Made by its caller for one choice: the caller may set the folder, shows
// it modally and on OK takes ChosenPath(). Choosing a folder in the dialog
// also makes it the program's current folder, which stays so afterwards.

#include "app/dialogs/TMapParam.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TFormMapOpen;
}
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TFormMapOpen : public QDialog {
public:
    explicit TFormMapOpen(QWidget* parent = nullptr);
    ~TFormMapOpen() override;

    // The folder the folder list shows (and that is scanned); setting it is
    // a change of folder in the list.
    std::string Folder() const { return FFolder; }
    void SetFolder(const std::string& folder);
    // The full path of the chosen file, set by OK.
    const std::string& ChosenPath() const { return FChosenPath; }

    // The listed maps in list order, and the current one (none: null).
    const std::vector<std::unique_ptr<TMapParam>>& Maps() const { return FMaps; }
    const TMapParam* CurrentMap() const { return FCurrent; }

    // Event handlers.
    void FormCreate();
    void FormDestroy();
    void FormActivate();
    void dlbSelectPathChange();
    void sgMapClick();
    void sgMapDblClick();
    void btOkClick();

    void ClearList();
    void ScanFolder();
    void Rescan();
    void ShowCurrent();

    // Controls, owned by the dialog through Qt parenting.
    QLabel* lbMapName = nullptr;
    QTableWidget* sgMap = nullptr;
    QPlainTextEdit* meMap = nullptr;
    QListWidget* dlbSelectPath = nullptr;
    QLabel* lbDir = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Fills the folder list with the parent entry and the sub-folders of
    // FFolder, and the label with the folder.
    void FillFolderList();
    // A double click on an entry of the folder list moves into it.
    void FolderEntryChosen(const QString& entry);

    std::unique_ptr<Ui::TFormMapOpen> FUi;
    std::vector<std::unique_ptr<TMapParam>> FMaps;
    // Names an item of FMaps, or null.
    const TMapParam* FCurrent = nullptr;
    std::string FFolder;
    std::string FChosenPath;
};

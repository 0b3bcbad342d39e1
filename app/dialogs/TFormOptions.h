#pragma once
// The program settings dialog ("Настройка параметров"): edits the program's
// settings object field by field and the registry of open style files. The
// settings change only on OK, which also writes the ini file at once; the
// style-file list is different: adding, deleting, moving and loading another
// list act on the registry immediately, OK or not, and only OK writes the
// registry to the list file.
//
// Made by the "Программа..." action for one use and shown modally. The
// settings object (Globals().Cfg) must exist while the dialog does.

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TFormOptions;
}
class FileNameEdit;
class FolderEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TVorlanCfg;

class TFormOptions : public QDialog {
public:
    explicit TFormOptions(QWidget* parent = nullptr);
    ~TFormOptions() override;

    // Event handlers.
    void FormCreate();
    // Fills every control from the settings and the style-file registry.
    void FormActivate();
    void btOkClick();
    void sbPathUserClick();
    void sbPaletteClick();
    void sbFileStyleClick();
    void sbDefaultMapStylesClick();
    void btAddStyleClick();
    void btDelLrClick();
    void btUpLrClick();
    void btDownLrClick();
    void fneStyleListAfterDialog();
    void btAutoRangeClick();
    void rgOnStartClick();

    // The start choice and the cache mode as item indexes (-1: none).
    int OnStartIndex() const;
    void SetOnStartIndex(int index);
    int ChasheIndex() const;
    void SetChasheIndex(int index);
    // The colour of the selection outline (0x00BBGGRR); a colour outside the
    // combo's list is added to it.
    uint32_t SelColor() const;
    void SetSelColor(uint32_t color);

    // Whether the logged-on user may repoint the users file: only a holder
    // of the right "Администрировать".
    static bool MayChangeUsersFile();

    // Controls, owned by the dialog through Qt parenting.
    QTabWidget* pcSetup = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    // "Общие".
    QLineEdit* edPathUser = nullptr;
    QToolButton* sbPathUser = nullptr;
    QLineEdit* edPalette = nullptr;
    QToolButton* sbPalette = nullptr;
    QWidget* rgOnStart = nullptr;
    QButtonGroup* rgOnStartButtons = nullptr;
    FileNameEdit* feDefaultMap = nullptr;
    FolderEdit* deStartMapPath = nullptr;
    QCheckBox* cbEndPointView = nullptr;
    QLabel* lbEndPointView = nullptr;
    FolderEdit* deSetmapPath = nullptr;
    FileNameEdit* feDateFile = nullptr;
    FileNameEdit* feFileNews = nullptr;
    QCheckBox* cbNetWork = nullptr;
    QCheckBox* cbTransColor = nullptr;
    QCheckBox* cbxTimeTested = nullptr;
    QWidget* rgChashe = nullptr;
    QButtonGroup* rgChasheButtons = nullptr;
    QCheckBox* cbUseBmp = nullptr;
    QCheckBox* cbUseBDE = nullptr;
    QCheckBox* cbxMapBackup = nullptr;
    QLabel* lbMapBackup = nullptr;
    QCheckBox* cbxRastrCache = nullptr;
    QCheckBox* cbxOneInstance = nullptr;
    QCheckBox* cbxSquareFromGA = nullptr;
    // "Отрисовка карты".
    QRadioButton* rbDrawSingle = nullptr;
    QRadioButton* rbDrawMulti = nullptr;
    QComboBox* cbxDrawCount = nullptr;
    QSpinBox* seLineDrawCount = nullptr;
    QSpinBox* seTextDrawCount = nullptr;
    QSpinBox* seSymDrawCount = nullptr;
    QSpinBox* seGeopointDrawCount = nullptr;
    QSpinBox* seDBDrawCount = nullptr;
    QPushButton* btAutoRange = nullptr;
    QCheckBox* cbxPrintRastrFlip = nullptr;
    // "Редактор и выделение".
    QDoubleSpinBox* seSelWidth = nullptr;
    QComboBox* ccbSelColor = nullptr;
    QCheckBox* cbxFindInLayerReverse = nullptr;
    QCheckBox* cbxLineToSymbol = nullptr;
    FolderEdit* deDefaultLayerPath = nullptr;
    QCheckBox* cbxLinkLines = nullptr;
    QCheckBox* cbxAfterLinkOnEdit = nullptr;
    // "Файлы стилей".
    FileNameEdit* fneStyleList = nullptr;
    QListWidget* lbxStyleFiles = nullptr;
    QPushButton* btAddStyle = nullptr;
    QPushButton* btDelLr = nullptr;
    QPushButton* btUpLr = nullptr;
    QPushButton* btDownLr = nullptr;
    QLineEdit* edStyles = nullptr;
    QToolButton* sbFileStyle = nullptr;
    QLineEdit* edDefaultMapStyles = nullptr;
    QToolButton* sbDefaultMapStyles = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TVorlanCfg& Cfg() const;
    // Refills the list box from the registry and selects the line (none
    // when outside the list).
    void FillStyleFiles(int selected);
    // The file button of a plain edit: the open dialog starts at the edit's
    // text and a chosen file goes into the edit.
    void ChooseIntoEdit(QLineEdit* edit, const QString& title, const QString& defaultExt, const QString& filter,
                        bool mustExist);
    // The OK steps; errors pass on to btOkClick.
    void StoreSettings();

    std::unique_ptr<Ui::TFormOptions> FUi;
    bool FPlaced = false;
};

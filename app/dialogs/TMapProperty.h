#pragma once
// The map properties dialog "Параметры карты": the map's name, description
// lines, start view, access level, file format, style file, password
// protection and address-search settings. Every edit goes into a working
// copy of the map's properties; the real map takes them only on a
// successful OK, and Cancel leaves it as it was.
//
// The caller creates the dialog, calls SetMap, shows it modally and frees
// it. The map's password is held only by the map (as a verifier): the
// dialog never keeps or shows one.

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TMapProperty;
}
class FileNameEdit;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TMap;

class TMapProperty : public QDialog {
public:
    explicit TMapProperty(QWidget* parent = nullptr);
    ~TMapProperty() override;

    // Remembers the real map (not owned) and copies its properties into the
    // working copy. Called before the dialog is shown.
    void SetMap(TMap* map);
    TMap* Map() const { return FMap; }
    // The working copy the fields edit; freed with the dialog.
    TMap& WorkingCopy() const { return *FWork; }
    bool MayClose() const { return FMayClose; }
    // Only a logged-on user of level 2 or more sets a map's access level.
    static bool MayChangeAccessLevel();

    // Fills every field from the working copy; run on every activation.
    void ShowValues();
    // The two password dialogs; each returns whether the user confirmed it.
    bool AskNewPassword();
    bool ChangePassword();

    // Event handlers.
    void FormCreate();
    void FormDestroy();
    void FormActivate();
    bool FormCloseQuery();
    void edMapNameChange();
    void meMapPrimChange();
    void edKoordXChange();
    void edKoordYChange();
    void edScaleChange();
    void rgMapAccesClick(int index);
    void cbxNewFormatClick();
    void cdMapPassClick();
    void btChangePassClick();
    void btAdressClick();
    void btOkClick();
    void BitBtn2Click();

    QLineEdit* edMapName = nullptr;
    QPlainTextEdit* meMapPrim = nullptr;
    QLineEdit* edKoordX = nullptr;
    QLineEdit* edKoordY = nullptr;
    QLineEdit* edScale = nullptr;
    QCheckBox* cbxNewFormat = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QGroupBox* rgMapAcces = nullptr;
    // The items of rgMapAcces, their ids the item indexes.
    QButtonGroup* rgMapAccesItems = nullptr;
    FileNameEdit* feFileStyle = nullptr;
    QCheckBox* cdMapPass = nullptr;
    QPushButton* btChangePass = nullptr;
    QPushButton* btAdress = nullptr;
    QTableWidget* sgMapUser = nullptr;
    QPushButton* btAddUser = nullptr;
    QPushButton* btDelUser = nullptr;
    QPushButton* btUserAccess = nullptr;

    // Cancel from any path (the Cancel button, Escape).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A number field's change: a real stores it, anything else shows the
    // stored value again.
    void NumberChanged(QLineEdit& field, double& value);
    // Column widths of the users grid, measured against its laid-out width.
    void SizeUserColumns();
    // The masked entry of the current map password; false on Cancel.
    bool AskCurrentPassword(std::string& password);

    std::unique_ptr<Ui::TMapProperty> FUi;
    TMap* FMap = nullptr;
    std::unique_ptr<TMap> FWork;
    bool FChangesLive = false;
    bool FMayClose = true;
    // Set when a password dialog stored a new password in the working copy.
    bool FPasswordStored = false;
};

#pragma once
// "Название объекта": the number and name of a coordinate object before it
// is printed, typed or taken from two fields of the object's linked table
// record. The print creates the dialog for each use, sets GeoObj and
// DataBaseSet and shows it modally; OK writes the texts into the object and
// remembers them program-wide, and the two field names are settings saved
// with the program's settings.

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDataBaseSet;
class TGeoObj;

// Program-wide: the number and name confirmed last, offered for an object
// that has none.
std::string& LastObjNumber();
std::string& LastObjName();

// How the dialog reaches the program's settings (MapEdit/KrdField1 and
// KrdField2, and saving the settings file); the program binds them at
// start-up. Unbound, the names read as empty and nothing is kept or saved.
struct KrdFieldSettings {
    // field 1 is the number's, 2 the name's.
    std::function<std::string(int field)> Read;
    std::function<void(int field, const std::string& name)> Write;
    // Writes the settings file; raises the platform's file errors.
    std::function<void()> Save;
};
KrdFieldSettings& GeoObjEditSettings();

class TfmGeoObjEdit : public QDialog {
public:
    explicit TfmGeoObjEdit(QWidget* parent = nullptr);

    // Neither is owned. The set, when there is one, stands on the object's
    // record.
    TGeoObj* GeoObj = nullptr;
    TDataBaseSet* DataBaseSet = nullptr;

    QLineEdit* edObjNom = nullptr;
    QLineEdit* edObjName = nullptr;
    QComboBox* cbxField1 = nullptr;
    QComboBox* cbxField2 = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

    // Fills the controls from the object, the set and the settings; runs
    // when the dialog is shown.
    void Activate();
    // A field chosen in a list (1 number, 2 name): the setting takes its
    // name and the object the field's text in the current record.
    void cbxFieldChange(int field);
    void btOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Off while Activate fills the controls: those choices are not the
    // user's.
    bool FOptions = true;
};

#pragma once
// "Структура базы данных": the structure editor of a linked-table set. The
// caller binds the set (SetDataBaseSet), sets the new-table mark when the
// set's table is still to be made, and runs the editor modally. Every edit
// lands in a working copy of the set's description; OK applies it to the set
// (creating or converting the table when the fields demand it, through the
// checked conversion of TableConversion.h) and saves the ".set"; "Отмена"
// drops it. Layout: forms/TDBStruct.ui.

#include "database/query/TableConversion.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QShowEvent;
class TDBDataForm;
class TDBPole;
class TDataBaseSet;
struct TFontDesc;

namespace Ui {
class TDBStruct;
}

class TDBStruct : public QDialog {
public:
    explicit TDBStruct(QWidget* parent = nullptr); // FormCreate
    ~TDBStruct() override;

    // Remembers the set (not owned) and copies its description into the
    // working copy.
    void SetDataBaseSet(TDataBaseSet* set);
    TDataBaseSet* DataBaseSet() const { return FSet; }
    TDataBaseSet* WorkingCopy() const { return FWork.get(); }
    TDBPole* CurrentField() const { return FCurrentField; }
    TDBDataForm* CurrentForm() const { return FCurrentForm; }
    bool WorkModified() const { return FModified; }

    // Set by the caller after SetDataBaseSet when the set's table does not
    // exist yet.
    bool NewTable = false;
    // The current user's level (-1: nobody logged on). Applying writes the
    // table and its description, which a user below level 1 may not.
    int UserLevel = -1;

    // With an open hook installed the hook runs in place of the modal loop
    // and the result is whatever it left (Cancel unless it accepted).
    int exec() override;
    using OpenHook = std::function<void(TDBStruct&)>;
    // Returns the previous hook; an empty function removes it.
    static OpenHook SetOpenHook(OpenHook hook);

    // What the editor asks through dialogs of its own; tests answer here.
    // The form editor on a form with its caption.
    std::function<void(TDBDataForm& form, const QString& caption)> EditForm;
    // The name of a new form; nothing when the user cancelled.
    std::function<std::optional<QString>()> AskFormName;
    // The text style of the record numbers; true on OK.
    std::function<bool(TFontDesc& font)> EditNumberFont;

    void FormActivate();
    void RefreshFields();
    void ShowField();

    void sgPoleListClick(int row);
    void edNamePoleChange();
    void edBaseNameChange();
    void seSizeChange();
    void sePrecChange();
    void cbAutoInputClick();
    void cbMinClick();
    void cbMaxClick();
    void edAutoInputChange();
    void SquareSetClick();
    void cbTypeDataChange();
    void cbSystemNameChange();
    void sbAddPoleClick();
    void sbUpPoleClick();
    void sbDownPoleClick();
    void sbDelPoleClick();
    void edNameBaseChange();
    void cbViewNumberClick();
    void btNumberFontClick();
    void lbFormClick();
    void sbFormPropertyClick();
    void sbAutoFormClick();
    void sbAddFormClick();
    void sbDelFormClick();
    void btFromSetClick();
    void sbSetBasePoleClick();
    void btOkClick();

    // Applies the working copy to the set. False when nothing was applied
    // and the editor stays open (a refused user or key change); a failed
    // conversion raises its error with every file as it was.
    bool ApplyStructure();

    std::unique_ptr<Ui::TDBStruct> ui;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int FieldIndex() const;
    void MoveCurrentField(int by);
    void SetGridRow(int row, const TDBPole& field);
    void SetCell(int row, int column, const QString& text);
    void ShowNameControls(const TDBPole& field);
    void FillForms();
    void OpenFormEditor(TDBDataForm& form);
    void Changed() { FModified = true; }
    // The set takes the description parts that are not fields.
    void ApplyDescriptionOnly();

    TDataBaseSet* FSet = nullptr;
    std::unique_ptr<TDataBaseSet> FWork;
    // The column of the set's table each working field came from.
    SourceColumns FSources;
    TDBPole* FCurrentField = nullptr;
    TDBDataForm* FCurrentForm = nullptr;
    bool FModified = false;
    // Off while the editor fills its own controls.
    bool FUpdating = true;
};

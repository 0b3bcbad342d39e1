#pragma once
// What a field object asks of the control that shows it on a generated form,
// without knowing any widget: the control's role, its binding to a data
// source and a column, and the few settings a role takes. The widgets that
// play these roles implement this interface in the database ui library.

#include <string>
#include <vector>

class DataSource;

enum class DataControlRole {
    Edit,        // TDBEdit
    CheckBox,    // TDBCheckBox
    ComboEdit,   // TRxDBComboEdit: an edit with a button
    TextLabel,   // TDBTextExt: shows the value, no editing
    Memo,        // TDBMemo
    Image,       // TDBImage
    ComboBox,    // TDBComboBox: a value list
    LookupCombo, // TRxDBLookupCombo: a record of another dataset
    Label,       // TLabel: a plain caption, not bound
};

class DataControl {
public:
    virtual ~DataControl() = default;

    virtual DataControlRole Role() const = 0;
    // Not owned; null unbinds.
    virtual void SetDataSource(DataSource* source) = 0;
    // A column name of the source's dataset.
    virtual void SetDataField(const std::string& name) = 0;

    // Role settings; a control ignores those of other roles.
    // Check box: its width becomes its height + 1.
    virtual void FitWidthToHeight() {}
    // Text label: numbers stand to the right.
    virtual void SetRightAligned(bool right) { (void)right; }
    // Combo box: the listed values, and whether only they may be chosen
    // (a drop-down list) or any text typed (a drop-down with free text).
    virtual void SetItems(const std::vector<std::string>& items) { (void)items; }
    virtual void SetOnlyFromList(bool only) { (void)only; }
    // Lookup combo box: the linked dataset's source, the column that equals
    // the bound field's value, and the column shown.
    virtual void SetLookupSource(DataSource* source) { (void)source; }
    virtual void SetLookupField(const std::string& column) { (void)column; }
    virtual void SetLookupDisplay(const std::string& column) { (void)column; }
};

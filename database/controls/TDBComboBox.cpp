/*
 * Shows a field's text in a combo box and hands the current text back when the link asks for it.
 * FLoading is set while code changes the box, so the signal handlers pass on only what the user
 * did.
 */
#include "database/controls/TDBComboBox.h"

#include "platform/db/DataSet.h"

#include <QLineEdit>

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setEnabled(false);
    FLink.OnDataChange = [this] { ShowValue(); };
    FLink.OnUpdateData = [this](DataField& field) { field.SetAsText(currentText().toStdString()); };
    FLink.OnEditingChange = [this] { setEnabled(FLink.CanModify()); };
    // A choice from the list, in either style.
    connect(this, &QComboBox::activated, this, [this] {
        if (!FLoading)
            UserModified();
    });
    Connect();
}

TDBComboBox::~TDBComboBox()
{
    disconnect(this, nullptr, this, nullptr);
    if (lineEdit())
        disconnect(lineEdit(), nullptr, this, nullptr);
    // Must run while the combo still exists, because OnUpdateData reads currentText.
    PostOnDestroy();
}

// Text typed into the box (the free-text style only); the line edit is
// made anew whenever the style changes.
void TDBComboBox::Connect()
{
    if (lineEdit())
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!FLoading)
                UserModified();
        });
}

void TDBComboBox::ShowValue()
{
    DataField* field = FLink.Field();
    const QString value = field ? QString::fromStdString(field->AsText()) : QString();
    FLoading = true;
    // A value outside the list gives -1: no item is selected, and only the editable style can
    // still show the text.
    const int index = findText(value);
    setCurrentIndex(index);
    if (isEditable())
        setEditText(value);
    FLoading = false;
}

void TDBComboBox::SetItems(const std::vector<std::string>& items)
{
    FLoading = true;
    clear();
    for (const std::string& item : items)
        addItem(QString::fromStdString(item));
    FLoading = false;
    if (!FLink.IsModified())
        ShowValue();
}

void TDBComboBox::SetOnlyFromList(bool only)
{
    // Returning when the style is unchanged also keeps Connect from hooking the same line edit
    // twice, which would report each keystroke two times.
    if (only == !isEditable())
        return;
    FLoading = true;
    setEditable(!only);
    FLoading = false;
    Connect();
    if (!FLink.IsModified())
        ShowValue();
}

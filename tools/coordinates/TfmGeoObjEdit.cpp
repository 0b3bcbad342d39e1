/*
 * Fills two text edits from an object's number and name, lets a table field chosen in a list
 * replace either text, and on OK copies both back. GeoObj and DataBaseSet must be set before the
 * dialog is shown, because the show event runs Activate, which reads them. The texts confirmed
 * last and the settings callbacks live in function-local statics, so they outlast each dialog and
 * are shared by them all.
 */
#include "tools/coordinates/TfmGeoObjEdit.h"

#include "foundation/survey/TGeoObj.h"
#include "foundation/ui/DialogButtons.h"
#include "mapmodel/tables/TDataBaseSet.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QComboBox* MakeFieldList(QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    return list;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// An unbound Read gives an empty name, which FindEntry turns into "no choice".
std::string ReadSetting(int field)
{
    const KrdFieldSettings& settings = GeoObjEditSettings();
    return settings.Read ? settings.Read(field) : std::string();
}

// The entry whose text equals `name` without regard to case; -1 for none.
int FindEntry(const QComboBox& list, const std::string& name)
{
    if (name.empty())
        return -1;
    // Both sides are upper-cased, so a setting "num" finds the entry "Num"; with several matches
    // the first wins.
    const std::string wanted = AnsiUpperCase(name);
    for (int i = 0; i < list.count(); ++i)
        if (AnsiUpperCase(list.itemText(i).toStdString()) == wanted)
            return i;
    return -1;
}

} // namespace

std::string& LastObjNumber()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between dialogs.
    static std::string number;
    return number;
}

std::string& LastObjName()
{
    static std::string name;
    return name;
}

KrdFieldSettings& GeoObjEditSettings()
{
    static KrdFieldSettings settings;
    return settings;
}

TfmGeoObjEdit::TfmGeoObjEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmGeoObjEdit");
    setWindowTitle(QString::fromUtf8("Название объекта"));
    edObjNom = MakeEdit(this, "edObjNom");
    edObjName = MakeEdit(this, "edObjName");
    cbxField1 = MakeFieldList(this, "cbxField1");
    cbxField2 = MakeFieldList(this, "cbxField2");
    const DialogButtonRow buttons = MakeDialogButtons(*this, "OK", [this] { btOkClick(); });
    btOk = buttons.Ok;
    btCancel = buttons.Cancel;

    auto* fields = new QFormLayout;
    // The labels and inner layouts start without a parent; the dialog takes them over when its own
    // layout receives the rows.
    const auto row = [fields](const char* caption, QLineEdit* edit, QComboBox* list) {
        auto* line = new QHBoxLayout;
        line->addWidget(edit, 1);
        line->addWidget(new QLabel(QString::fromUtf8("поле БД:")));
        line->addWidget(list);
        fields->addRow(QString::fromUtf8(caption), line);
    };
    row("№ объекта:", edObjNom, cbxField1);
    row("Наименование:", edObjName, cbxField2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons.Row);

    // This signal also fires when code changes the index, not just the user, which is why
    // cbxFieldChange checks FOptions.
    connect(cbxField1, &QComboBox::currentIndexChanged, this, [this] { cbxFieldChange(1); });
    connect(cbxField2, &QComboBox::currentIndexChanged, this, [this] { cbxFieldChange(2); });
}

void TfmGeoObjEdit::Activate()
{
    // Clearing and filling the lists changes their index; without this, cbxFieldChange would
    // overwrite the edits and the settings during the fill.
    FOptions = false;
    const bool enabled = GeoObj != nullptr;
    for (QWidget* control : {static_cast<QWidget*>(edObjNom), static_cast<QWidget*>(edObjName),
                             static_cast<QWidget*>(cbxField1), static_cast<QWidget*>(cbxField2)})
        control->setEnabled(enabled);
    cbxField1->clear();
    cbxField2->clear();
    if (GeoObj) {
        // Number and name fall back separately: an object with number "12" and no name shows "12"
        // beside the name confirmed last.
        const std::string& number = GeoObj->Title.empty() ? LastObjNumber() : GeoObj->Title;
        const std::string& name = GeoObj->Name.empty() ? LastObjName() : GeoObj->Name;
        edObjNom->setText(QString::fromStdString(number));
        edObjName->setText(QString::fromStdString(name));
        if (DataBaseSet) {
            for (int i = 0; i < DataBaseSet->GetFieldCount(); ++i) {
                const QString field = QString::fromStdString(DataBaseSet->GetFieldName(i));
                cbxField1->addItem(field);
                cbxField2->addItem(field);
            }
        }
        // Needed even when nothing matches: Qt selects the first item added to an empty list, and
        // the -1 from FindEntry undoes that.
        cbxField1->setCurrentIndex(FindEntry(*cbxField1, ReadSetting(1)));
        cbxField2->setCurrentIndex(FindEntry(*cbxField2, ReadSetting(2)));
    } else {
        edObjNom->setText(QString::fromStdString(LastObjNumber()));
        edObjName->setText(QString::fromStdString(LastObjName()));
    }
    FOptions = true;
}

void TfmGeoObjEdit::cbxFieldChange(int field)
{
    QComboBox* list = field == 1 ? cbxField1 : cbxField2;
    // Index -1 means no field is chosen, so there is no name to store or look up.
    if (!FOptions || !GeoObj || !DataBaseSet || list->currentIndex() < 0)
        return;
    const std::string name = list->currentText().toStdString();
    // The setting takes the name at the moment of choice; writing the settings file waits for OK.
    if (const KrdFieldSettings& settings = GeoObjEditSettings(); settings.Write)
        settings.Write(field, name);
    // Kept in the edit until OK, which writes it into the object.
    const std::string text = DataBaseSet->GetFieldTextByName(name);
    (field == 1 ? edObjNom : edObjName)->setText(QString::fromStdString(text));
}

void TfmGeoObjEdit::btOkClick()
{
    // Without an object, OK just closes the dialog and the remembered texts stay as they were.
    if (GeoObj) {
        GeoObj->Title = edObjNom->text().toStdString();
        GeoObj->Name = edObjName->text().toStdString();
        // Emptied edits are remembered too, so the next object without a number is then offered an
        // empty one.
        LastObjNumber() = GeoObj->Title;
        LastObjName() = GeoObj->Name;
        // The texts are in the object whatever happens to the settings
        // file: a failed save is reported and the dialog still closes.
        if (const KrdFieldSettings& settings = GeoObjEditSettings(); settings.Save) {
            try {
                settings.Save();
            } catch (const Exception& e) {
                ShowError(e.what());
            }
        }
    }
    accept();
}

void TfmGeoObjEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as on restoring a minimised
    // window; refilling then would discard what the user has typed.
    if (!event->spontaneous())
        Activate();
}

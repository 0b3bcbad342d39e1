/*
 * Edits the map-copy settings that MapCopy() shares across the program and, on OK, saves them
 * through the program configuration. The constructor fills the controls first and connects the
 * signals afterwards. From then on two pairs of controls keep each other in step: the scale box
 * with its current-scale tick, and the file name's extension with the format buttons. Each pair
 * has a flag that marks changes made by the program, so that one side's update is not taken for a
 * user's edit of the other.
 */
#include "app/printing/TfmMapCopy.h"

#include "app/printing/TMapCopyParam.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "foundation/ui/FileNameEdit.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"

#include "ui_TfmMapCopy.h"

#include <QFileInfo>
#include <QLineEdit>

TfmMapCopy::TfmMapCopy(double currentScale, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfmMapCopy>()), FCurrentScale(currentScale)
{
    ui->setupUi(this);
    setObjectName("fmMapCopy");
    FileDialogRequest& dialog = ui->fneMapCopyFile->Dialog();
    dialog.Title = windowTitle();
    dialog.Filter = QString::fromUtf8(
        "Все файлы (*.*)|*.*|Enhanced Meta File (*.emf)|*.emf|WIndows Bitmap (*.bmp)|*.bmp");
    dialog.FilterIndex = 2;
    dialog.DefaultExt = "emf";
    dialog.OverwritePrompt = true;
    dialog.MustExist = false;

    // Runs before the connections below, so filling fires none of these handlers; FillControls
    // therefore does itself what they would have done.
    FillControls();

    connect(ui->cbCurrentScale, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing the tick leaves the box alone, because it is usually the user's typing there
        // that cleared it.
        if (!on)
            return;
        // Without the flag, the editTextChanged handler would take this text for typing and clear
        // the tick that has just been set.
        FSettingScale = true;
        ui->cbxMapCopyScale->setEditText(QString::fromStdString(Format("%.2f", FCurrentScale)));
        FSettingScale = false;
    });
    connect(ui->cbxMapCopyScale, &QComboBox::editTextChanged, this, [this] {
        if (!FSettingScale)
            ui->cbCurrentScale->setChecked(false);
    });
    connect(ui->fneMapCopyFile->Edit(), &QLineEdit::textChanged, this, [this] { FileNameChanged(); });
    for (int i = 0; i < 2; ++i)
        connect(FormatButton(i), &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                FormatChosen(i);
        });
    connect(ui->btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(ui->btCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TfmMapCopy::~TfmMapCopy() = default;

QComboBox* TfmMapCopy::cbxMapCopyDPI() const { return ui->cbxMapCopyDPI; }
QComboBox* TfmMapCopy::cbxMapCopyScale() const { return ui->cbxMapCopyScale; }
QCheckBox* TfmMapCopy::cbCurrentScale() const { return ui->cbCurrentScale; }
QGroupBox* TfmMapCopy::rgrPixelFormat() const { return ui->rgrPixelFormat; }
QTabWidget* TfmMapCopy::pcCopyType() const { return ui->pcCopyType; }
QWidget* TfmMapCopy::tsClipboard() const { return ui->tsClipboard; }
QWidget* TfmMapCopy::tsFile() const { return ui->tsFile; }
QCheckBox* TfmMapCopy::cbClipEMF() const { return ui->cbClipEMF; }
QCheckBox* TfmMapCopy::cbClipBMP() const { return ui->cbClipBMP; }
QGroupBox* TfmMapCopy::rgFormat() const { return ui->rgFormat; }
FileNameEdit* TfmMapCopy::fneMapCopyFile() const { return ui->fneMapCopyFile; }
QPushButton* TfmMapCopy::btOk() const { return ui->btOk; }
QPushButton* TfmMapCopy::btCancel() const { return ui->btCancel; }

QRadioButton* TfmMapCopy::PixelFormatButton(int index) const
{
    QRadioButton* const buttons[] = {ui->rbPixelFormat0, ui->rbPixelFormat1, ui->rbPixelFormat2,
                                     ui->rbPixelFormat3, ui->rbPixelFormat4, ui->rbPixelFormat5,
                                     ui->rbPixelFormat6};
    return index >= 0 && index < 7 ? buttons[index] : nullptr;
}

QRadioButton* TfmMapCopy::FormatButton(int index) const
{
    return index == 0 ? ui->rbFormat0 : index == 1 ? ui->rbFormat1 : nullptr;
}

int TfmMapCopy::FormatIndex() const
{
    return ui->rbFormat0->isChecked() ? 0 : ui->rbFormat1->isChecked() ? 1 : -1;
}

namespace {

// Checks the button of `index` in a group, or none for an index outside it.
template <class Get> void CheckOnly(int count, int index, Get button)
{
    // Exclusivity is off while a button is set because Qt will not uncheck the checked button of
    // an auto-exclusive group. With count 2 and index -1 both buttons therefore end up clear.
    for (int i = 0; i < count; ++i) {
        QRadioButton* b = button(i);
        b->setAutoExclusive(false);
        b->setChecked(i == index);
        b->setAutoExclusive(true);
    }
}

} // namespace

void TfmMapCopy::SetFormatIndex(int index)
{
    CheckOnly(2, index, [this](int i) { return FormatButton(i); });
}

void TfmMapCopy::FillControls()
{
    const TMapCopyParam& p = MapCopy();
    ui->cbxMapCopyDPI->setEditText(QString::number(p.PixelPerInch));
    CheckOnly(7, p.PixelFormat, [this](int i) { return PixelFormatButton(i); });
    FSettingScale = true;
    ui->cbxMapCopyScale->setEditText(QString::fromStdString(Format("%.2f", p.Scale)));
    FSettingScale = false;
    ui->cbCurrentScale->setChecked(p.ScaleCurrent);
    // The toggled handler is not connected yet, so the view's scale is put in here, over the
    // stored one written above.
    if (p.ScaleCurrent) {
        FSettingScale = true;
        ui->cbxMapCopyScale->setEditText(QString::fromStdString(Format("%.2f", FCurrentScale)));
        FSettingScale = false;
    }
    ui->pcCopyType->setCurrentWidget(p.CopyType == 1 ? ui->tsFile : ui->tsClipboard);
    ui->cbClipEMF->setChecked(p.cbEMF);
    ui->cbClipBMP->setChecked(p.cbBMP);
    SetFormatIndex(p.FileFormat);
    // The name sets the format when its extension names one.
    ui->fneMapCopyFile->SetFileName(QString::fromStdString(p.FileName));
    // Called directly because the text signal is not connected yet. A stored name "plan.bmp" with
    // FileFormat 0 thus opens with BMP chosen.
    FileNameChanged();
}

void TfmMapCopy::FileNameChanged()
{
    const QString suffix = QFileInfo(ui->fneMapCopyFile->FileName()).suffix();
    // Exact comparison: "PLAN.BMP" leaves the format as it was.
    const int index = suffix == "emf" ? 0 : suffix == "bmp" ? 1 : -1;
    if (index < 0)
        return;
    // Checking a button fires toggled, which leads to FormatChosen; the flag makes it return, so
    // the name is not rewritten while the user is still typing it.
    FSettingFormat = true;
    SetFormatIndex(index);
    FSettingFormat = false;
}

void TfmMapCopy::FormatChosen(int index)
{
    if (FSettingFormat)
        return;
    const QString name = ui->fneMapCopyFile->FileName();
    // An empty name stays empty; otherwise choosing a format would turn it into a bare ".emf" or
    // ".bmp".
    if (name.isEmpty())
        return;
    const QFileInfo info(name);
    const QString ext = index == 0 ? "emf" : "bmp";
    // Swaps only the last extension, and the 1 added to its length covers the dot: for BMP,
    // "plan.v2.emf" loses four characters and becomes "plan.v2.bmp". A name without an extension,
    // such as "plan", just gains one. QFileInfo looks at the file name alone, so dots in folder
    // names do not count.
    QString base = name;
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    ui->fneMapCopyFile->SetFileName(base + "." + ext);
}

void TfmMapCopy::btOkClick()
{
    int dpi = 0;
    double scale = 0;
    // Names the box being parsed, for the focus after a failure. Both numbers go into locals
    // first, so a bad scale cannot leave a new resolution stored beside the old scale.
    QWidget* field = ui->cbxMapCopyDPI;
    try {
        dpi = StrToInt(ui->cbxMapCopyDPI->currentText().trimmed().toStdString());
        field = ui->cbxMapCopyScale;
        scale = StrToFloat(ui->cbxMapCopyScale->currentText().trimmed().toStdString());
    } catch (const EConvertError& e) {
        ShowError(e.what());
        field->setFocus();
        return;
    }
    TMapCopyParam& p = MapCopy();
    p.PixelPerInch = dpi;
    // When no button is checked, because the stored value lay outside 0 to 6, the loop assigns
    // nothing and that value survives.
    for (int i = 0; i < 7; ++i)
        if (PixelFormatButton(i)->isChecked())
            p.PixelFormat = i;
    // Taken from the box's text even when the current scale is ticked, so it carries two decimals
    // at most in that case: a view scale of 2500.126 is stored as 2500.13.
    p.Scale = scale;
    p.ScaleCurrent = ui->cbCurrentScale->isChecked();
    p.CopyType = ui->pcCopyType->currentWidget() == ui->tsFile ? 1 : 0;
    p.cbEMF = ui->cbClipEMF->isChecked();
    p.cbBMP = ui->cbClipBMP->isChecked();
    // No choice (a plain-metafile format from the ini file) keeps it.
    if (FormatIndex() >= 0)
        p.FileFormat = FormatIndex();
    p.FileName = ui->fneMapCopyFile->FileName().toStdString();
    // The settings hold for this run even when the ini file cannot take
    // them; the user is told so.
    try {
        // Comes after all the assignments, since the call is given no values. Without a
        // configuration object the settings change in memory only, and the dialog still closes as
        // confirmed.
        if (Globals().Cfg)
            Globals().Cfg->SaveMapCopySettings();
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    accept();
}

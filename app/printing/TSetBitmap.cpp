/*
 * Edits the raster export settings that RastrParams() shares across the program. Showing the
 * dialog copies the record into the controls; OK reads the numbers back and writes the record only
 * when all of them parse, then accepts. Between those two points edits live in the controls alone,
 * so Cancel leaves the record as it was.
 */
#include "app/printing/TSetBitmap.h"

#include "app/printing/PrintToBitmaps.h"
#include "foundation/ui/FolderEdit.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/ProgramFolder.h"

#include "ui_TSetBitmap.h"

#include <QShowEvent>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string S(const QString& s)
{
    return s.toStdString();
}

std::string Capped(const QString& text)
{
    return S(text.left(int(RasterExportSettings::NAME_CAPACITY)));
}

} // namespace

TSetBitmap::TSetBitmap(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TSetBitmap>())
{
    ui->setupUi(this);
    setObjectName("SetBitmap");
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

TSetBitmap::~TSetBitmap() = default;

QComboBox* TSetBitmap::cbDPI() const
{
    return ui->cbDPI;
}

QLineEdit* TSetBitmap::edWidth() const
{
    return ui->edWidth;
}

QLineEdit* TSetBitmap::edHeight() const
{
    return ui->edHeight;
}

QLineEdit* TSetBitmap::edFIleName() const
{
    return ui->edFIleName;
}

FolderEdit* TSetBitmap::dlbPathRastr() const
{
    return ui->dlbPathRastr;
}

QGroupBox* TSetBitmap::rgrPixelFormat() const
{
    return ui->rgrPixelFormat;
}

QRadioButton* TSetBitmap::PixelFormatButton(int index) const
{
    QRadioButton* const buttons[] = {ui->rbPixelFormat0, ui->rbPixelFormat1, ui->rbPixelFormat2,
                                     ui->rbPixelFormat3, ui->rbPixelFormat4, ui->rbPixelFormat5,
                                     ui->rbPixelFormat6};
    return index >= 0 && index < 7 ? buttons[index] : nullptr;
}

QPushButton* TSetBitmap::BitBtn1() const
{
    return ui->BitBtn1;
}

QPushButton* TSetBitmap::BitBtn2() const
{
    return ui->BitBtn2;
}

void TSetBitmap::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Refilling then would overwrite what the user has typed, so only a show made by the
    // program loads the record.
    if (!event->spontaneous())
        FormActivate();
}

void TSetBitmap::FormActivate()
{
    const RasterExportSettings& r = RastrParams();
    ui->cbDPI->setEditText(QString::number(r.RastrDpi));
    ui->edWidth->setText(Q(FloatToStr(r.RastrWidth)));
    ui->edHeight->setText(Q(FloatToStr(r.RastrHeight)));
    ui->edFIleName->setText(Q(r.RastrFileName));
    // An empty folder in the record is shown as the current folder, and OK then stores that folder
    // like one the user picked.
    ui->dlbPathRastr->SetFolder(Q(r.RastrFolder.empty() ? CurrentFolder() : r.RastrFolder));
    // A choice outside the list leaves every button clear, and OK keeps it.
    for (int i = 0; i < 7; ++i) {
        QRadioButton* button = PixelFormatButton(i);
        // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity is
        // lifted while each button gets its state. With it on, a record value of 9 would leave an
        // earlier choice showing.
        button->setAutoExclusive(false);
        button->setChecked(i == r.RastrPixelFormat);
        button->setAutoExclusive(true);
    }
}

void TSetBitmap::BitBtn1Click()
{
    int dpi = 0;
    double width = 0;
    double height = 0;
    // Follows the parsing below, so that the handler can focus the control whose text failed.
    QWidget* field = ui->cbDPI;
    try {
        dpi = StrToInt(S(ui->cbDPI->currentText()));
        field = ui->edWidth;
        width = StrToFloat(S(ui->edWidth->text()));
        field = ui->edHeight;
        height = StrToFloat(S(ui->edHeight->text()));
    } catch (const EConvertError& e) {
        ShowError(e.what());
        field->setFocus();
        return;
    }
    RasterExportSettings& r = RastrParams();
    r.RastrDpi = dpi;
    r.RastrWidth = width;
    r.RastrHeight = height;
    r.RastrFileName = Capped(ui->edFIleName->text());
    r.RastrFolder = Capped(ui->dlbPathRastr->Folder());
    for (int i = 0; i < 7; ++i)
        if (PixelFormatButton(i)->isChecked())
            r.RastrPixelFormat = i;
    accept();
}

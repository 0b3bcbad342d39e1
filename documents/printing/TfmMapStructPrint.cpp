/*
 * Offers the choice of printer and sheet orientation before a print, with the shared printer
 * object as the store of both. The handlers write the choice to ThePrinter() and then call
 * SyncDisplay, which reads it back, so the controls show what the printer took and not merely what
 * was clicked. Showing the dialog lists the printers again and runs the same synchronisation.
 * FReady and the signal blockers keep these updates from coming back as user choices.
 */
#include "documents/printing/TfmMapStructPrint.h"

#include "foundation/ui/DialogButtons.h"
#include "platform/printing/QtPrinter.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* OrientationButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(caption));
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

TfmMapStructPrint::TfmMapStructPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmMapStructPrint");
    setWindowTitle(QString::fromUtf8("Печать структуры карты"));

    auto* label = new QLabel(QString::fromUtf8("Принтер:"), this);
    cbxPrinters = new QComboBox(this);
    cbxPrinters->setObjectName("cbxPrinters");
    cbxPrinters->setMinimumContentsLength(24);
    label->setBuddy(cbxPrinters);
    btPrintSetup = new QPushButton(QString::fromUtf8("Настройка..."), this);
    btPrintSetup->setObjectName("btPrintSetup");

    sbListPort = OrientationButton(this, "sbListPort", "Лист вертикально");
    sbListLands = OrientationButton(this, "sbListLands", "Лист горизонттально");
    sbListPort->setChecked(true);
    // A button group is exclusive by default: checking one orientation unchecks the other, so
    // SyncDisplay needs only to check the right one.
    FOrientation = new QButtonGroup(this);
    FOrientation->addButton(sbListPort, 0);
    FOrientation->addButton(sbListLands, 1);

    const DialogButtonRow buttons = MakeDialogButtons(*this, "OK", [this] { accept(); });
    btOk = buttons.Ok;
    btCancel = buttons.Cancel;

    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(label);
    printerRow->addWidget(cbxPrinters, 1);
    printerRow->addWidget(btPrintSetup);
    auto* orientationRow = new QHBoxLayout;
    orientationRow->addWidget(sbListPort);
    orientationRow->addWidget(sbListLands);
    orientationRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(printerRow);
    layout->addLayout(orientationRow);
    layout->addLayout(buttons.Row);

    connect(cbxPrinters, &QComboBox::currentIndexChanged, this, [this] { cbxPrintersChange(); });
    connect(btPrintSetup, &QPushButton::clicked, this, [this] { btPrintSetupClick(); });
    connect(sbListPort, &QToolButton::clicked, this, [this] { sbListPortClick(); });
    connect(sbListLands, &QToolButton::clicked, this, [this] { sbListLandsClick(); });
    FReady = true;
}

TfmMapStructPrint::~TfmMapStructPrint() = default;

bool TfmMapStructPrint::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfmMapStructPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // they do not rebuild the list.
    if (!event->spontaneous())
        FormActivate();
}

void TfmMapStructPrint::FormActivate()
{
    {
        // Clearing and filling change the current index; unblocked, the first name added would
        // make printer 0 the program's current printer.
        const QSignalBlocker block(cbxPrinters);
        cbxPrinters->clear();
        for (const std::string& name : ThePrinter().Printers())
            cbxPrinters->addItem(QString::fromStdString(name));
    }
    SyncDisplay();
}

void TfmMapStructPrint::SyncDisplay()
{
    // The former value is restored at the end instead of true, so a call made while the buttons
    // are off does not turn them on.
    const bool ready = FReady;
    FReady = false;
    Printer& printer = ThePrinter();
    printer.Refresh();
    (printer.Orientation() == PrinterOrientation::Landscape ? sbListLands : sbListPort)->setChecked(true);
    {
        const QSignalBlocker block(cbxPrinters);
        cbxPrinters->setCurrentIndex(printer.PrinterIndex());
    }
    FReady = ready;
}

void TfmMapStructPrint::cbxPrintersChange()
{
    // A choice in the list makes that printer current, as the printer list
    // of the map print does.
    const int index = cbxPrinters->currentIndex();
    // The index is -1 when nothing is selected, and then the printer is left as it was.
    if (index < 0)
        return;
    ThePrinter().SetPrinterIndex(index);
    SyncDisplay();
}

void TfmMapStructPrint::btPrintSetupClick()
{
    // The page setup dialog needs the native printer inside a QtPrinter; with another kind only
    // the display is refreshed.
    if (auto* printer = dynamic_cast<QtPrinter*>(&ThePrinter())) {
        QPageSetupDialog setup(&printer->Native(), this);
        if (setup.exec() != QDialog::Accepted)
            return;
    }
    SyncDisplay();
}

void TfmMapStructPrint::sbListPortClick()
{
    if (!FReady)
        return;
    ThePrinter().SetOrientation(PrinterOrientation::Portrait);
    SyncDisplay();
}

void TfmMapStructPrint::sbListLandsClick()
{
    if (!FReady)
        return;
    ThePrinter().SetOrientation(PrinterOrientation::Landscape);
    SyncDisplay();
}

/*
 * Drives print jobs through a QPrinter that is rebuilt whenever another printer is chosen.
 * BeginDoc settles the file, copies the title and copy count into the QPrinter, starts a QPainter
 * on it and wraps that painter in a QtCanvas; EndDoc and Abort take these apart in reverse. The
 * canvas's existence is the running state, so it is created last and released first. The position
 * of a name in FNames also decides its kind, the last entry being the PDF printer.
 */
#include "platform/printing/QtPrinter.h"

#include "platform/canvas/QtCanvas.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinterInfo>

QtPrinter::QtPrinter()
{
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        // A system printer with this name is left out, so the name occurs once in the list.
        if (name == QLatin1String(PDF_NAME))
            continue;
        // The size before the push is the index this name is about to receive.
        if (name == defaultName)
            FIndex = static_cast<int>(FNames.size());
        FNames.push_back(name.toStdString());
    }
    FNames.emplace_back(PDF_NAME);
    // No default was found among the system's names, so the PDF entry becomes current.
    if (FIndex < 0)
        FIndex = static_cast<int>(FNames.size()) - 1;
    MakePrinter();
}

QtPrinter::~QtPrinter()
{
    Abort();
}

std::vector<std::string> QtPrinter::Printers() const
{
    return FNames;
}

bool QtPrinter::WritesFile() const
{
    return FIndex == static_cast<int>(FNames.size()) - 1;
}

void QtPrinter::MakePrinter()
{
    if (WritesFile()) {
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        FPrinter->setResolution(PDF_DPI);
        FPrinter->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(FNames[static_cast<size_t>(FIndex)]));
        FPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
}

void QtPrinter::SetPrinterIndex(int index)
{
    // Refused while printing, because MakePrinter would destroy the QPrinter the painter is
    // drawing on. Choosing the current index again is skipped too, since a new QPrinter would lose
    // the orientation and page set-up made on this one.
    if (index < 0 || index >= static_cast<int>(FNames.size()) || index == FIndex || Printing())
        return;
    FIndex = index;
    MakePrinter();
}

PrinterOrientation QtPrinter::Orientation() const
{
    return FPrinter->pageLayout().orientation() == QPageLayout::Landscape ? PrinterOrientation::Landscape
                                                                          : PrinterOrientation::Portrait;
}

void QtPrinter::SetOrientation(PrinterOrientation orientation)
{
    FPrinter->setPageOrientation(orientation == PrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
}

PrinterMetrics QtPrinter::Metrics() const
{
    if (!FPrinter->isValid())
        throw EPrinter("Принтер \"" + CurrentName() + "\" недоступен");
    const QRect paper = FPrinter->paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = FPrinter->pageRect(QPrinter::DevicePixel).toRect();
    PrinterMetrics m;
    m.PhysicalWidth = paper.width();
    m.PhysicalHeight = paper.height();
    m.OffsetX = page.left() - paper.left();
    m.OffsetY = page.top() - paper.top();
    m.DpiX = FPrinter->logicalDpiX();
    m.DpiY = FPrinter->logicalDpiY();
    m.PageWidth = page.width();
    m.PageHeight = page.height();
    return m;
}

bool QtPrinter::BeginDoc()
{
    if (Printing())
        throw EPrinter("Принтер \"" + CurrentName() + "\" уже печатает документ");
    if (WritesFile()) {
        std::string file = FOutputFile;
        if (file.empty()) {
            auto chosen = AskOutputFile();
            // A cancel leaves before the printer or any job state is touched.
            if (!chosen || chosen->empty())
                return false;
            file = *chosen;
        }
        FPrinter->setOutputFileName(QString::fromStdString(file));
    }
    FOutputFile.clear();
    FPrinter->setDocName(QString::fromStdString(Title));
    FPrinter->setCopyCount(Copies < 1 ? 1 : Copies);
    auto painter = std::make_unique<QPainter>();
    // The painter stays local until it has begun, so a failure leaves no job running. The preset
    // file is already cleared by then, and a retry on the PDF printer asks for one again.
    if (!painter->begin(FPrinter.get()))
        throw EPrinter("Не удалось начать печать на принтере \"" + CurrentName() + "\"");
    FPainter = std::move(painter);
    FCanvas = std::make_unique<QtCanvas>(*FPainter);
    return true;
}

Canvas& QtPrinter::DocCanvas()
{
    if (!FCanvas)
        throw EPrinter("Принтер \"" + CurrentName() + "\" не печатает документ");
    return *FCanvas;
}

void QtPrinter::NewPage()
{
    if (!Printing())
        throw EPrinter("Принтер \"" + CurrentName() + "\" не печатает документ");
    // A failed page leaves the canvas and painter in place; the job still counts as running until
    // the caller calls EndDoc or Abort.
    if (!FPrinter->newPage())
        throw EPrinter("Ошибка печати на принтере \"" + CurrentName() + "\"");
}

void QtPrinter::EndDoc()
{
    if (!Printing())
        return;
    // The canvas draws through the painter, so it goes first. The result of end() is kept until
    // both are released, so the printer can begin another document even after the throw.
    FCanvas.reset();
    const bool ended = FPainter->end();
    FPainter.reset();
    if (!ended)
        throw EPrinter("Ошибка печати на принтере \"" + CurrentName() + "\"");
}

void QtPrinter::Abort()
{
    if (!Printing())
        return;
    FCanvas.reset();
    FPrinter->abort();
    FPainter->end();
    FPainter.reset();
}

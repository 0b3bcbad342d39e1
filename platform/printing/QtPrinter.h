#pragma once
// The printer over QPrinter: the printers the system reports and, always
// last, the PDF printer "PDF" (600 pixels per inch, A4 portrait, no margins,
// until set up). The PDF printer asks for its file when a document begins
// unless one was set; each document is one file.

#include "platform/printing/Printer.h"

#include <QPrinter>
#include <memory>

class QPainter;
class QtCanvas;

class QtPrinter : public Printer {
public:
    static constexpr const char* PDF_NAME = "PDF";
    static constexpr int PDF_DPI = 600;

    QtPrinter();
    ~QtPrinter() override;

    std::vector<std::string> Printers() const override;
    int PrinterIndex() const override { return FIndex; }
    void SetPrinterIndex(int index) override;

    PrinterOrientation Orientation() const override;
    void SetOrientation(PrinterOrientation orientation) override;
    PrinterMetrics Metrics() const override;

    bool WritesFile() const override;
    void SetOutputFile(const std::string& path) override { FOutputFile = path; }

    bool BeginDoc() override;
    Canvas& DocCanvas() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return FCanvas != nullptr; }

    // The printer object of the current printer, for the page set-up dialog.
    QPrinter& Native() { return *FPrinter; }

private:
    void MakePrinter();

    std::vector<std::string> FNames; // the system's printers, then "PDF"
    int FIndex = -1;
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<QtCanvas> FCanvas;
    std::string FOutputFile;
};

#pragma once
// A printer for tests: a list of names, metrics given by the test (swapped
// across for landscape), and every finished document recorded with its
// title, copies, file and the calls drawn on its page.

#include "platform/canvas/RecordingCanvas.h"
#include "platform/printing/Printer.h"

class FakePrinter : public Printer {
public:
    struct Document {
        std::string Printer;
        std::string Title;
        int Copies = 0;
        std::string File; // for a printer that writes files
        std::vector<CanvasCall> Calls;
        bool Aborted = false;
        // Pages of the document, and for each page after the first the
        // index in Calls of its first call.
        int Pages = 0;
        std::vector<size_t> PageStarts;
    };

    // Portrait metrics of every printer in the list.
    explicit FakePrinter(std::vector<std::string> names = {"Fake"}, PrinterMetrics portrait = A4At600());
    // A4 at 600 pixels per inch with 4 mm strips at every edge.
    static PrinterMetrics A4At600();

    std::vector<std::string> Printers() const override { return FNames; }
    int PrinterIndex() const override { return FIndex; }
    void SetPrinterIndex(int index) override;
    PrinterOrientation Orientation() const override { return FOrientation; }
    void SetOrientation(PrinterOrientation orientation) override { FOrientation = orientation; }
    PrinterMetrics Metrics() const override;

    bool WritesFile() const override { return FWritesFile; }
    void SetOutputFile(const std::string& path) override { FOutputFile = path; }
    bool BeginDoc() override;
    Canvas& DocCanvas() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return FCanvas != nullptr; }

    // Test controls.
    PrinterMetrics Portrait;
    bool FailMetrics = false; // Metrics() throws
    bool FailBegin = false;   // BeginDoc() throws
    bool FWritesFile = false;
    std::vector<Document> Documents;

private:
    std::vector<std::string> FNames;
    int FIndex = 0;
    PrinterOrientation FOrientation = PrinterOrientation::Portrait;
    std::unique_ptr<RecordingCanvas> FCanvas;
    Document FCurrent;
    std::string FOutputFile;
};

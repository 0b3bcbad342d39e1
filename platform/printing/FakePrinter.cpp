/*
 * Simulates a print job in memory: BeginDoc checks the failure switches, settles the output file
 * and sizes a recording canvas from Metrics, callers draw through DocCanvas and NewPage, and
 * EndDoc or Abort moves the result into Documents. A live FCanvas is what marks a job as running,
 * so the drawing calls throw without one and the two closing calls do nothing. FCurrent is filled
 * afresh by BeginDoc for each job.
 */
#include "platform/printing/FakePrinter.h"

#include <utility>

FakePrinter::FakePrinter(std::vector<std::string> names, PrinterMetrics portrait)
    : Portrait(portrait), FNames(std::move(names))
{
    // Tests FNames because names has already been moved from. With an empty list the index is -1,
    // which makes Metrics and BeginDoc throw.
    FIndex = FNames.empty() ? -1 : 0;
}

PrinterMetrics FakePrinter::A4At600()
{
    PrinterMetrics m;
    m.PhysicalWidth = 4960;
    m.PhysicalHeight = 7016;
    m.DpiX = 600;
    m.DpiY = 600;
    m.OffsetX = 94; // 4 mm
    m.OffsetY = 94;
    m.PageWidth = 4960 - 2 * 94;
    m.PageHeight = 7016 - 2 * 94;
    return m;
}

void FakePrinter::SetPrinterIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(FNames.size()))
        FIndex = index;
}

PrinterMetrics FakePrinter::Metrics() const
{
    if (FailMetrics || FIndex < 0)
        throw EPrinter("Принтер \"" + CurrentName() + "\" недоступен");
    PrinterMetrics m = Portrait;
    if (FOrientation == PrinterOrientation::Landscape) {
        std::swap(m.PhysicalWidth, m.PhysicalHeight);
        std::swap(m.OffsetX, m.OffsetY);
        std::swap(m.DpiX, m.DpiY);
        std::swap(m.PageWidth, m.PageHeight);
    }
    return m;
}

bool FakePrinter::BeginDoc()
{
    if (Printing())
        throw EPrinter("Принтер \"" + CurrentName() + "\" уже печатает документ");
    if (FailBegin || FIndex < 0)
        throw EPrinter("Не удалось начать печать на принтере \"" + CurrentName() + "\"");
    std::string file;
    if (FWritesFile) {
        file = FOutputFile;
        if (file.empty()) {
            auto chosen = AskOutputFile();
            if (!chosen || chosen->empty())
                return false;
            file = *chosen;
        }
    }
    FOutputFile.clear();
    const PrinterMetrics m = Metrics();
    FCanvas = std::make_unique<RecordingCanvas>(m.PageWidth, m.PageHeight, m.DpiX);
    FCurrent = Document{CurrentName(), Title, Copies, file, {}, false, 1, {}};
    return true;
}

void FakePrinter::NewPage()
{
    if (!FCanvas)
        throw EPrinter("Принтер \"" + CurrentName() + "\" не печатает документ");
    ++FCurrent.Pages;
    // The count of calls so far is the index the next call will get: after 5 calls on page one,
    // page two starts at 5.
    FCurrent.PageStarts.push_back(FCanvas->Calls().size());
}

Canvas& FakePrinter::DocCanvas()
{
    if (!FCanvas)
        throw EPrinter("Принтер \"" + CurrentName() + "\" не печатает документ");
    return *FCanvas;
}

void FakePrinter::EndDoc()
{
    if (!FCanvas)
        return;
    // Taken before the reset, which destroys the canvas holding the calls.
    FCurrent.Calls = FCanvas->Calls();
    FCanvas.reset();
    Documents.push_back(std::move(FCurrent));
}

void FakePrinter::Abort()
{
    if (!FCanvas)
        return;
    FCurrent.Calls = FCanvas->Calls();
    FCurrent.Aborted = true;
    FCanvas.reset();
    Documents.push_back(std::move(FCurrent));
}

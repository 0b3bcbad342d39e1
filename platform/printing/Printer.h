#pragma once
// The printer of the program: the printers the system reports and always a
// PDF printer, the current one, its orientation and metrics, and the print
// jobs (begin, canvas, end or abort of a titled document with copies).
// Commands print through ThePrinter(); tests put a FakePrinter in its place.

#include "platform/canvas/Canvas.h"
#include "platform/core/Exception.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A printer that cannot be used: no printer, a document that cannot begin,
// a failing driver. The message names the printer.
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

enum class PrinterOrientation { Portrait, Landscape };

// What a printer reports of its page, in device pixels of the current
// orientation. The printable area starts at (OffsetX, OffsetY) and is
// PageWidth × PageHeight; the page origin of a job's canvas is its top left.
struct PrinterMetrics {
    int PhysicalWidth = 0;
    int PhysicalHeight = 0;
    int OffsetX = 0;
    int OffsetY = 0;
    int DpiX = 0;
    int DpiY = 0;
    int PageWidth = 0;
    int PageHeight = 0;
};

class Printer {
public:
    virtual ~Printer() = default;

    // Names of the printers in list order.
    virtual std::vector<std::string> Printers() const = 0;
    // Index of the current printer in Printers(), or -1 when there is none.
    virtual int PrinterIndex() const = 0;
    // Makes a printer current (an index outside the list is ignored).
    virtual void SetPrinterIndex(int index) = 0;
    // Re-reads the state of the current printer.
    virtual void Refresh() {}

    virtual PrinterOrientation Orientation() const = 0;
    virtual void SetOrientation(PrinterOrientation orientation) = 0;
    // Throws EPrinter when the printer cannot report.
    virtual PrinterMetrics Metrics() const = 0;

    // Title and copies of the next document.
    std::string Title;
    int Copies = 1;

    // Whether the current printer writes a file, asked for when a document
    // begins; a file can also be set beforehand with SetOutputFile.
    virtual bool WritesFile() const { return false; }
    // The file of the next document only (empty: ask again).
    virtual void SetOutputFile(const std::string& path) {}
    // Asks the user for the output file of the current printer (through the
    // file hook); nothing when the user cancelled or no file is written.
    virtual std::optional<std::string> AskOutputFile() const;

    // Begins a document. False when the user cancelled the output file;
    // throws EPrinter (naming the printer) when the document cannot begin.
    virtual bool BeginDoc() = 0;
    // The canvas of the running document's page.
    virtual Canvas& DocCanvas() = 0;
    // Ends the running document's page and starts the next one on the same
    // canvas; throws EPrinter when no document runs or the page fails.
    virtual void NewPage() = 0;
    // Ends the document and delivers it; throws EPrinter when that fails.
    virtual void EndDoc() = 0;
    // Drops the running document.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;

    // Name of the current printer ("" when none).
    std::string CurrentName() const;
};

// The program's printer; made on first use over the system's printers.
Printer& ThePrinter();
// Puts a printer in place (tests); null goes back to the system's. Returns
// the previous one.
std::unique_ptr<Printer> SetPrinter(std::unique_ptr<Printer> printer);

// Asked for the file a printer writes: the printer's name and the proposed
// path; the chosen path, or nothing when the user cancelled. The program
// installs the file dialog; without a hook nothing is chosen.
using PrintFileHook = std::function<std::optional<std::string>(const std::string& printer, const std::string& proposed)>;
PrintFileHook SetPrintFileHook(PrintFileHook hook);
std::optional<std::string> AskPrintFile(const std::string& printer, const std::string& proposed);

// The file of one page of a free sheet: "<name>-<row>-<column>.pdf" beside
// the chosen file (its extension replaced).
std::string SheetPageFile(const std::string& chosen, int row, int column);

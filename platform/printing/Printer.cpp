/*
 * Keeps the one current printer and the one file hook in function-local statics, so both exist
 * from first use whatever the start-up order. ThePrinter fills an empty slot with a QtPrinter, and
 * SetPrinter and SetPrintFileHook swap a slot and return its old content. AskOutputFile passes
 * through AskPrintFile to the hook.
 */
#include "platform/printing/Printer.h"

#include "platform/printing/QtPrinter.h"

#include <filesystem>

namespace {

std::unique_ptr<Printer>& Current()
{
    static std::unique_ptr<Printer> printer;
    return printer;
}

PrintFileHook& FileHook()
{
    static PrintFileHook hook;
    return hook;
}

} // namespace

std::optional<std::string> Printer::AskOutputFile() const
{
    if (!WritesFile())
        return std::nullopt;
    return AskPrintFile(CurrentName(), Title.empty() ? std::string("print.pdf") : Title + ".pdf");
}

std::string Printer::CurrentName() const
{
    const auto names = Printers();
    const int index = PrinterIndex();
    if (index < 0 || index >= static_cast<int>(names.size()))
        return {};
    return names[static_cast<size_t>(index)];
}

Printer& ThePrinter()
{
    auto& printer = Current();
    if (!printer)
        printer = std::make_unique<QtPrinter>();
    return *printer;
}

std::unique_ptr<Printer> SetPrinter(std::unique_ptr<Printer> printer)
{
    // Ownership of the old printer goes to the caller; a reference taken earlier from ThePrinter()
    // is valid only while the caller keeps it.
    std::unique_ptr<Printer> previous = std::move(Current());
    Current() = std::move(printer);
    return previous;
}

PrintFileHook SetPrintFileHook(PrintFileHook hook)
{
    PrintFileHook previous = std::move(FileHook());
    FileHook() = std::move(hook);
    return previous;
}

std::optional<std::string> AskPrintFile(const std::string& printer, const std::string& proposed)
{
    if (!FileHook())
        return std::nullopt;
    return FileHook()(printer, proposed);
}

std::string SheetPageFile(const std::string& chosen, int row, int column)
{
    std::filesystem::path path(chosen);
    // Only the last extension is dropped: "plan.v2.pdf" at row 1, column 3 gives
    // "plan.v2-1-3.pdf".
    const std::string stem = path.stem().string();
    path.replace_filename(stem + "-" + std::to_string(row) + "-" + std::to_string(column) + ".pdf");
    return path.string();
}

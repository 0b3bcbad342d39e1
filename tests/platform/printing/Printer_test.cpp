#include "platform/printing/FakePrinter.h"
#include "platform/printing/QtPrinter.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// QPrinter needs a GUI application object.
QGuiApplication& App()
{
    // QGuiApplication keeps references to argc and argv, so they have to live as long as it does.
    // A process may hold just one such object; the static is built on the first call and shared by
    // the tests that follow.
    static int argc = 1;
    static char name[] = "printer_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// Puts a hook in place for one scope and hands the former one back at its end, also when a failed
// assertion leaves the test early. Nested guards unwind in reverse order.
struct HookGuard {
    explicit HookGuard(PrintFileHook hook) : Previous(SetPrintFileHook(std::move(hook))) {}
    ~HookGuard() { SetPrintFileHook(std::move(Previous)); }
    PrintFileHook Previous;
};

// Returns -1 if pdfinfo is missing, takes over 20 seconds, reports an error or prints no page
// count. The title may be null when the caller does not need it.
int PdfPages(const QString& file, QString* title)
{
    QProcess p;
    p.start("pdfinfo", {file});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return -1;
    int pages = -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        // Both labels are six characters long, hence mid(6) in each branch.
        if (line.startsWith("Pages:"))
            pages = line.mid(6).trimmed().toInt();
        if (title && line.startsWith("Title:"))
            *title = line.mid(6).trimmed();
    }
    return pages;
}

} // namespace

TEST(PdfPrinter, IsAlwaysListedLastAsA4PortraitAt600Dpi)
{
    App();
    QtPrinter printer;
    const auto names = printer.Printers();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "PDF");
    printer.SetPrinterIndex(static_cast<int>(names.size()) - 1);
    EXPECT_TRUE(printer.WritesFile());
    EXPECT_EQ(printer.Orientation(), PrinterOrientation::Portrait);
    const PrinterMetrics m = printer.Metrics();
    EXPECT_EQ(m.DpiX, 600);
    EXPECT_EQ(m.DpiY, 600);
    // A4 is 210 × 297 mm: within a pixel or two of 4961 × 7016.
    EXPECT_NEAR(m.PhysicalWidth, 210 / 25.4 * 600, 3);
    EXPECT_NEAR(m.PhysicalHeight, 297 / 25.4 * 600, 3);
    // The printable area must reach the right edge of the sheet.
    EXPECT_EQ(m.OffsetX + m.PageWidth, m.PhysicalWidth);

    // The portrait values stay in m, so turning the page can be checked as an exact swap of width
    // and height.
    printer.SetOrientation(PrinterOrientation::Landscape);
    const PrinterMetrics l = printer.Metrics();
    EXPECT_EQ(l.PhysicalWidth, m.PhysicalHeight);
    EXPECT_EQ(l.PhysicalHeight, m.PhysicalWidth);
}

TEST(PdfPrinter, AsksForTheFileOfEachDocumentAndWritesOneTitledPage)
{
    App();
    QTemporaryDir dir;
    QtPrinter printer;
    printer.SetPrinterIndex(static_cast<int>(printer.Printers().size()) - 1);
    printer.Title = "Фрагмент карты демо";

    // A cancelled file choice begins nothing.
    {
        // An empty optional stands for a cancelled choice: BeginDoc answers false rather than
        // throwing. The block takes this hook away before the next one is set.
        HookGuard hook([](const std::string&, const std::string&) { return std::optional<std::string>(); });
        EXPECT_FALSE(printer.BeginDoc());
        EXPECT_FALSE(printer.Printing());
    }

    const std::string file = dir.filePath("one.pdf").toStdString();
    int asked = 0;
    HookGuard hook([&](const std::string& name, const std::string&) {
        ++asked;
        EXPECT_EQ(name, "PDF");
        return std::optional<std::string>(file);
    });
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_TRUE(printer.Printing());
    printer.DocCanvas().Rectangle(100, 100, 1000, 1000);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(asked, 1);

    // A file set beforehand is used without asking, for that document only.
    const std::string second = dir.filePath("sheet-1-2.pdf").toStdString();
    printer.SetOutputFile(second);
    ASSERT_TRUE(printer.BeginDoc());
    printer.EndDoc();
    // Still 1: the second document took its name from SetOutputFile and never reached the hook.
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(second)));

    QString title;
    EXPECT_EQ(PdfPages(QString::fromStdString(file), &title), 1) << "pdfinfo is part of the test packages";
    EXPECT_EQ(title, QString::fromUtf8("Фрагмент карты демо"));
}

TEST(PdfPrinter, ADocumentThatCannotBeginNamesThePrinter)
{
    App();
    QtPrinter printer;
    printer.SetPrinterIndex(static_cast<int>(printer.Printers().size()) - 1);
    printer.SetOutputFile("/nonexistent-folder/x/out.pdf");
    try {
        // The error may come when the document begins or only when it ends, so an open document is
        // ended as well. FAIL is reached only if neither call throws.
        printer.BeginDoc();
        if (printer.Printing())
            printer.EndDoc();
        FAIL() << "a file in a missing folder cannot be written";
    } catch (const EPrinter& e) {
        EXPECT_NE(std::string(e.what()).find("\"PDF\""), std::string::npos) << e.what();
    }
    // A failed start must not leave the printer believing that a document is open.
    EXPECT_FALSE(printer.Printing());
}

TEST(FakePrinter, RecordsDocumentsAndRefusesWhenTold)
{
    FakePrinter printer({"Лазерный", "Второй"});
    printer.SetPrinterIndex(1);
    printer.Title = "T";
    printer.Copies = 3;
    ASSERT_TRUE(printer.BeginDoc());
    // A second start within an open document throws but leaves the first intact: the line drawn
    // next is still recorded, and EndDoc yields one document with one call.
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    printer.DocCanvas().LineTo(5, 5);
    printer.EndDoc();
    ASSERT_EQ(printer.Documents.size(), 1u);
    EXPECT_EQ(printer.Documents[0].Printer, "Второй");
    EXPECT_EQ(printer.Documents[0].Copies, 3);
    EXPECT_EQ(printer.Documents[0].Calls.size(), 1u);

    // From here each flag makes its own call throw; the message must name the selected printer,
    // the one at index 1.
    printer.FailBegin = true;
    try {
        printer.BeginDoc();
        FAIL();
    } catch (const EPrinter& e) {
        EXPECT_NE(std::string(e.what()).find("Второй"), std::string::npos);
    }
    printer.FailMetrics = true;
    EXPECT_THROW(printer.Metrics(), EPrinter);
}

// The numbers go in front of the extension, and a name without one gets .pdf added.
TEST(SheetPageFile, NamesRowThenColumnBesideTheChosenFile)
{
    EXPECT_EQ(SheetPageFile("/tmp/a/карта.pdf", 2, 3), "/tmp/a/карта-2-3.pdf");
    EXPECT_EQ(SheetPageFile("/tmp/a/map", 1, 1), "/tmp/a/map-1-1.pdf");
}

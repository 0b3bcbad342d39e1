// The print command: the print dialog, then one page, a free sheet or the
// bitmap files. The main view keeps its automatic redraw off while the
// dialog is up; the cursor, the operation line and the redraw come back on
// every way out.

#include "app/mainwindow/AutoRedrawOff.h"
#include "app/mainwindow/TMapWindow.h"
#include "app/printing/MapPagePrint.h"
#include "app/printing/PrintToBitmaps.h"
#include "app/printing/TPrintMap.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "foundation/ui/WaitCursor.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/UiHooks.h"
#include "foundation/ui/FileChoice.h"
#include "platform/printing/Printer.h"

#include <QLabel>
#include <QPointer>

namespace {

const char* const PRINTING_TEXT = "Печать фрагмента карты";

// The text of the operation line comes back at the end.
class OperationText {
public:
    // A null label is allowed: the saved text is then empty and the destructor does nothing. The
    // label is held by plain pointer, so it must outlive this guard.
    explicit OperationText(QLabel* label) : FLabel(label), FSaved(label ? label->text() : QString()) {}
    ~OperationText()
    {
        if (FLabel)
            FLabel->setText(FSaved);
    }
    OperationText(const OperationText&) = delete;
    OperationText& operator=(const OperationText&) = delete;

private:
    QLabel* FLabel;
    QString FSaved;
};

// Without a view the palette is an empty handle. RasterCacheAfter comes from the configuration, or
// from the current switch when there is no configuration.
PagePrintContext PrintContext(uint8_t drawFlagsBase, TDMMapView* view)
{
    PagePrintContext context;
    context.DrawFlagsBase = drawFlagsBase;
    context.Palette = view ? view->Palette() : PaletteHandle();
    context.RasterCacheAfter = Globals().Cfg ? Globals().Cfg->RastrCache : Switches().UseRasterCache;
    return context;
}

// The PDF printer asks for its file through the program's file dialog,
// unless something else (a test) answers already.
void InstallPrintFileDialog(QWidget* parent)
{
    // The hook is read by swapping in an empty one, since the call returns the one it replaces.
    // One that was there goes straight back, so a second print command keeps the dialog installed
    // by the first.
    PrintFileHook current = SetPrintFileHook(nullptr);
    if (current) {
        SetPrintFileHook(std::move(current));
        return;
    }
    // The hook can stay installed after the widget is destroyed; the QPointer then yields null and
    // the file dialog gets no parent. A cancelled dialog returns no name.
    SetPrintFileHook([parent = QPointer<QWidget>(parent)](const std::string& printer, const std::string& proposed) -> std::optional<std::string> {
        FileDialogRequest request;
        request.Title = QString::fromUtf8("Печать в файл: ") + QString::fromStdString(printer);
        request.Filter = QString::fromUtf8("Документ PDF (*.pdf)|*.pdf");
        request.DefaultExt = "pdf";
        request.StartPath = QString::fromStdString(proposed);
        request.OverwritePrompt = true;
        const auto chosen = ChooseFile(request, parent.data());
        if (!chosen)
            return std::nullopt;
        return chosen->toStdString();
    });
}

} // namespace

void TMapWindow::InstallPrintFileChoice(QWidget* parent)
{
    InstallPrintFileDialog(parent);
}

void TMapWindow::btPrintMapClick()
{
    InstallPrintFileChoice(this);
    Printer& printer = ThePrinter();
    // A job still open from before is dropped before a new one is set up.
    if (printer.Printing())
        printer.Abort();

    // The centre passes from the view to the dialog, from there to the print, and back to the view
    // at the end.
    TPrintMap dialog(this);
    if (DMMapView) {
        dialog.CenterX = DMMapView->GetCenterX();
        dialog.CenterY = DMMapView->GetCenterY();
    }
    dialog.Map = FMap.get();
    const AutoRedrawOff redraw(DMMapView);
    // The dialog also opens without a map; only the printing below needs one.
    if (dialog.exec() != QDialog::Accepted || !FMap)
        return;

    const WaitCursor wait;
    const OperationText operation(lbOper);
    const uint8_t drawFlagsBase = IsMapEditing() ? DRAW_VERTEX_MARKERS : 0;
    const MapPrintSettings& s = PrintSettings();
    try {
        // Bitmap output is tested first, so poFreePage has no effect together with poRastr. The
        // printer's title and copies are set only for the other two ways.
        if (s.HasOption(poRastr)) {
            PrintToBitmaps(this, *FMap, dialog.CenterX, dialog.CenterY, drawFlagsBase);
        } else {
            if (lbOper)
                lbOper->setText(QString::fromUtf8(PRINTING_TEXT));
            printer.Title = PrintTitle(*FMap);
            printer.Copies = s.Copies;
            if (s.HasOption(poFreePage))
                PrintFreeSheet(drawFlagsBase, dialog.CenterX, dialog.CenterY);
            else
                PrintOnePage(printer, *FMap, s, PrintContext(drawFlagsBase, DMMapView));
        }
    } catch (const Exception& e) {
        // Exception is caught ahead of std::exception so that its own Message() is shown.
        ShowError(e.Message());
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    // Reached after a failed print too, but not after a cancelled dialog: the view then keeps its
    // old centre.
    if (DMMapView)
        DMMapView->SetCenter(dialog.CenterX, dialog.CenterY);
}

void TMapWindow::PrintFreeSheet(uint8_t drawFlagsBase, double centerX, double centerY)
{
    if (!FMap)
        return;
    PrintFreeSheetPages(ThePrinter(), *FMap, PrintSettings(), centerX, centerY,
                        PrintContext(drawFlagsBase, DMMapView));
}

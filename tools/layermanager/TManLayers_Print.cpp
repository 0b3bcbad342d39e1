// The layer manager's print of the map structure: one line per element,
// depth first from the current element, with the name at the element's
// indent, the kind name and the file name in two columns.

#include "tools/layermanager/TManLayers.h"

#include "foundation/ui/WaitCursor.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "platform/printing/Printer.h"

#include <cmath>

namespace {

// The map's name is cut to this many characters in the job's title.
constexpr size_t TITLE_NAME_LENGTH = 76;
constexpr int FONT_POINTS = 9;

// The map and groups print their children after themselves.
bool PrintsChildren(TMapObj& element)
{
    if (dynamic_cast<TMap*>(&element))
        return true;
    auto* item = dynamic_cast<TMapItem*>(&element);
    if (!item)
        return false;
    const uint8_t type = item->ItemType();
    return type == IT_GROUP0 || type == IT_GROUP || type == IT_GROUP_FILE;
}

class StructurePrint {
public:
    StructurePrint(Printer& printer, Canvas& canvas) : FPrinter(printer), FCanvas(canvas)
    {
        FFont.FaceName = "Arial";
        FFont.Height = -int(std::lround(FONT_POINTS * canvas.PixelsPerInchY() / 72.0));
        FFont.Weight = FW_NORMAL;
        FCanvas.SetTextColor(0x000000);
        SelectStyle(false, false);
        const TSize w = FCanvas.GetTextExtent("W");
        FW = w.cx;
        FH = w.cy;
        const PrinterMetrics m = printer.Metrics();
        FPageHeight = m.PageHeight;
        FKindX = m.PageWidth / 2 - 5 * FW;
        FFileX = FKindX + 12 * FW;
        FY = FH;
    }

    void Item(TMapObj& element)
    {
        if (FPageHeight - FY < FH) {
            FPrinter.NewPage();
            FY = FH;
        }
        FIndent += FW;
        const bool map = dynamic_cast<TMap*>(&element) != nullptr;
        const bool children = PrintsChildren(element);
        SelectStyle(map, children);
        FCanvas.TextOut(FIndent, FY, element.Name());
        FCanvas.TextOut(FKindX, FY, element.GetKindName());
        FCanvas.TextOut(FFileX, FY, element.GetFileName());
        FY += FH;
        if (children)
            for (int i = 0; i < element.Count(); ++i)
                // What the user may not see is not printed either.
                if (TMapObj* child = element.Child(i); child && child->AccessOpen())
                    Item(*child);
        FIndent -= FW;
    }

private:
    // Bold italic for the map, italic for a group, regular otherwise.
    void SelectStyle(bool bold, bool italic)
    {
        FFont.Weight = bold ? FW_BOLD : FW_NORMAL;
        FFont.Italic = italic ? 1 : 0;
        FCanvas.SelectFont(CanvasFont::Create(FFont));
    }

    Printer& FPrinter;
    Canvas& FCanvas;
    LogFont FFont;
    int FW = 0;
    int FH = 0;
    int FPageHeight = 0;
    int FKindX = 0;
    int FFileX = 0;
    int FY = 0;
    int FIndent = 0;
};

} // namespace

void TManLayers::btLayerPrnClick()
{
    if (!FCurrentElement || !FMap || !CheckRight(LayerCommand::PrintStructure))
        return;
    if (!FServices.AskStructPrint || !FServices.AskStructPrint())
        return;
    TMapObj& element = *FCurrentElement;
    Printer& printer = ThePrinter();
    if (printer.Printing())
        printer.Abort();
    WaitCursor wait;
    printer.Title = "Структура карты " + Utf8Left(FMap->Name(), TITLE_NAME_LENGTH);
    try {
        if (!printer.BeginDoc())
            return;
        try {
            StructurePrint(printer, printer.DocCanvas()).Item(element);
        } catch (const Exception&) {
            // What was printed still ends as a document; the first error is
            // the one the user sees.
            try {
                printer.EndDoc();
            } catch (const Exception&) {
            }
            throw;
        }
        printer.EndDoc();
    } catch (const Exception& e) {
        if (printer.Printing())
            printer.Abort();
        ShowError(e.Message());
    }
}

#include "app/mainwindow/TMapWindow.h"

#include "app/mainwindow/TLinkList.h"
#include "app/shell/ProgramGlobals.h"
#include "app/users/MUser.h"
#include "database/query/TfmLinkObjects.h"
#include "foundation/drawing/DrawHelpers.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/EditObjPtr.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"

#include <QLabel>

namespace {

// Chains are green, the lengths into an intermediate mark purple.
constexpr uint32_t CHAIN_COLOR = 0x008000;
constexpr uint32_t PURPLE_LABEL_COLOR = 0x800080;
// Labels stand this many pixels above the middle of their segment.
constexpr int LABEL_RISE = 2;

bool IsTextKind(const TEditObj* obj)
{
    return obj && (obj->Kind() == EDIT_TEXT || obj->Kind() == EDIT_NOTE);
}

} // namespace

void TMapWindow::DrawLinkMarks()
{
    FLinkMarksDrawn = !FLinkMarksDrawn;
    if (FLinkMarksDrawn)
        ShowLinkLengths();
    if (DMMapView)
        DMMapView->update();
}

void TMapWindow::HideLinkMarks()
{
    if (FLinkMarksDrawn)
        DrawLinkMarks();
}

void TMapWindow::ShowLinkMarks()
{
    if (!FLinkMarksDrawn)
        DrawLinkMarks();
}

void TMapWindow::DrawLinkMarksAfterMapDraw(Canvas& /*canvas*/)
{
    // The redraw was painted into the view's buffer; the marks come on top
    // with the next paint of the view.
    FLinkMarksDrawn = true;
    ShowLinkLengths();
}

void TMapWindow::ShowLinkLengths()
{
    if (!FLinkList || !FLinkList->Shown())
        return;
    const std::string text = FLinkList->BuildChains().OperText;
    if (!text.empty() && lbOper && lbOper->text() != QString::fromStdString(text))
        lbOper->setText(QString::fromStdString(text));
}

void TMapWindow::PaintLinkMarks(Canvas& canvas)
{
    if (!FLinkMarksDrawn || !FLinkList || !FLinkList->Shown() || FLinkList->Count() == 0 || !DMMapView)
        return;
    const TLinkList::Chains chains = FLinkList->BuildChains();
    const PenHandle oldPen = canvas.Pen();
    const int oldRop = canvas.SetROP2(R2_NOTXORPEN);
    const PenHandle chainPen = CanvasPen::Create(PS_SOLID, 1, CHAIN_COLOR);
    const PenHandle labelPen = CanvasPen::Create(PS_SOLID, 1, FLinkLabelColor);
    const PenHandle purplePen = CanvasPen::Create(PS_SOLID, 1, PURPLE_LABEL_COLOR);
    for (const TLinkList::Segment& segment : chains.Segments) {
        const int x1 = DMMapView->MapYToCol(segment.From.Y);
        const int y1 = DMMapView->MapXToRow(segment.From.X);
        const int x2 = DMMapView->MapYToCol(segment.To.Y);
        const int y2 = DMMapView->MapXToRow(segment.To.X);
        canvas.SelectPen(chainPen);
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
        if (segment.Label.empty())
            continue;
        // Pen strokes, so that the not-XOR drawing erases them again.
        canvas.SelectPen(segment.Purple ? purplePen : labelPen);
        const int midX = int((int64_t(x1) + x2) / 2);
        const int midY = int((int64_t(y1) + y2) / 2);
        DrawStrokeDigits(canvas, midX, midY - LABEL_RISE, segment.Label);
    }
    canvas.SetROP2(oldRop);
    canvas.SelectPen(oldPen);
}

bool TMapWindow::LinkMarksAllowed() const
{
    return !(FEditorOn && IsTextKind(FEditObj.get()));
}

void TMapWindow::AddLinkMark(uint8_t kind)
{
    if (!DMMapView || !FLinkList || !LinkMarksAllowed())
        return;
    const double x = DMMapView->GetCursorX();
    const double y = DMMapView->GetCursorY();
    const double tolerance = PickTolerance();
    std::optional<TDblPoint> at;
    if (!FSnapping) {
        at = TDblPoint{x, y};
    } else if (FEditObj) {
        const int i = FEditObj->FindNearestVertex(x, y, tolerance, true);
        if (i >= 0)
            at = TDblPoint{FEditObj->GetX(i), FEditObj->GetY(i)};
    } else if (FMap) {
        // The map hands the object of the vertex found to the snap-result
        // slot, and clears the slot when nothing is near.
        TEditObjPtr found;
        at = FMap->FindNearestVertex(found, x, y, tolerance, GetScaleDenominator());
        SetSnapEditObj(std::move(found));
    }
    if (!at)
        return;
    HideLinkMarks();
    FLinkList->AddMark(at->X, at->Y, kind);
    ShowLinkMarks();
}

void TMapWindow::ClearLinkMarks()
{
    HideLinkMarks();
    if (FLinkList)
        FLinkList->Clear();
}

void TMapWindow::StepLinkLabelColor()
{
    HideLinkMarks();
    FLinkLabelColor = TLinkList::NextLabelColor(FLinkLabelColor);
    ShowLinkMarks();
}

void TMapWindow::ShowObjectLinks()
{
    TfmLinkObjects dialog(this);
    dialog.SetMap(FMap.get());
    // linkobj
    // The run writes records: the dialog refuses it to a user of level 0.
    const MUser* user = Globals().CurrentUser.get();
    dialog.UserLevel = user ? user->Level() : 0;
    // end linkobj
    dialog.exec();
}

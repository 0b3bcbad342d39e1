// The map copy: tbMapCopy holds down while the rectangle is picked on the
// view; the rectangle's second click copies with the stored settings, or,
// with Shift, after the settings dialog.

#include "app/mainwindow/AutoRedrawOff.h"
#include "app/mainwindow/TMapWindow.h"
#include "app/printing/CopyMap.h"
#include "app/printing/PrintToBitmaps.h"
#include "app/printing/TMapCopyParam.h"
#include "app/printing/TfmMapCopy.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "foundation/ui/WaitCursor.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// Copies a picked rectangle of the map, with FMapCopyPending marking that a pick is under way. A
// click on the button sets the flag, saves the operation label's text and puts the view into its
// print-frame mode. The view then reports the rectangle through OnSelectPrint, and the handler
// ends the pick before it copies, first asking for settings if Shift is held. A right press on the
// button reaches the same settings dialog without starting a pick.
const char* const PICK_TEXT = "укажите область для копирования";

// A right press on the copy button opens the settings and nothing else.
class RightClickFilter : public QObject {
public:
    explicit RightClickFilter(std::function<void()> onRight) : FOnRight(std::move(onRight)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            FOnRight();
            return true;
        }
        // Swallowed as well, so that the right press brings up no context menu beside the dialog.
        if (event->type() == QEvent::ContextMenu)
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnRight;
};

} // namespace

void TMapWindow::SetupMapCopy()
{
    if (!tbMapCopy)
        return;
    tbMapCopy->setCheckable(true);
    connect(tbMapCopy, &QToolButton::clicked, this, [this] { tbMapCopyClick(); });
    // Qt does not take ownership of an event filter, so the window keeps it in a member. The
    // dialog's result is ignored here: a right press never copies.
    FMapCopyButtonFilter = std::make_unique<RightClickFilter>([this] { EditMapCopyParams(); });
    tbMapCopy->installEventFilter(FMapCopyButtonFilter.get());
    if (DMMapView)
        DMMapView->OnSelectPrint = [this](TDMMapView* sender, Qt::KeyboardModifiers shift, const TMinMax& frame) {
            DMMapViewSelectPrint(sender, shift, frame);
        };
}

void TMapWindow::tbMapCopyClick()
{
    // A checkable button flips on each click, so a second click during a pick would release it;
    // this holds it down.
    if (tbMapCopy)
        tbMapCopy->setChecked(true);
    // A second click while picking keeps the text saved at the first.
    if (!FMapCopyPending)
        FMapCopyOperText = lbOper ? lbOper->text() : QString();
    if (lbOper)
        lbOper->setText(QString::fromUtf8(PICK_TEXT));
    FMapCopyPending = true;
    if (DMMapView)
        DMMapView->SetMouseMode(mmPrintFrame);
}

void TMapWindow::CancelMapCopy()
{
    // Read before the flag is cleared: without a pick under way the saved text may be stale and
    // must not overwrite the label.
    const bool pending = FMapCopyPending;
    FMapCopyPending = false;
    if (tbMapCopy)
        tbMapCopy->setChecked(false);
    if (pending && lbOper)
        lbOper->setText(FMapCopyOperText);
    if (DMMapView)
        DMMapView->SetMouseMode(mmZoomFrame);
}

void TMapWindow::DMMapViewSelectPrint(TDMMapView*, Qt::KeyboardModifiers shift, const TMinMax& frame)
{
    if (!FMapCopyPending)
        return;
    // Ends the pick first, so the button, label and mouse mode are already back to normal while
    // the dialog or the copy runs.
    CancelMapCopy();
    if (!(shift & Qt::ShiftModifier)) {
        CopyMap(frame);
        return;
    }
    // The previous setting is kept, so a view that had automatic redraw off gets it back off,
    // whether the dialog was accepted or cancelled.
    const bool redraw = DMMapView && DMMapView->AutoRedraw();
    if (DMMapView)
        DMMapView->SetAutoRedraw(false);
    if (EditMapCopyParams())
        CopyMap(frame);
    if (DMMapView) {
        DMMapView->SetAutoRedraw(redraw);
        DMMapView->InvalidateMap();
        DMMapView->update();
    }
}

bool TMapWindow::EditMapCopyParams()
{
    // The view holds the scale denominator divided by 1000: a view scale of 0.5 gives the dialog
    // 500.
    const double scale = DMMapView ? DMMapView->GetScale() * 1000.0 : MapCopy().Scale;
    TfmMapCopy dialog(scale, this);
    return dialog.exec() == QDialog::Accepted;
}

void TMapWindow::CopyMap(const TMinMax& frame)
{
    if (!FMap)
        return;
    const WaitCursor wait;
    const AutoRedrawOff redraw(DMMapView);
    MapCopyContext c;
    if (DMMapView) {
        c.ViewScale = DMMapView->GetScale();
        const auto& v = DMMapView->VisibleFrame();
        c.VisibleFrame.TopX = v.TopX;
        c.VisibleFrame.BottomX = v.BottomX;
        c.VisibleFrame.LeftY = v.LeftY;
        c.VisibleFrame.RightY = v.RightY;
        c.ViewWidth = DMMapView->width();
        c.ViewHeight = DMMapView->height();
    }
    c.ScreenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // Vertex markers go into the copy only while the map is being edited, as on the screen.
    c.DrawFlagsBase = IsMapEditing() ? DRAW_VERTEX_MARKERS : 0;
    c.PaletteFile = ProgramPaletteFile();
    c.RasterCacheAfter = Globals().Cfg ? Globals().Cfg->RastrCache : Switches().UseRasterCache;
    // The leading :: is needed because this method's own name hides the free function. Failures
    // end as a message and do not escape into the view's callback.
    try {
        ::CopyMap(*FMap, frame, MapCopy(), c);
    } catch (const Exception& e) {
        ShowError(e.Message());
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

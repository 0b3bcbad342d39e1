// The main window's control over what the map view shows: scales, the zoom
// factor of the screen, the view history and the remembered views, the
// coordinate labels, frame selection, the link file "SetMap.dat" and the
// small tool buttons of ToolBar1.

#include "app/dialogs/TCalculatorDlg.h"
#include "app/dialogs/TSetScaleDlg.h"
#include "app/dialogs/TSetViewPrm.h"
#include "app/mainwindow/TEditPanel.h"
#include "app/mainwindow/TMapWindow.h"
#include "app/mainwindow/ViewArithmetic.h"
#include "app/mainwindow/ViewHistoryList.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "database/recordview/TDBViewForm.h"
#include "foundation/geometry/TRectDouble.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/ui/WaitCursor.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/map/TMapViewPoint2.h"
#include "mapmodel/map/TMinMax.h"
#include "mapmodel/map/TViewPointList.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"
#include "platform/files/ProgramFolder.h"
#include "tools/coordinates/TfmKoordGo.h"
#include "tools/styleeditor/TLayerSetup.h"
#include "tools/styleeditor/TStyleSelect.h"

#include <QAbstractButton>
#include <QAction>
#include <QDoubleSpinBox>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <exception>

namespace {

const char* const COORDINATES_RIGHT = "координаты";
// Groups and signs: the kinds the style picker offers for a sign.
constexpr uint16_t SIGN_STYLE_KINDS = (1u << 0) | (1u << 1) | (1u << 2);

// Clicks on labels: a QLabel has no click of its own. Left button released
// over the label is a click; a right press is reported at once. Presses on
// the coordinate labels are taken here, so that Panel1 beneath does not
// show the labels again that a right click has just hidden.
class ViewClickFilter : public QObject {
public:
    explicit ViewClickFilter(TMapWindow& window) : FWindow(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool press = type == QEvent::MouseButtonPress;
        const bool leftRelease = !press && mouse->button() == Qt::LeftButton;
        if (watched == FWindow.lbScaleTitle || watched == FWindow.lbScale) {
            if (leftRelease)
                FWindow.lbScaleTitleClick();
            return press || leftRelease;
        }
        if (watched == FWindow.lbKrdX || watched == FWindow.lbKrdY) {
            if (press)
                FWindow.lbKrdXMouseDown(mouse->button());
            else if (leftRelease)
                FWindow.lbKrdXClick(watched == FWindow.lbKrdX ? 1 : 2);
            return true;
        }
        if (watched == FWindow.Panel1 && press) {
            FWindow.Panel1MouseDown(mouse->button());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMapWindow& FWindow;
};

QToolButton* MakeToolButton(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(text));
    if (*hint) {
        button->setToolTip(QString::fromUtf8(hint));
        button->setStatusTip(QString::fromUtf8(hint));
    }
    button->setAutoRaise(true);
    return button;
}

QAction* MakeMenuAction(QMenu* menu, const std::string& name, const std::string& caption)
{
    QAction* action = menu->addAction(QString::fromStdString(caption));
    action->setObjectName(QString::fromStdString(name));
    return action;
}

} // namespace

void TMapWindow::CreateViewControls()
{
    auto* bar = findChild<QToolBar*>("ToolBar1");
    lbScaleTitle = findChild<QLabel*>("lbScaleTitle");
    Panel1 = findChild<QWidget*>("Panel1");
    if (!bar || !DMMapView)
        return;

    pmScale = new QMenu(this);
    pmScale->setObjectName("pmScale");
    for (const ScaleMenuEntry& entry : SCALE_MENU) {
        QAction* item = MakeMenuAction(pmScale, entry.Name, entry.Caption);
        const double scale = entry.Scale;
        connect(item, &QAction::triggered, this, [this, scale] { miScClick(scale); });
    }
    miSetScale = MakeMenuAction(pmScale, "miSetScale", "произвольный...");
    connect(miSetScale, &QAction::triggered, this, [this] { lbScaleClick(); });

    pmKorrect = new QMenu(this);
    pmKorrect->setObjectName("pmKorrect");
    for (const ZoomMenuEntry& entry : ZOOM_MENU) {
        QAction* item = MakeMenuAction(pmKorrect, entry.Name, std::to_string(entry.Tag) + "%");
        item->setData(entry.Tag);
        connect(item, &QAction::triggered, this, [this, item] { miK025Click(item->data().toInt()); });
    }
    miKSet = MakeMenuAction(pmKorrect, "miKSet", "Настройка...");
    miKSet->setEnabled(false);

    pmViewPoint = new QMenu(this);
    pmViewPoint->setObjectName("pmViewPoint");
    QMenu* goTo = pmViewPoint->addMenu(QString::fromUtf8("Перейти"));
    QMenu* remember = pmViewPoint->addMenu(QString::fromUtf8("Запомнить"));
    // Views 1..9 first, then 0, as on the keyboard.
    for (int tag : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        QAction* go = MakeMenuAction(goTo, "N" + std::to_string(tag) + "1", std::to_string(tag));
        QAction* keep = MakeMenuAction(remember, "N" + std::to_string(tag) + "2", std::to_string(tag));
        go->setCheckable(true);
        keep->setCheckable(true);
        // Only N12Click sets the marks: a click on an item must not toggle
        // its own.
        connect(go, &QAction::triggered, this, [this, go, tag](bool checked) {
            go->setChecked(!checked);
            N11Click(tag);
        });
        connect(keep, &QAction::triggered, this, [this, keep, tag](bool checked) {
            keep->setChecked(!checked);
            N12Click(tag);
        });
        miGoToView[size_t(tag)] = go;
        miRememberView[size_t(tag)] = keep;
    }
    pmViewPoint->addSeparator();
    pmViewPoint->addAction("...");

    // The scale menu beside lbScale, then the zoom, view and tool buttons.
    sbScaleMenu = MakeToolButton(bar, "sbScaleMenu", "", "");
    sbScaleMenu->setMenu(pmScale);
    sbScaleMenu->setPopupMode(QToolButton::InstantPopup);
    QAction* beforeKorrect = nullptr;
    for (QAction* action : bar->actions()) {
        if (bar->widgetForAction(action) == lbKorrect)
            beforeKorrect = action;
    }
    if (beforeKorrect)
        bar->insertWidget(beforeKorrect, sbScaleMenu);
    else
        bar->addWidget(sbScaleMenu);
    sbKorrect = MakeToolButton(bar, "sbKorrect", "", "выбрать коэффициент увеличения (не изменяет масштаб карты)");
    sbKorrect->setMenu(pmKorrect);
    sbKorrect->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(sbKorrect);
    btSetupMap = MakeToolButton(bar, "btSetupMap", "Настройки", "Настройки");
    connect(btSetupMap, &QToolButton::clicked, this, [this] { btSetupMapClick(); });
    bar->addWidget(btSetupMap);
    sbUndoView = MakeToolButton(bar, "sbUndoView", "Назад", "Назад");
    sbUndoView->setMenu(pmViewPoint);
    sbUndoView->setPopupMode(QToolButton::MenuButtonPopup);
    connect(sbUndoView, &QToolButton::clicked, this, [this] { sbUndoViewClick(); });
    bar->addWidget(sbUndoView);
    sbCalc = MakeToolButton(bar, "sbCalc", "Калькулятор", "Калькулятор");
    connect(sbCalc, &QToolButton::clicked, this, [this] { sbCalcClick(); });
    bar->addWidget(sbCalc);

    FViewClickFilter = std::make_unique<ViewClickFilter>(*this);
    for (QWidget* watched : {static_cast<QWidget*>(lbScaleTitle), static_cast<QWidget*>(lbScale),
                             static_cast<QWidget*>(lbKrdX), static_cast<QWidget*>(lbKrdY), Panel1}) {
        if (watched)
            watched->installEventFilter(FViewClickFilter.get());
    }

    if (sbAdress)
        connect(sbAdress, &QToolButton::clicked, this, [this] { sbAdressClick(); });

    DMMapView->OnSelectGroup = [this](TDMMapView* sender, Qt::KeyboardModifiers shift, const TMinMax& frame) {
        DMMapViewSelectGroup(sender, shift, frame);
    };
}

void TMapWindow::miScClick(double scale)
{
    if (DMMapView && ScaleDiffers(DMMapView->GetScale(), scale))
        DMMapView->SetScale(scale);
}

void TMapWindow::lbScaleClick()
{
    ShowScaleDialog();
}

void TMapWindow::lbScaleTitleClick()
{
    ShowScaleDialog();
}

void TMapWindow::ShowScaleDialog()
{
    if (!DMMapView)
        return;
    TSetScaleDlg dialog(this);
    dialog.ScaleValue = DMMapView->GetScale();
    // Under the scale label, at the top of the window.
    const int labelLeft = lbScaleTitle ? lbScaleTitle->mapTo(this, QPoint(0, 0)).x() : 0;
    dialog.move(frameGeometry().left() + labelLeft, frameGeometry().top());
    if (dialog.exec() != QDialog::Accepted)
        return;
    DMMapView->SetScale(dialog.ScaleValue);
}

bool TMapWindow::ApplyZoomFactor(double zoomFactor)
{
    if (!ValidZoomFactor(zoomFactor) || !DMMapView)
        return false;
    FViewParams.ZoomFactor = zoomFactor;
    DMMapView->SetScaleCorrection(ScaleCorrectionFor(ScreenPixelsPerInch(), zoomFactor));
    return true;
}

void TMapWindow::miK025Click(int tag)
{
    const double zoom = tag / 100.0;
    if (std::abs(FViewParams.ZoomFactor - zoom) <= ZOOM_TOLERANCE || !ApplyZoomFactor(zoom))
        return;
    lbKorrect->setText(QString::number(tag) + "%");
    RefreshMap();
}

void TMapWindow::btSetupMapClick()
{
    TSetViewPrm dialog(this);
    dialog.ViewParams = FViewParams;
    TVorlanCfg* cfg = Globals().Cfg.get();
    dialog.CenterView = cfg ? cfg->CenterView : DMMapView->CenterCross().Shown;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog accepts only a zoom factor above zero.
    const TViewParams taken = dialog.ViewParams;
    if (!ApplyZoomFactor(taken.ZoomFactor))
        return;
    FViewParams = taken;
    // Written to the ini file with the other settings when they are saved.
    if (cfg)
        cfg->CenterView = dialog.CenterView;
    DMMapView->CenterCross().Shown = dialog.CenterView;
    RefreshMap();
    UpdateZoomLabel();
}

void TMapWindow::sbUndoViewClick()
{
    ViewBack();
}

void TMapWindow::ViewBack()
{
    TMapViewPoint shown;
    if (FViewHistory && FViewHistory->StepBack(shown))
        GoToViewPoint(shown);
}

void TMapWindow::N11Click(int tag)
{
    GoToRememberedView(tag);
}

void TMapWindow::N12Click(int tag)
{
    if (!RememberedViewExists(tag))
        return;
    RememberView(tag);
    // The marks say which views have been remembered in this session; nothing
    // clears them.
    if (QAction* keep = miRememberView[size_t(tag)])
        keep->setChecked(true);
    if (QAction* go = miGoToView[size_t(tag)])
        go->setChecked(true);
}

bool TMapWindow::RememberedViewExists(int index) const
{
    // A map file may hold fewer views than the ten the commands name.
    return Map() && index >= 0 && index < MAP_VIEW_COUNT && index < Map()->Views().Count();
}

void TMapWindow::RememberView(int index)
{
    if (!DMMapView || !RememberedViewExists(index))
        return;
    TMapViewPoint2& view = Map()->Views().View(index);
    view.X = DMMapView->GetCenterX();
    view.Y = DMMapView->GetCenterY();
    view.Scale = DMMapView->GetScale();
    view.Valid |= 1;
    Map()->Views().SetModified(true);
}

void TMapWindow::GoToRememberedView(int index)
{
    if (!RememberedViewExists(index))
        return;
    const TMapViewPoint2& view = Map()->Views().View(index);
    if (view.Valid & 1)
        GoToViewPoint(view);
}

void TMapWindow::lbKrdXClick(int focusField)
{
    if (!DMMapView)
        return;
    std::unique_ptr<TfmKoordGo>& resident = Globals().fmKoordGo;
    if (!resident)
        resident = std::make_unique<TfmKoordGo>();
    TfmKoordGo& dialog = *resident;
    dialog.rseKoordX->setValue(DMMapView->GetCenterX());
    dialog.rseKoordY->setValue(DMMapView->GetCenterY());
    const int labelLeft = lbKrdX->mapTo(this, QPoint(0, 0)).x();
    dialog.move(frameGeometry().left() + labelLeft, frameGeometry().top());
    dialog.FocusField = focusField;
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessMessages();
    const bool autoRedraw = DMMapView->AutoRedraw();
    DMMapView->SetAutoRedraw(true);
    DMMapView->SetCenter(dialog.rseKoordX->value(), dialog.rseKoordY->value());
    DMMapView->SetAutoRedraw(autoRedraw);
    // The view paints its centre cross over the map when it is switched on;
    // the repaint shows it at the new centre.
    DMMapView->update();
    if (dialog.AddSymbolRequested)
        PlaceSignAtViewCentre();
}

void TMapWindow::PlaceSignAtViewCentre()
{
    if (!Map())
        return;
    FreeLayerTool();
    TMapLayer* layer = OnPickNewObjectLayer ? OnPickNewObjectLayer({}) : PickLayer(AllItemTypes);
    if (!layer || !Map())
        return;
    Map()->SetCurrentLayer(layer);
    CurrentLayerChanged();
    if (layer->ItemType() != IT_SIGN) {
        ShowWarning("Нужно выбрать слой знаков!");
        return;
    }
    TStyleSelect picker(this);
    // The picker points into the library, which lives with the map while
    // the dialog is modal.
    if (TStyleFile* styles = Map()->GetStyleFile())
        picker.Root = &styles->Root();
    picker.KindSet = SIGN_STYLE_KINDS;
    picker.SetStyleCode(layer->GetLayerStyleCode());
    if (picker.exec() != QDialog::Accepted)
        return;
    const int32_t code = picker.GetStyleCode();

    // The sign is entered as the user would: a new sign at the view centre
    // through the panel's button, stored by its OK.
    std::unique_ptr<TEditObj> dropped = SetEditObj(nullptr);
    dropped.reset();
    if (sbEditObj && !sbEditObj->isChecked())
        sbEditObjClick();
    // A user who may not edit stays where he was: the editor refused him.
    if (!EditorOn())
        return;
    PanelClickEditButton(emSymbol);
    if (FSelSymbol)
        FSelSymbol->SetSymbolCode(code);
    if (FEditObj)
        FEditObj->SetSignNumber(code);
    auto* panelOk = FEditPanel ? FEditPanel->findChild<QAbstractButton*>("btOk") : nullptr;
    if (panelOk && panelOk->isEnabled())
        panelOk->click();
    else
        FinishInput();
    if (sbEditObj && sbEditObj->isChecked())
        sbEditObjClick();
    if (FEditPanel)
        FEditPanel->sbSelect()->click();
    else
        SetSelectMode(smObject);
}

void TMapWindow::SetCoordinateLabelsVisible(bool visible)
{
    for (QWidget* control : {static_cast<QWidget*>(lbKrdX), static_cast<QWidget*>(lbKrdY),
                             static_cast<QWidget*>(lbObjectKoord), static_cast<QWidget*>(bObjectKoord)}) {
        if (control)
            control->setVisible(visible);
    }
}

void TMapWindow::lbKrdXMouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        SetCoordinateLabelsVisible(false);
}

void TMapWindow::Panel1MouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    const MUser* user = Globals().CurrentUser.get();
    if (user && user->HasRight(COORDINATES_RIGHT))
        SetCoordinateLabelsVisible(true);
}

void TMapWindow::DMMapViewSelectGroup(TDMMapView* /*sender*/, Qt::KeyboardModifiers shift, const TMinMax& frame)
{
    // The previous object under edit is dropped, not kept.
    SetEditObj(nullptr);
    if (!Map())
        return;
    Map()->ClearSelection();
    const TRectDouble rect{frame.MaxX, frame.MinX, frame.MaxY, frame.MinY};
    // Mode 1 also takes objects with only a corner inside the frame.
    const int mode = shift.testFlag(Qt::ShiftModifier) ? 1 : 0;
    int32_t count = 0;
    try {
        WaitCursor waitCursor;
        count = Map()->SelectInRect(rect, mode);
    } catch (const std::exception& e) {
        // Raised inside the view's mouse event, which must not unwind into
        // the event loop: shown as any command's failure is.
        ShowError(e.what());
        return;
    }
    if (lbOper)
        lbOper->setText(QString::fromStdString("выбрано " + std::to_string(count) + " объектов"));
    // The selection highlight is part of the map picture, not the overlay.
    if (DMMapView)
        DMMapView->InvalidateMap();
}

void TMapWindow::WriteSetMapFile()
{
    if (!Map() || !DMMapView)
        return;
    const TVorlanCfg* cfg = Globals().Cfg.get();
    const std::string folder = Globals().ProgramFolder.empty() ? ProgramFolder() : Globals().ProgramFolder;
    const std::string fileName = SetMapFileName(cfg ? cfg->SetMapPath : std::string(), folder);
    const std::string text = SetMapFileText(DMMapView->GetCenterX(), DMMapView->GetCenterY(), DMMapView->GetScale());
    SafeSaveStream stream(fileName);
    stream.WriteBuffer(text.data(), text.size());
    stream.Commit();
}

void TMapWindow::sbCalcClick()
{
    TCalculatorDlg calculator(this);
    calculator.exec();
}

void TMapWindow::FormHide()
{
    if (FEditPanel)
        FEditPanel->close();
    if (FDBViewForm)
        FDBViewForm->close();
    // The next activation opens the start map again.
    FFirstActivated = false;
}

void TMapWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // Minimising hides the window spontaneously; running the first
    // activation again after it would close and reopen the map.
    if (!event->spontaneous())
        FormHide();
}

// The main window's commands: the actions not made by the map file and view
// subjects, the menus and tool bars that show them, the idle update that
// enables them, the tool-window toggles and the editing entry points.

#include "app/dialogs/TFormOptions.h"
#include "app/dialogs/TMapMemoEdit.h"
#include "app/mainwindow/ActionRules.h"
#include "app/mainwindow/EditModeRules.h"
#include "app/mainwindow/TEditPanel.h"
#include "app/mainwindow/TMapWindow.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "database/recordview/TDBViewForm.h"
// qform
#include "database/query/TQStruct.h"
#include "database/query/TQueryForm.h"
#include "database/query/TQueryView.h"
#include "foundation/geometry/TDblPoints.h"
// end qform
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/notes/TMapMemoLayer.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/UiHooks.h"
#include "tools/coordinates/TTableKoord.h"
#include "tools/pictureviewer/TfmBitmapView.h"
#include "tools/transform/TfmTransform.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

const char* const DATA_VIEW_BUSY = "Редактирование базы данных не закончено!";
const char* const NEW_OBJECT_LAYER_CAPTION = "Выбор слоя для нового объекта";
const char* const INSERT_TEXT = " Вст. ";
const char* const REPLACE_TEXT = " Зам. ";
// The platform runs the update when the program is idle; a short timer is
// the closest Qt has, and the update is cheap.
constexpr int UPDATE_INTERVAL_MS = 200;

const TMapEditMode EDIT_MODES[] = {emContour, emLine, emText, emNote, emSymbol};

// The edit mode for an object of that kind under edit, or emNone.
TMapEditMode ModeForObjectKind(uint8_t kind)
{
    for (TMapEditMode mode : EDIT_MODES) {
        if (EditModeRules::ObjectKind(mode) == kind)
            return mode;
    }
    return emNone;
}

// The edit mode that enters new objects of a layer of that item type, or
// emNone.
TMapEditMode ModeForLayerItemType(uint8_t itemType)
{
    for (TMapEditMode mode : EDIT_MODES) {
        if (EditModeRules::LayerItemType(mode) == itemType)
            return mode;
    }
    return emNone;
}

// The place of a widget on a tool bar, or none.
QAction* PlaceOf(QToolBar* bar, QWidget* widget)
{
    for (QAction* place : bar->actions()) {
        if (widget && bar->widgetForAction(place) == widget)
            return place;
    }
    return nullptr;
}

// Before `before`, or at the end without it.
QToolButton* MakePlanButton(QToolBar* bar, QAction* before, const char* name, const char* text, const char* hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(text));
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    if (before)
        bar->insertWidget(before, button);
    else
        bar->addWidget(button);
    return button;
}

} // namespace

void TMapWindow::CreateCommandActions()
{
    auto makeAction = [this](const char* name, const char* caption, const char* shortcut = nullptr) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(name);
        if (shortcut)
            action->setShortcut(QKeySequence(shortcut));
        return action;
    };
    acPrint = makeAction("acPrint", "Печать...", "Ctrl+P");
    acExit = makeAction("acExit", "В&ыход", "Alt+X");
    acUndoView = makeAction("acUndoView", "Назад");
    acViewSetup = makeAction("acViewSetup", "Параметры...");
    acTransform = makeAction("acTransform", "Трансформация данных....");
    acDataTable = makeAction("acDataTable", "Таблица...");
    acDataTable->setVisible(false);
    acDataQuery = makeAction("acDataQuery", "Запрос...");
    acDataQuery->setToolTip(QString::fromUtf8("Запрос к базе данных..."));
    acDataManger = makeAction("acDataManger", "Базы данных...");
    acDataManger->setToolTip(QString::fromUtf8("Настройка баз данных..."));
    acLinkObject = makeAction("acLinkObject", "Связать вложенные объекты...");
    acBitmapView = makeAction("acBitmapView", "Просмотр растровых файлов");
    acBitmapView->setToolTip(QString::fromUtf8("просмотр растровых файлов..."));
    acSetup = makeAction("acSetup", "Программа...");
    acStyleEdit = makeAction("acStyleEdit", "Редактор стилей...", "F9");
    acSetPassword = makeAction("acSetPassword", "Пароль...");
    acUserInfo = makeAction("acUserInfo", "Пользователь...");

    connect(acPrint, &QAction::triggered, this, [this] { btPrintMapClick(); });
    connect(acExit, &QAction::triggered, this, [this] { close(); });
    connect(acUndoView, &QAction::triggered, this, [this] { ViewBack(); });
    connect(acViewSetup, &QAction::triggered, this, [this] { btSetupMapClick(); });
    connect(acTransform, &QAction::triggered, this, [this] {
        if (Map())
            ShowTransformDialog();
    });
    connect(acDataQuery, &QAction::triggered, this, [this] { acDataQueryExecute(); });
    connect(acDataManger, &QAction::triggered, this, [this] { ShowDataBasesDialog(); });
    connect(acLinkObject, &QAction::triggered, this, [this] { ShowObjectLinks(); });
    connect(acBitmapView, &QAction::triggered, this, [this] { ShowBitmapView(); });
    connect(acSetup, &QAction::triggered, this, [this] { ShowOptionsDialog(); });
    connect(acStyleEdit, &QAction::triggered, this, [this] { acStyleEditExecute(); });
    connect(acSetPassword, &QAction::triggered, this, [this] { acSetPasswordExecute(); });
    connect(acUserInfo, &QAction::triggered, this, [this] { acUserInfoExecute(); });

    // "Карта": print after the properties, the recent maps, then exit.
    if (mnFile) {
        if (acOldFile[0]) {
            mnFile->insertAction(acOldFile[0], acPrint);
            mnFile->insertSeparator(acOldFile[0]);
        } else {
            mnFile->addAction(acPrint);
        }
        mnFile->addSeparator();
        mnFile->addAction(acExit);
    }
    auto addMenu = [this](const char* name, const char* caption) {
        auto* menu = new QMenu(QString::fromUtf8(caption), this);
        menu->setObjectName(name);
        if (mnHelp)
            menuBar()->insertMenu(mnHelp->menuAction(), menu);
        else
            menuBar()->addMenu(menu);
        return menu;
    };
    mnView = addMenu("mnView", "Вид");
    mnView->addAction(acAllView);
    mnView->addSeparator();
    mnView->addAction(acViewUp);
    mnView->addAction(acViewDown);
    mnView->addSeparator();
    mnView->addAction(acUndoView);
    mnView->addSeparator();
    mnView->addAction(acViewSetup);
    mnLayers = addMenu("mnLayers", "Слои");
    mnLayers->addAction(acLayerManager);
    mnLayers->addAction(acTransform);
    mnData = addMenu("mnData", "Данные");
    for (QAction* action : {acDataTable, acDataQuery, acDataManger, acLinkObject, acBitmapView})
        mnData->addAction(action);
    mnSetup = addMenu("mnSetup", "Настройка");
    for (QAction* action : {acSetup, acStyleEdit, acSetPassword})
        mnSetup->addAction(action);
    if (mnHelp && acWhatsNew)
        mnHelp->insertAction(acWhatsNew, acUserInfo);

    // The file tool bar; the open button drops down the recent maps.
    auto* fileBar = new QToolBar(QString::fromUtf8("Файл"), this);
    fileBar->setObjectName("tbFile");
    addToolBar(Qt::TopToolBarArea, fileBar);
    if (auto* planBar = findChild<QToolBar*>("tbPlan"))
        insertToolBar(planBar, fileBar);
    fileBar->addAction(acNewMap);
    fileBar->addAction(acOpenMap);
    if (auto* openButton = qobject_cast<QToolButton*>(fileBar->widgetForAction(acOpenMap))) {
        auto* recent = new QMenu(openButton);
        recent->setObjectName("pmOldFiles");
        for (QAction* action : acOldFile)
            recent->addAction(action);
        openButton->setMenu(recent);
        openButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
    fileBar->addAction(acDataQuery);
    fileBar->addAction(acDataManger);
    fileBar->addAction(acExit);

    // The plan tool bar: the view buttons before the editor button, the
    // layer and copy buttons before the print button.
    if (auto* planBar = findChild<QToolBar*>("tbPlan")) {
        QAction* editorPlace = PlaceOf(planBar, sbEditObj);
        QAction* printPlace = PlaceOf(planBar, btPrintMap);
        btAllPlan = MakePlanButton(planBar, editorPlace, "btAllPlan", "Весь план", "Весь план");
        btPlusPlan = MakePlanButton(planBar, editorPlace, "btPlusPlan", "+", "Увеличить изображение (PgDn)");
        btMinusPlan = MakePlanButton(planBar, editorPlace, "btMinusPlan", "-", "Уменьшить изображение  (PgUp)");
        btLayerMap = MakePlanButton(planBar, printPlace, "btLayerMap", "Слои", "Слои карты (Shift+F2/F2)");
        tbMapCopy = MakePlanButton(planBar, printPlace, "tbMapCopy", "Копия", "копирование карты");
        connect(btAllPlan, &QToolButton::clicked, this, [this] { ShowAllPlan(); });
        connect(btPlusPlan, &QToolButton::clicked, this, [this] { ZoomIn(); });
        connect(btMinusPlan, &QToolButton::clicked, this, [this] { ZoomOut(); });
        connect(btLayerMap, &QToolButton::clicked, this, [this] {
            if (Map())
                OpenLayerManager(Map());
        });
        SetupMapCopy();
    }
    if (btPrintMap)
        connect(btPrintMap, &QToolButton::clicked, this, [this] { btPrintMapClick(); });

    lbInsOver = new QLabel(QString::fromUtf8(FInsertMode == EDIT_OVERWRITE ? REPLACE_TEXT : INSERT_TEXT), this);
    lbInsOver->setObjectName("lbInsOver");
    statusBar()->addPermanentWidget(lbInsOver);

    auto* timer = new QTimer();
    connect(timer, &QTimer::timeout, this, [this] { amMainUpdate(); });
    // The first update comes with the first idle round, once the event loop
    // runs: nothing can be clicked before it anyway.
    timer->start(UPDATE_INTERVAL_MS);
    FUpdateTimer.reset(timer);
}

QObject* TMapWindow::ManagedControl(const std::string& name) const
{
    return findChild<QObject*>(QString::fromStdString(name));
}

void TMapWindow::amMainUpdate()
{
    // Before FormCreate and after FormDestroy the window's parts are gone.
    if (!FCreated)
        return;
    ActionState state;
    state.Closing = FClosing;
    state.MapOpen = Map() != nullptr;
    state.Editing = IsMapEditing();
    state.UserMayEdit = UserMayEdit();
    state.AddressEntries = Map() && Map()->AddressData().Count() > 0;
    for (const std::string& name : ActionRules::EnabledNames()) {
        const std::optional<bool> enabled = ActionRules::Enabled(state, name);
        if (!enabled)
            continue;
        QObject* control = ManagedControl(name);
        if (auto* action = qobject_cast<QAction*>(control))
            action->setEnabled(*enabled);
        else if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setEnabled(*enabled);
    }
    if (const std::optional<bool> shown = ActionRules::AddressButtonVisible(state)) {
        if (FAdressAction)
            FAdressAction->setVisible(*shown);
        else if (sbAdress)
            sbAdress->setVisible(*shown);
    }
}

bool TMapWindow::CloseDataView()
{
    if (!FDBViewForm)
        return true;
    if (FDBViewForm->GetEditMode()) {
        ShowWarning(DATA_VIEW_BUSY);
        return false;
    }
    FDBViewForm->hide();
    FDBViewForm.reset();
    return true;
}

void TMapWindow::CloseMemoView()
{
    if (!FMapMemoEdit)
        return;
    FMapMemoEdit->hide();
    FMapMemoEdit.reset();
}

void TMapWindow::ShowKoordTable()
{
    if (!FEditObj)
        return;
    if (!CloseDataView())
        return;
    CloseMemoView();
    if (!FTableKoord)
        FTableKoord = std::make_unique<TTableKoord>(KoordTableServices(), this);
    FTableKoord->SetEditObj(FEditObj.get());
    FTableKoord->show();
}

// The catalogue reaches this window, the settings and the view only through
// these; each looks them up when called, so none outlives what it uses.
TableKoordServices TMapWindow::KoordTableServices()
{
    TableKoordServices s;
    s.EraseMarks = [this] {
        DrawRubberLines();
        DrawEditMarks();
    };
    s.RedrawMarks = [this] {
        SetRubberAnchors(false);
        DrawEditMarks();
        DrawRubberLines();
    };
    s.HideRubberLines = [this] { HideRubberLines(); };
    s.ShowRubberLines = [this] { ShowRubberLines(); };
    s.SelectVertex = [this](int index) { SelectVertex(index); };
    s.FocusMainWindow = [this] {
        activateWindow();
        DMMapView->setFocus();
    };
    s.PointsClipboard = FSpareEditObj.get();
    s.View = DMMapView;
    s.Map = [this]() -> TMapObj* { return Map(); };
    s.MapGoto = [] {
        const TVorlanCfg* cfg = Globals().Cfg.get();
        return !cfg || cfg->MapGoto;
    };
    s.SetMapGoto = [](bool on) {
        if (TVorlanCfg* cfg = Globals().Cfg.get())
            cfg->MapGoto = on;
    };
    s.ReadPlace = [](int& left, int& top, int& width, int& height) {
        if (const TVorlanCfg* cfg = Globals().Cfg.get()) {
            left = cfg->TabKoordX;
            top = cfg->TabKoordY;
            width = cfg->TabKoordW;
            height = cfg->TabKoordH;
        }
    };
    s.WritePlace = [](int left, int top, int width, int height) {
        if (TVorlanCfg* cfg = Globals().Cfg.get()) {
            cfg->TabKoordX = left;
            cfg->TabKoordY = top;
            cfg->TabKoordW = width;
            cfg->TabKoordH = height;
        }
    };
    s.KrdField1 = [] {
        const TVorlanCfg* cfg = Globals().Cfg.get();
        return cfg ? cfg->KrdField1 : std::string();
    };
    s.KrdField2 = [] {
        const TVorlanCfg* cfg = Globals().Cfg.get();
        return cfg ? cfg->KrdField2 : std::string();
    };
    return s;
}

void TMapWindow::UpdateKoordTable()
{
    if (FTableKoord)
        FTableKoord->SetEditObj(FEditObj.get());
}

void TMapWindow::UpdateKoordCurrentRow()
{
    if (FTableKoord)
        FTableKoord->UpdateCurrentRow();
}

void TMapWindow::CloseKoordTable()
{
    if (!FTableKoord)
        return;
    FTableKoord->hide();
    FTableKoord.reset();
}

void TMapWindow::ToggleDataView()
{
    if (FDBViewForm && FDBViewForm->isVisible()) {
        CloseDataView();
        return;
    }
    CloseKoordTable();
    CloseMemoView();
    OpenDataViewOnCurrentLayer();
}

void TMapWindow::OpenDataViewOnCurrentLayer()
{
    if (!FDBViewForm)
        FDBViewForm = std::make_unique<TDBViewForm>(this, DataViewHostOf());
    TMapLayer* layer = Map() ? Map()->CurrentLayer() : nullptr;
    if (layer) {
        FDBViewForm->SetLinkList(&layer->Links());
        FDBViewForm->ShowRecord(FEditObj ? FEditObj->GetObjectCode() : 0);
    } else {
        FDBViewForm->SetLinkList(nullptr);
    }
    FDBViewForm->show();
}

void TMapWindow::ToggleMemoView()
{
    if (FMapMemoEdit && FMapMemoEdit->isVisible()) {
        CloseMemoView();
        return;
    }
    CloseKoordTable();
    if (!CloseDataView())
        return;
    if (!FMapMemoEdit)
        FMapMemoEdit = std::make_unique<TMapMemoEdit>(this);
    // The notes of the current layer when it is a notes layer; otherwise the
    // window shows and does nothing.
    TMapLayer* layer = Map() ? Map()->CurrentLayer() : nullptr;
    static_cast<TMapMemoEdit*>(FMapMemoEdit.get())->SetLayer(dynamic_cast<TMapMemoLayer*>(layer));
    FMapMemoEdit->show();
}

void TMapWindow::StartObjectEdit()
{
    if (sbEditObj && !sbEditObj->isChecked())
        sbEditObjClick();
    // A user who may not edit stays where he was: the editor refused him.
    if (!EditorOn())
        return;
    if (FEditObj) {
        const TMapEditMode mode = ModeForObjectKind(FEditObj->Kind());
        if (mode != emNone)
            PanelClickEditButton(mode);
    }
    PanelSetMoveRotateDown(FEditOperation == eoMove, FEditOperation == eoRotate);
}

void TMapWindow::ChooseNewObjectLayer()
{
    // Nothing is dropped or asked for a user who could not go on to edit.
    if (!UserMayEdit() || !Map())
        return;
    // The dropped object is not stored; it goes with this call.
    std::unique_ptr<TEditObj> dropped = SetEditObj(nullptr);
    dropped.reset();
    TMapLayer* picked = OnPickNewObjectLayer ? OnPickNewObjectLayer(NEW_OBJECT_LAYER_CAPTION)
                                             : PickNewObjectLayer(NEW_OBJECT_LAYER_CAPTION);
    if (!picked)
        return;
    Map()->SetCurrentLayer(picked);
    CurrentLayerChanged();
    if (sbEditObj && !sbEditObj->isChecked())
        sbEditObjClick();
    if (!EditorOn())
        return;
    const TMapEditMode mode = ModeForLayerItemType(picked->ItemType());
    if (mode != emNone)
        PanelClickEditButton(mode);
}

void TMapWindow::SetInsertMode(int mode)
{
    if (mode == FInsertMode)
        return;
    FInsertMode = mode;
    if (lbInsOver)
        lbInsOver->setText(QString::fromUtf8(mode == EDIT_OVERWRITE ? REPLACE_TEXT : INSERT_TEXT));
    if (FEditObj)
        FEditObj->SetEditMode(mode);
}

void TMapWindow::acDataQueryExecute()
{
    if (FQueryView && FQueryView->isVisible()) {
        FQueryView->raise();
        FQueryView->activateWindow();
        return;
    }
    RunQueryForm();
}

void TMapWindow::acStyleEditExecute()
{
    ShowWarning("Операция пока не доступна! Используйте программу \"Редактор стилей\"");
}

void TMapWindow::PanelClickEditButton(TMapEditMode mode)
{
    // Before the first activation there is no panel; the mode is entered
    // as its button would.
    if (FEditPanel)
        FEditPanel->ClickEditButton(mode);
    else
        SetEditMode(mode);
}

void TMapWindow::PanelSetMoveRotateDown(bool moveDown, bool rotateDown)
{
    if (FEditPanel)
        FEditPanel->SetMoveRotateDown(moveDown, rotateDown);
}

void TMapWindow::ShowOptionsDialog()
{
    if (!Globals().Cfg)
        return;
    TFormOptions dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        Switches().UseRasterCache = Globals().Cfg->RastrCache;
}

// The picture viewer opens empty; the user loads a picture from its tool bar.
void TMapWindow::ShowBitmapView()
{
    TfmBitmapView view(this);
    view.exec();
}

// <later: actions>
void TMapWindow::ShowDataBasesDialog() {}
// </later: actions>

// qform
void TMapWindow::RunQueryForm()
{
    TQueryForm form(this);
    // The builder holds the map's query while it is shown; the map gets it
    // back whatever the result.
    std::unique_ptr<TQStruct> query;
    if (FMap) {
        std::unique_ptr<TObject> held = FMap->TakeQuery();
        if (auto* asQuery = dynamic_cast<TQStruct*>(held.get())) {
            held.release();
            query.reset(asQuery);
        }
        form.SetQuery(std::move(query));
    }
    const int result = OnShowQueryForm ? OnShowQueryForm(form) : form.exec();
    query = form.TakeQuery();
    TQStruct* run = query.get();
    // Without a map the query lives for this run only.
    if (FMap)
        FMap->SetQuery(std::move(query));
    if (result != QDialog::Accepted || !run)
        return;
    TQueryView& view = QueryView();
    TDblPoints& contour = view.SelContour();
    contour.ClearPoints();
    if (const TEditObj* obj = EditObj())
        for (int i = 0; i < obj->Count(); ++i) {
            const EditVertex* vertex = obj->Items(i);
            contour.AddEmpty();
            contour.SetDblPoint(contour.Count() - 1, TDblPoint{vertex->X, vertex->Y});
        }
    if (!ShowingErrors([&] { view.RunQuery(*run); }))
        return;
    view.show();
    view.raise();
}
// end qform

// qview
namespace {

// What the result window asks of the main window.
class QueryViewLink : public QueryViewHost {
public:
    explicit QueryViewLink(TMapWindow& window) : FWindow(window) {}
    void SetEditObj(TEditObjPtr obj) override { FWindow.SetEditObj(std::move(obj)); }
    void ShowEditObj() override { FWindow.ShowEditObj(); }
    void FocusMap() override
    {
        FWindow.raise();
        FWindow.activateWindow();
    }
    void ShowEditPanel(bool show) override { FWindow.ShowEditPanel(show); }
    TMapObj* CurrentMap() const override { return FWindow.Map(); }

private:
    TMapWindow& FWindow;
};

} // namespace

TQueryView& TMapWindow::QueryView()
{
    if (!FQueryView) {
        FQueryViewHost = std::make_unique<QueryViewLink>(*this);
        FQueryView = std::make_unique<TQueryView>(FQueryViewHost.get(), this);
        // A tool window of its own, not a dialog drawn inside the main one.
        FQueryView->setWindowFlag(Qt::Window);
    }
    return *FQueryView;
}
// end qview

void TMapWindow::ShowTransformDialog()
{
    // The job lives for the program run; the dialog only shows it.
    TfmTransform dialog(this);
    dialog.Map = Map();
    dialog.exec();
}

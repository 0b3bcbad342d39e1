// The main window's commands on the open map as a whole: open (with the
// ".old" backup), new, save as, close, properties, the recent-map list,
// showing a map, the draw handler of the map view, the overall view and the
// zoom steps, the layer manager, view points and the found-object marker.

#include "app/dialogs/TFormMapOpen.h"
#include "app/dialogs/TFormMapSave.h"
#include "app/dialogs/TMapProperty.h"
#include "app/mainwindow/FoundMarkerOverlay.h"
#include "app/mainwindow/TEditPanel.h"
#include "app/mainwindow/TMapWindow.h"
#include "app/mainwindow/ViewHistoryList.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "app/users/MUser.h"
#include "database/links/TDBLinkSetup.h"
#include "database/recordview/TDBViewForm.h"
#include "database/recordview/TSetFilterForm.h"
#include "database/tree/TfmMDBObjectSelect.h"
#include "documents/printing/TfmMapStructPrint.h"
#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TMObject.h"
#include "foundation/persistence/TFileNameList.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TStyleFile.h"
#include "foundation/styles/TStyleFiles.h"
#include "foundation/ui/WaitCursor.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/map/TUserMapList.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "tools/layermanager/TManLayers.h"
#include "tools/transform/TTransform.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <chrono>
#include <cmath>
#include <exception>
#include <vector>

namespace {

constexpr int RECENT_ACTION_COUNT = 10;
// Tags of the recent-map actions: action i (1..10) has tag 100 + i.
constexpr int RECENT_FIRST_TAG = 101;
// The caption cut; the current-layer label cut.
constexpr size_t CAPTION_LENGTH = 75;
constexpr size_t LAYER_LABEL_LENGTH = 61;
// The window's view history keeps this many views before the newest one.
constexpr int VIEW_HISTORY_KEPT = 20;
constexpr int WAIT_FOR_DRAW_ROUNDS = 10000;
// Draw flags of the screen; the vertex markers added while the map is being
// edited.
constexpr uint8_t SCREEN_DRAW_MODE = DRAW_ALWAYS;
constexpr uint8_t EDITING_DRAW_MODE = DRAW_ALWAYS | DRAW_VERTEX_MARKERS;
// Bytes copied per step of the backup.
constexpr size_t BACKUP_CHUNK = 64 * 1024;

const char* const PROGRAM_CAPTION = "Vorlan";
const char* const MAP_CAPTION_SUFFIX = "-просмотр карты";
const char* const NO_CURRENT_LAYER = " текущий слой не определен";
const char* const DROP_UNSAVED_QUESTION = "Карту не удалось сохранить. Закрыть карту без сохранения?";

// The start view a new map is given (centre 0, 0 at 1:1) and keeps until
// the user sets one in the map's properties.
bool IsUnsetStartView(const TMapViewPoint& view)
{
    return view.X == 0 && view.Y == 0 && view.Scale == 1.0;
}

TVorlanCfg* Cfg()
{
    return Globals().Cfg.get();
}

std::unique_ptr<TMap, OpenMapDeleter> MakeMap()
{
    return std::unique_ptr<TMap, OpenMapDeleter>(new TMap());
}

// The login of the user who creates a map: the logged-on user, else the
// login the model was given.
std::string CreatorLogin()
{
    if (const MUser* user = Globals().CurrentUser.get())
        return user->Login();
    return Switches().UserLogin;
}

// A menu shows "&" as the mark of the next letter.
QString MenuText(const std::string& text)
{
    return QString::fromStdString(text).replace("&", "&&");
}

} // namespace

void OpenMapDeleter::operator()(TMap* map) const
{
    delete map;
}

void TMapWindow::CreateMapFileActions()
{
    if (DMMapView) {
        DMMapView->OnMapDraw = [this](TDMMapView* sender, const TRectDouble& frame, int x1, int y1, int x2, int y2,
                                      double viewScale, Canvas& canvas) {
            DMMapViewMapDraw(sender, frame, x1, y1, x2, y2, viewScale, canvas);
        };
    }
    auto makeAction = [this](const char* name, const char* caption) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(name);
        return action;
    };
    acNewMap = makeAction("acNewMap", "Новая карта...");
    acNewMap->setToolTip("Создать новую карту");
    acNewMap->setShortcut(QKeySequence("Ctrl+N"));
    acOpenMap = makeAction("acOpenMap", "Открыть карту...");
    acOpenMap->setShortcut(QKeySequence("Ctrl+O"));
    acSaveAsMap = makeAction("acSaveAsMap", "Сохранить карту как...");
    acCloseMap = makeAction("acCloseMap", "Закрыть карту");
    acMapProperty = makeAction("acMapProperty", "Параметры карты...");
    acAllView = makeAction("acAllView", "Общий вид");
    acViewUp = makeAction("acViewUp", "Увеличить");
    acViewDown = makeAction("acViewDown", "Уменьшить");
    acLayerManager = makeAction("acLayerManager", "Менеджер слоёв...");
    for (int i = 0; i < RECENT_ACTION_COUNT; ++i) {
        QAction* action = makeAction(Format("acOldFile%02d", i + 1).c_str(), "");
        action->setData(RECENT_FIRST_TAG + i);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, action] { acOldFile01Execute(action); });
        acOldFile[size_t(i)] = action;
    }

    connect(acNewMap, &QAction::triggered, this, [this] { acNewMapExecute(); });
    connect(acOpenMap, &QAction::triggered, this, [this] { acOpenMapExecute(); });
    connect(acSaveAsMap, &QAction::triggered, this, [this] { acSaveAsMapExecute(); });
    connect(acCloseMap, &QAction::triggered, this, [this] { acCloseMapExecute(); });
    connect(acMapProperty, &QAction::triggered, this, [this] { acMapPropertyExecute(); });
    connect(acAllView, &QAction::triggered, this, [this] { ShowAllPlan(); });
    connect(acViewUp, &QAction::triggered, this, [this] { ZoomIn(); });
    connect(acViewDown, &QAction::triggered, this, [this] { ZoomOut(); });
    connect(acLayerManager, &QAction::triggered, this, [this] {
        if (Map())
            OpenLayerManager(Map());
    });

    if (mnFile) {
        mnFile->addAction(acNewMap);
        mnFile->addSeparator();
        mnFile->addAction(acOpenMap);
        mnFile->addAction(acSaveAsMap);
        mnFile->addAction(acCloseMap);
        mnFile->addSeparator();
        mnFile->addAction(acMapProperty);
        mnFile->addSeparator();
        for (QAction* action : acOldFile)
            mnFile->addAction(action);
    }

    lbCurLayer = new QLabel(QString::fromUtf8(NO_CURRENT_LAYER), this);
    lbCurLayer->setObjectName("lbCurLayer");
    lbOper = new QLabel(this);
    lbOper->setObjectName("lbOper");
    statusBar()->addWidget(lbCurLayer, 1);
    statusBar()->addWidget(lbOper);
    sbAdress = new QToolButton(this);
    sbAdress->setObjectName("sbAdress");
    sbAdress->setToolTip("Поиск на карте");
    sbAdress->setAutoRaise(true);
    // On the plan tool bar a button is shown and hidden through its action.
    if (auto* planBar = findChild<QToolBar*>("tbPlan"))
        FAdressAction = planBar->addWidget(sbAdress);
    ShowAddressButton();
}

void TMapWindow::ShowAddressButton()
{
    const bool shown = FMap && FMap->AddressData().Count() > 0;
    if (FAdressAction)
        FAdressAction->setVisible(shown);
    else if (sbAdress)
        sbAdress->setVisible(shown);
}

bool TMapWindow::StopMapDraw()
{
    auto drawing = [this] { return (FMap && FMap->Drawing()) || (DMMapView && DMMapView->Drawing()); };
    if (!drawing())
        return true;
    StopRequest() = true;
    WaitForDrawEnd();
    return !drawing();
}

void TMapWindow::WaitForDrawEnd()
{
    if (!DMMapView)
        return;
    for (int round = 0; DMMapView->Drawing() && round < WAIT_FOR_DRAW_ROUNDS; ++round) {
        StopRequest() = true;
        ProcessMessages();
    }
}

void TMapWindow::BackupMapFile(const std::string& fileName)
{
    FileStream source(fileName, FileMode::OpenRead);
    // Written whole: a failed copy leaves an older backup as it was.
    SafeSaveStream backup(fileName + ".old");
    std::vector<char> buffer(BACKUP_CHUNK);
    for (;;) {
        size_t count = source.Read(buffer.data(), buffer.size());
        if (count == 0)
            break;
        backup.WriteBuffer(buffer.data(), count);
    }
    backup.Commit();
}

bool TMapWindow::OpenMapFile(const std::string& fileName)
{
    if (!FileExists(fileName))
        return false;
    WaitCursor waitCursor;
    if (FMap && !CloseMap())
        return false;
    try {
        if (Cfg() && Cfg()->MapBackup)
            BackupMapFile(fileName);
        auto map = MakeMap();
        map->LoadFromFile(fileName);
        AddRecentMap(fileName);
        ShowMap(std::move(map));
        return true;
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
}

bool TMapWindow::SaveMapOrAskToDrop()
{
    if (!FMap || FDropMapUnsaved)
        return true;
    if (!StopMapDraw())
        return false;
    try {
        FMap->Save();
        return true;
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    // A map that cannot be saved (no file name, read-only file, full disk)
    // would otherwise keep the program from closing it at all.
    if (AskQuestion(DROP_UNSAVED_QUESTION, DialogButtons::YesNo, MessageKind::Warning) != DialogResult::Yes)
        return false;
    FDropMapUnsaved = true;
    return true;
}

bool TMapWindow::CloseMap()
{
    if (!FMap)
        return true;
    // What is typed in the record view belongs to a record of the map.
    if (FDBViewForm && FDBViewForm->GetEditMode()) {
        ShowWarning(DATA_VIEW_EDIT_UNFINISHED);
        return false;
    }
    if (!StopMapDraw() || !SaveMapOrAskToDrop())
        return false;
    ShowMap(nullptr);
    return true;
}

bool TMapWindow::NewMap()
{
    if (!StopMapDraw())
        return false;
    auto map = MakeMap();
    {
        TMapProperty dialog(this);
        TUserMapRecord creator;
        creator.SetLogin(Utf8Left(CreatorLogin(), 8));
        creator.SetRights(-1);
        map->AddUser(creator);
        if (Cfg() && !Cfg()->DefaultMapStyle.empty())
            map->SetStyleFileName(Cfg()->DefaultMapStyle);
        dialog.SetMap(map.get());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    if (!CloseMap())
        return false;
    SaveMapAs(map.get());
    ShowMap(std::move(map));
    return true;
}

bool TMapWindow::SaveMapAs(TMap* map)
{
    if (!map)
        return false;
    if (map == FMap.get() && !StopMapDraw())
        return false;
    std::string fileName;
    {
        TFormMapSave dialog(this);
        dialog.SetMap(map);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        fileName = dialog.GetFileName();
    }
    try {
        map->SaveAs(fileName);
        return true;
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
}

void TMapWindow::acOpenMapExecute()
{
    std::string fileName;
    {
        TFormMapOpen dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        fileName = dialog.ChosenPath();
    }
    OpenMapFile(fileName);
}

void TMapWindow::acNewMapExecute()
{
    NewMap();
}

void TMapWindow::acSaveAsMapExecute()
{
    SaveMapAs(FMap.get());
}

void TMapWindow::acCloseMapExecute()
{
    CloseMap();
}

void TMapWindow::acMapPropertyExecute()
{
    if (!FMap || !StopMapDraw())
        return;
    TMapProperty dialog(this);
    dialog.SetMap(FMap.get());
    if (dialog.exec() != QDialog::Accepted || !FMap->IsModified())
        return;
    try {
        FMap->Save();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    UpdateCaption();
    RepaintLayerInfo();
}

void TMapWindow::acOldFile01Execute(QAction* action)
{
    if (!action || !Cfg())
        return;
    const int index = action->data().toInt() - RECENT_FIRST_TAG;
    const TFileNameList& recent = Cfg()->RecentMaps();
    if (index >= 0 && index < RECENT_ACTION_COUNT && index < recent.Count()) {
        // Copied: opening reorders the list the name lives in.
        const std::string fileName = recent.GetFileName(index);
        OpenMapFile(fileName);
    }
}

void TMapWindow::AddRecentMap(const std::string& fileName)
{
    if (!Cfg())
        return;
    Cfg()->RecentMaps().AddFile(fileName);
    UpdateRecentMenu();
}

void TMapWindow::UpdateRecentMenu()
{
    for (QAction* action : acOldFile) {
        if (action)
            action->setVisible(false);
    }
    if (!Cfg())
        return;
    const TFileNameList& recent = Cfg()->RecentMaps();
    for (int j = 0; j < recent.Count() && j < RECENT_ACTION_COUNT; ++j) {
        if (QAction* action = acOldFile[size_t(j)]) {
            action->setText(MenuText(recent.GetDisplayName(j)));
            action->setVisible(true);
        }
    }
}

void TMapWindow::ShowMap(std::unique_ptr<TMap, OpenMapDeleter> map)
{
    ForgetMapObjects();
    // searchwin
    // The search window holds the address data of the map that goes.
    ReleaseSearchWindow();
    // end searchwin
    // The transformation job must never read an item of a closed map.
    TransformJob().ForgetAllSources();
    FMap = std::move(map);
    FDropMapUnsaved = false;
    if (FFoundMarkers)
        FFoundMarkers->Clear();
    if (!FMap) {
        if (DMMapView)
            DMMapView->hide();
        setWindowTitle(PROGRAM_CAPTION);
        CurrentLayerChanged();
        ShowAddressButton();
        ClearMapStatus();
        return;
    }
    if (DMMapView)
        DMMapView->show();
    UpdateCaption();
    CurrentLayerChanged();
    if (DMMapView) {
        DMMapView->SetAutoRedraw(false);
        // The overall view, or where the map was last looked at. Both keep
        // the scale denominator; the view wants it / 1000.
        const TMapViewPoint* first = &FMap->SavedView();
        if (Cfg() && Cfg()->EndPointView && FMap->CurrentView().Valid != 0)
            first = &FMap->CurrentView();
        DMMapView->SetScale(first->Scale / 1000);
        DMMapView->SetCenter(first->X, first->Y);
        DMMapView->SetAutoRedraw(true);
        DMMapView->InvalidateMap();
        // A new map's start view is a placeholder until the user sets one:
        // its scale says nothing about the plan, so none is shown until
        // the view is zoomed.
        if (IsUnsetStartView(*first) && lbScale)
            lbScale->clear();
    }
    ForgetTextEntryStyle();
    ShowAddressButton();
}

void TMapWindow::UpdateCaption()
{
    if (!FMap) {
        setWindowTitle(PROGRAM_CAPTION);
        return;
    }
    setWindowTitle(QString::fromStdString(Utf8Left(FMap->Name() + MAP_CAPTION_SUFFIX, CAPTION_LENGTH)));
}

void TMapWindow::CurrentLayerChanged()
{
    TMapLayer* layer = FMap ? FMap->CurrentLayer() : nullptr;
    if (lbCurLayer) {
        lbCurLayer->setText(layer ? QString::fromStdString(Utf8Left(" " + layer->Name(), LAYER_LABEL_LENGTH))
                                  : QString::fromUtf8(NO_CURRENT_LAYER));
    }
    if (layer) {
        BindDataViewToCurrentLayer();
        FollowCurrentLayerInEditor();
    }
    RepaintCurrentStylePreview();
}

void TMapWindow::RepaintLayerInfo()
{
    CurrentLayerChanged();
    update();
}

void TMapWindow::RefreshMap()
{
    WaitForDrawEnd();
    CurrentLayerChanged();
    if (!FMap)
        return;
    if (DMMapView) {
        const bool autoRedraw = DMMapView->AutoRedraw();
        DMMapView->SetAutoRedraw(true);
        DMMapView->InvalidateMap();
        DMMapView->SetAutoRedraw(autoRedraw);
    }
    ShowAddressButton();
}

std::string TMapWindow::DrawTimeText(double seconds)
{
    return "время отрисовки " + Trim(Format("%7.3f", seconds)) + " сек";
}

void TMapWindow::DMMapViewMapDraw(TDMMapView* /*sender*/, const TRectDouble& frame, int x1, int y1, int x2, int y2,
                                  double viewScale, Canvas& canvas)
{
    if (!FMap || FMap->Drawing())
        return;
    const auto start = std::chrono::steady_clock::now();
    const int pixelsPerInch = RoundToInt(ScreenPixelsPerInch() * ViewParams().ZoomFactor);
    const uint8_t drawMode = IsMapEditing() ? EDITING_DRAW_MODE : SCREEN_DRAW_MODE;

    SetStylePalette(ProgramPalette());
    if (TStyleFile* styleFile = FMap->GetStyleFile())
        styleFile->ReloadIfChanged();
    StyleFiles().RefreshChanged();
    // Straight onto the screen the draw lets events run between elements,
    // so a new view request can stop it.
    LetMessagesRun() = DMMapView && !DMMapView->UseBitmap();
    // The redraw wiped the rubber lines.
    FRubberShown = false;

    // Pass -1: the map runs all its passes itself.
    TMapDrawParams params{.DC = &canvas,
                          .Frame = frame,
                          .x1 = x1,
                          .y1 = y1,
                          .x2 = x2,
                          .y2 = y2,
                          .ViewScale = viewScale,
                          .PixelsPerInchX = pixelsPerInch,
                          .PixelsPerInchY = pixelsPerInch,
                          .DrawFlags = drawMode,
                          .Pass = -1};
    FMap->Draw(params);

    DrawEditMarksAfterMapDraw(canvas);
    DrawLinkMarksAfterMapDraw(canvas);
    if (Cfg() && Cfg()->GetShowDrawTime() && lbOper) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        lbOper->setText(QString::fromStdString(DrawTimeText(elapsed.count())));
    }
    RememberShownView();
    RepaintCurrentStylePreview();
}

void TMapWindow::RememberShownView()
{
    if (!FViewHistory || !DMMapView)
        return;
    ViewHistoryList& history = *FViewHistory;
    if (history.Count() > VIEW_HISTORY_KEPT)
        history.Delete(0);
    const double x = DMMapView->GetCenterX();
    const double y = DMMapView->GetCenterY();
    const double scale = DMMapView->GetScale();
    if (history.Count() > 0) {
        const TMapViewPoint& newest = history.Items(history.Count() - 1);
        if (std::abs(newest.X - x) <= 1e-6 && std::abs(newest.Y - y) <= 1e-6 && std::abs(newest.Scale - scale) <= 1e-6)
            return;
    }
    history.Add(x, y, scale);
}

void TMapWindow::ShowAllPlan()
{
    if (!FMap || !DMMapView)
        return;
    if (FMap->Drawing())
        StopRequest() = true;
    DMMapView->SetAutoRedraw(false);
    DMMapView->SetScale(FMap->SavedView().Scale / 1000);
    DMMapView->SetCenter(FMap->SavedView().X, FMap->SavedView().Y);
    DMMapView->SetAutoRedraw(true);
    RefreshMap();
}

void TMapWindow::ZoomIn()
{
    if (!FMap || !DMMapView)
        return;
    if (FMap->Drawing())
        StopRequest() = true;
    DMMapView->SetScale(DMMapView->GetScale() / 2);
}

void TMapWindow::ZoomOut()
{
    if (!FMap || !DMMapView)
        return;
    if (FMap->Drawing())
        StopRequest() = true;
    DMMapView->SetScale(DMMapView->GetScale() * 2);
}

void TMapWindow::OpenLayerManager(TMap* map)
{
    if (!map || !DMMapView)
        return;
    if (map == FMap.get() && !StopMapDraw())
        return;
    // Restores the view's automatic redraw also when the manager fails.
    struct AutoRedrawOff {
        TDMMapView& View;
        bool Kept;
        explicit AutoRedrawOff(TDMMapView& view) : View(view), Kept(view.AutoRedraw()) { View.SetAutoRedraw(false); }
        ~AutoRedrawOff()
        {
            View.SetAutoRedraw(Kept);
            View.InvalidateMap();
        }
    } autoRedrawOff(*DMMapView);
    ReleaseDataViewForLayerManager();
    {
        const MapViewState::Frame& visible = DMMapView->VisibleFrame();
        TRectDouble frame;
        frame.TopX = visible.TopX;
        frame.BottomX = visible.BottomX;
        frame.RightY = visible.RightY;
        frame.LeftY = visible.LeftY;
        TManLayers manager(this);
        manager.SetMap(map, frame, GetScaleDenominator());
        LayerManagerServices services = LayerManagerServicesOfProgram();
        services.MapRenamed = [this] { UpdateCaption(); };
        manager.SetServices(std::move(services));
        manager.exec();
        // A bulk rewrite replaced those layers' stores: object slots that
        // name them would point at records that moved.
        if (map == FMap.get())
            for (TMapLayer* layer : manager.RewrittenLayers())
                ForgetLayer(layer);
    }
    if (map == FMap.get())
        CurrentLayerChanged();
}

LayerManagerServices TMapWindow::LayerManagerServicesOfProgram()
{
    LayerManagerServices services;
    ProgramGlobals& g = Globals();
    if (const MUser* user = g.CurrentUser.get())
        services.UserLevel = user->Level();
    if (const TVorlanCfg* cfg = g.Cfg.get())
        services.DefaultLayerPath = cfg->DefaultLayerPath;
    services.MapNoteParam = g.MapNoteParam.get();
    services.AddLayers = g.fmAddLayers.get();
    services.FilterForm = g.SetFilterForm.get();
    // filters
    // The form works on a copy of the layer's filters and gives back the
    // index it ends on.
    if (TSetFilterForm* form = g.SetFilterForm.get())
        services.EditFilter = [form](TMapLayer& layer, int32_t& index) { return form->Execute(layer, index); };
    // end filters
    services.EditDatabaseLinks = [level = services.UserLevel](TDBLinkList& links) {
        TDBLinkSetup dialog(QApplication::activeWindow());
        dialog.SetLinkList(&links);
        dialog.UserLevel = level;
        dialog.exec();
    };
    services.SelectDataSet = [](MapDataSet* current) -> std::optional<std::string> {
        TfmMDBObjectSelect dialog(QApplication::activeWindow());
        // The layer's dataset is an object of the database tree.
        dialog.SetSelected(dynamic_cast<TMObject*>(current));
        if (!dialog.Execute() || !dialog.GetSelected())
            return std::nullopt;
        return dialog.GetSelected()->GetFullName();
    };
    services.AskStructPrint = [] {
        InstallPrintFileChoice(QApplication::activeWindow());
        TfmMapStructPrint dialog(QApplication::activeWindow());
        return dialog.Execute();
    };
    return services;
}

void TMapWindow::GoToViewPoint(const TMapViewPoint& point)
{
    if (!DMMapView)
        return;
    if (DMMapView->GetCenterX() == point.X && DMMapView->GetCenterY() == point.Y &&
        DMMapView->GetScale() == point.Scale)
        return;
    DMMapView->SetAutoRedraw(false);
    DMMapView->SetScale(point.Scale);
    DMMapView->SetCenter(point.X, point.Y);
    DMMapView->SetAutoRedraw(true);
    DMMapView->InvalidateMap();
}

double TMapWindow::GetScaleDenominator() const
{
    return DMMapView ? DMMapView->GetScale() * 1000 : 0;
}

void TMapWindow::DrawFoundMarker(int kind, double x, double y)
{
    if (!DMMapView)
        return;
    if (!FFoundMarkers)
        FFoundMarkers = new FoundMarkerOverlay(DMMapView);
    FFoundMarkers->Toggle(kind, x, y);
}

void TMapWindow::ClearMapStatus()
{
    for (QLabel* label : {lbScale, lbKrdX, lbKrdY, lbObjectKoord, lbObject, lbPoints, lbPerimetr, lbSquare,
                          lbObjectText1, lbObjectText2, lbObjectText3}) {
        if (label)
            label->clear();
    }
}

void TMapWindow::FollowCurrentLayerInEditor()
{
    // Not while the editor leaves its mode: the map is redrawn on the way,
    // with the old mode still set.
    if (!FEditorOn || !IsMapEditing() || !FMap || (FEditMode != emContour && FEditMode != emLine))
        return;
    TMapLayer* layer = FMap->CurrentLayer();
    if (!layer || (layer->ItemType() != IT_CONTOUR && layer->ItemType() != IT_LINE))
        return;
    const TMapEditMode wanted = layer->ItemType() == IT_CONTOUR ? emContour : emLine;
    if (wanted != FEditMode) {
        SetEditMode(wanted);
        // Refused when the user keeps the object of the other kind; the
        // panel shows whichever mode is in force.
        if (FEditPanel)
            FEditPanel->SetMode(FEditMode);
    }
    if (FEditObj && layer->ItemType() == IT_CONTOUR)
        if (auto* polyLayer = dynamic_cast<TCADPolyLayer*>(layer))
            // Slopes are drawn from repeated points, so a slope layer keeps
            // them.
            FEditObj->SetSkipDuplicates(!polyLayer->GetSlope());
}

void TMapWindow::ForgetTextEntryStyle()
{
    // The style belongs to the style file of the map shown before; the next
    // text or note mode takes the style of the new map's layer.
    FTextStyleCode = TEXT_DEFAULT_STYLE;
    FTextStyle = nullptr;
}

#include "app/mainwindow/TMapWindow.h"

#include "app/dialogs/TFormMapOpen.h"
#include "app/mainwindow/ActionImages.h"
#include "app/mainwindow/ElidedLabel.h"
#include "app/mainwindow/ScreenCursors.h"
#include "app/mainwindow/TEditPanel.h"
#include "app/mainwindow/TLinkList.h"
#include "app/mainwindow/ViewHistoryList.h"
#include "app/shell/HandOverChannel.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/StartupRequests.h"
#include "app/shell/TAboutBox.h"
#include "app/shell/TVorlanCfg.h"
#include "app/shell/TfmWhatsNew.h"
#include "app/users/MUser.h"
// qview
#include "database/query/TQueryView.h"
// end qview
#include "database/recordview/TDBViewForm.h"
#include "database/search/TDBFindList.h"
#include "database/tree/LoadDBList.h"
#include "database/tree/LoadDatabaseGroups.h"
#include "database/tree/TDBFormManager.h"
#include "database/tree/TfmOpenBase.h"
#include "documents/printing/TfmKrdPrint.h"
#include "foundation/drawing/Palette.h"
#include "foundation/persistence/TFileNameList.h"
#include "foundation/styles/StyleLibrary.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TStyleFiles.h"
#include "foundation/survey/TKrdDataCfg.h"
#include "foundation/survey/TextFileLines.h"
#include "foundation/ui/TdmImages.h"
#include "mapmodel/map/MapDrawState.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/tables/TDBSetList.h"
#include "mapmodel/ui/TDMMapView.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"
#include "platform/files/FileStream.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"
#include "tools/coordinates/GeoReference.h"
#include "tools/coordinates/KoordLists.h"
#include "tools/coordinates/LoadKoordCommands.h"
#include "tools/coordinates/TTableKoord.h"
#include "tools/coordinates/TfmGeoObjEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The smallest size of the main window, in pixels.
constexpr int MIN_WINDOW_WIDTH = 675;
constexpr int MIN_WINDOW_HEIGHT = 150;
// Names of the palette file are cut to this many characters.
constexpr size_t PALETTE_NAME_CAPACITY = 250;

// Hints of every control of the program reach the main window's hint
// label; the status bar's own temporary message would cover its labels.
class HintFilter : public QObject {
public:
    explicit HintFilter(TMapWindow& window) : FWindow(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::StatusTip)
            return QObject::eventFilter(watched, event);
        FWindow.ApplicationHint(static_cast<QStatusTipEvent*>(event)->tip().toStdString());
        return true;
    }

private:
    TMapWindow& FWindow;
};

// Names of files the settings give may be stored names ("\" separators);
// names without a folder are relative to the current folder.
std::string SettingFileName(const std::string& stored)
{
    if (stored.empty())
        return stored;
    return ResolveStoredPath(stored, CurrentFolder());
}

void SetProgramFormats()
{
    FormatSettings& f = ProgramFormatSettings();
    f.ThousandSeparator = ' ';
    f.DecimalSeparator = '.';
    f.DateSeparator = '.';
    f.TimeSeparator = ':';
    f.ShortDateFormat = "dd.mm.yyyy";
    f.LongDateFormat = "dd ddd mmm yyyy";
    f.ShortMonthNames = {"янв", "фев", "мрт", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"};
    f.LongMonthNames = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                        "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    f.ShortDayNames = {"вс", "пн", "вт", "ср", "чт", "пт", "сб"};
    f.LongDayNames = {"воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"};
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    if (*hint)
        label->setToolTip(QString::fromUtf8(hint));
    return label;
}

// A control placed on a tool bar is shown and hidden through its place
// there: the bar's layout shows the widget again whenever that place is
// visible.
void SetControlVisible(QWidget* control, bool visible)
{
    if (auto* bar = qobject_cast<QToolBar*>(control->parentWidget())) {
        for (QAction* place : bar->actions()) {
            if (bar->widgetForAction(place) == control) {
                place->setVisible(visible);
                return;
            }
        }
    }
    control->setVisible(visible);
}

QToolButton* MakeButton(QWidget* parent, const char* name, const char* hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    return button;
}

// The object-name dialog keeps its two field names in the settings; they
// are looked up at each use, so that the binding never outlives them.
void BindGeoObjEditSettings()
{
    KrdFieldSettings& settings = GeoObjEditSettings();
    settings.Read = [](int field) {
        const TVorlanCfg* cfg = Globals().Cfg.get();
        return cfg ? (field == 1 ? cfg->KrdField1 : cfg->KrdField2) : std::string();
    };
    settings.Write = [](int field, const std::string& name) {
        if (TVorlanCfg* cfg = Globals().Cfg.get())
            (field == 1 ? cfg->KrdField1 : cfg->KrdField2) = name;
    };
    settings.Save = [] {
        if (TVorlanCfg* cfg = Globals().Cfg.get())
            cfg->Save();
    };
}

} // namespace

TMapWindow::TMapWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MapWindow");
    setWindowTitle("Vorlan");
    // Right clicks on the tool bars mean what the controls under them say
    // (the coordinate panel shows its labels); the tool-bar menu of the
    // frame would open over them.
    setContextMenuPolicy(Qt::NoContextMenu);
    resize(1000, 700);
    BuildFrame();
    ApplySizeLimits();
}

TMapWindow::~TMapWindow()
{
    if (FCreated)
        FormDestroy();
}

void TMapWindow::BuildFrame()
{
    DMMapView = new TDMMapView(this);
    DMMapView->setObjectName("DMMapView");
    setCentralWidget(DMMapView);

    mnFile = menuBar()->addMenu(QString::fromUtf8("Карта"));
    mnFile->setObjectName("mnFile");
    mnHelp = menuBar()->addMenu("?");
    mnHelp->setObjectName("mnHelp");
    acWhatsNew = new QAction(QString::fromUtf8("Что нового?"), this);
    acWhatsNew->setObjectName("acWhatsNew");
    connect(acWhatsNew, &QAction::triggered, this, [this] { acWhatsNewExecute(); });
    acAbout = new QAction(QString::fromUtf8("О программе..."), this);
    acAbout->setObjectName("acAbout");
    connect(acAbout, &QAction::triggered, this, [this] { acAboutExecute(); });
    mnHelp->addAction(acWhatsNew);
    mnHelp->addSeparator();
    mnHelp->addAction(acAbout);

    auto* planBar = addToolBar(QString::fromUtf8("План"));
    planBar->setObjectName("tbPlan");
    sbEditObj = MakeButton(planBar, "sbEditObj", "Вкл./выкл редактор  (F4/Ctrl+F4)");
    sbEditObj->setCheckable(true);
    connect(sbEditObj, &QToolButton::clicked, this, [this] { sbEditObjClick(); });
    planBar->addWidget(sbEditObj);
    btPrintMap = MakeButton(planBar, "btPrintMap", "Печать");
    planBar->addWidget(btPrintMap);

    // The scale, the zoom factor and the cursor's coordinates.
    auto* scaleBar = addToolBar(QString::fromUtf8("Масштаб"));
    scaleBar->setObjectName("ToolBar1");
    scaleBar->addWidget(MakeLabel(scaleBar, "lbScaleTitle", "м ", ""));
    lbScale = MakeLabel(scaleBar, "lbScale", "", "масштаб карты");
    scaleBar->addWidget(lbScale);
    lbKorrect = MakeLabel(scaleBar, "lbKorrect", "100%", "коэф. увеличения");
    scaleBar->addWidget(lbKorrect);
    auto* coordinatePanel = new QWidget(scaleBar);
    coordinatePanel->setObjectName("Panel1");
    auto* panelLayout = new QHBoxLayout(coordinatePanel);
    panelLayout->setContentsMargins(4, 0, 4, 0);
    lbKrdX = MakeLabel(coordinatePanel, "lbKrdX", "", "коорд. X");
    Label2 = MakeLabel(coordinatePanel, "Label2", "", "");
    lbKrdY = MakeLabel(coordinatePanel, "lbKrdY", "", "коорд. Y");
    panelLayout->addWidget(lbKrdX);
    panelLayout->addWidget(Label2);
    panelLayout->addWidget(lbKrdY);
    scaleBar->addWidget(coordinatePanel);
    lbKrdX->hide();
    lbKrdY->hide();

    lblHint = new ElidedLabel(statusBar());
    lblHint->setObjectName("lblHint");
    statusBar()->addPermanentWidget(lblHint, 1);
    lbObjectKoord = MakeLabel(statusBar(), "lbObjectKoord", "", "координаты текущей точки");
    statusBar()->addPermanentWidget(lbObjectKoord);
    bObjectKoord = MakeButton(statusBar(), "bObjectKoord", "координаты текущей точки");
    statusBar()->addPermanentWidget(bObjectKoord);

    DMMapView->SetLabelX(lbKrdX);
    DMMapView->SetLabelY(lbKrdY);
    DMMapView->SetLabelScale(lbScale);
}

void TMapWindow::ApplySizeLimits()
{
    // The maximised place is the window manager's here; only the smallest
    // size is the window's own.
    setMinimumSize(MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
}

double TMapWindow::ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ppi = screen ? screen->logicalDotsPerInchY() : 0;
    return ppi > 0 ? ppi : 96.0;
}

void TMapWindow::FormCreate()
{
    FClosing = false;
    if (QCoreApplication::arguments().size() > 1)
        ParseCommandLine();
    InitGlobals();
    FCreated = true;

    const TVorlanCfg& cfg = *Globals().Cfg;
    FEditObj.reset();
    FNextEditObj.reset();
    FSnapEditObj.reset();
    FEditPanel.reset();
    FSelectMode = smFragment;
    FEditMode = emNone;
    FEditorOn = false;
    FMapEditing = false;
    FInsertMode = 0;
    FRubberShown = false;
    DMMapView->SetUseBitmap(cfg.UseBMP);

    FSpareEditObj = std::make_unique<TEditObj>(DMMapView);
    DMMapView->OnPaintOverlay = [this](Canvas& canvas) { PaintViewOverlay(canvas); };
    FScreenPixelsPerMM = ScreenPixelsPerInch() / 25.4;

    FViewParams = TViewParams{};
    FFirstActivated = false;

    FViewHistory = std::make_unique<ViewHistoryList>();
    FLinkList = std::make_unique<TLinkList>();
    InstallKeyPreview();

    CreateMapFileActions();
    CreateViewControls();
    CreateCommandActions();
    CreateObjectStatusControls();
    BindMapViewMouse();
    CreateObjectOpsControls();
    UpdateRecentMenu();

    DMMapView->SetPalette(ProgramPalette());
    DMMapView->SetScaleCorrection((25.4 / ScreenPixelsPerInch()) / FViewParams.ZoomFactor);
    DMMapView->SetUseBitmap(cfg.UseBMP);
    UpdateZoomLabel();
    ApplyActionImages(*this);
}

void TMapWindow::UpdateZoomLabel()
{
    const double percent = 100 * (25.4 / ScreenPixelsPerInch()) / DMMapView->ScaleCorrection();
    lbKorrect->setText(QString::fromStdString(Trim(Format("%18.0f", percent)) + "%"));
}

void TMapWindow::InitGlobals()
{
    ProgramGlobals& g = Globals();
    SetProgramFormats();
    g.DBFormManager = std::make_unique<TDBFormManager>();
    LoadCursors();
    // The plan-date file is program-wide in the map model and starts empty;
    // the settings read below loads it when its file exists.
    auto tableSets = std::make_unique<TDBSetList>();
    Switches().TableSets = tableSets.get();
    g.TableSets = std::move(tableSets);

    FHintFilter = std::make_unique<HintFilter>(*this);
    qApp->installEventFilter(FHintFilter.get());

    // Reads the whole ini file and copies what the map model reads into
    // its switches (the raster cache among them).
    g.Cfg = std::make_unique<TVorlanCfg>();
    const TVorlanCfg& cfg = *g.Cfg;

    g.ProgramFolder = cfg.ExeFolder();
    Switches().ProgramFolder = g.ProgramFolder;
    g.HelpFile = g.ProgramFolder + "MAPHLP.HLP";

    std::string paletteName = SettingFileName(cfg.PaletteFile);
    if (paletteName.empty() || !FileExists(paletteName))
        paletteName = g.ProgramFolder + "map.pal";
    paletteName = Utf8Left(paletteName, PALETTE_NAME_CAPACITY);
    SetProgramPalette(nullptr);
    if (FileExists(paletteName)) {
        // A damaged palette file is reported, and the program runs on
        // without a palette as it does without the file.
        try {
            SetProgramPalette(LoadPaletteFile(paletteName));
        } catch (const Exception& e) {
            ShowError(e.what());
        }
    } else {
        ShowError("Файл палитры цветов " + paletteName + " отсутствует!");
    }

    g.KrdDataCfg = std::make_unique<TKrdDataCfg>(g.ProgramFolder + "MapKrd.ini");
    g.KrdDataCfg->ReadPrintSettings();
    InitGeoReference(ReadGeoReference(*g.KrdDataCfg));
    BindGeoObjEditSettings();

    auto simpleStyle = std::make_unique<TFileStyle>();
    const std::string styleName = SettingFileName(cfg.DefaultStyle);
    if (!styleName.empty() && FileExists(styleName)) {
        // A damaged style file must not stop the start: the error is shown
        // and the style file stays empty.
        try {
            simpleStyle->LoadFromFile(styleName);
        } catch (const Exception& e) {
            ShowError(e.what());
        }
    } else {
        ShowError("Файл стилей " + styleName + " отсутствует!");
    }
    Switches().SimpleStyleFile = simpleStyle.get();
    g.SimpleStyle = std::move(simpleStyle);

    const std::string styleList = SettingFileName(cfg.StyleList);
    if (!styleList.empty() && FileExists(styleList)) {
        try {
            FileStream stream(styleList, FileMode::OpenRead);
            StyleFiles().LoadFromStream(stream);
        } catch (const Exception& e) {
            ShowError(e.what());
        }
    }

    const std::string databaseList = SettingFileName(cfg.DatabaseList);
    // One setting names the file of both the older list and the group list:
    // each format keeps to its own file, so neither is written over the other.
    const bool olderList = IsOlderDatabaseList(databaseList);
    if (cfg.UseBDE) {
        g.fmOpenBase = std::make_unique<TfmOpenBase>();
        // A damaged older list must not stop the start: the error is shown
        // and no list is kept for the file, so the run ends without writing
        // over it.
        try {
            LoadDBList(olderList ? databaseList : std::string());
        } catch (const Exception& e) {
            ShowError(e.what());
        }
    }
    if (!cfg.OnlyOneInstance || !g.RunningInstanceFound) {
        LoadDatabaseGroups(olderList ? std::string() : databaseList);
    } else {
        // The requests travel inside the hand-over message; the file is
        // kept for programs that read it.
        WriteHandOverFile();
        HandOverChannel(g.RunningInstanceName).SendRequests(Requests());
    }

    g.DBFindList = std::make_unique<TDBFindList>();
    const std::string findSettings = g.ProgramFolder + "DBFindSet.bin";
    if (FileExists(findSettings)) {
        // A damaged settings file must not stop the start: its error is
        // shown and the list starts empty, still bound to the file.
        try {
            g.DBFindList->LoadFromFile(findSettings);
        } catch (const Exception& e) {
            g.DBFindList->FreeItems();
            ShowError(e.what());
        }
    } else {
        g.DBFindList->SetFileName(findSettings);
    }

    LoadKoordCommands(g.ProgramFolder);
    // The catalogue's print lives in the documents, which the tools cannot see.
    SetKrdPrintHandler([](std::vector<std::unique_ptr<TGeoObj>>& list, TMapObj* map) {
        KrdPrintMap = map;
        ShowKrdPrint(list);
    });
}

void TMapWindow::LoadCursors()
{
    LoadScreenCursors();
    dmImages();
}

void TMapWindow::ApplicationHint(const std::string& hint)
{
    lblHint->SetFullText(QString::fromStdString(hint));
}

std::string TMapWindow::StartMapName()
{
    const TVorlanCfg& cfg = *Globals().Cfg;
    if (Requests().MapRequest && !Requests().MapFileName.empty())
        return FileExists(Requests().MapFileName) ? Requests().MapFileName : std::string();
    switch (cfg.GetOpenState()) {
    case 1: {
        const std::string name = SettingFileName(cfg.DefaultsMap);
        return FileExists(name) ? name : std::string();
    }
    case 2: {
        if (cfg.RecentMaps().Count() == 0)
            return {};
        const std::string name = SettingFileName(cfg.RecentMaps().GetFileName(0));
        return FileExists(name) ? name : std::string();
    }
    case 3:
        return ChooseStartMap(SettingFileName(cfg.StartMapPath));
    default:
        return {};
    }
}

std::string TMapWindow::ChooseStartMap(const std::string& startFolder)
{
    TFormMapOpen dialog(this);
    if (!startFolder.empty() && DirectoryExists(startFolder))
        dialog.SetFolder(startFolder);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.ChosenPath();
}

void TMapWindow::FormActivate()
{
    if (FFirstActivated)
        return;
    FFirstActivated = true;
    const TVorlanCfg& cfg = *Globals().Cfg;

    const std::string startMap = StartMapName();
    if (!startMap.empty())
        OpenMapFile(startMap);
    if (!Map()) {
        DMMapView->hide();
        setWindowTitle("Vorlan");
    }

    DMMapView->setMouseTracking(true);
    DMMapView->SetAutoRedraw(Map() != nullptr);
    DMMapView->CenterCross().Shown = cfg.CenterView;

    if (!FEditPanel)
        FEditPanel = std::make_unique<TEditPanel>(this);
    switch (FSelectMode) {
    case smFragment:
        FEditPanel->SetMode(7);
        break;
    case smObject:
        FEditPanel->SetMode(6);
        break;
    case smEdit:
        FEditPanel->SetMode(FEditMode);
        break;
    }

    ApplyUserControls();
    FEditPanel->SetEditorOn(FEditorOn);
    FEditPanel->show();

    // The coordinate display and the object status show these when they
    // have something to show.
    lbKrdX->hide();
    lbKrdY->hide();
    lbObjectKoord->hide();
    bObjectKoord->hide();

    RunDataViewRequest();
}

void TMapWindow::ApplyUserControls()
{
    const MUser* user = Globals().CurrentUser.get();
    const bool editor = user && user->Level() >= 1;
    SetControlVisible(sbEditObj, editor);
    SetControlVisible(btPrintMap, editor);
    const bool coordinates = user && user->HasRight("координаты");
    for (QWidget* w : {static_cast<QWidget*>(lbKrdX), static_cast<QWidget*>(lbKrdY), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(lbObjectKoord), static_cast<QWidget*>(bObjectKoord),
                       static_cast<QWidget*>(FEditPanel->sbTableKoord())})
        w->setVisible(coordinates);
}

void TMapWindow::FormShow()
{
    if (FEditPanel && FEditPanel->isHidden())
        FEditPanel->show();
}

bool TMapWindow::FormCloseQuery()
{
    if (!Map())
        return true;
    if (IsMapEditing()) {
        ShowWarning("Завершите редактирование карты!");
        return false;
    }
    if (!ConfirmOkCancel("Завершить работу с программой?"))
        return false;
    // Last, once nothing else can refuse: a map whose save fails asks
    // whether to close without saving instead of keeping the program open.
    return SaveMapOrAskToDrop();
}

void TMapWindow::FormClose()
{
    FClosing = true;
    if (FEditPanel)
        FEditPanel->close();
    if (Map())
        CloseMap();
}

void TMapWindow::FormDestroy()
{
    FCreated = false;
    // searchwin
    // The search window outlives this window.
    ReleaseSearchWindow();
    // end searchwin
    DMMapView->SetAutoRedraw(false);
    FLinkList.reset();
    FViewHistory.reset();
    // The catalogue points at the object under edit and the spare object.
    CloseKoordTable();
    FSpareEditObj.reset();
    FEditObj.reset();
    FNextEditObj.reset();
    FSnapEditObj.reset();
    if (FEditPanel) {
        FEditPanel->hide();
        FEditPanel.reset();
    }
    if (FDBViewForm) {
        FDBViewForm->hide();
        FDBViewForm.reset();
    }
    // Before the map: the notes window posts typed text into its layer.
    CloseMemoView();
    if (FSavedCursor) {
        setCursor(*FSavedCursor);
        FSavedCursor.reset();
    }
    if (FHintFilter) {
        qApp->removeEventFilter(FHintFilter.get());
        FHintFilter.reset();
    }
    // The older database list goes back to its file at the end of the run.
    try {
        SaveDBListAtExit();
    } catch (const Exception& e) {
        ShowError(e.what());
    }
    // The database tree goes back to its files when it changed.
    if (DatabaseGroups())
        SaveAndFreeDatabaseGroups();
    if (Globals().Cfg && FWriteSettingsAtExit) {
        try {
            Globals().Cfg->Save();
        } catch (const Exception& e) {
            ShowError(e.what());
        }
    }
}

void TMapWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
    if (FCreated && !FFirstActivated)
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                FormActivate();
        });
}

void TMapWindow::closeEvent(QCloseEvent* event)
{
    if (!FCreated) {
        QMainWindow::closeEvent(event);
        return;
    }
    // A close that arrives while the map draws (the draw lets events run)
    // comes from inside that draw, which cannot end before the close
    // returns, so the map could not be saved and the close would be refused
    // after the question. Stop the draw and close again once it has ended.
    if ((FMap && FMap->Drawing()) || DMMapView->Drawing()) {
        StopRequest() = true;
        event->ignore();
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TMapWindow::acWhatsNewExecute()
{
    TfmWhatsNew window(this);
    const std::string newsFile = SettingFileName(Globals().Cfg ? Globals().Cfg->FileNews : std::string());
    if (newsFile.empty() || !FileExists(newsFile))
        return;
    // The news file is single-byte text in the ANSI code page.
    std::vector<std::string> lines;
    try {
        for (const std::string& line : ReadTextFileLines(newsFile))
            lines.push_back(BytesToUtf8(line, CodePage::Ansi));
    } catch (const Exception& e) {
        ShowError(e.what());
        return;
    }
    window.SetNews(lines);
    window.lbAppName()->setText("Vorlan");
    window.exec();
}

void TMapWindow::acAboutExecute()
{
    TAboutBox box(this);
    box.exec();
}
